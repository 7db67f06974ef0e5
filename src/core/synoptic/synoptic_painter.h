#pragma once
// The synoptic views as display lists: the simple synoptic table (one
// six-character column per relevé group) and the combined synoptic table
// (two fields per group). They read const state and compute the synoptic
// model for the rows and groups on screen only, so a redraw costs what the
// screen shows. The groups must be numbered and set up (the view command
// does that before the redraw).

#include <cstdint>

#include "core/synoptic/synoptic_model.h"
#include "core/view/display_list.h"

namespace kavro {

struct AppState;

// The picture of the synoptic view shown (synopticTableType above 0).
DisplayList synopticPicture(const AppState& state);

// Simple synoptic table (vykreslenisynopt666) and combined table (vykreslenisynopt555).
DisplayList vykreslenisynopt666(const AppState& state);
DisplayList vykreslenisynopt555(const AppState& state);

// Rows and groups a drawing of the current view shows.
struct SynopticWindow {
    std::int32_t firstRow = 1;
    std::int32_t lastRow = 0;
    std::int32_t lastGroup = 0;
};
SynopticWindow synopticWindow(const AppState& state, std::int32_t G, bool combined);

}  // namespace kavro
