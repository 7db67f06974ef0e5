#pragma once
// Comparison of the synoptic table shown with a saved image: species are
// matched by name and layer, every image group is compared with every
// current group by a squared Euclidean distance over the species values,
// and the two directions give one similarity between 0 and 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/synoptic/image_file.h"

namespace kavro {

struct Table;

struct SynopticComparison {
    std::vector<std::vector<double>> distances;  // [image group][current group], rounded to 3 decimals
    std::optional<double> similarity;            // nothing when a side has a single group or all distances are 0
    std::vector<std::string> duplicateRows;       // "name (layer)" of image rows matched more than once
    std::string clipboardText;
};

// current: the model of every shown row and every group (types 1, 2, 4).
SynopticComparison compareSynoptic(const Table& table, const SynopticModel& current, const SynopticImage& image);

}  // namespace kavro
