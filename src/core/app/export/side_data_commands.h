#pragma once
// File > Export: short headers and species data as text files.

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// "&Short Headers": renumbers the relevé groups, then writes the file.
GuiRequest exportShortHeaders(AppState& state, Platform& platform);
// "S&pecies Data" of File > Export; the Species Data menu's item takes the undo backup first.
GuiRequest exportSpeciesData(AppState& state, Platform& platform);
GuiRequest exportSpeciesDataFromSpeciesMenu(AppState& state, Platform& platform);

}  // namespace kavro
