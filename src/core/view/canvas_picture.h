#pragma once
// The canvas picture of the view shown: the one dispatch between the
// painters of the table views and the synoptic view.

#include <optional>

#include "core/synoptic/synoptic_painter.h"
#include "core/view/display_list.h"

namespace kavro {

struct AppState;

// The Matching view of the index shown, from its model.
DisplayList matchingViewPicture(const AppState& state);

// The dendrogram of the cluster-partition viewer's table, down to its
// current level; nothing when that level has no cluster number above 0.
std::optional<DisplayList> clusterTreePicture(const AppState& state);

// The cluster dendrogram while the viewer's tree is on, species statistics, the Matching view, an empty table, the extended head, a synoptic table
// (drawn with `synoptic`), the species group table or the relevé table.
DisplayList canvasPicture(const AppState& state, const SynopticPaintOptions& synoptic = {});

}  // namespace kavro
