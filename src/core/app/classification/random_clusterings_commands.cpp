/*
 * Splits the table's columns into random groups drawn from one number per relevé. The draw works
 * on its own list of values, so a stopped run returns before the undo backup and leaves the table
 * alone. A finished run puts the last gaps on the table as separators, numbers the groups from
 * them and hands the text of the passes to the clipboard.
 */
#include "core/app/classification/random_clusterings_commands.h"

#include <vector>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/classification/random_clusterings.h"
#include "core/platform/progress.h"
#include "core/util/numtext.h"

namespace kavro {

GuiRequest runRandomClusterings(AppState& state, Platform& platform) {
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    if (n == 0) return {};
    if (n < 3) {
        platform.ui.messageBox("Random clusterings need at least 3 relev\xE9s.", MsgButtons::Ok, MsgIcon::Exclamation);
        return {};
    }
    std::vector<double> x(static_cast<std::size_t>(n));
    // Columns count from 1 and x from 0; the header value is found by the ID of the relevé now in
    // column c.
    for (std::int32_t c = 1; c <= n; ++c)
        x[static_cast<std::size_t>(c - 1)] = readLeadingNumber(t.shortHeaderValues[t.releveNumbers[c].id]);

    // Seeded once, so no two passes repeat one stream.
    platform.clock.seedRandom(static_cast<std::uint64_t>(platform.clock.secondsSinceMidnight() / 4));
    RandomClusterings result;
    {
        ProgressScope scope(platform.ui, "Randomly Clustered File");
        result = drawRandomClusterings(x, [&] { return platform.clock.random(); }, {}, scope.callback());
    }
    if (result.stopped) return {};

    takeUndoBackup(state);
    for (std::int32_t c = 1; c <= n; ++c) t.releveSeparatorLevels[c] = 0;
    for (std::int32_t g : result.lastGaps) t.releveSeparatorLevels[g] = 1;
    std::int32_t group = 1;
    // The number rises after the column that bears the separator: a gap at column 2 of 5 gives
    // groups 1 1 2 2 2.
    for (std::int32_t c = 1; c <= n; ++c) {
        t.releveGroupNumbers[c] = group;
        if (t.releveSeparatorLevels[c] > 0) ++group;
    }
    rebuildHeaderRows(state);
    state.tableModified = true;
    platform.ui.setClipboardText(randomClusteringsText(result.passes));
    platform.ui.messageBox("Finished");
    return {};
}

}  // namespace kavro
