#pragma once
// The main window's redraw step for tests without a window: settle the view,
// paint it, install the picture, as the runner does after every command.

#include "core/app/app_state.h"
#include "core/app/view/view_commands.h"
#include "core/view/canvas_picture.h"

namespace kavro {

inline void redrawTable(AppState& state) {
    const SynopticPaintOptions synoptic = settleViewForRedraw(state);
    installPicture(state, canvasPicture(state, synoptic));
}

}  // namespace kavro
