#pragma once
// The INI groups window: a list of species grown from start species by
// their associations. The list is the window's own; only marking changes
// the table.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/app/command.h"
#include "core/cocktail/cocktail_state.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct AppState;
struct Table;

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
// "RUN the analysis": each listed species (the first 51) brings in the
// species of the first number-to-add + 1 ranks of its association that are
// positively associated and not listed yet; species appended on the way are
// analysed in their turn. Cancel leaves the list as it was.
void runIniAnalysis(AppState& state, IniGroupsState& w, Platform& platform);

// The association value of every shown row to the relevés of the species
// of a shown row (index 0 unused; 0 for rows in fewer than 5 relevés and
// for group rows); nothing when that species is in fewer than 5 relevés,
// or missing from fewer than 5, or on Cancel.
std::optional<std::vector<double>> iniAssociationValues(const Table& table, std::int32_t row,
                                                       const FidelitySettings& settings,
                                                       const ProgressReport& progress = {});

}  // namespace kavro
