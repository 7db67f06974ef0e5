#pragma once
// The Help menu: the program's manual (local HTML pages that come with the
// program, opened with the desktop's file opener), the home pages of the
// outside programs in the browser, Program Info, the fidelity test dialog,
// and the update item, which only tells where updates come from. A page
// address in settings lines 122..130 that is not empty is opened in the
// browser instead of the item's manual page.

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The web address a Help item opens in the browser: the item's settings
// line when it is not empty, else the built-in home page of an outside
// program (22..24); "" when the item opens the manual or no page.
std::string helpPageAddress(const AppState& state, int index);

// A page of the manual and the anchor in it ("" for the top of the page).
struct ManualPage {
    std::string page;    // "fidelity.html"
    std::string anchor;  // "fidelity"
};
// The manual page a Help item opens (0, 1, 2, 10, 21, 25), or nothing.
std::optional<ManualPage> helpManualPage(int index);

// The folder holding the manual's pages (index.html) for the program file:
// "manual" beside the program (the build tree) or share/kavro/manual of the
// installation the program is in (bin/kavro). "" when neither holds it.
std::string manualFolder(const std::string& programFile);

// Opens the manual at a page and anchor with the desktop's file opener.
// When the manual is not found or no opener shows it, a message says where
// the manual is (or belongs).
void openManual(const AppState& state, Platform& platform, const ManualPage& page);

// Help > a page item (helpik(0), (1), (2), (10), (21)..(25)): the item's
// manual page, or its web page in the browser. The update item (19) opens
// and downloads nothing: it says that updates come with the installed
// package. F1 runs item 1.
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
