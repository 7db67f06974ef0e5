#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/stats/group_counting.h"

namespace kavro {
namespace {

// A table of consecutive relevé groups of the given sizes, cut by
// separators of the given levels (one per group boundary, level 1 where
// none is given), numbered as the synoptic set-up numbers them. Species 1
// occurs in the relevés listed, with the cover given.
struct Fixture {
    AppState state;

    Fixture(const std::vector<int>& sizes, const std::vector<int>& boundaryLevels = {},
            const std::vector<Occurrence>& cells = {}) {
        int releves = 0;
        for (int s : sizes) releves += s;
        fillTable(state.table, 1, releves, cells);
        int column = 0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            for (int i = 0; i < sizes[g]; ++i) state.table.releveGroupNumbers[++column] = static_cast<std::int32_t>(g + 1);
            if (g + 1 < sizes.size())
                state.table.releveSeparatorLevels[column] =
                    static_cast<std::int16_t>(g < boundaryLevels.size() ? boundaryLevels[g] : 1);
        }
        state.settings[55] = "No";
        state.fidelityMeasureIndex = kPhi;
        state.standardisationMode = kStandardisationA;
    }

    GroupCounting counting() {
        GroupCounting c(state, countGroupSizes(state.table));
        c.AA_partial_fidelity();
        c.AB_partial_fidelity();
        c.countSpecies(state.table.speciesOccurrences[1]);
        return c;
    }
};

std::vector<Occurrence> presentIn(const std::vector<int>& releves, int cover = 5) {
    std::vector<Occurrence> cells;
    for (int r : releves) cells.push_back({1, r, cover});
    return cells;
}

TEST(GroupCounting, HierarchyOffGivesTheWholeTableAsN) {
    Fixture f({3, 3, 4}, {}, presentIn({1, 2, 5, 9}));
    GroupCounting c = f.counting();
    EXPECT_EQ(c.G, 3);
    for (std::int32_t g = 0; g <= 3; ++g) EXPECT_EQ(c.groupHigherUnits[g], 0);
    EXPECT_EQ(c.occurrenceTotal, 4);
    EXPECT_EQ(c.groupOccurrenceCounts[1], 2);
    EXPECT_EQ(c.groupOccurrenceCounts[2], 1);
    EXPECT_EQ(c.groupOccurrenceCounts[3], 1);
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.columnFidelityN, 10);
    EXPECT_EQ(c.columnFidelityNp, 3);
    EXPECT_EQ(c.columnFidelitySmallN, 4);
    EXPECT_EQ(c.columnFidelitySmallNp, 2);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 10);
    EXPECT_EQ(c.fisherInputs.fisherTestNp, 3);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallNp, 2);
}

TEST(GroupCounting, OnlyHigherLevelSeparatorsStartAUnit) {
    // Level 2 cuts the groups: 1-2 | 3-4 || 5-8, the level-3 separator after
    // relevé 6 cuts nothing, the one after the last relevé closes nothing.
    Fixture f({2, 2, 4}, {2, 1}, presentIn({1, 6}));
    f.state.table.releveSeparatorLevels[6] = 3;
    f.state.table.releveSeparatorLevels[8] = 1;
    f.state.selectors.separatorHierarchy = true;
    f.state.selectors.separatorLevelIndex = 1;  // level 2
    GroupCounting c = f.counting();
    ASSERT_EQ(c.G, 3);
    const std::int32_t units[] = {0, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int column = 1; column <= 8; ++column) EXPECT_EQ(c.releveHigherUnits[column], units[column]) << column;
    EXPECT_EQ(c.groupHigherUnits, (std::vector<std::int32_t>{0, 1, 1, 2}));
    EXPECT_EQ(c.higherUnitReleveCounts, (std::vector<std::int32_t>{0, 4, 4, 0}));
    EXPECT_EQ(c.higherUnitGroupCounts, (std::vector<std::int32_t>{0, 2, 1, 0}));
}

TEST(GroupCounting, LevelOneMakesTheWholeTableOneUnit) {
    Fixture f({2, 3, 5}, {1, 1}, presentIn({1, 3, 4, 10}));
    f.state.selectors.separatorHierarchy = true;
    f.state.selectors.separatorLevelIndex = 0;
    f.state.settings[83] = "1";
    GroupCounting c = f.counting();
    EXPECT_EQ(c.groupHigherUnits, (std::vector<std::int32_t>{0, 1, 1, 1}));
    c.AE_partial_fidelity(2);
    EXPECT_EQ(c.columnFidelityN, 10);
    EXPECT_EQ(c.columnFidelitySmallN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 4);
    EXPECT_EQ(c.columnFidelitySmallNp, 2);
}

TEST(GroupCounting, NWithinUnitCountsTheUnitOfTheColumn) {
    Fixture f({2, 2, 4}, {2, 1}, presentIn({1, 3, 5, 6, 7}));
    f.state.selectors.separatorHierarchy = true;
    f.state.selectors.separatorLevelIndex = 1;
    f.state.settings[83] = "1";
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.columnFidelityN, 4);
    EXPECT_EQ(c.columnFidelitySmallN, 2);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 2);
    c.AE_partial_fidelity(3);
    EXPECT_EQ(c.columnFidelityN, 4);
    EXPECT_EQ(c.columnFidelitySmallN, 3);
    EXPECT_EQ(c.columnFidelitySmallNp, 3);
}

TEST(GroupCounting, NWithinUnitWithoutHierarchyGivesFidelityZero) {
    Fixture f({5, 5}, {}, presentIn({1, 2, 3, 4}));
    f.state.settings[83] = "1";
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.columnFidelityN, 0);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 0);
    EXPECT_EQ(Fidelity(c, 1), 0);
}

TEST(GroupCounting, AllButTheLastGroupSetTheMeanSize) {
    Fixture f({4, 6, 10}, {}, presentIn({1, 20}));
    f.state.settings[76] = "1";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.meanGroupSize, 5);
    // Relevé 1 in group 1 adds 5/4, relevé 20 in group 3 adds 1 unscaled.
    EXPECT_DOUBLE_EQ(c.adjustedOccurrenceTotal, 5.0 / 4 + 1);
    EXPECT_DOUBLE_EQ(c.standardisedOccurrenceTotal, 5.0 / 4 + 5.0 / 10);
    f.state.settings[76] = "0";
    EXPECT_DOUBLE_EQ(f.counting().meanGroupSize, 20.0 / 3);
}

TEST(GroupCounting, UnitWithASingleGroupHasMeanZeroAndCountsUnscaled) {
    // Unit 1: groups of 2 and 8; unit 2: one group of 3.
    Fixture f({2, 8, 3}, {2, 1}, presentIn({1, 5, 12}));
    f.state.selectors.separatorHierarchy = true;
    f.state.selectors.separatorLevelIndex = 1;
    f.state.settings[76] = "1";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.higherUnitMeanGroupSizes[1], 2);
    EXPECT_DOUBLE_EQ(c.higherUnitMeanGroupSizes[2], 0);
    // Unit 1: relevé 1 (group 1) scaled by 2/2, relevé 5 (last group of the unit) unscaled.
    EXPECT_DOUBLE_EQ(c.higherUnitAdjustedTotals[1], 1 + 1);
    EXPECT_DOUBLE_EQ(c.higherUnitStandardisedTotals[1], 2.0 / 2 + 2.0 / 8);
    EXPECT_DOUBLE_EQ(c.higherUnitAdjustedTotals[2], 1);
}

TEST(GroupCounting, CoverWeightsAddToSumsButEveryOccurrenceCounts) {
    Fixture f({2, 2}, {}, {{1, 1, 1}, {1, 2, 10}, {1, 3, 100}});
    // A cover code of 0 % counts with weight 1.
    f.state.table.speciesOccurrences[1] += cell(4, 160);
    f.state.settings[78] = "1";
    f.state.settings[89] = "2";
    GroupCounting c = f.counting();
    EXPECT_EQ(c.occurrenceTotal, 4);
    EXPECT_EQ(c.groupOccurrenceCounts[1], 2);
    EXPECT_DOUBLE_EQ(c.releveScratchB[1], 0 + 0.5);
    EXPECT_NEAR(c.releveScratchB[2], std::log(95.0) / std::log(100.0) + 1, 1e-12);
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallNp, 2);
    EXPECT_NEAR(c.columnFidelitySmallN, 0.5 + std::log(95.0) / std::log(100.0) + 1, 1e-12);
    EXPECT_DOUBLE_EQ(c.columnFidelitySmallNp, 0.5);
}

TEST(GroupCounting, StartingASpeciesClearsTheAccumulators) {
    Fixture f({3, 3}, {}, presentIn({1, 4, 5}));
    GroupCounting c = f.counting();
    c.speciesScratchA[1] = 9;
    c.synopticCountMatrix[2][50] = 3;
    c.countSpecies("");
    EXPECT_EQ(c.occurrenceTotal, 0);
    EXPECT_EQ(c.weightedOccurrenceTotal, 0);
    EXPECT_EQ(c.groupOccurrenceCounts[2], 0);
    EXPECT_EQ(c.groupOccurrenceCounts.size(), 3u + 100u);
    EXPECT_EQ(c.speciesScratchA[1], 0);
    EXPECT_EQ(c.synopticCountMatrix[2][50], 0);
}

// Column fidelity ---------------------------------------------------------

TEST(ColumnFidelity, ModeAPassesTheCountsUnchanged) {
    std::vector<int> releves;
    for (int r = 1; r <= 8; ++r) releves.push_back(r);
    for (int r = 11; r <= 22; ++r) releves.push_back(r);
    Fixture f({10, 90}, {}, presentIn(releves));
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    FidelityWork work;
    EXPECT_DOUBLE_EQ(Fidelity(c, 1), *uvalue(100, 10, 20, 8, 0, FidelitySettings{}, work));
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 0.1);
    EXPECT_DOUBLE_EQ(c.fidelityWork.expectedNp, 2);
}

// Groups of 10, 20 and 30 relevés; the species in 5 relevés of group 1 and 5 of group 3.
Fixture modifiedFidelityFixture() {
    Fixture f({10, 20, 30}, {}, presentIn({1, 2, 3, 4, 5, 31, 32, 33, 34, 35}));
    f.state.standardisationMode = kStandardisationC;
    return f;
}

TEST(ColumnFidelity, ModeCScalesEveryGroupToTheMeanSize) {
    Fixture f = modifiedFidelityFixture();
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    const double v = Fidelity(c, 1);
    // N = 60, Np = S = 20, n = 20/10 x 5 + 20/30 x 5, np = 20/10 x 5.
    const double n = 20.0 / 10 * 5 + 20.0 / 30 * 5;
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 20.0 / 60);
    EXPECT_NEAR(c.fidelityWork.expectedNp, n * 20 / 60, 1e-12);
    FidelityWork work;
    EXPECT_NEAR(v, *uvalue(60, 20, n, 10, kStandardisationC, FidelitySettings{}, work), 1e-12);
}

TEST(ColumnFidelity, ModeCWithLine76KeepsTheLastGroupAtItsSize) {
    Fixture f = modifiedFidelityFixture();
    f.state.settings[76] = "1";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.meanGroupSize, 15);
    FidelityWork work;
    c.AE_partial_fidelity(3);
    const double last = Fidelity(c, 3);
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 30.0 / 60);
    EXPECT_NEAR(last, *uvalue(60, 30, 12.5, 5, kStandardisationC, FidelitySettings{}, work), 1e-12);
    c.AE_partial_fidelity(1);
    const double first = Fidelity(c, 1);
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 15.0 / 60);
    EXPECT_NEAR(first, *uvalue(60, 15, 12.5, 7.5, kStandardisationC, FidelitySettings{}, work), 1e-12);
}

TEST(ColumnFidelity, ModeBLeavesTheRescalingToTheCore) {
    Fixture f = modifiedFidelityFixture();
    f.state.standardisationMode = kStandardisationB;
    f.state.settings[54] = "25";
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    FidelitySettings s;
    s.standardSize = 25;
    FidelityWork work;
    EXPECT_DOUBLE_EQ(Fidelity(c, 1), *uvalue(60, 10, 10, 5, kStandardisationB, s, work));
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 0.25);
}

TEST(ColumnFidelity, UnknownModeAndNoValueGiveZero) {
    Fixture f = modifiedFidelityFixture();
    f.state.standardisationMode = 5;
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(Fidelity(c, 1), 0);
    Fixture empty({5, 5});
    GroupCounting e = empty.counting();
    e.AE_partial_fidelity(1);
    EXPECT_EQ(Fidelity(e, 1), 0);  // n = 0: no value
}

TEST(ColumnFidelity, FisherFilterTestsThePlainCounts) {
    // Weighted by cover, standardised, yet the filter sees 60, 10, 10, 5.
    Fixture f = modifiedFidelityFixture();
    f.state.settings[55] = "Yes";
    f.state.settings[78] = "1";
    f.state.fetSignificance = 3;
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 60);
    EXPECT_EQ(c.fisherInputs.fisherTestNp, 10);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 10);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallNp, 5);
    // -log10 P(X >= 5) for 60, 10, 10 lies between 2 and 3: filtered at 3, kept at 2.
    EXPECT_DOUBLE_EQ(Fidelity(c, 1), kNotSignificant);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 0);
    f.state.fetSignificance = 2;
    GroupCounting d = f.counting();
    d.AE_partial_fidelity(1);
    EXPECT_GT(Fidelity(d, 1), 0);
}

struct CoverWeight {
    double cover, none, squareRoot, logarithm;
};

TEST(Covirs, WeightsOfTheThreeTransformations) {
    const CoverWeight table[] = {{1, 0.01, 0.1, 0},          {5, 0.05, 0.2236, 0.3495},  {10, 0.1, 0.3162, 0.5},
                                 {25, 0.25, 0.5, 0.699},      {50, 0.5, 0.7071, 0.8495},  {95, 0.95, 0.9747, 0.9889},
                                 {100, 1, 1, 1}};
    for (const CoverWeight& w : table) {
        EXPECT_NEAR(covirs(w.cover, 0), w.none, 1e-12);
        EXPECT_NEAR(covirs(w.cover, 1), w.squareRoot, 5e-5);
        EXPECT_NEAR(covirs(w.cover, 2), w.logarithm, 5e-5);
    }
}

TEST(Covirs, AnInvalidTransformationFallsBackToNone) {
    for (double t : {3.0, -1.0, 0.5, 89.0}) EXPECT_DOUBLE_EQ(covirs(25, t), 0.25) << t;
    Fixture f({2, 2}, {}, {{1, 1, 50}, {1, 3, 25}});
    f.state.settings[78] = "1";
    f.state.settings[89] = "7";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.weightedOccurrenceTotal, 0.75);
}

}  // namespace
}  // namespace kavro
