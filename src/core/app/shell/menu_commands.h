#pragma once
// Menu state as data the main window shows (captions that name the chosen
// colours in capitals, enabled and visible states), and the Edit and Table
// menu dispatchers.
//
// Item ids in state.shell.menuItems (an empty caption keeps the window's own):
//  colour captions:  "sloucdruh", "druhmaza", "naho(0)", "naho(1)", "delerele",
//                    "divirele", "expodata(21)", "vlev(0)".."vlev(3)",
//                    "sortturb(0)", "sortalfa(0)", "expodata(0)",
//                    "accotaxa", "accorele"
//  topMenuOpened:    "sortalfadruh(0)", "sortrichness(0)", "sortmediancover(0)",
//                    "selecolo(0)", "relcol(0)",
//                    "listshor", "pribsnim",
//                    "sh_store(0)", "sh_store(2)", "sh_store(20)",
//                    "sh_store(21)", "sh_store(22)", "sh_store(23)",
//                    "delsep(0)", "delsep(2)",
//                    "delsep(3)", "crisclas", "synoptic.compareTwo",
//                    "beals.fromSelected", "beals.forColour"
//  speciesDataMenuOpened: "freqdist(1)"
//  Matching view:    "barvsnim", "randsele", "markrele(0)",
//                    "markrele(1)", "analysis.beals" (and "pribsnim")
//  initial state:    "export.synoptic", "synosort", "sortsyno",
//                    "analsyno", "uumax",
//                    "uniqueness", "synoptic.mergeNearest",
//                    "synoptic.mergeNearest(0)", "synoptic.mergeNearest(1)",
//                    "matching.sortReleves", "file.velmora", "file.velmora2",
//                    "import.cornell", "abundance.kestrum", "indicators.calcSpecies",
//                    "matching.nfdi", "matching.fgfi", "matchingExport.nfdi",
//                    "matchingExport.fgfi", "help.separatorMulva", "help.czMap",
//                    "help.test", "help.twintest", "findmult", "sortrel2", "simil"
// Checked items are bools of state.menus; Edit > Undo is state.menus.undoEnabled.

#include <string>

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Initial enabled, visible and checked states of the menu items.
void initialMenuState(AppState& state);

// A top-level menu is opened (index: TopMenu): clears the canvas drag and
// rebuilds the captions of that menu.
void topMenuOpened(AppState& state, int menuIndex);
// Species > Species Data opened.
void speciesDataMenuOpened(AppState& state);

// File > Export opened: names the chosen colours in its two DMAP items and
// writes the settings file, as every File menu item does first.
GuiRequest exportSubmenuOpened(AppState& state, Platform& platform);

// Captions naming the species, relevé or merge colour, after a selector change.
void speciesColourChanged(AppState& state);
void releveColourChanged(AppState& state);
void mergeColourChanged(AppState& state);
// Relevé-colour captions of File > Export and Sorting > Move Relevés.
void updateExportAndMoveCaptions(AppState& state);

// Matching view on and off: menus disabled and enabled, canvas font set aside.
void enterMatchingView(AppState& state);
void leaveMatchingView(AppState& state);

// The current relevé's two numbers as the status labels show them ("" when none).
std::string currentReleveNumber(const AppState& state);
std::string currentReleveSecondNumber(const AppState& state);

// Toggles the find box (Relevés > Find Relevé checked).
void toggleFindBoxShown(AppState& state);

// Edit menu.
GuiRequest undoLastChange(AppState& state, Platform& platform);        // display(0)
GuiRequest toggleFindBox(AppState& state, Platform& platform);         // display(15), display(16), findrele, hled
GuiRequest showDisplayParameters(AppState& state, Platform& platform); // display(20)
// Table menu.
GuiRequest showScaleAndDisplayParameters(AppState& state, Platform& platform);  // tabl(0)
GuiRequest transformTable(AppState& state, Platform& platform);                 // tabl(1)
// Species > Highlight (S), (D) and (r) Species.
GuiRequest toggleMarkHighlight(AppState& state, Platform& platform);
// Analysis > Relevé Interval with Optimal Fidelity Value (the window OptimalIntervalWindow).
GuiRequest showOptimalIntervalWindow(AppState& state, Platform& platform);
// Click on the fidelity-measure label: Options on the fidelity tab.
GuiRequest showFidelityOptions(AppState& state, Platform& platform);

}  // namespace kavro
