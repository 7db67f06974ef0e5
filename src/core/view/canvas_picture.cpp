#include "core/view/canvas_picture.h"

#include "core/app/app_state.h"
#include "core/view/painter.h"

namespace kavro {

DisplayList canvasPicture(const AppState& state, const SynopticPaintOptions& synoptic) {
    if (state.view.speciesStatisticsShown) return speciesStatisticsPicture(state);
    if (state.table.releveCount < 1) return emptyPicture(state);
    if (state.menus.extendedHeadChecked) return extendedHeadPicture(state);
    if (state.view.synopticTableType > 0) return synopticPicture(state, synoptic);
    if (state.view.speciesGroupTableMode > 0) return speciesGroupTablePicture(state);
    return releveTablePicture(state);
}

}  // namespace kavro
