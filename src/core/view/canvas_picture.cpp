/*
 * Picks the painter for the current view and gathers its input from the application state, which
 * it leaves unchanged. The tests in canvasPicture run in order of precedence, so when several
 * views are switched on the first one wins. The matching and cluster tree views have their own
 * input structs filled here; the other painters take the state itself.
 */
#include "core/view/canvas_picture.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/classification/cluster_partition.h"
#include "core/view/cluster_dendrogram.h"
#include "core/similarity/matching_painter.h"
#include "core/view/painter.h"

namespace kavro {

DisplayList matchingViewPicture(const AppState& state) {
    MatchingPaintInput in;
    in.table = &state.table;
    in.model = state.matching.model.get();
    in.index = static_cast<MatchingIndex>(state.matching.shownIndex);
    in.firstColumn = std::max(1, 2 * state.view.releveScroll.value() - 1);
    in.firstCharacter = std::max(1, state.view.secondHorizontalScroll.value());
    in.metrics = state.view.canvas;
    in.nameWidth = state.shell.speciesNameWidth;
    in.hierarchyOn = state.selectors.separatorHierarchy;
    in.separatorLevel = state.currentSeparatorLevel();
    in.bold = state.shell.canvasFont.bold;
    return matchingPicture(emptyPicture(state), in);
}

std::optional<DisplayList> clusterTreePicture(const AppState& state) {
    const ClusterViewerState& v = state.clusters.viewer;
    if (!v.clusters) return std::nullopt;
    const Table& t = state.table;
    DendrogramInput in;
    in.clusters = v.clusters.get();
    in.lines = clusterLinesOfColumns(*v.clusters, t);
    // Both arrays take the size of lines, so lines must reach index releveCount. Element 0 keeps
    // its 0, as columns count from 1.
    in.colourIndexes.assign(in.lines.size(), 0);
    in.colourRgb.assign(in.lines.size(), 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        in.colourIndexes[c] = t.releveColours[c].index;
        in.colourRgb[c] = t.releveColours[c].rgb;
    }
    in.listedLevels = static_cast<std::int32_t>(v.levels.size());
    // The viewer counts its levels from 0, the dendrogram from 1.
    in.currentLevel = v.currentLevel + 1;
    in.title = v.bannerTitle.compare(0, 6, "PC-ORD") == 0 ? "Cluster Analysis Dendrogram" : "Modified TWINSPAN Dendrogram";
    in.metrics = state.view.canvas;
    return clusterDendrogram(in, emptyPicture(state));
}

DisplayList canvasPicture(const AppState& state, const SynopticPaintOptions& synoptic) {
    if (state.clusters.viewer.treeMode && state.table.releveCount > 0) {
        const DisplayList* built = state.clusters.viewer.tree.get();
        const CanvasMetrics& m = state.view.canvas;
        // A tree built earlier is used only at the present canvas size. Otherwise it is drawn
        // anew, and if that gives nothing the choice goes on to the views below.
        if (built && built->width == m.width && built->height == m.height) return *built;
        if (std::optional<DisplayList> tree = clusterTreePicture(state)) return std::move(*tree);
    }
    if (state.view.speciesStatisticsShown) return speciesStatisticsPicture(state);
    if (state.matching.shownIndex > 0 && state.matching.model) return matchingViewPicture(state);
    // Standing after the statistics and matching tests, this leaves both reachable without
    // relevés.
    if (state.table.releveCount < 1) return emptyPicture(state);
    if (state.menus.extendedHeadChecked) return extendedHeadPicture(state);
    if (state.view.synopticTableType > 0) return synopticPicture(state, synoptic);
    if (state.view.speciesGroupTableMode > 0) return speciesGroupTablePicture(state);
    return releveTablePicture(state);
}

}  // namespace kavro
