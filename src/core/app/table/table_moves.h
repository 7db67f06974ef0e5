#pragma once
// Moves that end a drag on the canvas: one relevé column, one species row,
// one relevé group of a synoptic table; and the check of the relevé order
// that follows every release over the relevé table.
//
// Each move takes the undo backup itself, first, and only when it moves
// something; a move refused by its entry check changes nothing. None of
// them paints: the runner redraws after the release.

#include <cstdint>

namespace kavro {

struct AppState;
struct Platform;

// The relevé in display column `start` is put directly after the relevé that stood in column `drop` (0: before
// the first relevé); the relevés in between shift by one towards the freed
// place, and the relevé separators follow the move rule. The head switches
// to the stored short headers (no numbering item ticked). Does nothing when
// start is not a relevé column, drop is out of 0..releveCount, or drop is
// start or start - 1. Returns whether it moved.
bool moveReleveColumn(AppState& state, std::int32_t start, std::int32_t drop);

// The species row `start` is put directly below row `drop` (0: above the first row), with the species separators
// following the move rule and speciesRowById rebuilt for the shown rows.
// Does nothing when start is not a shown row, drop is out of
// 0..shownSpeciesCount, or drop is start or start - 1. Returns whether it moved.
bool moveSpeciesRow(AppState& state, std::int32_t start, std::int32_t drop);

// Ends the drag of a synoptic column: the relevés of the group in synoptic
// column `start` (the group numbered start + 1 in releveGroupNumbers) move
// as one block, in their order, to the drop marker at the left edge of
// synoptic column `drop`, between the groups numbered drop and drop + 1
// (before all groups for 0, after all for the last group number); every
// other relevé keeps its order. Then every group but the last ends with a
// level-1 separator, the separator hierarchy is switched off and the head
// shows the group numbers anew. The relevé reorder engine puts the columns
// in order by keys spaced so that the order holds at any table size up to
// the relevé limit. Does nothing (returns false) when start or drop is
// negative or they are equal.
bool moveReleveGroup(AppState& state, std::int32_t start, std::int32_t drop);

// Rebuilds releveColumnById from the display order. When a relevé ID in
// 1..releveCount has no column (a column holds an ID that is repeated, 0 or
// out of range), the columns with such IDs take the missing IDs in
// ascending order, their species counts are counted again from the relevé
// records, the index is rebuilt, and the user is told; the program goes on
// and no relevé is lost. Returns true when the order was whole.
bool checkReleveOrder(AppState& state, Platform& platform);

}  // namespace kavro
