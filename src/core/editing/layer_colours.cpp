/*
 * Turns the layer code of each shown species row into a colour index, leaving 0 where the layer is
 * outside 0..9 or not ticked.
 */
#include "core/editing/layer_colours.h"

#include <algorithm>

#include "core/model/table.h"

namespace kavro {

std::vector<int> layerColourIndexes(const Table& t, const LayerColourChoices& choices) {
    const std::size_t size = std::min(t.speciesLayers.size(), t.speciesColours.size());
    // Index 0 is unused, so arrays of size 5 hold rows 1..4 at most, whatever shownSpeciesCount
    // says.
    const std::int32_t rows =
        size == 0 ? 0 : std::clamp<std::int32_t>(t.shownSpeciesCount, 0, static_cast<std::int32_t>(size - 1));
    std::vector<int> colours(static_cast<std::size_t>(rows) + 1, 0);
    for (std::int32_t r = 1; r <= rows; ++r) {
        const int layer = t.speciesLayers[static_cast<std::size_t>(r)];
        if (layer < 0 || layer > 9) continue;
        const auto l = static_cast<std::size_t>(layer);
        if (choices.ticked[l]) colours[static_cast<std::size_t>(r)] = std::clamp(choices.colours[l], 0, 7);
    }
    return colours;
}

}  // namespace kavro
