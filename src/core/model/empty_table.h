#pragma once
// Table Simulation: an empty table of a chosen size, and the mode in which
// clicks on cells add or remove occurrences.

#include <cstdint>
#include <optional>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Replaces the table by an empty one of n species and m relevés. Returns a
// message when the counts cannot give a usable table; nothing is changed then.
std::optional<std::string> makeEmptyTable(AppState& state, std::int32_t species, std::int32_t releves);

// Table Simulation > Make Empty Table: asks for the two counts, then empties.
void maketabl(AppState& state, Platform& platform);

// Table Simulation > Add/Remove Species Cover: switches the cover-edit mode.
void addcove(AppState& state, Platform& platform);

// A press in cover-edit mode on (species row, display column): the left
// button sets the cell to the mode's cover, another button empties it. Keeps
// both occurrence strings, the frequency and the species count true, and
// voids the undo backup. Returns whether the press hit a cell.
bool addRemoveCoverAt(AppState& state, std::int32_t row, std::int32_t column, bool add);

}  // namespace kavro
