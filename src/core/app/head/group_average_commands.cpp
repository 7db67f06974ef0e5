/*
 * Computes a statistic per relevé group, from species data or from short headers, and returns the
 * lines for the averages window. Both sources cut the groups by the same selector state, but only
 * the short-header run writes group numbers back to the table.
 */
#include "core/app/head/group_average_commands.h"

#include "core/app/app_state.h"
#include "core/app/table/undo_commands.h"

namespace kavro {

std::vector<std::string> runGroupAverages(AppState& state, Platform& platform, GroupAverageSource source,
                                          GroupStatistic statistic) {
    const GroupCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    Table& t = state.table;
    if (source == GroupAverageSource::SpeciesData) {
        // The species rows' group numbers stay the report's own.
        GroupAverages out = speciesDataAverages(t, cut, statistic, state.shell.speciesDataWidth);
        platform.ui.setClipboardText(out.clipboard);
        return std::move(out.lines);
    }
    GroupAverages out = shortHeaderAverages(t, cut, statistic);
    // Bounded by both vectors; a relevé with group number 0 in the result keeps its old number.
    for (std::size_t j = 1; j < out.groupNumbers.size() && j < t.releveGroupNumbers.size(); ++j)
        if (out.groupNumbers[j] > 0) t.releveGroupNumbers[j] = out.groupNumbers[j];
    if (!out.textOnly) platform.ui.setClipboardText(out.clipboard);
    return std::move(out.lines);
}

GuiRequest openSpeciesDataAverages(AppState& state) {
    takeUndoBackup(state);
    return GuiRequest{.dialog = "SpeciesDataAverages"};
}

}  // namespace kavro
