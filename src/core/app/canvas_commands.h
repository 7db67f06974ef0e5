#pragma once
// The mouse on the table canvas: where a point lies in the table, and what a
// press, a move with the button held and a release do.

#include <cstdint>

namespace kavro {

struct AppState;

enum class MouseButton { Left, Right, Middle };

// A canvas point in table terms (pixels in, table positions out).
struct CanvasHit {
    std::int32_t screenColumn = 0;  // unclamped: negative left of the cells
    std::int32_t column = 0;        // relevé display column, 0 left of the cells
    std::int32_t row = 0;           // species row; may lie outside 1..shownSpeciesCount
    bool overCells = false;         // right of the cell-area left edge
    bool headBand = false;          // within the head rows
};

CanvasHit canvasHit(const AppState& state, int x, int y);

// A press on the canvas. In cover-edit mode the left button sets the cell to
// the mode's cover and any other button empties it; otherwise the press
// starts a gesture (drag anchors, current species row).
void canvasMouseDown(AppState& state, int x, int y, MouseButton button);
// A move; with a button held in cover-edit mode it edits the cell under it.
void canvasMouseMove(AppState& state, int x, int y, bool buttonHeld, MouseButton button);
// The release ends the gesture. A species-row drop right after a file
// dialog is ignored once (the release of a double click in the dialog).
void canvasMouseUp(AppState& state, int x, int y, MouseButton button);

}  // namespace kavro
