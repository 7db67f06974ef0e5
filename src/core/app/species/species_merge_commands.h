#pragma once
// Species > Merge ... Species, Species > Merge ALL Same Species and
// Species > Combine Layers. The merges of many sets of rows at once are
// worked out first (Cancel changes nothing) and then made in one pass.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;
struct Platform;

// The interactive merge of the shown rows of a colour index; a replay hands
// the name and layer instead of asking (and its caller keeps the table for Undo).
struct MergeAnswers {
    std::string name;
    std::int32_t layer = 0;
};
GuiRequest mergeSpeciesOfColour(AppState& state, Platform& platform, std::int32_t colour,
                                const std::optional<MergeAnswers>& replay = std::nullopt);
// Species > Merge ... Species (Ctrl+L) and the toolbar's merge button.
GuiRequest mergeSpeciesMenu(AppState& state, Platform& platform);
GuiRequest mergeSpeciesButton(AppState& state, Platform& platform);

// Asks whether layers must agree, lists the names to merge, opens the dialog.
GuiRequest openSameSpeciesDialog(AppState& state, Platform& platform);
struct SameSpeciesParams {
    std::vector<std::int32_t> firstIds;  // the entries left in the list, in list order
};
// "C&ontinue >>>": merges the rows of each entry; false when it stopped for room.
bool mergeSameSpecies(AppState& state, Platform& platform, const SameSpeciesParams& params);

// Species > Combine Layers: a new walk.
GuiRequest openLayerCombination(AppState& state, Platform& platform);
struct LayerCombinationParams {
    std::array<bool, 10> checked{};
    std::int32_t targetLayer = -1;  // -1: no option chosen
};
// "C&ontinue >>>": false when refused (the dialog stays in its choice);
// the walk then offers the first set, or ends at once.
bool startLayerCombination(AppState& state, Platform& platform, const LayerCombinationParams& params);
// The check boxes stay live during the walk.
void setCombinedLayers(AppState& state, const std::array<bool, 10>& checked);
// The buttons of the walk; each leaves the walk offering the next set or ended.
void confirmLayerCombination(AppState& state, Platform& platform);
void skipLayerCombination(AppState& state);
void mergeLayerCombinationAutomatically(AppState& state, Platform& platform);
// Cancel or closing: every shown row gets back its colour, merged rows are black.
void endLayerCombination(AppState& state);

}  // namespace kavro
