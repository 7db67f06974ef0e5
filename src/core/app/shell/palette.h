#pragma once
// The eight colours that mark species and relevés, with their names, the
// species (text) colour and the relevé (background) colour. Colours are
// red + 256 * green + 65536 * blue.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct AppState;

inline constexpr int kPaletteColours = 8;
inline constexpr std::int32_t kWhite = 0xFFFFFF;

struct PaletteRow {
    std::string_view name;
    std::int32_t speciesColour;
    std::int32_t releveColour;
};

// Rows 0..7: "black", "red", "blue", "sea-green", "green", "yellow", "violet", "grey".
const std::array<PaletteRow, kPaletteColours>& colourPalette();

// One entry of a colour selector: its name and the colour it carries.
struct SelectorEntry {
    std::string name;
    std::int32_t colour;
};
// Species and merge selectors: the eight names with the species colours.
std::vector<SelectorEntry> speciesSelectorEntries();
// Relevé selector: "white" then "red".."grey" with the relevé colours.
std::vector<SelectorEntry> releveSelectorEntries();

// Name of a colour index as the species or relevé selector lists it; "" out of range.
std::string speciesColourName(int index);
std::string releveColourName(int index);
// The selected colours' names in capitals, as the menu captions show them.
std::string speciesColourCaps(const AppState& state);
std::string releveColourCaps(const AppState& state);
std::string mergeColourCaps(const AppState& state);

// Fills the palette's selectors: selects entry 0 of the species, merge and
// relevé selectors (in this order) and rewrites the captions naming them.
void resetColourSelectors(AppState& state);

}  // namespace kavro
