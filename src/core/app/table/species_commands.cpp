/*
 * Shows or hides the mark prefixes by the menu tick, which alone decides the direction, so tick
 * and names must change together.
 */
#include "core/app/table/species_commands.h"

#include "core/app/app_state.h"
#include "core/editing/species_marks.h"
#include "core/model/table.h"

namespace kavro {

void toggleMarkPrefixes(AppState& state) {
    if (state.menus.highlightMarksChecked) {
        removeMarkPrefixes(state.table);
        state.menus.highlightMarksChecked = false;
    } else {
        applyMarkPrefixes(state.table);
        state.menus.highlightMarksChecked = true;
    }
}

}  // namespace kavro
