#pragma once
// Moving species rows: each row's record, layer, frequency, colours and
// species-data text move together; separator levels stay at their positions.

#include <cstdint>
#include <vector>

namespace kavro {

struct Table;

// Puts the rows of order (old row numbers, one per position from row 1 on)
// into rows 1..order.size() and rebuilds the row-by-ID index for them.
void permuteSpeciesRows(Table& table, const std::vector<std::int32_t>& order);

}  // namespace kavro
