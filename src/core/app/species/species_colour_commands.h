#pragma once
// Species > Species Colours > Save and Load (the .cls colour file).

#include "core/app/command.h"

namespace kavro {

struct AppState;
struct Platform;

GuiRequest saveSpeciesColours(AppState& state, Platform& platform);
// Takes the undo backup first; a file that is not good changes nothing.
GuiRequest loadSpeciesColours(AppState& state, Platform& platform);

// Species > Remove Species Colours > ALL: the toolbar's "all colours off"
// with an undo backup of its own (the toolbar's double click keeps the one
// its first click took).
GuiRequest removeAllSpeciesColours(AppState& state, Platform& platform);

// The name the file dialogs propose: the table file's name up to its first
// "." and ".cls", or "colour.cls".
std::string proposedColourFileName(const AppState& state);

}  // namespace kavro
