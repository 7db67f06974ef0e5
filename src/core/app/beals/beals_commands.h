#pragma once
// Analysis > Beals Smoothing: the two picks that open the Beals window for
// a relevé, the window's computations (from all relevés, or from the
// relevés of the selected colour with the file beals.txt), its export of
// the red relevés, and the probability table of a colour of relevés.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;

inline constexpr const char* kBealsPickPrompt =
    "Now select any relev\xE9 from the table, please. The Beals smoothing will continue after your selection.";
inline constexpr const char* kBealsResultFile = "beals.txt";

// "&Calculated from All Relevés" and "Calculated from &Selected Relevés":
// arm the pick with its mode (0, 1).
GuiRequest armBealsFromAllReleves(AppState& state, Platform& platform);
GuiRequest armBealsFromSelectedReleves(AppState& state, Platform& platform);

// What the Beals window shows after a computation.
struct BealsWindowContent {
    std::string releveCaption;           // "17 (4711)"
    std::vector<std::string> rows;       // the list, header rows included
    std::optional<std::string> average;  // "0.521"; none keeps the label's text
};

// The window loads: the computation of the armed mode for the picked
// relevé, then the pick is over. False when cancelled (the window does not open).
bool loadBealsWindow(AppState& state, Platform& platform, BealsWindowContent& content);
// "without actual species" clicked: the computation again in the new state.
bool recomputeBealsWindow(AppState& state, Platform& platform, bool withoutActual, BealsWindowContent& content);
// "Export RED relevés": beals.txt anew with the rows of every red relevé,
// computed from the relevés of the selected colour; the window then shows
// the last red relevé. Cancel leaves the file and the window as they were.
bool exportRedReleves(AppState& state, Platform& platform, bool withoutActual, BealsWindowContent& content);

// The path of beals.txt: the per-user program folder.
std::string bealsResultPath(const AppState& state);

// "for Selected Colour of Relevés" > "Calculated from All Relevés": the
// probability table of the relevés of the selected colour, to a file the
// user chooses, above a limit the user types.
GuiRequest writeBealsProbabilityTable(AppState& state, Platform& platform);

// The limit box's answer as a limit: a number read with "." or "," as the
// decimal character; nothing when it is no number.
std::optional<double> readLimitAnswer(const std::string& answer);

}  // namespace kavro
