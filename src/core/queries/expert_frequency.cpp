/*
 * Cuts the relevé columns into units, counts each species per unit through the matching counts,
 * and copies the result out in table row order. One forward pass over the columns gives every
 * column its unit number; that assignment must be complete before countSpeciesByGroup() runs. The
 * species names and the rows of counts run in parallel, and a stop from either report drops the
 * whole result.
 */
#include "core/queries/expert_frequency.h"

#include <algorithm>

#include "core/model/table.h"
#include "core/similarity/matching_model.h"

namespace kavro {

std::optional<UnitCounts> unitFrequencyCounts(const Table& t, const UnitCut& cut, const ProgressReport& report) {
    if (!reportProgress(report, 0, 2)) return std::nullopt;
    UnitCounts out;
    out.releveCount = t.releveCount;
    // The units are the groups of the matching counts: unit of each column, 1-based.
    std::vector<std::int32_t> unitOfColumn(static_cast<std::size_t>(t.releveCount) + 1, 0);
    bool startUnit = true;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (startUnit) {
            const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
            const std::string& head = id >= 1 && static_cast<std::size_t>(id) < t.shortHeaderValues.size()
                                          ? t.shortHeaderValues[static_cast<std::size_t>(id)]
                                          : std::string();
            const std::size_t first = head.find_first_not_of(' ');
            out.unitNames.push_back(first == std::string::npos ? std::string() : head.substr(first));
            startUnit = false;
        }
        unitOfColumn[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(out.unitNames.size());
        // The separator stands after its column, so it is the next column that opens a unit: with
        // 5 columns and one cutting separator after column 2 the units are 1, 1, 2, 2, 2. One
        // after the last column opens no empty unit.
        const std::int32_t level = t.releveSeparatorLevels[static_cast<std::size_t>(c)];
        if (level >= 1 && (!cut.hierarchy || level <= cut.level)) startUnit = true;
    }
    const auto units = static_cast<std::int32_t>(out.unitNames.size());
    const SpeciesGroupCounts counts = countSpeciesByGroup(t, unitOfColumn, units);
    if (!reportProgress(report, 1, 2)) return std::nullopt;
    out.unitSizes.assign(counts.groupSizes.begin() + 1, counts.groupSizes.end());
    // Rows in table order; group rows ("###") are no species. A row's counts
    // lie side by side in the matching counts and are copied whole.
    const auto shown = static_cast<std::size_t>(std::max(t.shownSpeciesCount, 0));
    out.speciesNames.reserve(shown);
    out.counts.reserve(shown * static_cast<std::size_t>(units));
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        if (rec.name.compare(0, 3, "###") == 0) continue;
        out.speciesNames.push_back(rec.name);
        // A row without counts still adds a zero per unit, so that row n of the counts stays the
        // row of species name n.
        if (!counts.takesPart(rec.id) || units == 0) {
            out.counts.resize(out.counts.size() + static_cast<std::size_t>(units), 0);
            continue;
        }
        const auto row = counts.counts.begin() + static_cast<std::ptrdiff_t>(rec.id) * units;
        out.counts.insert(out.counts.end(), row, row + units);
    }
    return out;
}

}  // namespace kavro
