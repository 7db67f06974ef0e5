#pragma once
// The header data of the relevés in memory: the work files hlavicka.stc and
// hlavicka.exc of this run and the field layout loaded from them; a table
// file carries copies beside it as .str/.exp.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Loads the header field layout from the structure work file and the record
// length from the data work file (inichlava: "initialise the header"). A
// structure it refuses gives no layout, with a message.
void inichlava(AppState& state, UserInterface& ui);

// Imports an outside header structure and data file into the work files,
// each record put at the relevé whose source number it holds (imp_head:
// "import header"). Both files are read and checked first; a refused pair
// changes no work file. Reloads the field layout after an import. Returns
// whether it imported.
bool imp_head(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath);

// The table in memory has no header data: the work files go, the layout empties.
void dropHeaderData(AppState& state);

}  // namespace kavro
