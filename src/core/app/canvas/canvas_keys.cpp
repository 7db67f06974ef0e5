#include "core/app/canvas/canvas_keys.h"

#include <algorithm>
#include <cstdint>

#include "core/app/app_state.h"
#include "core/app/shell/menu_commands.h"

namespace kavro {

namespace {

// Bars clamp a written value only while Min < Max; a key never leaves a bar
// below its minimum, even when its range is empty.
void put(ScrollBarModel& bar, std::int64_t value) {
    value = std::max<std::int64_t>(value, bar.Min);
    value = std::min<std::int64_t>(value, INT32_MAX);
    bar.setValue(static_cast<std::int32_t>(value));
}

// A page of a tiny canvas can come out as 0 or less: it moves nothing
// rather than the wrong way.
std::int64_t positive(std::int64_t step) { return std::max<std::int64_t>(step, 0); }

// Forward by `step`, not past Max - 1: the vertical moves of the keys.
void downTo(ScrollBarModel& bar, std::int64_t step) {
    const std::int64_t v = bar.value() + positive(step);
    put(bar, std::min<std::int64_t>(v, std::int64_t{bar.Max} - 1));
}

// Page Down: past Max - 1 it goes there only while Max > 1, else stays.
void pageDown(ScrollBarModel& bar) {
    const std::int64_t v = std::int64_t{bar.value()} + positive(bar.LargeChange);
    if (v <= std::int64_t{bar.Max} - 1)
        put(bar, v);
    else if (bar.Max > 1)
        put(bar, std::int64_t{bar.Max} - 1);
}

void back(ScrollBarModel& bar, std::int64_t step) { put(bar, std::max<std::int64_t>(bar.value() - positive(step), 1)); }

// Forward by `step`, up to Max: the horizontal moves.
void rightTo(ScrollBarModel& bar, std::int64_t step) {
    put(bar, std::min<std::int64_t>(std::int64_t{bar.value()} + positive(step), bar.Max));
}

// The vertical bar of the current view: in the extended head the relevés,
// which secondVerticalScroll shows beside releveScroll.
ScrollBarModel& rowsBar(AppState& state) {
    return state.menus.extendedHeadChecked ? state.view.releveScroll : state.view.speciesScroll;
}

ScrollBarModel& columnsBar(AppState& state) {
    return state.menus.extendedHeadChecked ? state.view.secondHorizontalScroll : state.view.releveScroll;
}

void mirrorReleveBar(AppState& state) {
    if (state.menus.extendedHeadChecked) state.view.secondVerticalScroll.setValue(state.view.releveScroll.value());
}

}  // namespace

bool canvasTakesKeys(const AppState& state) { return state.table.releveCount >= 1; }

void canvasKeyDown(AppState& state, int keyCode, int shift) {
    if (!canvasTakesKeys(state)) return;
    ScrollBarModel& rows = rowsBar(state);
    ScrollBarModel& columns = columnsBar(state);
    const bool ctrl = shift == kKeyCtrl;
    switch (keyCode) {
    case canvas_key::kDown: downTo(rows, rows.SmallChange); break;
    case canvas_key::kUp: back(rows, rows.SmallChange); break;
    case canvas_key::kPageDown: pageDown(rows); break;
    case canvas_key::kPageUp: back(rows, rows.LargeChange); break;
    case canvas_key::kLeft: back(columns, columns.SmallChange); break;
    case canvas_key::kRight: rightTo(columns, columns.SmallChange); break;
    case canvas_key::kHome:
        put(columns, columns.Min);
        if (ctrl) put(rows, rows.Min);
        break;
    case canvas_key::kEnd:
        put(columns, columns.Max);
        if (ctrl) downTo(rows, INT32_MAX);
        break;
    case canvas_key::kF:
        // Otherwise the Species menu's own Ctrl+F does it.
        if (ctrl && !state.shell.topMenusEnabled[MenuSpecies]) toggleFindBoxShown(state);
        break;
    default: break;
    }
    mirrorReleveBar(state);
}

void canvasWheel(AppState& state, int notches, int shift, bool horizontal) {
    if (!canvasTakesKeys(state) || notches == 0) return;
    ScrollBarModel& bar = (horizontal || shift == kKeyShift) ? columnsBar(state) : rowsBar(state);
    const bool vertical = &bar == &rowsBar(state);
    const std::int64_t step = std::int64_t{bar.SmallChange} * kWheelLinesPerNotch * (notches < 0 ? -notches : notches);
    if (notches > 0)
        back(bar, step);
    else if (vertical)
        downTo(bar, step);
    else
        rightTo(bar, step);
    mirrorReleveBar(state);
}

}  // namespace kavro
