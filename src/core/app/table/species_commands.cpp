#include "core/app/table/species_commands.h"

#include <vector>

#include "core/app/app_state.h"
#include "core/editing/species_marks.h"
#include "core/editing/species_moves.h"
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

void gatherColourRowsAfterFirst(AppState& state, std::int32_t colour) {
    Table& t = state.table;
    const std::int32_t shown = t.shownSpeciesCount;
    std::int32_t first = 0;
    for (std::int32_t r = 1; r <= shown && first == 0; ++r)
        if (t.speciesColours[r].index == colour) first = r;
    if (first == 0) return;

    std::vector<std::int32_t> order;
    order.reserve(static_cast<std::size_t>(shown));
    for (std::int32_t r = 1; r < first; ++r) order.push_back(r);
    for (std::int32_t r = first; r <= shown; ++r)
        if (t.speciesColours[r].index == colour) order.push_back(r);
    for (std::int32_t r = first + 1; r <= shown; ++r)
        if (t.speciesColours[r].index != colour) order.push_back(r);
    permuteSpeciesRows(t, order);
}

}  // namespace kavro
