#pragma once
// The row moves of the species editing commands: formal deletion, bringing
// deleted rows back, and placing the rows that merges, divisions and
// additions make. Each builds the new order once and installs it. Also the
// refusals those commands share.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavro {

struct AppState;
struct Platform;
struct Table;

// Keeps the species separators with their species while a command changes
// which rows are shown: a separator closes the group of the species above
// it, wherever that species moves. Made before the change, applied after it:
// - a row that leaves the shown rows hands its separator to the nearest
//   shown row above it (the stronger level, 1 the strongest, wins);
// - a row made in place of one that leaves (a merge) takes that one's;
// - other new shown rows join the group of the row above them: the
//   separator of that row moves down under them.
// Positions after the shown rows keep no separator.
class SeparatorsBySpecies {
public:
    explicit SeparatorsBySpecies(const Table& table);
    // The new species newId stands where the shown species oldId stood.
    void replaces(std::int32_t newId, std::int32_t oldId);
    void apply(Table& table) const;

private:
    std::vector<std::int32_t> shownIds_;    // the shown rows before, in order
    std::vector<std::int16_t> levels_;      // their separators
    std::vector<std::pair<std::int32_t, std::int32_t>> replacements_;  // old ID, new ID
};

// Hides the shown rows given (display rows, in table order): the other
// shown rows keep their order; the hidden ones stand directly after them,
// in table order when the last shown row was among them, else with the
// first of them moved behind the others; earlier deleted rows follow.
void hideSpeciesRows(AppState& state, const std::vector<std::int32_t>& rows);

// Shows formally deleted rows again (display rows, any order): they follow
// the shown rows in their table order; the rest stay deleted in theirs.
void showDeletedRows(AppState& state, std::vector<std::int32_t> rows);

// A merge worked out before the table changes.
struct PlannedMerge {
    std::vector<std::int32_t> memberIds;  // shown species IDs, table order
    std::string name;                     // as the new row carries it
    std::string loggedName;               // the name without the "(S) " the merge put in front
    std::int32_t number = 0;
    std::int32_t firstNumber = 0;         // of the first member, for the log
    std::int16_t layer = 0;
    std::string cells;                    // merged occurrences
};

// Makes the merged rows in order: each new row takes the place of its
// top-most member, its members are hidden (black), its cells are added to
// the relevé strings, and its block is logged. The rows move once at the end.
void applyMerges(AppState& state, std::vector<PlannedMerge> merges);

// Appends a new species row at the end of all rows (ID = row) and brings it
// to the end of the shown rows; the first deleted row goes to the end.
// Returns its display row.
std::int32_t appendShownSpeciesRow(AppState& state, std::int32_t number, const std::string& name,
                                   std::int16_t layer, const std::string& dataText);

// Black, as the species colour selector's first entry draws it.
std::int32_t blackRgb();

// The shown rows of a species colour index, in display order.
std::vector<std::int32_t> shownRowsOfColour(const Table& table, std::int32_t colour);
// The formally deleted rows turn black.
void blackenDeletedRows(Table& table);
// The species colour's name in capitals, as the messages and undo steps name it.
std::string colourWord(std::int32_t colour);

// The commands that write the editing log need a current table file: true
// (after telling so) when there is none.
bool refusedWithoutTableFile(const AppState& state, Platform& platform);

// Tells that no species number is left for a new row the program makes.
void tellNoFreeSpeciesNumber(Platform& platform);

}  // namespace kavro
