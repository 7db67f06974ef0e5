/*
 * Derives sort keys for the species rows from one column's counts and turns them into row orders.
 * Per column, the counting fills the criterion values, criterionKeys picks one of them, and
 * synopticSortOrder sorts by it. The sort over the whole table repeats this path column by column,
 * holding rows in place once they reach the minimum, and finally groups the rows by how many
 * columns they reached it in. Orders here are 1-based with slot 0 unused, and they say which row
 * goes to a place, not where a row goes.
 */
#include "core/synoptic/columns/synoptic_sort.h"

#include <algorithm>

#include "core/model/table.h"
#include "core/sorting/fifo_quicksort.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Records start at slot 1, so the last usable row is the vector's size less 1; an empty vector
// gives 0 rows.
std::int32_t shownRows(const Table& t) {
    return std::max(0, std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1));
}

}  // namespace

// Builds a counting for a single call and asks for the full cover detail, since all seven criteria
// are returned.
ColumnCriteria columnCriteria(const Table& t, const SynopticSetup& setup, const GroupCountingOptions& options,
                              std::int32_t j) {
    ColumnCounting counting(t, setup, options);
    return columnCriteria(t, counting, j, CoverDetail::Sorted);
}

ColumnCriteria columnCriteria(const Table& t, ColumnCounting& counting, std::int32_t j, CoverDetail detail) {
    const std::int32_t n = shownRows(t);
    ColumnCriteria c;
    for (auto* v : {&c.barkman, &c.fidelity, &c.frequency, &c.maximumCover, &c.averageTenths, &c.median, &c.modus})
        v->assign(static_cast<std::size_t>(n) + 1, 0.0);
    // A column without relevés is never offered; asked for, all its values are 0.
    if (j < 1 || j > counting.G() || counting.groupSize(j) <= 0) return c;
    const double Np = counting.groupSize(j);
    for (std::int32_t r = 1; r <= n; ++r) {
        const auto ri = static_cast<std::size_t>(r);
        const auto id = static_cast<std::size_t>(t.speciesRecords[ri].id);
        // Each call counts one species, so all values of row r are read before the next. An id
        // without occurrence text is counted as an empty species.
        counting.count(id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view(),
                       detail, j);
        const double f = counting.fidelity(j);
        const GroupCovers cv = counting.covers(j);
        c.fidelity[ri] = f > 0 ? f : 0;
        // Halves go to the even number: 1 of 8 relevés is 12.5 and becomes 12, 3 of 8 is 37.5 and
        // becomes 38.
        c.frequency[ri] = roundHalfEven(counting.occurrences(j) * 100.0 / Np);
        c.maximumCover[ri] = cv.maximum;
        // Barkman's value divides by all relevés of the column, the average by those counted with
        // a cover. Covers 3 and 5 in a column of 4 relevés give 8 / 4 = 2 here, and 10 x 8 / 2 =
        // 40 tenths below.
        c.barkman[ri] = cv.sum / Np;
        c.averageTenths[ri] = cv.count > 0 ? roundHalfEven(10.0 * cv.sum / cv.count) : 0;
        c.median[ri] = cv.median();
        c.modus[ri] = cv.modus();
    }
    return c;
}

double zlatnikKey(double x, double averageTenths) {
    // Each class includes its upper bound: 20 is class 0, 21 is class 1, 81 is class 4. The
    // average goes on in percent, so 40 tenths are passed as 4.
    const double q = x <= 20 ? 0 : x <= 40 ? 1 : x <= 60 ? 2 : x <= 80 ? 3 : 4;
    return zlatnikScore(q, averageTenths / 10);
}

std::vector<double> criterionKeys(const ColumnCriteria& c, int criterion) {
    switch (criterion) {
    case kCriterionFidelity: return c.fidelity;
    case kCriterionMaximumCover: return c.maximumCover;
    case kCriterionAverageCover: return c.averageTenths;
    case kCriterionMedianCover: return c.median;
    case kCriterionModusCover: return c.modus;
    case kCriterionZlatnik: {
        std::vector<double> keys(c.frequency.size(), 0.0);
        for (std::size_t r = 1; r < keys.size(); ++r) keys[r] = zlatnikKey(c.frequency[r], c.averageTenths[r]);
        return keys;
    }
    case kCriterionBarkman: {
        std::vector<double> keys = c.barkman;
        for (double& k : keys) k = k > 0 ? k : 0;
        return keys;
    }
    // An unknown criterion falls back to the frequency.
    default: return c.frequency;
    }
}

sorting::Order synopticSortOrder(std::span<const double> keys, std::span<const std::int32_t> colours, std::int32_t n,
                                 int colour) {
    using namespace sorting;
    // The keys are compared in single precision: keys that differ only beyond it are equal.
    std::vector<float> single(static_cast<std::size_t>(n) + 1, 0.0f);
    // Rows beyond the end of keys keep the key 0. As an example of the precision, 16777216 and
    // 16777217 become the same float.
    for (std::int32_t r = 1; r <= n && static_cast<std::size_t>(r) < keys.size(); ++r)
        single[static_cast<std::size_t>(r)] = static_cast<float>(keys[static_cast<std::size_t>(r)]);
    Order order = identityOrder(n);
    // Strictly greater, so of two equal keys neither comes before the other. Their order is left
    // to the sort and its rules, and changing those rules may change it.
    const auto before = [&](std::int32_t a, std::int32_t b) {
        return single[static_cast<std::size_t>(a)] > single[static_cast<std::size_t>(b)];
    };
    if (colour == kAllColours) {
        fifoQuicksort(order, n, before, AllTaking{}, QuicksortRules{});
        return order;
    }
    QuicksortRules rules;
    rules.pivot = PivotRule::NthTaking;
    rules.dropSmallSegments = true;
    // A row without a colour entry is not taken and keeps its place.
    const auto taking = [&](std::int32_t r) {
        return static_cast<std::size_t>(r) < colours.size() && colours[static_cast<std::size_t>(r)] == colour;
    };
    fifoQuicksort(order, n, before, taking, rules);
    return order;
}

std::optional<sorting::Order> entireDatasetOrder(const Table& t, const SynopticSetup& setup,
                                                 const GroupCountingOptions& options, int criterion, double minimum,
                                                 std::int32_t lastColumn, const ProgressReport& report) {
    const std::int32_t n = shownRows(t);
    const auto size = static_cast<std::size_t>(n) + 1;
    sorting::Order at = sorting::identityOrder(n);  // at[p]: the original row at place p
    std::vector<std::int32_t> marked(size, 0);      // by place: 1 once reached (red), else 0 (black)
    std::vector<std::int32_t> passes(size, 0);      // by place
    std::vector<double> keys(size, 0.0);
    const std::int32_t columns = std::min(lastColumn, setup.G);
    // Set up once and reused for every column; each columnCriteria call recounts all shown species
    // with it.
    ColumnCounting counting(t, setup, options);
    // Only what the criterion needs is counted in every pass.
    const CoverDetail detail = criterion == kCriterionFrequency || criterion == kCriterionFidelity ? CoverDetail::None
                               : criterion == kCriterionMedianCover || criterion == kCriterionModusCover
                                   ? CoverDetail::Sorted
                                   : CoverDetail::Sums;
    for (std::int32_t j = 1; j <= columns; ++j) {
        if (!reportProgress(report, j - 1, columns)) return std::nullopt;
        // The values come by original row, so they are brought to the present places through at
        // before sorting.
        const std::vector<double> byRow = criterionKeys(columnCriteria(t, counting, j, detail), criterion);
        for (std::int32_t p = 1; p <= n; ++p)
            keys[static_cast<std::size_t>(p)] = byRow[static_cast<std::size_t>(at[static_cast<std::size_t>(p)])];
        // Only the black rows move, among their own places.
        const sorting::Order order = synopticSortOrder(keys, marked, n, 0);
        sorting::Order moved(size, 0);
        std::vector<double> movedKeys(size, 0.0);
        for (std::int32_t p = 1; p <= n; ++p) {
            const auto from = static_cast<std::size_t>(order[static_cast<std::size_t>(p)]);
            // The new order refers to places, so it is applied on top of at. With at = 2, 3, 1 and
            // order = 3, 1, 2 the rows become 1, 2, 3.
            moved[static_cast<std::size_t>(p)] = at[from];
            movedKeys[static_cast<std::size_t>(p)] = keys[from];
        }
        at = std::move(moved);
        for (std::int32_t p = 1; p <= n; ++p) {
            const auto pi = static_cast<std::size_t>(p);
            // A held row stays at its place in all later columns, so marked and passes may be kept
            // by place. It still gains a pass for each further column where it reaches the
            // minimum. Rows that move have 0 passes, so no count has to move with them.
            if (reachesThreshold(movedKeys[pi], minimum)) {
                marked[pi] = 1;
                ++passes[pi];
            }
        }
    }
    if (!reportProgress(report, columns, columns)) return std::nullopt;
    std::int32_t most = 0;
    for (std::int32_t p = 1; p <= n; ++p) most = std::max(most, passes[static_cast<std::size_t>(p)]);
    // Rows that reached the minimum nowhere go behind all others: passes 2, 0, 1 become 2, 3, 1,
    // and the places are then taken in the order 3, 1, 2.
    for (std::int32_t p = 1; p <= n; ++p)
        if (passes[static_cast<std::size_t>(p)] == 0) passes[static_cast<std::size_t>(p)] = most + 1;
    // Keys maxSpecies x passes + place are all different: any sort gives this order.
    sorting::Order places = sorting::identityOrder(n);
    std::stable_sort(places.begin() + 1, places.end(), [&](std::int32_t a, std::int32_t b) {
        return passes[static_cast<std::size_t>(a)] < passes[static_cast<std::size_t>(b)];
    });
    sorting::Order result(size, 0);
    for (std::int32_t p = 1; p <= n; ++p) result[static_cast<std::size_t>(p)] = at[static_cast<std::size_t>(places[static_cast<std::size_t>(p)])];
    return result;
}

// The first characters of the last six lines read downwards as "Abund.". Level 3 with constancy
// IV, for example, stands for 62. The array is static, so the returned reference stays valid.
const std::array<std::string_view, 9>& combinedScaleLegend() {
    static const std::array<std::string_view, 9> lines = {
        "              Constancy",
        "          II  III   IV    V",
        "   ..........................",
        "A   +  .   1    2    4    6",
        "b   1  .   3    8   13   18",
        "u   2  .   9   22   37   58",
        "n   3  .  15   37   62   87",
        "d   4  .  21   52   87  122",
        ".   5  .  27   67  112  157",
    };
    return lines;
}

}  // namespace kavro
