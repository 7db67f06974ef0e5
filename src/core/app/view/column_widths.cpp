/*
 * Turns presses, drags and releases on the two markers into character widths, and widths back into
 * marker pixels. A drag moves the markers freely by pixels while the widths go in whole
 * characters; the release then puts the markers back on the grid.
 */
#include "core/app/view/column_widths.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// At least 1, since the drag divides by it.
int charWidth(const AppState& state) { return std::max(1, state.view.canvas.charWidth); }

// The name width, unrounded, whose marker's left edge stands at x.
double nameWidthAt(const AppState& state, double x) { return x / charWidth(state) - 3; }

// The range in which a press or a drag sets the name width; the release
// then raises it to the minimum.
bool inNameRange(double width) { return width > -1 && width < 41; }

}  // namespace

void snapColumnMarkers(AppState& state) {
    const int cw = charWidth(state);
    // With cw 8, name width 20 and data width 10 the markers stand at 184 and 272.
    state.view.nameMarkerX = cw * (state.shell.speciesNameWidth + 3);
    state.view.dataMarkerX = cw * (state.shell.speciesNameWidth + state.shell.speciesDataWidth + 4);
}

MarkerTarget columnMarkerPress(AppState& state, int x, bool inStrip) {
    const int middle = (state.view.nameMarkerX + state.view.dataMarkerX) / 2;
    if (inStrip && x >= middle) return MarkerTarget::Data;
    if (inStrip && inNameRange(nameWidthAt(state, x))) {
        // Only the width changes here; the marker itself stays until the release snaps it.
        if (x > state.view.nameMarkerX) ++state.shell.speciesNameWidth;
        if (x < state.view.nameMarkerX) --state.shell.speciesNameWidth;
    }
    return MarkerTarget::Name;
}

void columnMarkerMove(AppState& state, MarkerTarget target, int x, int halfWidth) {
    ViewState& view = state.view;
    const int cw = charWidth(state);
    const int left = x - halfWidth;
    if (target == MarkerTarget::Data) {
        view.dataMarkerX = left;
        // The inverse of the snapped positions: (272 - 184) / 8 - 1 = 10.
        const double width = roundHalfEven(static_cast<double>(view.dataMarkerX - view.nameMarkerX) / cw - 1);
        state.shell.speciesDataWidth =
            static_cast<std::int32_t>(std::clamp<double>(width, kMinSpeciesDataWidth, kMaxSpeciesDataWidth));
        return;
    }
    view.nameMarkerX = left;
    // Keeps the gap that the data width stands for: 184 + 8 * 11 = 272.
    view.dataMarkerX = left + cw * (state.shell.speciesDataWidth + 1);
    const double width = nameWidthAt(state, left);
    if (inNameRange(width)) state.shell.speciesNameWidth = static_cast<std::int32_t>(roundHalfEven(width));
}

void columnMarkerRelease(AppState& state) {
    state.shell.speciesNameWidth = std::max(state.shell.speciesNameWidth, kMinSpeciesNameWidth);
    snapColumnMarkers(state);
}

}  // namespace kavro
