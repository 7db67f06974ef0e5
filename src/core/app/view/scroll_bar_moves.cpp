/*
 * Turns a bar position the user has set into the current species row or relevé column.
 */
#include "core/app/view/scroll_bar_moves.h"

#include "core/app/app_state.h"

namespace kavro {

void speciesBarMoved(AppState& state) {
    if (state.menus.extendedHeadChecked) return;
    state.view.currentSpeciesRow = state.view.speciesScroll.value();
}

void secondVerticalBarMoved(AppState& state) {
    ViewState& view = state.view;
    view.releveScroll.setValue(view.secondVerticalScroll.value());
    if (!state.menus.extendedHeadChecked) return;
    const Table& t = state.table;
    // Each bar step covers two columns: value 5 lists from column 9. Past releveCount both current
    // relevé fields become 0, though pointerRow keeps the column.
    const std::int32_t column = 2 * view.secondVerticalScroll.value() - 1;
    state.gesture.pointerRow = column;
    const bool listed = column >= 1 && column <= t.releveCount;
    view.currentReleveColumn = listed ? column : 0;
    state.gesture.currentReleveId = listed ? t.releveNumbers[static_cast<std::size_t>(column)].id : 0;
}

}  // namespace kavro
