#pragma once
// The moves that gather the rows or columns of one colour index into a
// block: at the first of them (Left, Upwards), at the last of them (Right,
// Downwards), or at either end of every relevé group. Each keeps the order
// among the items of the colour and among the others.

#include <cstdint>
#include <span>

#include "core/sorting/keys.h"

namespace kavro::sorting {

// colours[p] is the colour index at position p = 1..n (entry 0 unused).
// Any index is accepted; when no position has it nothing moves.
Order gatherAtFirst(std::span<const std::int32_t> colours, std::int32_t n, std::int32_t colour);
Order gatherAtLast(std::span<const std::int32_t> colours, std::int32_t n, std::int32_t colour);

// groups[p] is the group number of position p; the relevés of the colour go
// to the left (or right) end of their group, each group keeping its place.
Order gatherInGroups(std::span<const std::int32_t> colours, std::span<const std::int32_t> groups, std::int32_t n,
                     std::int32_t colour, bool toLeft);

}  // namespace kavro::sorting
