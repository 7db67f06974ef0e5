#pragma once
// Species > Species Data: the items that fill, transform and cut the
// species-data column, and its submenus Layer View, Indicator Value,
// Frequency and Short Header Data. Every item and every submenu opening runs
// the same first step: a layer view ends, its texts stay in the column.

#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;
class Platform;
struct MenuEntry;

// The first step of every Species Data item and submenu.
void speciesDataFirstSteps(AppState& state);

// Species Data item by its menu index: 2 External Species Data, 13 Median
// Cover, 14 Maximum Cover, 16 Sequence, 17 No. of Species Colour, 28 1/Value,
// 29 Value * Value, 30 SQR(Value), 53 Make Separators, 66 Export Species
// Data, 71..74 the species group tables, 80 Clear All Species Data. Other indexes run the first step only.
GuiRequest runSpeciesDataItem(AppState& state, Platform& platform, int index);

// Frequency submenu: 0 in all relevés, 1 in the relevés of the relevé colour.
GuiRequest runFrequencyItem(AppState& state, Platform& platform, int index);
// Layer View submenu: 0 numbers, 1 numbers and names, 2 names.
GuiRequest runLayerViewItem(AppState& state, Platform& platform, int index);
// Indicator Value submenu: 0..5 light .. nutrients. Without a positive value
// it says so, empties the shown rows and asks for the indicator-value window.
GuiRequest runIndicatorValueItem(AppState& state, Platform& platform, int index);
// Short Header Data submenu by its index (0..6, 8, 9).
GuiRequest runShortHeaderStatistic(AppState& state, Platform& platform, int index);

// The window in which indicator values are assigned.
inline constexpr const char* kIndicatorValuesDialog = "IndicatorInitiationDialog";

// The Species Data submenu ("menula") with its items and submenus.
void appendSpeciesDataMenu(std::vector<MenuEntry>& table, const std::string& speciesMenu);

}  // namespace kavro
