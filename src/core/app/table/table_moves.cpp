#include "core/app/table/table_moves.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/platform.h"
#include "core/sorting/releve_engines.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// Puts the element at `from` to `to`, shifting the ones between by one place
// towards the freed place.
template <class T>
void carry(std::vector<T>& values, std::int32_t from, std::int32_t to) {
    const auto base = values.begin();
    if (from < to)
        std::rotate(base + from, base + from + 1, base + to + 1);
    else
        std::rotate(base + to, base + from, base + from + 1);
}

// The separators of a move down or right (from < drop): the moved entry
// joins the drop entry's group, right after it; a separator right before it
// stays.
void separatorsMovingForward(std::vector<std::int16_t>& sep, std::int32_t from, std::int32_t drop) {
    for (std::int32_t i = from; i <= drop - 1; ++i) {
        if (i == from && sep[ix(from - 1)] > 0) continue;
        sep[ix(i - 1)] = sep[ix(i)];
        if (i == drop - 1 && sep[ix(drop - 1)] > 0) sep[ix(drop - 1)] = 0;
    }
}

// The separators of a move up or left (drop < from), walking down to `last`:
// relevé columns stop at drop + 1, so a separator after the drop column
// stays there and the moved relevé opens the next group; species rows run
// down to drop itself and carry that separator below the moved row.
void separatorsMovingBack(std::vector<std::int16_t>& sep, std::int32_t from, std::int32_t last) {
    for (std::int32_t i = from - 1; i >= last; --i) {
        if (i == from - 1 && sep[ix(from)] > 0) continue;
        sep[ix(i + 1)] = sep[ix(i)];
        if (i == last && sep[ix(last + 1)] > 0) sep[ix(last)] = 0;
    }
}

}  // namespace

bool moveReleveColumn(AppState& state, std::int32_t start, std::int32_t drop) {
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    if (start < 1 || start > n || drop < 0 || drop > n || drop == start || drop == start - 1) return false;
    takeUndoBackup(state);

    const std::int32_t target = start < drop ? drop : drop + 1;
    std::vector<std::int32_t> order(ix(n) + 1);
    std::iota(order.begin(), order.end(), 0);
    carry(order, start, target);
    installReleveOrder(state, order, ColumnCarry::Attributes);
    if (start < drop)
        separatorsMovingForward(t.releveSeparatorLevels, start, drop);
    else
        separatorsMovingBack(t.releveSeparatorLevels, start, drop + 1);

    // Short headers are kept by relevé ID, so each relevé keeps what it showed.
    state.view.headNumbering = HeadNumbering::Stored;
    state.tableModified = true;
    return true;
}

bool moveSpeciesRow(AppState& state, std::int32_t start, std::int32_t drop) {
    Table& t = state.table;
    const std::int32_t n = t.shownSpeciesCount;
    if (start < 1 || start > n || drop < 0 || drop > n || drop == start || drop == start - 1) return false;
    takeUndoBackup(state);

    const std::int32_t target = start < drop ? drop : drop + 1;
    carry(t.speciesRecords, start, target);
    carry(t.speciesLayers, start, target);
    carry(t.speciesFrequencies, start, target);
    carry(t.speciesColours, start, target);
    carry(t.speciesDataTexts, start, target);
    if (start < drop)
        separatorsMovingForward(t.speciesSeparatorLevels, start, drop);
    else
        separatorsMovingBack(t.speciesSeparatorLevels, start, drop);

    for (std::int32_t row = 1; row <= n; ++row) {
        const std::int32_t id = t.speciesRecords[ix(row)].id;
        if (id >= 1 && ix(id) < t.speciesRowById.size()) t.speciesRowById[ix(id)] = row;
    }
    state.tableModified = true;
    return true;
}

bool moveReleveGroup(AppState& state, std::int32_t start, std::int32_t drop) {
    if (start < 0 || drop < 0 || start == drop) return false;
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    const std::int32_t dragged = start + 1;
    takeUndoBackup(state);

    // Keys fall along the new order: the groups in their order, the dragged
    // one half-way between the groups numbered drop and drop + 1, and inside
    // every group the columns in their present order. The groups are spaced
    // wider than the table, so no two groups' keys meet at any table size.
    const double spacing = static_cast<double>(n) + 1;
    std::vector<double> keys(ix(n) + 1, 0.0);
    for (std::int32_t c = 1; c <= n; ++c) {
        const std::int32_t g = t.releveGroupNumbers[ix(c)];
        const double twicePlace = g == dragged ? 2.0 * drop - 1 : 2.0 * (g - 1);
        keys[ix(c)] = -(twicePlace * spacing + c);
    }
    installReleveOrder(state, sorting::columnsBySynopticKeys(keys, n), ColumnCarry::WithSeparatorsAndGroups);

    // One level-1 separator closes each group but the last; the old group
    // numbers travelled with their relevés.
    std::fill(t.releveSeparatorLevels.begin() + 1, t.releveSeparatorLevels.begin() + n + 1, std::int16_t{0});
    for (std::int32_t c = 2; c <= n; ++c) {
        if (t.releveGroupNumbers[ix(c)] == t.releveGroupNumbers[ix(c - 1)]) continue;
        t.releveSeparatorLevels[ix(c - 1)] = 1;
        state.selectors.separatorHierarchy = false;
    }
    numberHeadByGroup(state);
    state.tableModified = true;
    return true;
}

bool checkReleveOrder(AppState& state, Platform& platform) {
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    std::vector<char> held(ix(n) + 1, 0);
    std::vector<std::int32_t> strayColumns;
    for (std::int32_t c = 1; c <= n; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && id <= n && !held[ix(id)])
            held[ix(id)] = 1;
        else
            strayColumns.push_back(c);
    }

    std::int32_t firstMissing = 0;
    if (!strayColumns.empty()) {
        // As many IDs lack a column as columns hold a stray ID: pair them up,
        // so every relevé record has its column again.
        auto stray = strayColumns.begin();
        for (std::int32_t id = 1; id <= n; ++id) {
            if (held[ix(id)]) continue;
            if (firstMissing == 0) firstMissing = id;
            const std::int32_t c = *stray++;
            t.releveNumbers[ix(c)].id = id;
            t.releveSpeciesCounts[ix(c)] = static_cast<std::int32_t>(t.releveOccurrences[ix(id)].size() / 4);
        }
        state.tableModified = true;
    }

    std::fill(t.releveColumnById.begin(), t.releveColumnById.end(), 0);
    for (std::int32_t c = 1; c <= n; ++c) t.releveColumnById[ix(t.releveNumbers[ix(c)].id)] = c;

    if (firstMissing == 0) return true;
    rebuildHeaderRows(state);
    platform.ui.messageBox("Data error <empty relev\xE9 " + std::to_string(firstMissing) +
                               "> - the relev\xE9 order was rebuilt from the relev\xE9 records.",
                           MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
    return false;
}

}  // namespace kavro
