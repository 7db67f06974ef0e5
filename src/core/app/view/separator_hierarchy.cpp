/*
 * Stores the separator choices and, because group bounds depend on them, renumbers the head when
 * it shows group numbers.
 */
#include "core/app/view/separator_hierarchy.h"

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/app/settings.h"

namespace kavro {

namespace {

void renumberShownGroups(AppState& state) {
    if (state.view.headNumbering == HeadNumbering::Group) numberHeadByGroup(state);
}

}  // namespace

void changeSeparatorLevel(AppState& state, int listIndex) {
    if (listIndex < 0 || listIndex >= static_cast<int>(kSeparatorLevelPenStyles.size())) return;
    // The level is stored before the renumbering, which has to cut groups by the new one.
    selectSeparatorLevel(state, listIndex);
    renumberShownGroups(state);
}

void switchSeparatorHierarchy(AppState& state, bool on) {
    state.selectors.separatorHierarchy = on;
    renumberShownGroups(state);
}

}  // namespace kavro
