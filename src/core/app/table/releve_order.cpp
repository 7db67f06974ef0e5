/*
 * Applies one permutation to the table's parallel per-column arrays, then derives the ID-to-column
 * index and the header rows. The derived parts come last, since the index is read from the
 * permuted relevé numbers.
 */
#include "core/app/table/releve_order.h"

#include <utility>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// Entry 0 keeps its place. The order must name each position once, because a repeated one would
// read an element already moved away. With order {0, 3, 1, 2}, columns A B C become C A B.
template <class T>
void permute(std::vector<T>& array, const std::vector<std::int32_t>& order) {
    // Moving in place would overwrite elements that later positions still need.
    std::vector<T> moved;
    moved.reserve(order.size());
    for (std::size_t p = 1; p < order.size(); ++p) moved.push_back(std::move(array[ix(order[p])]));
    for (std::size_t p = 1; p < order.size(); ++p) array[p] = std::move(moved[p - 1]);
}

}  // namespace

bool orderMovesAnything(const std::vector<std::int32_t>& order) {
    for (std::size_t p = 1; p < order.size(); ++p)
        if (order[p] != static_cast<std::int32_t>(p)) return true;
    return false;
}

void installReleveOrder(AppState& state, const std::vector<std::int32_t>& order, ColumnCarry carry) {
    Table& t = state.table;
    // A new order of the columns is what a save writes: the table is changed.
    if (orderMovesAnything(order)) state.tableModified = true;
    permute(t.releveNumbers, order);
    permute(t.releveColours, order);
    permute(t.releveSpeciesCounts, order);
    if (carry != ColumnCarry::Attributes) permute(t.releveSeparatorLevels, order);
    if (carry == ColumnCarry::WithSeparatorsAndGroups) permute(t.releveGroupNumbers, order);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && ix(id) < t.releveColumnById.size()) t.releveColumnById[ix(id)] = c;
    }
    rebuildHeaderRows(state);
}

}  // namespace kavro
