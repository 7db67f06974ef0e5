#pragma once
// The settings and selectors a synoptic computation reads, taken from the
// state once per computation.

#include "core/synoptic/synoptic_model.h"
#include "core/synoptic/synoptic_painter.h"

namespace kavro {

struct AppState;

GroupCut groupCut(const AppState& state);

// Options for synoptic table type `type` (the view's synopticTableType when 0).
SynopticOptions synopticOptions(const AppState& state, std::int32_t type = 0);

HighlightColours highlightColours(const AppState& state);

// Options and highlight colours of the synoptic view shown.
SynopticPaintOptions synopticPaintOptions(const AppState& state);

}  // namespace kavro
