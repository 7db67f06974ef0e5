#pragma once
// The Separators menu (make separators where short headers or colours
// change, remove them by level, all, from or up to the current relevé,
// settings) and Relevés > Make Separators within the relevés of a colour.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/platform/number_entry.h"

namespace kavro {

struct AppState;
class Platform;
struct MenuEntry;

GuiRequest makeSeparatorsWithinShortHeaders(AppState& state, Platform& platform);
GuiRequest makeSeparatorsWithinColours(AppState& state, Platform& platform);
// Remove Separators by the menu index: 0 the selected levels, 1 all, 2 from
// the current relevé on, 3 up to the current relevé. With no current relevé,
// or one no longer in the table, 2 and 3 change nothing.
GuiRequest removeSeparators(AppState& state, Platform& platform, int index);
GuiRequest openSeparatorSettings(AppState& state, Platform& platform);

// Relevés > Make Separators within the relevés of a colour: the backup,
// then the dialog.
GuiRequest openDivideReleves(AppState& state, Platform& platform);

struct DivideRelevesParams {
    int colour = 0;              // colour index 0..7
    bool equalSize = false;      // false: by short headers
    std::string groupsText = "1";  // the number of groups, read as a number
};
// Adds separators of the current level inside the relevés of the colour;
// none is removed. Then the header rows are rebuilt. A number of equal groups
// that groupCountField does not take divides nothing.
void divideReleves(AppState& state, const DivideRelevesParams& params);
// "No. of relevés in one group:": the whole part of n / g, or nothing while
// the box holds no number of groups that groupCountField takes.
std::optional<std::int32_t> relevesPerGroup(const AppState& state, int colour, const std::string& groupsText);
// What the number of equal groups takes: a whole number from 1 to the
// number of relevés of the colour.
NumberField groupCountField(const AppState& state, int colour);

// The Separators menu's items, after its top menu.
void appendSeparatorsMenu(std::vector<MenuEntry>& table);

}  // namespace kavro
