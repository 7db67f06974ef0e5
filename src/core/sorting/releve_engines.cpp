/*
 * Builds column orders by running one shared quicksort over a list of old column numbers. Each
 * function starts from identityOrder, supplies a comparison that looks up the prepared keys by old
 * column number, and chooses the rules for pivots and ties. The keys stay where they are while the
 * order is rearranged, so they must remain unchanged until the sort returns.
 */
#include "core/sorting/releve_engines.h"

#include "core/model/table.h"

namespace kavro::sorting {

namespace {

struct ColourTaking {
    std::span<const std::int32_t> colours;
    int colour;
    // The argument is an old column number, not its current place in the order, so the colour
    // follows the column as it moves. With kAllColours the test succeeds before colours is read.
    bool operator()(std::int32_t column) const { return colour == kAllColours || colours[column] == colour; }
};

// The relevé sorts with a colour choice count the columns taking part in
// every segment, also over all columns.
QuicksortRules countingRules() {
    QuicksortRules rules;
    rules.pivot = PivotRule::NthTaking;
    rules.dropSmallSegments = true;
    return rules;
}

}  // namespace

std::vector<std::int32_t> releveColumnColours(const Table& t, std::int32_t n) {
    // Entry 0 is a filler that lets the result be indexed by column number directly.
    std::vector<std::int32_t> colours(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t c = 1; c <= n; ++c) colours[c] = t.releveColours[c].index;
    return colours;
}

Order columnsByKeyTexts(const FixedKeys& keys, std::int32_t n, const SortStep* step) {
    Order order = identityOrder(n);
    QuicksortRules rules;
    // Equal keys need an explicit rule here, because the comparison alone cannot tell such columns
    // apart.
    rules.equalKeys = EqualKeys::Keep;
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys.compare(a, b) < 0; };
    // An empty order reports a sort that did not finish; a half-sorted order is never handed out.
    if (!fifoQuicksort(order, n, before, AllTaking{}, rules, step)) return {};
    return order;
}

Order columnsByNumbersDescending(std::span<const double> keys, std::span<const std::int32_t> colours,
                                 std::int32_t n, int colour, const SortStep* step) {
    Order order = identityOrder(n);
    // Swapping the usual direction of the comparison puts the largest first; equal numbers are
    // before each other in neither direction.
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys[a] > keys[b]; };
    if (!fifoQuicksort(order, n, before, ColourTaking{colours, colour}, countingRules(), step)) return {};
    return order;
}

Order columnsByKeyTextsFiltered(const FixedKeys& keys, std::span<const std::int32_t> colours, std::int32_t n,
                                int colour, const SortStep* step) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys.compare(a, b) < 0; };
    if (!fifoQuicksort(order, n, before, ColourTaking{colours, colour}, countingRules(), step)) return {};
    return order;
}

Order columnsByClusterKeys(std::span<const std::string> keys, std::int32_t n) {
    Order order = identityOrder(n);
    // Strings compare by unsigned bytes, and a shorter one precedes its own extension: "ab" comes
    // before "abc".
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; };
    fifoQuicksort(order, n, before, AllTaking{}, QuicksortRules{});
    return order;
}

Order randomKeysAscending(std::span<const double> keys, std::int32_t n) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; };
    fifoQuicksort(order, n, before, AllTaking{}, QuicksortRules{});
    return order;
}

Order columnsBySynopticKeys(std::span<const double> keys, std::int32_t n) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys[a] > keys[b]; };
    // No step is passed and the result is not tested, so this function always returns an order
    // rather than the empty one.
    fifoQuicksort(order, n, before, AllTaking{}, QuicksortRules{});
    return order;
}

Order byRanks(std::span<const std::int64_t> ranks, std::int32_t n, const SortStep* step) {
    Order order = identityOrder(n);
    // Callers give distinct ranks, which leaves no ties, so the result does not depend on the
    // default rule for equal keys.
    const auto before = [&](std::int32_t a, std::int32_t b) { return ranks[a] < ranks[b]; };
    if (!fifoQuicksort(order, n, before, AllTaking{}, QuicksortRules{}, step)) return {};
    return order;
}

}  // namespace kavro::sorting
