#pragma once
// The toolbar's layer-view button: the species-data column shows either the
// rows' own texts or their layer codes. The texts are kept aside by species
// ID while the codes show, so rows reordered meanwhile get their own back.

#include <cstdint>

#include "core/app/command.h"

namespace kavro {

struct AppState;
class Platform;

// Layer button pressed (any mouse button): switches the view on (mode 1,
// layer codes "0".."9") or, when any layer view is on, off; the runner redraws.
void toggleLayerView(AppState& state);
GuiRequest layerViewButton(AppState& state, Platform& platform);

// Switches a layer view on in the given mode (1 codes, 2 code and name,
// 3 names). Each row's text is kept by its species ID first, unless texts
// are kept already and not given back: then the column may hold layer texts
// and the kept ones stay the rows' own. The button writes the layer texts
// of every row; the Species Data menu those of the shown rows alone, so
// that formally deleted rows keep their texts.
enum class LayerTextRows { All, Shown };
void layerViewOn(AppState& state, int mode, LayerTextRows rows = LayerTextRows::All);
// Switches the view off: the column is emptied, then each row gets the text
// kept under its species ID.
void layerViewOff(AppState& state);

// The Species Data menu's first step: the mode goes to 0 and the layer
// texts stay in the column as ordinary texts (Make Separators cuts by them);
// the kept texts wait for the next switch-off.
void leaveLayerViewKeepingTexts(AppState& state);
// Clear All Species Data: the view ends and nothing is given back.
void dropKeptTexts(AppState& state);

// The step after a table was read in place of the one shown: the new table
// shows its own species data, so a layer view still on ends here instead of
// writing layer codes over the texts just read. The runner's one redraw then
// draws the table, or the synoptic table that is on.
void endLayerViewAfterOpen(AppState& state);

}  // namespace kavro
