#pragma once
// Commands of the main window's toolbar: its buttons, the colour selectors
// with their labels, which toolbar items each view shows, and the text of
// the current-species field. Each button runs one of these through the runner.

#include <string>
#include <string_view>

#include "core/app/canvas/canvas_commands.h"
#include "core/app/command.h"

namespace kavro {

struct AppState;
class Platform;

// ---- Command buttons ----

// Open button: the Open command, then Edit > Undo off and the layer view off,
// as File > Open ends, so that an opened table never takes layer codes for
// its species data. The File menu's settings write is not the button's.
GuiRequest toolbarOpen(AppState& state, Platform& platform);
// Save button: the Save command, then the arrow pointer on the canvas.
GuiRequest toolbarSave(AppState& state, Platform& platform);
// Font buttons: the table font one step smaller or larger.
GuiRequest toolbarSmallerFont(AppState& state, Platform& platform);
GuiRequest toolbarLargerFont(AppState& state, Platform& platform);
// Extended-head button: Head > Extended Head, which needs a relevé to show.
GuiRequest toolbarExtendedHead(AppState& state, Platform& platform);
// Sort buttons: the Relevé Sorting and Species Sorting windows.
GuiRequest toolbarSortReleves(AppState& state, Platform& platform);
GuiRequest toolbarSortSpecies(AppState& state, Platform& platform);

// ---- Colour, separator and move buttons ----
// Each takes the undo backup before it changes the table.

// Takes the chosen species colour off every species row that has it, the
// formally deleted ones too, and chooses the next colour.
GuiRequest takeSpeciesColourOff(AppState& state, Platform& platform);
// The double click after it: every species row loses its colour; black chosen.
// Its click has just taken the backup of the table as it was before both.
GuiRequest takeAllSpeciesColoursOff(AppState& state, Platform& platform);
// The same for the relevés and the relevé colour (white chosen after all).
GuiRequest takeReleveColourOff(AppState& state, Platform& platform);
GuiRequest takeAllReleveColoursOff(AppState& state, Platform& platform);
// Removes the separators of the current hierarchy level and every higher
// one (all of them while the hierarchy is off) between relevés and between
// shown species rows; renumbers the groups when the head shows them.
GuiRequest removeSeparatorsFromLevel(AppState& state, Platform& platform);
// The double click after it: no separator left between relevés; the
// species separators stay.
GuiRequest removeAllReleveSeparators(AppState& state, Platform& platform);
// Gathers the species rows of the species colour into one block ending at
// the lowest (down) or starting at the highest (up) of them, and the relevé
// columns of the relevé colour into one block at the left-most or right-most.
GuiRequest gatherSpeciesDown(AppState& state, Platform& platform);
GuiRequest gatherSpeciesUp(AppState& state, Platform& platform);
GuiRequest gatherRelevesLeft(AppState& state, Platform& platform);
GuiRequest gatherRelevesRight(AppState& state, Platform& platform);

// ---- Colour selectors ----

// What choosing an item of the species, relevé or merge selector does: the
// menu captions that name the colour; the species and relevé choices also
// drop the canvas's range anchor of their side.
void applySpeciesColourChoice(AppState& state);
void applyReleveColourChoice(AppState& state);
void applyMergeColourChoice(AppState& state);
// Sets a selector's index (0..7; others are ignored) and runs its choice.
void chooseSpeciesColour(AppState& state, int index);
void chooseReleveColour(AppState& state, int index);
void chooseMergeColour(AppState& state, int index);
// A press on the label beside a selector: the left button steps to the next
// colour, any other button to the one before, wrapping round the eight.
void stepSpeciesColour(AppState& state, MouseButton button);
void stepReleveColour(AppState& state, MouseButton button);
void stepMergeColour(AppState& state, MouseButton button);

// ---- What the toolbar shows ----

// Whether a toolbar item ("sortSpeciesButton", "speciesColourSelector", "nameColumnMarker", ...) is shown:
// the species-side items go while the extended head is on, the relevé-side
// items while a synoptic table is shown. Items not named there always show.
bool toolbarItemShown(const AppState& state, std::string_view item);
// Caption of the find box's button: "Find head" while the extended head is on.
std::string findButtonCaption(const AppState& state);

// Text of the current-species field: "row. name   [layer]" with the name
// trimmed; empty without a current row or with a blank name.
std::string currentSpeciesStatusText(const AppState& state);

}  // namespace kavro
