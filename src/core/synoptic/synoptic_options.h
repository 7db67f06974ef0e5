#pragma once
// The settings and selectors a synoptic computation reads, taken from the
// state once per computation.

#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct AppState;

GroupCut groupCut(const AppState& state);

// Options for synoptic table type `type` (the view's synopticTableType when 0).
SynopticOptions synopticOptions(const AppState& state, std::int32_t type = 0);

// Colours and switches of the threshold highlights (settings 57..63, 79..81).
struct HighlightColours {
    std::int32_t frequency1 = 0, frequency2 = 0;
    std::int32_t fidelity1 = 0, fidelity2 = 0;
    std::int32_t cover1 = 0, cover2 = 0;
    bool frequencyOn = true, fidelityOn = true, coverOn = true;
};
HighlightColours highlightColours(const AppState& state);

}  // namespace kavro
