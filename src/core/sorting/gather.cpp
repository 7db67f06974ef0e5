/*
 * Computes new orders that pull the items of one colour together, without touching the table
 * itself. Each move numbers the positions 1, 2, 3 and so on in the sequence wanted, and
 * orderOfRanks then sorts the positions by those numbers through byRanks. Since each run is
 * numbered in ascending position, items within it keep their relative order.
 */
#include "core/sorting/gather.h"

#include <vector>

#include "core/sorting/releve_engines.h"

namespace kavro::sorting {

namespace {

Order orderOfRanks(const std::vector<std::int64_t>& rank, std::int32_t n) { return byRanks(rank, n); }

}  // namespace

Order gatherAtFirst(std::span<const std::int32_t> colours, std::int32_t n, std::int32_t colour) {
    std::int32_t first = 0;
    for (std::int32_t p = 1; p <= n && first == 0; ++p)
        if (colours[p] == colour) first = p;
    if (first == 0) return identityOrder(n);
    std::vector<std::int64_t> rank(static_cast<std::size_t>(n) + 1, 0);
    std::int64_t next = 0;
    for (std::int32_t p = 1; p <= first; ++p) rank[p] = ++next;
    // Later matches are numbered before the items they overtake. With colours 2 7 3 7 2 and colour
    // 7, first is 2, position 4 gets rank 3 and position 3 rank 4, so the order is 1 2 4 3 5.
    for (std::int32_t p = first + 1; p <= n; ++p)
        if (colours[p] == colour) rank[p] = ++next;
    for (std::int32_t p = first + 1; p <= n; ++p)
        if (colours[p] != colour) rank[p] = ++next;
    return orderOfRanks(rank, n);
}

Order gatherAtLast(std::span<const std::int32_t> colours, std::int32_t n, std::int32_t colour) {
    std::int32_t last = 0;
    for (std::int32_t p = n; p >= 1 && last == 0; --p)
        if (colours[p] == colour) last = p;
    std::vector<std::int64_t> rank(static_cast<std::size_t>(n) + 1, 0);
    std::int64_t next = 0;
    // The others up to the last match go ahead of the matches: colours 2 7 3 7 2 with colour 7
    // give 1 3 2 4 5. Without a match last stays 0, and the final loop alone ranks the positions
    // as they stand.
    for (std::int32_t p = 1; p <= last; ++p)
        if (colours[p] != colour) rank[p] = ++next;
    for (std::int32_t p = 1; p <= last; ++p)
        if (colours[p] == colour) rank[p] = ++next;
    for (std::int32_t p = last + 1; p <= n; ++p) rank[p] = ++next;
    return orderOfRanks(rank, n);
}

Order gatherInGroups(std::span<const std::int32_t> colours, std::span<const std::int32_t> groups, std::int32_t n,
                     std::int32_t colour, bool toLeft) {
    // Rank over the whole table, then group first: 64-bit keys hold every
    // group number and rank up to the limits.
    std::vector<std::int64_t> key(static_cast<std::size_t>(n) + 1, 0);
    std::int64_t next = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // With toLeft the colour is numbered in pass 0, otherwise in pass 1, so each position gets
        // exactly one rank.
        const bool wantColour = (pass == 0) == toLeft;
        for (std::int32_t p = 1; p <= n; ++p)
            if ((colours[p] == colour) == wantColour) key[p] = ++next;
    }
    // Ranks end at n, so a step of n + 1 per group keeps them from reaching the next group. With n
    // = 5, rank 5 in group 1 gives 11 and rank 1 in group 2 gives 13.
    const std::int64_t span = static_cast<std::int64_t>(n) + 1;
    for (std::int32_t p = 1; p <= n; ++p) key[p] += static_cast<std::int64_t>(groups[p]) * span;
    return orderOfRanks(key, n);
}

}  // namespace kavro::sorting
