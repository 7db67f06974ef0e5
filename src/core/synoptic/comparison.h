#pragma once
// Comparison of the synoptic table shown with a saved image: species are
// matched by name and layer, every image group is compared with every
// current group by a squared Euclidean distance over the species values,
// and the two directions give one similarity between 0 and 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/progress.h"
#include "core/synoptic/image_file.h"

namespace kavro {

struct Table;

struct SynopticComparison {
    std::optional<double> similarity;        // nothing when a side has a single group or all distances are 0
    std::vector<std::string> duplicateRows;  // "name (layer)" of image rows matched more than once
    // The distances rounded to 3 decimals, a line per image group (one
    // column per current group), then the similarity. The only copy of the
    // distances: an image of many groups makes a large matrix.
    std::string clipboardText;
};

// current: the model of every shown row and every group (types 1, 2, 4).
// The report counts image groups; nothing when it tells the work to stop.
std::optional<SynopticComparison> compareSynoptic(const Table& table, const SynopticModel& current,
                                                  const SynopticImage& image, const ProgressReport& report = {});

}  // namespace kavro
