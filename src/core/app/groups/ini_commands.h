#pragma once
// The INI groups window: a list of species grown from start species by
// their associations. The list is the window's own; only marking changes
// the table.

#include <cstdint>
#include <vector>

#include "core/app/command.h"
#include "core/groups/cocktail_state.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

inline constexpr const char* kIniWindow = "IniGroupsDialog";

// Analysis > INI Groups: the window is shown (a new one: empty list, black, number 1).
GuiRequest openIniGroups(AppState& state, Platform& platform);

void chooseIniColour(IniGroupsState& w, int index);
void setIniNumberToAdd(IniGroupsState& w, std::int32_t number);
// "Add species": the species of the chosen colour not listed yet.
void addIniColourSpecies(const AppState& state, IniGroupsState& w);
// "Add current species": the current species row, even when listed.
void addIniCurrentSpecies(const AppState& state, IniGroupsState& w);
// "Delete species from the list": the selected entries, all when none is selected, after asking.
void deleteIniSpecies(IniGroupsState& w, Platform& platform, const std::vector<int>& selected);
// "<<< Mark in the table": the listed species rows get the chosen colour.
void markIniSpeciesInTable(AppState& state, IniGroupsState& w);
// "RUN the analysis": each listed species brings in its best associated species.
void runIniAnalysis(AppState& state, IniGroupsState& w, Platform& platform);

}  // namespace kavro
