#pragma once
// Analysis > Co-occurring Species: the species that share the relevés of
// the current species, within the relevés of the selected colour or all
// relevés, in the association window.

#include "core/app/command.h"

namespace kavro {

struct AppState;

// The menu opens: its colour entry names the selected relevé colour.
GuiRequest coOccurrenceMenuOpened(AppState& state, Platform& platform);

// The current species (brought into the shown rows, and kept so) within the
// relevés of colour index choice (0..7) or all relevés (kAssociationAllReleves):
// names it in both species submenus and hands the association window its
// result. A species in none or in every chosen relevé is told and gives no
// window. Cancel of the progress box changes nothing further.
GuiRequest showCoOccurringSpecies(AppState& state, Platform& platform, int choice);

}  // namespace kavro
