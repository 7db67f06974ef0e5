#pragma once
// Relevés > Mark Relevés, Relevé Colours, Remove Relevé Colours and the two
// relevé lists.

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// "markrele(0)": the source numbers of a text file, each optionally with a colour index.
GuiRequest markRelevesFromFile(AppState& state, Platform& platform);
// "markrele(1)": the source numbers on the clipboard, in the chosen colour.
GuiRequest markRelevesFromClipboard(AppState& state, Platform& platform);

// "barvsnimUN(0)", "barvsnimUN(1)": the relevé colour file.
GuiRequest saveReleveColours(AppState& state, Platform& platform);
GuiRequest loadReleveColours(AppState& state, Platform& platform);

// "relcol(0)", "relcol(1)": the chosen colour or every relevé colour back to white.
GuiRequest removeChosenReleveColour(AppState& state, Platform& platform);
GuiRequest removeAllReleveColours(AppState& state, Platform& platform);

// "pribsnim": the relevés of the current species row: panel, clipboard, RTF export file.
GuiRequest listRelevesOfSpecies(AppState& state, Platform& platform);
// "listshor": the relevés of the chosen relevé colour: panel and clipboard.
GuiRequest listRelevesOfColour(AppState& state, Platform& platform);

}  // namespace kavro
