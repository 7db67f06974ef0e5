#pragma once
// What the species editing dialogs hold between their buttons: the entries
// of Merge ALL Same Species, the walk of Combine Layers and the steps of
// the Autorepeat.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/editing/editing_log.h"
#include "core/editing/species_merge.h"

namespace kavro {

struct SameNameListState {
    bool acrossLayers = false;
    std::vector<SameNameEntry> entries;
};

struct LayerCombinationState {
    bool walking = false;
    std::array<bool, 10> checked{};
    std::int32_t targetLayer = 0;
    std::int32_t mergeColour = 0;
    std::int32_t row = 1;                        // the display row whose name is examined
    std::vector<std::int32_t> candidates;        // species IDs of the set offered
    std::vector<char> skippedById;
    std::vector<std::string> entries;            // the list of offered names
    bool coloursSaved = false;
};

struct AutorepeatState {
    std::vector<LoggedStep> steps;
    std::vector<std::string> stepTexts;
    std::int32_t selected = -1;                  // index into steps, -1 none
    std::vector<std::string> speciesItems;
    std::string currentStep = "---";
};

struct SpeciesEditState {
    SameNameListState sameNames;
    LayerCombinationState layerCombination;
    AutorepeatState autorepeat;
};

}  // namespace kavro
