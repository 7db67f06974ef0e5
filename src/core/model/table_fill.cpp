/*
 * Builds a table from a plain list of occurrences and derives its counts. fillTable gives row,
 * column and ID the same number, writes each occurrence into both strings, and then calls
 * recountFrequencies, which depends on the finished strings.
 */
#include "core/model/table_fill.h"

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

void fillTable(Table& t, std::int32_t speciesCount, std::int32_t releveCount,
               std::span<const Occurrence> occurrences, const std::vector<std::string>& names) {
    t.speciesRowCount = speciesCount;
    t.shownSpeciesCount = speciesCount;
    t.releveCount = releveCount;
    t.fileReleveCount = releveCount;
    for (std::int32_t i = 1; i <= speciesCount; ++i) {
        const std::string name = i <= static_cast<std::int32_t>(names.size()) ? names[i - 1]
                                                                               : "Species " + std::to_string(i);
        t.speciesRecords[i] = SpeciesRecord{i, name, i};
        t.speciesRowById[i] = i;
        t.speciesLayers[i] = 6;
    }
    for (std::int32_t j = 1; j <= releveCount; ++j) {
        t.releveNumbers[j] = ReleveNumber{j, j};
        t.releveColumnById[j] = j;
        t.releveColours[j] = ColourEntry{0xFFFFFF, 0};
    }
    for (const Occurrence& o : occurrences) {
        const unsigned char code = coverCode(o.cover);
        // Strings are only appended to, so they must start empty and a pair must occur once in the
        // list. Species 3 in relevé 5 adds 3 to relevé 5's string and 5 to species 3's, under one
        // cover code.
        t.releveOccurrences[o.releve] += cell(o.species, code);
        t.speciesOccurrences[o.species] += cell(o.releve, code);
    }
    recountFrequencies(t);
}

void recountFrequencies(Table& t) {
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        // Counts are kept by row but strings by ID, so the recount also holds for reordered rows.
        const std::int32_t id = t.speciesRecords[r].id;
        t.speciesFrequencies[r] = static_cast<std::int32_t>(t.speciesOccurrences[id].size() / kCellSize);
    }
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        t.releveSpeciesCounts[c] = static_cast<std::int32_t>(t.releveOccurrences[id].size() / kCellSize);
    }
}

}  // namespace kavro
