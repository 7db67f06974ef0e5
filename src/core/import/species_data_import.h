#pragma once
// Species data from a text info file with fixed columns: every line holds a
// species name in one range of character positions and a value in
// another. Lines are matched to species rows by their trimmed names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/import_problem.h"
#include "core/model/table.h"

namespace kavro {

// Character positions first..last, counted from 1.
struct CharRange {
    int first = 1;
    int last = 1;
};

// The characters of a line in the range (fewer where the line ends
// earlier; empty when the range starts beyond it or last < first).
std::string rangeCut(std::string_view line, CharRange range);
// The name cut: the range's characters without blanks around them.
std::string nameCut(std::string_view line, CharRange range);

// The ruler over a line of the given length: "-", with the tens digit at
// every tenth column.
std::string rulerLine(std::size_t length);

// The lines of the file (any line end).
std::vector<std::string> infoFileLines(std::string_view bytes);

// Index of each species row's line: the first line whose name cut equals
// the row's trimmed name, or -1. Rows 1..shownSpeciesCount at [row];
// only rows with colour index colour (all for colour < 0) are looked up.
// Nothing when progress cancelled the matching.
std::optional<std::vector<std::int64_t>> matchSpeciesLines(const std::vector<std::string>& lines,
                                                           CharRange nameRange, const Table& table, int colour,
                                                           const ImportProgress& progress = {});

// How closely a line's name cut resembles a species name: 0 when every
// character stands at its own place; a character found k places further
// right costs 100 k / p, one not found at or after its place 100.
std::int64_t similarityScore(std::string_view name, std::string_view cut);

// The candidate lines for a species, as the matching list shows them:
// lines scoring below 10000 or equal to the name; with byPriority the item
// is the score right-aligned in five, a blank and the cut. Sorted by text.
struct SpeciesCandidate {
    std::string text;
    std::int64_t line = 0;  // from 1
};
std::vector<SpeciesCandidate> speciesCandidates(const std::vector<std::string>& lines, CharRange nameRange,
                                                std::string_view name, bool byPriority);

}  // namespace kavro
