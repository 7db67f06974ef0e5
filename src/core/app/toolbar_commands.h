#pragma once
// Commands of the main window's toolbar buttons and the text of its
// current-species field. Each button runs one of these through the runner.

#include <string>

#include "core/app/command.h"

namespace kavro {

struct AppState;
class Platform;

// Open button: the Open command, then Edit > Undo off and the layer view off,
// as File > Open ends, so that an opened table never takes layer codes for
// its species data. The File menu's settings write is not the button's.
GuiRequest toolbarOpen(AppState& state, Platform& platform);
// Save button: the Save command, then the arrow pointer on the canvas.
GuiRequest toolbarSave(AppState& state, Platform& platform);
// Font buttons: the table font one step smaller or larger.
GuiRequest toolbarSmallerFont(AppState& state, Platform& platform);
GuiRequest toolbarLargerFont(AppState& state, Platform& platform);

// Text of the current-species field: "row. name   [layer]" with the name
// trimmed; empty without a current row or with a blank name.
std::string currentSpeciesStatusText(const AppState& state);

}  // namespace kavro
