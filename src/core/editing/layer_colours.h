#pragma once
// Colours of the species rows by their layer: each layer code 0..9 has a
// colour index and a tick; a ticked layer's rows take its colour, all other
// shown rows black.

#include <array>
#include <cstdint>
#include <vector>

namespace kavro {

struct Table;

struct LayerColourChoices {
    // No layer grey, trees green, shrubs blue, herbs black, juveniles
    // sea-green, seedlings black, mosses yellow.
    std::array<int, 10> colours{7, 4, 4, 4, 2, 2, 0, 3, 0, 5};
    std::array<bool, 10> ticked{true, true, true, true, true, true, true, true, true, true};
};

// The next colour of a sample: one on, from 7 back to 0.
inline int nextLayerColour(int colour) { return colour >= 7 ? 0 : colour + 1; }

// The colour index of each shown row 1..shownSpeciesCount (index 0 unused).
std::vector<int> layerColourIndexes(const Table& table, const LayerColourChoices& choices);

}  // namespace kavro
