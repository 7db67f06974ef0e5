#pragma once
// Commands that replace or rework the whole table: Make Empty Table, the
// cover-edit mode of Table Simulation, Table > Transformation, and the
// emptying that a change of the limits needs.

#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Empties the table at its current limits: no relevés, species, species
// groups, header data or layout, editing steps; Undo voided, header rows
// rebuilt, scroll bars at 1. Confirming new limits calls it after setting them.
void clearTable(AppState& state);

// Replaces the table by an empty one of n species and m relevés (starting
// like clearTable). Returns a message when the counts cannot give a usable
// table; nothing is changed then.
std::optional<std::string> makeEmptyTable(AppState& state, std::int32_t species, std::int32_t releves);

// Table Simulation > Make Empty Table: asks for the two counts, then empties.
// A count outside 1..999 species (at most the species limit) or 1..the
// relevé limit is refused naming its prompt and asked again; Cancel ends the
// command with nothing changed. True when the empty table was made.
bool askAndMakeEmptyTable(AppState& state, Platform& platform);

// Table Simulation > Add/Remove Species Cover: switches the cover-edit mode,
// asking for a whole percentage from 1 to 100 (above 95 adds 95 %) until one
// is given; Cancel leaves the mode off.
void switchCoverEditMode(AppState& state, Platform& platform);

// A press in cover-edit mode on (species row, display column): the left
// button sets the cell to the mode's cover, another button empties it. Keeps
// both occurrence strings, the frequency and the species count true, voids
// the undo backup and marks the table modified. Returns whether the press
// hit a cell.
bool addRemoveCoverAt(AppState& state, std::int32_t row, std::int32_t column, bool add);

// Table > Transformation: every cover becomes 1 % below its species'
// species-data number and 2 % at or above it, in both occurrence strings.
// Takes the undo backup (covers included) first.
void transformCovers(AppState& state, UserInterface& ui);

}  // namespace kavro
