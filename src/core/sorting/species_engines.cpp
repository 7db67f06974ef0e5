/*
 * Turns prepared keys into new orders of species rows. An engine starts from the identity order of
 * n rows, wraps its key in a strict "comes before" test and gives both to fifoQuicksort, with a
 * test for the rows that take part and the pivot and segment rules. The engines differ in key,
 * direction and these rules; since a quicksort is not stable, the rules can decide how rows with
 * equal keys end up.
 */
#include "core/sorting/species_engines.h"

#include "core/model/table.h"

namespace kavro::sorting {

namespace {

struct ColourTaking {
    // A view only: the colour list must outlive the sort that uses this test.
    std::span<const std::int32_t> colours;
    int colour;
    // With kAllColours the first half settles the test and the colour list is not read.
    bool operator()(std::int32_t row) const { return colour == kAllColours || colours[row] == colour; }
};

// Every engine that filters by colour: the (K div 2)-th row of the colour
// as pivot, segments of fewer than two such rows dropped.
QuicksortRules filteredRules(int colour) {
    QuicksortRules rules;
    if (colour != kAllColours) {
        rules.pivot = PivotRule::NthTaking;
        rules.dropSmallSegments = true;
    }
    return rules;
}

}  // namespace

std::vector<std::int32_t> speciesRowColours(const Table& t, std::int32_t n) {
    // One entry more than n, so that a row number serves directly as the index.
    std::vector<std::int32_t> colours(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t r = 1; r <= n; ++r) colours[r] = t.speciesColours[r].index;
    return colours;
}

Order rowsByKeyTextsDescending(const FixedKeys& keys, std::span<const std::int32_t> colours, std::int32_t n,
                               int colour, const SortStep* step) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys.compare(a, b) > 0; };
    // A cancelled sort gives an empty order, so a half-sorted one never reaches the caller.
    if (!fifoQuicksort(order, n, before, ColourTaking{colours, colour}, filteredRules(colour), step)) return {};
    return order;
}

Order rowsByNumbersDescending(std::span<const double> keys, std::span<const std::int32_t> colours,
                              std::int32_t n, int colour) {
    Order order = identityOrder(n);
    QuicksortRules rules;
    // These rules hold for kAllColours too, where filteredRules would leave the defaults; swapping
    // one for the other can change the order of ties.
    rules.pivot = PivotRule::NthTaking;
    rules.dropSmallSegments = true;
    const auto before = [&](std::int32_t a, std::int32_t b) { return keys[a] > keys[b]; };
    fifoQuicksort(order, n, before, ColourTaking{colours, colour}, rules);
    return order;
}

Order valuesDescending(std::span<const double> values, std::int32_t n) {
    Order order = identityOrder(n);
    QuicksortRules rules;
    rules.pivot = PivotRule::NthTaking;
    rules.dropSmallSegments = true;
    const auto before = [&](std::int32_t a, std::int32_t b) { return values[a] > values[b]; };
    fifoQuicksort(order, n, before, AllTaking{}, rules);
    return order;
}

Order valuesDescendingMiddlePivot(std::span<const double> values, std::int32_t n) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) { return values[a] > values[b]; };
    // Same comparison as valuesDescending but the default rules, so the two can differ only in how
    // equal values are placed.
    fifoQuicksort(order, n, before, AllTaking{}, QuicksortRules{});
    return order;
}

namespace {

// The species-data sorts end their partition on i >= j over all rows and on
// i > j over the rows of one colour.
QuicksortRules speciesDataRules(int colour) {
    QuicksortRules rules = filteredRules(colour);
    // Set after filteredRules, which leaves loopEnd at its default for a chosen colour.
    if (colour == kAllColours) rules.loopEnd = LoopEnd::Met;
    return rules;
}

}  // namespace

Order rowsBySpeciesDataTexts(const FixedKeys& keys, std::span<const std::int32_t> colours, std::int32_t n,
                             int colour, bool descending) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) {
        const int c = keys.compare(a, b);
        // The direction turns the comparison round, not the finished order, so equal keys are not
        // simply mirrored between the two directions.
        return descending ? c > 0 : c < 0;
    };
    fifoQuicksort(order, n, before, ColourTaking{colours, colour}, speciesDataRules(colour));
    return order;
}

Order rowsBySpeciesDataNumbers(std::span<const double> keys, std::span<const std::int32_t> colours,
                               std::int32_t n, int colour, bool descending) {
    Order order = identityOrder(n);
    const auto before = [&](std::int32_t a, std::int32_t b) { return descending ? keys[a] > keys[b] : keys[a] < keys[b]; };
    fifoQuicksort(order, n, before, ColourTaking{colours, colour}, speciesDataRules(colour));
    return order;
}

Order rowsByName(const Table& t, std::int32_t n, int colour) {
    Order order = identityOrder(n);
    const std::vector<std::int32_t> colours = speciesRowColours(t, n);
    // std::string compares its bytes as unsigned, and a prefix comes first.
    const auto before = [&](std::int32_t a, std::int32_t b) {
        // Capitals sort before small letters: "Zea" comes before "abies", as Z is byte 90 and a is
        // 97.
        return t.speciesRecords[a].name < t.speciesRecords[b].name;
    };
    fifoQuicksort(order, n, before, ColourTaking{colours, colour}, filteredRules(colour));
    return order;
}

}  // namespace kavro::sorting
