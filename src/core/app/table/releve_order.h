#pragma once
// The one step that installs a new order of the relevé columns: every
// command that reorders relevés ends here, so the columns' attributes, the
// index from relevé ID to column and the header rows always agree.

#include <cstdint>
#include <vector>

namespace kavro {

struct AppState;

// What travels with a relevé column beside its numbers, colours and species count.
enum class ColumnCarry {
    Attributes,                 // separators and group numbers stay at their positions
    WithSeparators,             // the separator after a relevé moves with it
    WithSeparatorsAndGroups,    // both move with the relevé
};

// Column k (1..order.size()-1) takes the relevé that stood in column
// order[k] (order[0] unused); releveColumnById and the header rows are
// rebuilt. An order that moves a column marks the table changed.
void installReleveOrder(AppState& state, const std::vector<std::int32_t>& order, ColumnCarry carry);

// True when the order (entries 1.., entry 0 unused) moves any row or column.
bool orderMovesAnything(const std::vector<std::int32_t>& order);

}  // namespace kavro
