#pragma once
// Grid cells of the relevés: a grid of latitude and longitude spacings laid
// over the coordinates of the header data; cells numbered from 1 in the
// order the columns first reach them.

#include <optional>
#include <string>
#include <vector>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/model/table.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/synoptic/groups.h"

namespace kavro {

// A spacing box in minutes of arc, named by its caption ("Latitude (')"):
// from 0.01, which rounds to one arc-second, the finest the packed
// coordinates hold.
NumberField gridSpacingField(std::string name);

// A spacing in minutes of arc as whole arc-seconds; nothing unless the
// spacing field takes it.
std::optional<std::int64_t> gridSpacingSeconds(std::string_view minutes);

struct GridCellOptions {
    std::int64_t latitudeSeconds = 45;
    std::int64_t longitudeSeconds = 75;
    bool perGroup = false;  // number the cells afresh in each relevé group
    GroupCut cut;
};

struct GridCellResult {
    std::vector<std::string> valuesById;      // cell numbers, by relevé ID
    std::vector<std::int32_t> groupNumbers;   // by display column
};

// The cell index of a coordinate: the higher cell on a grid line.
inline std::int64_t gridIndex(std::int64_t seconds, std::int64_t spacing) {
    const std::int64_t q = seconds / spacing;
    return (seconds % spacing != 0 && (seconds < 0) != (spacing < 0)) ? q - 1 : q;
}

// Nothing when cancelled. The caller has checked the coordinate fields.
std::optional<GridCellResult> gridCellNumbers(const Table& t, const HeaderFieldTable& fields,
                                              const HeaderDataFile& data, const GridCellOptions& options,
                                              const ProgressReport& report = {});

}  // namespace kavro
