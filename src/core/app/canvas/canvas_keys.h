#pragma once
// Keys and the mouse wheel on the table canvas: they move the scroll bars
// that choose what the canvas shows, never the current species, a selection
// or the table. Without the extended head the vertical bar holds the first
// species row and the horizontal one the first pair of relevé columns; in
// the extended head the relevés run down the canvas (releveScroll with
// secondVerticalScroll beside it) and secondHorizontalScroll moves the field
// texts sideways. Modifiers come as the canvas mask of canvas_state.h
// (kKeyShift, kKeyCtrl, kKeyAlt).

#include "core/app/canvas_state.h"

namespace kavro {

struct AppState;

// Key codes as the canvas receives them (the window system's virtual keys).
namespace canvas_key {
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kF = 70;
}  // namespace canvas_key

// Whether keys and the wheel do anything: not while no relevé is loaded
// (then they do not even redraw).
bool canvasTakesKeys(const AppState& state);

// A key pressed on the canvas. Arrows step and page keys
// page the bars (Down and Page Down stop one short of the vertical bar's
// end, so the last row never stands alone at the top); Home and End go to
// the first and last relevés (in the extended head: to the start and end of
// the field texts), Ctrl+Home and Ctrl+End to the top-left and bottom-right
// corner; Ctrl+F toggles the find box while the Species menu, whose item
// has that shortcut, is disabled. The caller redraws after every key.
void canvasKeyDown(AppState& state, int keyCode, int shift);

// Lines a wheel notch moves, as in most programs.
inline constexpr int kWheelLinesPerNotch = 3;

// The mouse wheel: `notches` towards the top of the table (negative towards
// the end). Plain it moves the species rows (in the extended head the
// relevés); with Shift alone, or when `horizontal`, the relevé columns (in
// the extended head the field texts). Each notch is kWheelLinesPerNotch
// small steps of the bar, with the key limits.
void canvasWheel(AppState& state, int notches, int shift, bool horizontal = false);

}  // namespace kavro
