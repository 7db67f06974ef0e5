// Gathering moves, the median cover and richness keys, and the dependence
// values and their codes.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sorting/criteria/dependence.h"
#include "core/sorting/gather.h"
#include "core/sorting/criteria/species_statistics.h"
#include "sorting_fixture.h"

namespace kavro::sorting {
namespace {

using kavro::testing::buildTable;
using V = std::vector<std::int32_t>;

V positions(const Order& order) { return {order.begin() + 1, order.end()}; }
V withZero(V v) {
    v.insert(v.begin(), 0);
    return v;
}

TEST(Gather, BlockAtTheFirstOrTheLastOfTheColour) {
    // A..F with B and E of the colour 3.
    const V colours = withZero({0, 3, 0, 0, 3, 0});
    EXPECT_EQ(positions(gatherAtFirst(colours, 6, 3)), (V{1, 2, 5, 3, 4, 6}));  // A B E C D F
    EXPECT_EQ(positions(gatherAtLast(colours, 6, 3)), (V{1, 3, 4, 2, 5, 6}));   // A C D B E F
    EXPECT_EQ(positions(gatherAtFirst(colours, 6, 17)), (V{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(positions(gatherAtLast(colours, 6, 17)), (V{1, 2, 3, 4, 5, 6}));
}

TEST(Gather, EachGroupOnItsOwn) {
    // Group 1: A B C D E with B and D of the colour; group 2: F G H with G.
    const V colours = withZero({0, 3, 0, 3, 0, 0, 3, 0});
    const V groups = withZero({1, 1, 1, 1, 1, 2, 2, 2});
    EXPECT_EQ(positions(gatherInGroups(colours, groups, 8, 3, true)), (V{2, 4, 1, 3, 5, 7, 6, 8}));
    EXPECT_EQ(positions(gatherInGroups(colours, groups, 8, 3, false)), (V{1, 3, 5, 2, 4, 6, 8, 7}));
}

TEST(Gather, GroupNumbersBeyond2147KeepTheirPlaces) {
    const std::int32_t n = 5000;
    V colours(n + 1, 0), groups(n + 1, 0);
    for (std::int32_t p = 1; p <= n; ++p) {
        groups[p] = p;  // one relevé per group: nothing may move
        colours[p] = p % 2;
    }
    const V order = positions(gatherInGroups(colours, groups, n, 1, true));
    for (std::int32_t p = 1; p <= n; ++p) ASSERT_EQ(order[p - 1], p);
}

TEST(MedianCover, IsTheMedian) {
    struct Case {
        std::vector<int> covers;
        double key;
    };
    const std::vector<Case> cases = {
        {{5, 3, 1}, 3},        // odd: the middle value
        {{8, 6, 4, 2}, 5},     // even: the mean of the two middle values
        {{1, 2, 3, 4, 5}, 3},
        {{2, 7}, 4},           // 4.5, its whole part
        {{13}, 13},
        {{}, -160},            // no occurrence: after every species that occurs
    };
    for (const auto& c : cases) {
        AppState s;
        std::vector<Occurrence> occurrences;
        for (std::size_t k = 0; k < c.covers.size(); ++k)
            occurrences.push_back({1, static_cast<std::int32_t>(k + 1), c.covers[k]});
        buildTable(s, 1, 6, occurrences);
        EXPECT_EQ(medianCoverKey(s.table, 1), c.key) << c.covers.size();
    }
}

TEST(Richness, MeanOfShownSpeciesInItsReleves) {
    AppState s;
    // sp1 in r1 (with sp2, sp3) and r2 (with sp2..sp6); sp6 formally deleted.
    buildTable(s, 6, 3,
               {{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {1, 2, 5}, {2, 2, 5}, {3, 2, 5}, {4, 2, 5}, {5, 2, 5}, {6, 2, 5}});
    s.table.shownSpeciesCount = 5;
    RichnessScratch scratch;
    EXPECT_DOUBLE_EQ(richnessKey(s.table, 1, scratch), (3.0 + 5.0) / 2);
    EXPECT_DOUBLE_EQ(richnessKey(s.table, 4, scratch), 5.0);
    AppState lonely;
    buildTable(lonely, 1, 1, {});
    EXPECT_EQ(richnessKey(lonely.table, 1, scratch), 0.0);
}

TEST(DependenceCode, ThreeDigits) {
    EXPECT_EQ(dependenceCode(0.0F), "999");
    EXPECT_EQ(dependenceCode(0.5F), "994");
    EXPECT_EQ(dependenceCode(94.35F), "056");
    EXPECT_EQ(dependenceCode(99.8F), "001");
    EXPECT_EQ(dependenceCode(250.0F), "001");
    EXPECT_EQ(dependenceCode(-2.5F), "999");
}

TEST(DependenceKey, OrdersNegativeValuesByValue) {
    const std::vector<float> values = {-250.5F, -2.5F, -0.001F, 0.0F, 0.7234F, 999.0F};
    for (std::size_t k = 1; k < values.size(); ++k)
        EXPECT_LT(dependenceKey(values[k - 1]), dependenceKey(values[k])) << values[k];
}

TEST(DependenceEstimate, ClockTextDropsWholeDays) {
    EXPECT_EQ(clockText(61), "00:01:01");
    EXPECT_EQ(clockText(86400 + 3661), "01:01:01");
}

// A sparse table of many relevés: ten species in each of 9,000 relevés.
// A guess from the species-relevé pairs alone would say ten minutes; the
// sort visits a few hundred thousand cells.
TEST(DependenceEstimate, FollowsTheTimeTheSortTakes) {
    AppState s;
    constexpr std::int32_t kSpecies = 200, kReleves = 9000;
    std::vector<Occurrence> occurrences;
    for (std::int32_t r = 1; r <= kReleves; ++r)
        for (std::int32_t k = 0; k < 10; ++k) occurrences.push_back({(r * 7 + k * 19) % kSpecies + 1, r, 5});
    buildTable(s, kSpecies, kReleves, occurrences);
    const FidelitySettings settings;

    const auto start = std::chrono::steady_clock::now();
    const DependenceResult result = dependenceValues(s.table, DependenceOptions{}, settings);
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(result.cancelled);

    const double estimate = dependenceEstimateSeconds(s.table, kAllColours, settings);
    EXPECT_GT(estimate, 0);
    // Within a factor of ten either way (the machine may be busy), with a
    // little room for a sort that is over in a few milliseconds.
    EXPECT_LE(estimate, 10 * taken + 0.2) << "sort took " << taken << " s";
    EXPECT_GE(10 * estimate + 0.02, taken) << "sort took " << taken << " s";

    // No row of the colour: nothing to estimate.
    EXPECT_EQ(dependenceEstimateSeconds(s.table, 4, settings), 0.0);
}

TEST(DependenceValues, MeansOfTheBestFidelities) {
    AppState s;
    // sp1 in r1 r2; sp2 in r1 r2 (bound to sp1); sp3 in r3; sp4 in r1 r3.
    buildTable(s, 4, 4, {{1, 1, 5}, {1, 2, 5}, {2, 1, 5}, {2, 2, 5}, {3, 3, 5}, {4, 1, 5}, {4, 3, 5}});
    const FidelitySettings settings;
    FidelityWork work;
    const auto fid = [&](double n, double np) { return fidelityValue(4, 2, n, np, kStandardisationA, settings, work).value_or(0); };
    const double toSp2 = fid(2, 2), toSp3 = fid(1, 0), toSp4 = fid(2, 1);

    DependenceOptions best;
    best.averaged = 1;
    DependenceResult r = dependenceValues(s.table, best, settings);
    EXPECT_FLOAT_EQ(r.values[1], static_cast<float>(std::max({toSp2, toSp3, toSp4})));

    best.averaged = 10;  // the divisor stays 10 with fewer rows
    r = dependenceValues(s.table, best, settings);
    EXPECT_FLOAT_EQ(r.values[1], static_cast<float>((toSp2 + toSp3 + toSp4) / 10));

    DependenceOptions common;
    common.averaged = kAllCommonOccurrences;  // sp2 and sp4 occur with sp1, sp3 does not
    r = dependenceValues(s.table, common, settings);
    EXPECT_FLOAT_EQ(r.values[1], static_cast<float>((toSp2 + toSp4) / 2));

    DependenceOptions frequent;
    frequent.minFrequency = 3;  // nobody is frequent enough
    r = dependenceValues(s.table, frequent, settings);
    for (std::int32_t row = 1; row <= 4; ++row) EXPECT_EQ(r.values[row], 0.0F);
}

TEST(DependenceValues, EverywhereOrNowhereGivesZero) {
    AppState s;
    buildTable(s, 3, 2, {{1, 1, 5}, {1, 2, 5}, {2, 1, 5}});
    DependenceOptions o;
    o.averaged = 1;
    const DependenceResult r = dependenceValues(s.table, o, FidelitySettings{});
    EXPECT_EQ(r.values[1], 0.0F);  // in every relevé
    EXPECT_EQ(r.values[3], 0.0F);  // in none
}

}  // namespace
}  // namespace kavro::sorting
