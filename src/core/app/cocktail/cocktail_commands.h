#pragma once
// The species group window: choosing, editing, storing and exporting
// groups, the minimum number of group species, marking the relevés that
// hold a group, the group row, marking and merging group species in the
// table and the constancy column. The window keeps its own state and
// hands it to each command.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/cocktail/cocktail_state.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

inline constexpr const char* kCocktailWindow = "CocktailGroupsDialog";

// Analysis > COCKTAIL Groups: highlight on, then the window is shown
// (loaded first when it is not).
GuiRequest openCocktailGroups(AppState& state, Platform& platform);
// Loading: groups listed, none chosen, settings line 12 read, colours reset.
void loadCocktailWindow(AppState& state, CocktailWindowState& w);
void closeCocktailWindow(CocktailWindowState& w, Platform& platform);

// Group names with their numbers, in the alphabetical order of the list.
struct GroupChoice {
    std::string name;
    int number = 0;
};
std::vector<GroupChoice> cocktailGroupChoices(const AppState& state);

// Choosing a group: its members become the working list; after the first
// choice each one is checked against the table, one message per misfit.
void chooseCocktailGroup(AppState& state, CocktailWindowState& w, Platform& platform, int groupNumber);
// Typing in the group box: a name of one's own, no group chosen.
void typeCocktailGroupName(CocktailWindowState& w, const std::string& text);

void chooseCocktailSpeciesColour(CocktailWindowState& w, int index);
// The relevé colour list also sets the main window's relevé selector.
void chooseCocktailReleveColour(AppState& state, CocktailWindowState& w, int index);

// "Add species": the species of the chosen species colour join the list.
void addColourSpeciesToList(AppState& state, CocktailWindowState& w);
// "Delete species from the list": the selected entries (list positions
// from 0), all when none is selected, after asking.
void deleteListSpecies(CocktailWindowState& w, Platform& platform, const std::vector<int>& selected);
// "Refresh": the list becomes the members of the chosen group.
void storeListIntoGroup(AppState& state, CocktailWindowState& w, Platform& platform);
// "Add": a new group of the list under the name typed.
void addGroupFromList(AppState& state, CocktailWindowState& w, Platform& platform);
// "Delete": the chosen group goes, after asking.
void deleteChosenGroup(AppState& state, CocktailWindowState& w, Platform& platform);
// "Export": every group to a text file the user names.
void exportSpeciesGroups(const AppState& state, Platform& platform);

// "Manual setting" ticked or not; the slider; "Min. No. Spec./Rel.".
void setManualMinimum(AppState& state, CocktailWindowState& w, bool manual);
void moveMinimumSlider(CocktailWindowState& w, std::int32_t position);
void computeAutomaticMinimum(AppState& state, CocktailWindowState& w, Platform& platform);
void moveCoverLimit(CocktailWindowState& w, int percent);

// "Select relevés as": the relevés holding the group get the relevé colour.
void selectGroupReleves(AppState& state, CocktailWindowState& w, Platform& platform);
// The observed and expected list (only while it is not up to date).
void refreshFrequencies(AppState& state, CocktailWindowState& w, Platform& platform);
// The marking, after the undo backup of the colours it changes: false when
// the minimum is not above 0.
bool markGroupReleves(AppState& state, CocktailWindowState& w, Platform& platform);

// "Add group into the table": the group row.
void addGroupRow(AppState& state, CocktailWindowState& w, Platform& platform);

// "<<< Mark in the table": listed species rows get the species colour.
void markListSpeciesInTable(AppState& state, CocktailWindowState& w);
// "<<<": every group's row and species gathered into a block.
void mergeSpeciesToGroups(AppState& state, CocktailWindowState& w, Platform& platform);

// "Constancy column" and the double click on its label.
void showConstancyColumn(AppState& state, CocktailWindowState& w, Platform& platform);
void colourConstancyColumnSpecies(AppState& state, CocktailWindowState& w);

// The layout refresh: the window back at its normal width.
void narrowCocktailWindow(CocktailWindowState& w);

}  // namespace kavro
