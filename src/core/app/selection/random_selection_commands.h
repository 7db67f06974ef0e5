#pragma once
// Random Relevé Selection and Random Species Selection: the menu commands
// that open the dialogs (with the undo backup), the groups the dialogs
// offer, and one Select of each dialog.

#include <cstdint>
#include <string>

#include "core/app/command.h"
#include "core/platform/platform.h"
#include "core/selection/random_selection.h"

namespace kavro {

struct AppState;

// "randsele", "randspec": undo backup, then the dialog.
GuiRequest openRandomReleveSelection(AppState& state, Platform& platform);
GuiRequest openRandomSpeciesSelection(AppState& state, Platform& platform);

// The relevé groups of the columns and the separator groups of the shown species rows.
SeparatorGroups releveSelectionGroups(const AppState& state);
SeparatorGroups speciesSelectionGroups(const AppState& state);

struct RandomReleveParams {
    bool manual = true;
    std::int32_t group = 1;  // manual: the group and the count
    std::int32_t count = 1;
    AutomaticMode mode = AutomaticMode::WholeTable;
    std::string number;      // automatic: the text of N
};
// One Select: colours the chosen columns in the relevé selector's colour.
void selectRandomReleves(AppState& state, Platform& platform, const RandomReleveParams& params);

struct RandomSpeciesParams {
    std::int32_t group = 1;
    std::int32_t count = 1;
};
// One Select: colours the chosen shown rows in the species selector's colour.
void selectRandomSpecies(AppState& state, Platform& platform, const RandomSpeciesParams& params);

}  // namespace kavro
