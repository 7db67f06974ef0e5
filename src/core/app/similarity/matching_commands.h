#pragma once
// Analysis > Matching: the index items that switch the Matching view on and
// off, the Matching export, and the sorting dialog's two commands (sort the
// relevés by one matching column, store it in the short headers). The view
// keeps its model in memory; a change of separators, hierarchy, relevé
// order, species or fidelity settings while it shows makes a new one.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/app/command.h"
#include "core/app/command_table.h"
#include "core/platform/platform.h"
#include "core/similarity/matching_model.h"
#include "core/similarity/matching_sort.h"

namespace kavro {

struct AppState;

// What the model depends on from the settings.
MatchingOptions matchingOptions(const AppState& state);
// The group of every display column under the separator hierarchy now.
std::vector<std::int32_t> matchingGroups(const AppState& state);

// A model of the table as it is now: numbers the groups into
// releveGroupNumbers, rebuilds releveColumnById and the shown rows'
// speciesFrequencies, as the computation always has.
std::shared_ptr<const MatchingModel> computeMatchingModel(AppState& state);

// The index item k (1 FPFI, 2 PFDI, 3 FQI): ticks it and shows the view,
// or, when it is the ticked one, leaves the view.
GuiRequest chooseMatchingIndex(AppState& state, Platform& platform, int index);

// Before a redraw: a shown view whose model no longer describes the table
// gets a new one; the second horizontal bar takes the view's range.
void settleMatchingView(AppState& state);

// "Matching &Export Text File" items: file dialog ("EXPORT", "Match"),
// ".txt" added when the file name has no extension, the file written
// through a temporary file. Outside the view a model is made for this
// export alone.
GuiRequest exportMatching(AppState& state, Platform& platform, int index);

// "&Sort Relevés": opens MatchingSortDialog.
GuiRequest openMatchingSort(AppState& state, Platform& platform);

// The group count the sorting dialog offers columns for (G; the scroll bar runs 1..G + 2).
std::int32_t matchingSortGroupCount(const AppState& state);

// "&Sort single column": false when the one-column check refused (the
// dialog stays open); otherwise the relevés are sorted (undo backup first).
bool sortRelevesByMatching(AppState& state, Platform& platform, const MatchingColumnChoice& choice);
// "Add &value to short head": the value of every relevé taking part into
// its short header, six blanks for the others; refused by the one-column
// check, and when no relevé takes part, with nothing changed.
bool storeMatchingInShortHeads(AppState& state, Platform& platform, const MatchingColumnChoice& choice);

// The "Ma&tching" submenu of the Analysis menu.
void appendMatchingMenu(std::vector<MenuEntry>& table, const std::string& analysisMenu);

}  // namespace kavro
