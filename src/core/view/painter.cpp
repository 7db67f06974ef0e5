#include "core/view/painter.h"

#include "core/app/app_state.h"

namespace kavro {

void vykresleni2(AppState& state) {
    ++state.view.redrawCount;
    state.view.pointer = state.addCoverPercent != 0 ? CanvasPointer::ArrowQuestion : CanvasPointer::Arrow;
}

}  // namespace kavro
