/*
 * Numbers the grid cells in which the relevés lie. The columns are walked in display order; the
 * coordinates of each become a pair of cell indices, and a map gives a pair not met before the
 * next number. Results are stored by relevé ID, so moving columns can change the numbers but not
 * where they are kept.
 */
#include "core/header/grid_cells.h"

#include <cmath>
#include <map>

#include "core/header/header_fields.h"
#include "core/util/numtext.h"

namespace kavro {

NumberField gridSpacingField(std::string name) { return NumberField(std::move(name), 0.01, 1e9); }

std::optional<std::int64_t> gridSpacingSeconds(std::string_view minutes) {
    const std::optional<double> value = numberInField(minutes, gridSpacingField(""));
    if (!value) return std::nullopt;
    // The field's lower limit keeps this above 0, by which gridIndex would divide: 0.01 minutes
    // are 0.6 seconds and round to 1.
    return std::llround(*value * 60);
}

std::optional<GridCellResult> gridCellNumbers(const Table& t, const HeaderFieldTable& fields,
                                              const HeaderDataFile& data, const GridCellOptions& options,
                                              const ProgressReport& report) {
    const GridCoordinateFields c = findGridCoordinateFields(fields);
    GridCellResult r;
    r.groupNumbers = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, options.cut);
    r.valuesById.assign(static_cast<std::size_t>(t.releveCount) + 1, "");
    std::map<std::pair<std::int64_t, std::int64_t>, std::int32_t> cells;
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        if (!reportProgress(report, j - 1, t.releveCount)) return std::nullopt;
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(j)].id;
        const std::int64_t lat =
            packedArcSeconds(recordField(data, id, c.latitude.start, c.latitude.width), c.latitude.width);
        const std::int64_t lon =
            packedArcSeconds(recordField(data, id, c.longitude.start, c.longitude.width), c.longitude.width);
        const auto key = std::pair{gridIndex(lat, options.latitudeSeconds), gridIndex(lon, options.longitudeSeconds)};
        // The size is read before the insertion, so the first pair gets 1; a pair already present
        // keeps its number.
        const auto [it, added] = cells.try_emplace(key, static_cast<std::int32_t>(cells.size()) + 1);
        if (id >= 1 && static_cast<std::size_t>(id) < r.valuesById.size())
            r.valuesById[static_cast<std::size_t>(id)] = std::to_string(it->second);
        // Cleared only after this column has its number, because the separator closes the group
        // the column belongs to.
        if (options.perGroup && options.cut.cuts(t.releveSeparatorLevels[static_cast<std::size_t>(j)])) cells.clear();
    }
    return r;
}

}  // namespace kavro
