/*
 * Counts in how many relevés of each unit, a run of neighbouring columns, a species row occurs. A
 * first pass over the columns cuts them into units and notes the unit of each relevé ID; a second
 * goes through the shown species rows and adds up their packed cells by way of that map. The
 * counts lie flat, one stretch of unit counts per species name, so names and counts have to grow
 * together.
 */
#include "core/groups/expert_frequency.h"

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

std::optional<UnitCounts> unitFrequencyCounts(const Table& t, const UnitCut& cut, const ProgressReport& report) {
    UnitCounts out;
    out.releveCount = t.releveCount;
    // Unit of each relevé ID.
    std::vector<std::int32_t> unitOfReleve(static_cast<std::size_t>(t.releveCount) + 1, -1);
    bool startUnit = true;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        if (startUnit) {
            const std::string& head = id >= 1 && static_cast<std::size_t>(id) < t.shortHeaderValues.size()
                                          ? t.shortHeaderValues[static_cast<std::size_t>(id)]
                                          : std::string();
            const std::size_t first = head.find_first_not_of(' ');
            out.unitNames.push_back(first == std::string::npos ? std::string() : head.substr(first));
            out.unitSizes.push_back(0);
            startUnit = false;
        }
        ++out.unitSizes.back();
        if (id >= 1 && id <= t.releveCount)
            unitOfReleve[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(out.unitNames.size()) - 1;
        const std::int32_t level = t.releveSeparatorLevels[static_cast<std::size_t>(c)];
        // The separator closes the unit of its own column, and the next column opens a new one, so
        // a separator on the last column leaves no empty unit. With hierarchy and cut.level 2,
        // levels 1 and 2 cut and level 3 does not.
        if (level >= 1 && (!cut.hierarchy || level <= cut.level)) startUnit = true;
    }
    const std::size_t units = out.unitNames.size();
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        if (!reportProgress(report, r, t.shownSpeciesCount)) return std::nullopt;
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        if (rec.name.compare(0, 3, "###") == 0) continue;
        const std::size_t base = out.counts.size();
        out.speciesNames.push_back(rec.name);
        out.counts.resize(base + units, 0);
        // The name and its zeros are already in place, so a species without occurrences still
        // keeps its row.
        if (rec.id < 1 || static_cast<std::size_t>(rec.id) >= t.speciesOccurrences.size()) continue;
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(rec.id)];
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const std::int32_t releve = cellNumber(s, p);
            if (releve < 1 || releve > t.releveCount) continue;
            const std::int32_t unit = unitOfReleve[static_cast<std::size_t>(releve)];
            if (unit >= 0) ++out.counts[base + static_cast<std::size_t>(unit)];
        }
    }
    return out;
}

}  // namespace kavro
