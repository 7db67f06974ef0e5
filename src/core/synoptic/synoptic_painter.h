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

// Colours and switches of the threshold highlights (settings 57..63, 79..81).
struct HighlightColours {
    std::int32_t frequency1 = 0, frequency2 = 0;
    std::int32_t fidelity1 = 0, fidelity2 = 0;
    std::int32_t cover1 = 0, cover2 = 0;
    bool frequencyOn = true, fidelityOn = true, coverOn = true;
};

// What the settings say about a synoptic drawing; the view command builds it
// from the state so the painter reads no settings itself.
struct SynopticPaintOptions {
    SynopticOptions options;  // of the view's synoptic table type
    HighlightColours colours;
};

// The picture of the synoptic view shown (synopticTableType above 0).
DisplayList synopticPicture(const AppState& state, const SynopticPaintOptions& paint);

// The simple synoptic table and the combined table.
DisplayList simpleSynopticPicture(const AppState& state, const SynopticPaintOptions& paint);
DisplayList combinedSynopticPicture(const AppState& state, const SynopticPaintOptions& paint);

// Rows and groups a drawing of the current view shows.
struct SynopticWindow {
    std::int32_t firstRow = 1;
    std::int32_t lastRow = 0;
    std::int32_t lastGroup = 0;
};
SynopticWindow synopticWindow(const AppState& state, std::int32_t G, bool combined);

}  // namespace kavro
