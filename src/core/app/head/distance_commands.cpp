/*
 * Measures how far each relevé lies from the one at the current table column, and delivers the
 * distances either as list lines plus clipboard text or as short headers. Both commands first fix
 * the reference relevé, then compute under a progress window, and return before touching the table
 * when either step gives nothing.
 */
#include "core/app/head/distance_commands.h"

#include "core/app/app_state.h"
#include "core/app/head/head_commands.h"
#include "core/synoptic/groups.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The current relevé's ID, or 0 after telling the user to pick one.
std::int32_t referenceReleve(const AppState& state, Platform& platform) {
    // The view holds a 1-based display column, while the distances work by relevé ID, so the
    // column is translated through releveNumbers. With 40 relevés, columns 0 and 41 both end in
    // the message.
    const std::int32_t column = state.view.currentReleveColumn;
    if (column >= 1 && column <= state.table.releveCount)
        return state.table.releveNumbers[static_cast<std::size_t>(column)].id;
    platform.ui.messageBox("Click on some relev\xE9 at the table.", MsgButtons::Ok, MsgIcon::Information,
                           "Program Info");
    // Callers test for a value below 1, so 0 serves as "no reference".
    return 0;
}

std::optional<std::vector<double>> distancesWithProgress(const AppState& state, Platform& platform,
                                                         std::int32_t reference, const DistanceParams& params) {
    ProgressScope scope(platform.ui, "Euclidean Distance");
    return releveDistances(state.table, reference, params.transformation, scope.callback());
}

}  // namespace

std::vector<std::string> calculateReleveDistances(AppState& state, Platform& platform, const DistanceParams& params) {
    const std::int32_t reference = referenceReleve(state, platform);
    if (reference < 1) return {};
    const auto distances = distancesWithProgress(state, platform, reference, params);
    if (!distances) return {};
    Table& t = state.table;
    // The selector index counts from 0 and the cut level from 1: index 0 cuts at level 1.
    const GroupCut cut{state.selectors.separatorHierarchy, state.selectors.separatorLevelIndex + 1};
    const std::vector<std::int32_t> groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, cut);
    for (std::int32_t j = 1; j <= t.releveCount; ++j)
        t.releveGroupNumbers[static_cast<std::size_t>(j)] = groups[static_cast<std::size_t>(j)];
    platform.ui.setClipboardText(distanceClipboardText(t, *distances, groups));
    return distanceListLines(t, *distances, groups);
}

void saveReleveDistances(AppState& state, Platform& platform, const DistanceParams& params) {
    const std::int32_t reference = referenceReleve(state, platform);
    if (reference < 1) return;
    const auto distances = distancesWithProgress(state, platform, reference, params);
    if (!distances) return;
    // Slots follow the relevé ID; slot 0 stays an empty string.
    std::vector<std::string> values(distances->size());
    for (std::size_t id = 1; id < values.size(); ++id) values[id] = formatNumber((*distances)[id], "#0.000");
    installShortHeaderValues(state, values, false);
}

}  // namespace kavro
