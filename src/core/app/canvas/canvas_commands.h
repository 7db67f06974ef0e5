#pragma once
// The mouse on the table canvas: where a point lies in the table, and what a
// press, a movement, a release, a click and a double click do. Each handler
// takes the hit of the point with the button and modifier masks (1 left,
// 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt) and leaves the pointer state in
// state.gesture for the next one. The handlers never paint: they ask for a
// repaint (gesture.repaint) or leave feedback marks (gesture.marks).

#include <cstdint>

#include "core/app/command.h"

namespace kavro {

struct AppState;

// A button as the toolbar's colour labels take it.
enum class MouseButton { Left, Right, Middle };

// A canvas point in table terms (pixels in, table positions out).
struct CanvasHit {
    int x = 0;
    int y = 0;
    std::int32_t screenColumn = 0;  // unclamped: negative left of the cells
    std::int32_t rawColumn = 0;     // screenColumn + firstShownColumn, unclamped
    std::int32_t column = 0;        // relevé display column, 0 left of the cells
    std::int32_t row = 0;           // species row; may lie outside 1..shownSpeciesCount
    std::int32_t extendedRow = 0;   // display column listed in this row of the extended head
    std::int32_t synopticColumn = 0;  // six-character synoptic column, halves to even
    bool overCells = false;         // right of the cell-area left edge
    bool headBand = false;          // within the head rows
};

CanvasHit canvasHit(const AppState& state, int x, int y);

// Press: status line, current species and relevé, colouring singly and by
// range, separators, drag starts; in the add-cover mode a cell edit, in the
// move-to-end mode the move of the pressed relevé.
GuiRequest canvasPress(AppState& state, Platform& platform, const CanvasHit& hit, int button, int shift);
// Movement with the mask of the buttons held (0 none): the status fields,
// colouring as the pointer passes, the drop markers of the drags.
GuiRequest canvasMove(AppState& state, Platform& platform, const CanvasHit& hit, int buttons, int shift);
// Release: the moves of the drags, each after the undo backup, the repaint
// and the check of the relevé order.
GuiRequest canvasRelease(AppState& state, Platform& platform, const CanvasHit& hit, int button, int shift);
// Click after a release: picks up the current relevé and completes a pending
// pick with the relevé the press named.
GuiRequest canvasClick(AppState& state, Platform& platform);
// Double click: the relevé window for the current relevé (dialog "ReleveWindow").
GuiRequest canvasDoubleClick(AppState& state, Platform& platform);

}  // namespace kavro
