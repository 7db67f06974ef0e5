#include "core/app/species/species_rows.h"

#include <deque>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/view/view_commands.h"
#include "core/editing/editing_log.h"
#include "core/model/packed.h"

namespace kavro {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Installs the rows in the order of their species IDs; separator levels stay at their positions.
void installIdOrder(AppState& state, const std::vector<std::int32_t>& ids) {
    Table& t = state.table;
    sorting::Order order(ids.size() + 1, 0);
    for (std::size_t p = 0; p < ids.size(); ++p) order[p + 1] = t.speciesRowById[at(ids[p])];
    installSpeciesOrder(state, order, false);
}

// Appends the new rows' cells to the relevé strings: each relevé gets its
// cells in the order of the merges, the strings grow once and are walked in
// order, instead of one scattered append per cell.
void appendMergedCells(Table& t, const std::vector<PlannedMerge>& merges, std::int32_t firstNew,
                       const std::vector<std::int32_t>& added) {
    std::vector<std::size_t> start(added.size() + 1, 0);
    for (std::size_t r = 1; r < added.size(); ++r) start[r + 1] = start[r] + static_cast<std::size_t>(added[r]) * kCellSize;
    std::string cells(start.back(), '\0');
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    std::int32_t id = firstNew;
    for (const PlannedMerge& m : merges) {
        const std::string packed = packNumber(id++);
        for (std::size_t pos = 0; pos + kCellSize <= m.cells.size(); pos += kCellSize) {
            const std::int32_t releve = cellNumber(m.cells, pos);
            if (releve < 1 || releve > t.releveCount) continue;
            std::size_t& to = fill[static_cast<std::size_t>(releve)];
            cells.replace(to, 3, packed);
            cells[to + 3] = m.cells[pos + 3];
            to += kCellSize;
        }
    }
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const auto ri = static_cast<std::size_t>(r);
        if (added[ri] == 0) continue;
        t.releveOccurrences[ri].append(cells, start[ri], start[ri + 1] - start[ri]);
        t.releveSpeciesCounts[static_cast<std::size_t>(t.releveColumnById[ri])] += added[ri];
    }
}

}  // namespace

std::int32_t blackRgb() { return colourPalette()[0].speciesColour; }

void hideSpeciesRows(AppState& state, const std::vector<std::int32_t>& rows) {
    Table& t = state.table;
    if (rows.empty()) return;
    const std::int32_t n = t.shownSpeciesCount;
    std::vector<char> hidden(at(n) + 1, 0);
    for (std::int32_t r : rows) hidden[at(r)] = 1;
    sorting::Order order(1, 0);
    order.reserve(at(t.speciesRowCount) + 1);
    for (std::int32_t r = 1; r <= n; ++r)
        if (!hidden[at(r)]) order.push_back(r);
    if (hidden[at(n)]) {
        order.insert(order.end(), rows.begin(), rows.end());
    } else {
        order.insert(order.end(), rows.begin() + 1, rows.end());
        order.push_back(rows.front());
    }
    for (std::int32_t r = n + 1; r <= t.speciesRowCount; ++r) order.push_back(r);
    installSpeciesOrder(state, order, false);
    t.shownSpeciesCount = n - static_cast<std::int32_t>(rows.size());
}

void showDeletedRows(AppState& state, std::vector<std::int32_t> rows) {
    Table& t = state.table;
    if (rows.empty()) return;
    const std::int32_t n = t.shownSpeciesCount;
    std::vector<char> chosen(at(t.speciesRowCount) + 1, 0);
    for (std::int32_t r : rows) chosen[at(r)] = 1;
    sorting::Order order(1, 0);
    order.reserve(at(t.speciesRowCount) + 1);
    for (std::int32_t r = 1; r <= n; ++r) order.push_back(r);
    std::int32_t shown = n;
    for (std::int32_t r = n + 1; r <= t.speciesRowCount; ++r)
        if (chosen[at(r)]) {
            order.push_back(r);
            ++shown;
        }
    for (std::int32_t r = n + 1; r <= t.speciesRowCount; ++r)
        if (!chosen[at(r)]) order.push_back(r);
    installSpeciesOrder(state, order, false);
    t.shownSpeciesCount = shown;
}

void applyMerges(AppState& state, const std::vector<PlannedMerge>& merges) {
    Table& t = state.table;
    if (merges.empty()) return;
    const std::int32_t firstNew = t.speciesRowCount + 1;
    const std::int32_t lastNew = t.speciesRowCount + static_cast<std::int32_t>(merges.size());

    // The shown rows as a list by species ID, the deleted ones as a queue.
    std::vector<std::int32_t> next(at(lastNew) + 2, 0), prev(at(lastNew) + 2, 0);
    const std::int32_t head = 0;
    std::int32_t last = head;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[at(r)].id;
        next[at(last)] = id;
        prev[at(id)] = last;
        last = id;
    }
    next[at(last)] = -1;
    std::deque<std::int32_t> deleted;
    for (std::int32_t r = t.shownSpeciesCount + 1; r <= t.speciesRowCount; ++r)
        deleted.push_back(t.speciesRecords[at(r)].id);
    std::int32_t shown = t.shownSpeciesCount;
    // New cells per relevé, so that each relevé string grows once, in relevé order.
    std::vector<std::int32_t> added(at(t.releveCount) + 1, 0);

    for (const PlannedMerge& m : merges) {
        // The new row, first made at the end of all rows.
        const std::int32_t id = ++t.speciesRowCount;
        const auto row = at(id);
        t.speciesRecords[row] = {m.number, m.name, id};
        t.speciesRowById[row] = id;
        t.speciesMarks[row] = 'S';
        t.speciesLayers[row] = m.layer;
        t.speciesDataTexts[row] = "     ";
        t.speciesColours[row] = {blackRgb(), 0};
        t.speciesOccurrences[row] = m.cells;
        t.speciesFrequencies[row] = static_cast<std::int32_t>(m.cells.size() / kCellSize);
        for (std::size_t pos = 0; pos + kCellSize <= m.cells.size(); pos += kCellSize) {
            const std::int32_t releve = cellNumber(m.cells, pos);
            if (releve >= 1 && releve <= t.releveCount) ++added[at(releve)];
        }

        std::vector<LoggedSpecies> logged;
        logged.reserve(m.memberIds.size());
        for (std::int32_t member : m.memberIds) {
            const auto r = at(t.speciesRowById[at(member)]);
            logged.push_back({t.speciesRecords[r].name, t.speciesRecords[r].number, t.speciesLayers[r]});
            t.speciesColours[r] = {blackRgb(), 0};
        }
        appendMergeBlock(t.editingLog, m.loggedName, m.firstNumber, m.layer, logged);

        // The first deleted row goes to the end, the new row takes the top-most member's place.
        if (!deleted.empty()) {
            deleted.push_back(deleted.front());
            deleted.pop_front();
        }
        const std::int32_t top = m.memberIds.front();
        next[at(prev[at(top)])] = id;
        prev[at(id)] = prev[at(top)];
        next[at(id)] = next[at(top)];
        if (next[at(top)] > 0) prev[at(next[at(top)])] = id;
        for (std::size_t k = 1; k < m.memberIds.size(); ++k) {
            const std::int32_t member = m.memberIds[k];
            next[at(prev[at(member)])] = next[at(member)];
            if (next[at(member)] > 0) prev[at(next[at(member)])] = prev[at(member)];
        }
        shown -= static_cast<std::int32_t>(m.memberIds.size()) - 1;
        deleted.push_front(top);
        for (std::size_t k = m.memberIds.size(); k-- > 1;) deleted.push_front(m.memberIds[k]);
    }

    appendMergedCells(t, merges, firstNew, added);

    std::vector<std::int32_t> ids;
    ids.reserve(at(t.speciesRowCount));
    for (std::int32_t id = next[at(head)]; id > 0; id = next[at(id)]) ids.push_back(id);
    ids.insert(ids.end(), deleted.begin(), deleted.end());
    installIdOrder(state, ids);
    t.shownSpeciesCount = shown;
    if (state.view.layerViewMode > 0)
        for (std::int32_t id = firstNew; id <= lastNew; ++id)
            writeLayerTextOfRow(state, t.speciesRowById[at(id)], t.speciesLayers[at(t.speciesRowById[at(id)])]);
}

std::int32_t appendShownSpeciesRow(AppState& state, std::int32_t number, const std::string& name,
                                   std::int16_t layer, const std::string& dataText) {
    Table& t = state.table;
    const std::int32_t id = ++t.speciesRowCount;
    const auto row = at(id);
    t.speciesRecords[row] = {number, name, id};
    t.speciesRowById[row] = id;
    t.speciesMarks[row] = ' ';
    t.speciesOccurrences[row].clear();
    t.speciesLayers[row] = layer;
    t.speciesDataTexts[row] = dataText;
    t.speciesColours[row] = {blackRgb(), 0};
    t.speciesFrequencies[row] = static_cast<std::int32_t>(t.speciesOccurrences[row].size() / kCellSize);
    const std::int32_t n = ++t.shownSpeciesCount;
    if (n != id) {
        std::vector<std::int32_t> ids;
        ids.reserve(row);
        for (std::int32_t r = 1; r < n; ++r) ids.push_back(t.speciesRecords[at(r)].id);
        ids.push_back(id);
        for (std::int32_t r = n + 1; r < id; ++r) ids.push_back(t.speciesRecords[at(r)].id);
        ids.push_back(t.speciesRecords[at(n)].id);
        installIdOrder(state, ids);
    }
    return n;
}

}  // namespace kavro
