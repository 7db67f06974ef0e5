#include "core/app/canvas_commands.h"

#include <cmath>

#include "core/app/app_state.h"
#include "core/app/table_commands.h"
#include "core/view/painter.h"

namespace kavro {

namespace {

void editCover(AppState& state, int x, int y, MouseButton button) {
    const CanvasHit hit = canvasHit(state, x, y);
    // The column is taken unclamped here, so a press left of the cells hits nothing.
    const std::int32_t column = hit.screenColumn + tableGeometry(state).firstShownColumn;
    addRemoveCoverAt(state, hit.row, column, button == MouseButton::Left);
}

}  // namespace

CanvasHit canvasHit(const AppState& state, int x, int y) {
    const TableGeometry g = tableGeometry(state);
    CanvasHit hit;
    // The painter's grid: the cell of screen column s spans [cellAreaX + s * cw, + cw).
    hit.screenColumn = g.screenColumnAt(x);
    hit.column = hit.screenColumn >= 0 ? hit.screenColumn + g.firstShownColumn : 0;
    hit.overCells = x > g.cellAreaX();
    hit.headBand = y < 8 * g.rh;
    hit.row = static_cast<std::int32_t>(std::floor((y - 6.9 * g.rh) / g.rh)) + g.firstShownRow - 1;
    return hit;
}

void canvasMouseDown(AppState& state, int x, int y, MouseButton button) {
    if (state.menus.addCoverChecked) return editCover(state, x, y, button);
    const CanvasHit hit = canvasHit(state, x, y);
    ViewState& view = state.view;
    view.dragStartColumn = hit.column;
    view.dragLastPosition = hit.column;
    if (hit.headBand) return;
    if (hit.row >= 1 && hit.row <= state.table.shownSpeciesCount) {
        view.dragStartRow = hit.row;
        view.currentSpeciesRow = hit.row;
    }
}

void canvasMouseMove(AppState& state, int x, int y, bool buttonHeld, MouseButton button) {
    if (!buttonHeld) return;
    if (state.menus.addCoverChecked) return editCover(state, x, y, button);
    const CanvasHit hit = canvasHit(state, x, y);
    if (hit.row >= 0 && hit.row <= state.table.shownSpeciesCount && state.view.dragStartRow > 0)
        state.view.dragLastPosition = hit.row;
}

void canvasMouseUp(AppState& state, int, int, MouseButton) {
    if (state.menus.addCoverChecked) return;
    ViewState& view = state.view;
    if (view.dragStartRow > 0 && state.ignoreNextRowDrop == 1) {
        // The anchor stays on the current row and nothing moves.
        view.dragStartRow = view.currentSpeciesRow;
        state.ignoreNextRowDrop = 0;
        return;
    }
    // Moving dragged rows belongs to the full canvas handling; the gesture ends here.
    view.dragStartRow = 0;
    view.dragStartColumn = 0;
    view.dragLastPosition = 0;
}

}  // namespace kavro
