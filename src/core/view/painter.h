#pragma once
// The relevé table painter: builds the display list of the visible part of
// the table (state.view.display) from the model, the header rows and the
// scroll positions. The GUI replays the list on the canvas.

#include <cstdint>
#include <string>

namespace kavro {

struct AppState;

// Redraws the table canvas from the model and the view state.
void vykresleni2(AppState& state);

// Draws the canvas afresh for the current view: sets the horizontal scroll
// range of the relevé table, then redraws through vykresleni2.
void vykreslenisyntab(AppState& state);

// Fits the vertical scroll bar to the shown species rows; the view stays
// where it was unless the table became shorter than the old position.
void dorovnejvscroll(AppState& state);

// Layer view: writes the layer text of every shown species row into its
// species-data text, as the layer-view mode asks.
void zobrazenipatra(AppState& state);
// Writes the layer text of one species row (mode 1 code, 2 code and name, 3 name).
void patro_vypsani(AppState& state, std::int32_t row, std::int32_t layer);

// Where things lie on the canvas, in pixels; the hit tests invert these.
struct TableGeometry {
    int cw = 8;             // one relevé column
    int rh = 10;            // row pitch
    int left = 10;          // left margin of every text line
    int nameWidth = 20;     // characters
    int dataWidth = 3;      // characters
    std::int32_t firstShownRow = 1;
    std::int32_t firstShownColumn = 1;
    std::int32_t shownColumnCount = 1;
    std::int32_t screenRowCount = 0;

    // Left edge of the cell of display column j.
    int cellX(std::int32_t j) const { return left + cw * (nameWidth + dataWidth + 2 + (j - firstShownColumn)); }
    // Left edge of the cell area.
    int cellAreaX() const { return left + cw * (nameWidth + dataWidth + 2); }
    // Top of the text of the species row with screen index s (1 = first shown).
    int rowY(std::int32_t s) const;
};

TableGeometry tableGeometry(const AppState& state);

}  // namespace kavro
