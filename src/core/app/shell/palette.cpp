/*
 * Holds the fixed colour table and turns the selector indices of the state into names and colour
 * values. The row order is the meaning of an index, so species, merge and relevé selectors all
 * depend on it. Relevés differ at index 0 alone, where they have white in place of black.
 */
#include "core/app/shell/palette.h"

#include "core/app/app_state.h"
#include "core/app/shell/menu_commands.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {
// Red sits in the lowest byte: rgb(204, 0, 0) is 204 and rgb(0, 0, 221) is 221 * 65536 = 14483456.
// Parts must lie in 0..255, as nothing is clamped.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

const std::array<PaletteRow, kPaletteColours> kPalette = {{
    {"black", rgb(0, 0, 0), rgb(255, 255, 255)},
    {"red", rgb(204, 0, 0), rgb(255, 153, 153)},
    {"blue", rgb(0, 0, 221), rgb(153, 153, 255)},
    {"sea-green", rgb(0, 128, 128), rgb(153, 255, 255)},
    {"green", rgb(0, 128, 0), rgb(153, 255, 153)},
    {"yellow", rgb(203, 170, 11), rgb(255, 236, 139)},
    {"violet", rgb(128, 0, 128), rgb(255, 153, 255)},
    {"grey", rgb(144, 144, 144), rgb(208, 208, 208)},
}};
}  // namespace

const std::array<PaletteRow, kPaletteColours>& colourPalette() { return kPalette; }

std::vector<SelectorEntry> speciesSelectorEntries() {
    std::vector<SelectorEntry> entries;
    for (const auto& row : kPalette) entries.push_back({std::string(row.name), row.speciesColour});
    return entries;
}

std::vector<SelectorEntry> releveSelectorEntries() {
    std::vector<SelectorEntry> entries{{"white", kWhite}};
    // Starts at 1 because white already fills place 0, which keeps entry numbers equal to palette
    // rows.
    for (int i = 1; i < kPaletteColours; ++i)
        entries.push_back({std::string(kPalette[static_cast<std::size_t>(i)].name),
                           kPalette[static_cast<std::size_t>(i)].releveColour});
    return entries;
}

// An index outside the palette gives an empty name, and captions built from it then lack the
// colour word.
std::string speciesColourName(int index) {
    if (index < 0 || index >= kPaletteColours) return {};
    return std::string(kPalette[static_cast<std::size_t>(index)].name);
}

std::string releveColourName(int index) {
    if (index == 0) return "white";
    return speciesColourName(index);
}

std::string speciesColourCaps(const AppState& state) {
    return toUpperAscii(speciesColourName(state.selectors.speciesColourIndex));
}
std::string releveColourCaps(const AppState& state) {
    return toUpperAscii(releveColourName(state.selectors.releveColourIndex));
}
std::string mergeColourCaps(const AppState& state) {
    return toUpperAscii(speciesColourName(state.selectors.mergeColourIndex));
}

// Each index is set before its caption function runs, because that function reads the index back
// from the state.
void resetColourSelectors(AppState& state) {
    state.selectors.speciesColourIndex = 0;
    speciesColourChanged(state);
    state.selectors.mergeColourIndex = 0;
    mergeColourChanged(state);
    state.selectors.releveColourIndex = 0;
    releveColourChanged(state);
}

}  // namespace kavro
