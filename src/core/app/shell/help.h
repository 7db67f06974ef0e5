#pragma once
// The Help menu: web pages in the desktop's browser, Program Info, the
// fidelity test dialog, and the update item, which only opens the download
// page. Page addresses are settings lines 122..130 (empty: built-in address).

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The address of a Help page item (0, 1, 2, 10, 19, 21..25); "" for other items.
std::string helpPageAddress(const AppState& state, int index);

// Help > a web page item (helpik(0), (1), (2), (10), (19), (21)..(25)):
// opens the item's page in the browser. The update item (19) only opens the
// download page: nothing is downloaded or installed by the program itself.
GuiRequest openHelpPage(AppState& state, Platform& platform, int item);
// Help > Program Info (the window ProgramInfoDialog).
GuiRequest showProgramInfo(AppState& state, Platform& platform);
// Help > Fidelity Measure Test (the window FidelityMeasureTestDialog).
GuiRequest showFidelityTest(AppState& state, Platform& platform);
// Help > Advanced Fidelity Measure Test.
GuiRequest advancedFidelityTest(AppState& state, Platform& platform);

// Advanced Fidelity Measure Test: numbers the relevé groups into releveGroupNumbers.
void numberReleveGroups(AppState& state);

// The five values of the Program Info window; a value that cannot be
// computed keeps "0.0.0".
struct ProgramInfo {
    std::string version = "0.0.0";       // " 1. 0. 0"
    std::string installed = "0.0.0";     // date and time of the program folder's last change
    std::optional<std::int64_t> installedTime;  // the same as seconds since the epoch
    std::string releveLimit = "0.0.0";
    std::string speciesLimit = "0.0.0";
    std::string totalRunningTime = "0.0.0";  // " 2:05 h"
};
ProgramInfo programInformation(AppState& state, Platform& platform);

// " H:MM h" for a running total in seconds.
std::string runningTimeHours(double seconds);

}  // namespace kavro
