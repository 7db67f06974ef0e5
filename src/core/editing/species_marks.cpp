/*
 * Moves species marks between two places: a four-character prefix in the name and the speciesMarks
 * array, which is indexed by species ID. rebuildSpeciesMarks reads the names into the array, while
 * applyMarkPrefixes and removeMarkPrefixes rewrite the names and touch only the flag in element 0
 * of the array. Rebuilding after a removal would therefore blank the marks, because the names no
 * longer carry them.
 */
#include "core/editing/species_marks.h"

#include "core/editing/species_numbers.h"
#include "core/model/table.h"

namespace kavro {

namespace {
bool isMark(char c) { return c != ' ' && c != '\0'; }

std::string prefixOf(char mark) { return std::string("(") + mark + ") "; }
}  // namespace

char markOfName(std::string_view name) {
    // The length test comes first to keep the indexing in range; "(S) " alone passes and gives
    // 'S'.
    if (name.size() < 4 || name[0] != '(' || name[2] != ')' || name[3] != ' ' || !isMark(name[1])) return '\0';
    return name[1];
}

std::string_view withoutMarkPrefix(std::string_view name) {
    return markOfName(name) != '\0' ? name.substr(4) : name;
}

void rebuildSpeciesMarks(Table& t) {
    std::fill(t.speciesMarks.begin(), t.speciesMarks.end(), ' ');
    if (!t.speciesMarks.empty()) t.speciesMarks[0] = '0';
    for (std::int32_t row = 1; row <= t.speciesRowCount; ++row) {
        const SpeciesRecord& record = t.speciesRecords[row];
        const char mark = markOfName(record.name);
        if (mark == '\0') continue;
        // Records are read by row but marks are stored by ID; ID 0 is kept out because element 0
        // is the flag.
        if (record.id >= 1 && record.id < static_cast<std::int32_t>(t.speciesMarks.size()))
            t.speciesMarks[record.id] = mark;
    }
}

void applyMarkPrefixes(Table& t) {
    for (std::int32_t id = 1; id <= t.speciesRowCount; ++id) {
        SpeciesRecord& record = t.speciesRecords[static_cast<std::size_t>(t.speciesRowById[static_cast<std::size_t>(id)])];
        std::string& name = record.name;
        // Only species the program made carry a mark; a name that has one already keeps it.
        if (name.starts_with('(') || name.starts_with('#') || record.number < kFirstProgramNumber) continue;
        const char mark = t.speciesMarks[static_cast<std::size_t>(id)];
        name = prefixOf(isMark(mark) ? mark : 'S') + name;
    }
    t.speciesMarks[0] = '0';
}

void removeMarkPrefixes(Table& t) {
    for (std::int32_t row = 1; row <= t.speciesRowCount; ++row) {
        std::string& name = t.speciesRecords[static_cast<std::size_t>(row)].name;
        if (markOfName(name) != '\0') name.erase(0, 4);
    }
    t.speciesMarks[0] = '1';
}

}  // namespace kavro
