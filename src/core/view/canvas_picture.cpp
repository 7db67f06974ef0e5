#include "core/view/canvas_picture.h"

#include <algorithm>

#include "core/app/app_state.h"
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

DisplayList canvasPicture(const AppState& state, const SynopticPaintOptions& synoptic) {
    if (state.view.speciesStatisticsShown) return speciesStatisticsPicture(state);
    if (state.matching.shownIndex > 0 && state.matching.model) return matchingViewPicture(state);
    if (state.table.releveCount < 1) return emptyPicture(state);
    if (state.menus.extendedHeadChecked) return extendedHeadPicture(state);
    if (state.view.synopticTableType > 0) return synopticPicture(state, synoptic);
    if (state.view.speciesGroupTableMode > 0) return speciesGroupTablePicture(state);
    return releveTablePicture(state);
}

}  // namespace kavro
