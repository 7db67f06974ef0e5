#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/model/table_fill.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/stats/group_counting.h"
#include "core/stats/hypergeometric.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/synoptic_model.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

FidelitySettings measure(std::int32_t index, double standardSize = 50) {
    FidelitySettings s;
    s.measure = index;
    s.standardSize = standardSize;
    return s;
}

// Rescaled counts ------------------------------------------------------------

// N = 10, Np = 9, n = 7, np = 6 in mode B at 50 %: Np' = 5, np' = 10/3,
// n' = 25/3, so d = 10 - 5 - 25/3 + 10/3 is 0 and comes out a rounding step
// below it. Values worked out on the exact counts.
TEST(RescaledCounts, ACellRescaledToZeroCountsAsEmpty) {
    struct Case { std::int32_t measure; double expected; };
    const Case cases[] = {
        {kGTest, -1.6266783623009082},
        {kGTestAdjusted, -1.4212354840250372},
        {kGTestSpecGroup, -2.095141132674776},
        {kGTestGroupSpec, -1.6266783623009082},
    };
    for (const Case& c : cases) {
        FidelityWork work;
        const FidelityValue v = fidelityValue(10, 9, 7, 6, kStandardisationB, measure(c.measure), work);
        ASSERT_TRUE(v) << c.measure;
        EXPECT_NEAR(*v, c.expected, 1e-9) << c.measure;
    }
}

// Counts a rounding step from their bound are the bound.
TEST(RescaledCounts, CountsWithinAToleranceOfTheirBoundAreTheBound) {
    struct Case { double N, Np, n, np; std::int32_t measure; bool hasValue; double expected; };
    const double tiny = 3e-14;
    const Case cases[] = {
        // n a hair below N: the species is in every relevé, no phi.
        {4, 4.0 / 3, 4 - tiny, 4.0 / 3, kPhi, false, 0},
        {1000, 100, 1000 - 1e-7, 100, kUHypergeometric, false, 0},
        // and chi-square and the G-tests give 0 there.
        {4, 4.0 / 3, 4 - tiny, 4.0 / 3, kChiSquare, true, 0},
        {4, 4.0 / 3, 4 - tiny, 4.0 / 3, kGTestAdjusted, true, 0},
        // np a hair above n (weighted sums added in another order): b is 0,
        // the same as the clean counts 20, 5, 5, 5 (sqrt(40 ln 2)).
        {20, 5, 5, 5 + 4 * std::numeric_limits<double>::epsilon(), kGTestSpecGroup, true, 5.265537695468319},
        {20, 5, 5, 5 + 4 * std::numeric_limits<double>::epsilon(), kGTestGroupSpec, true, 5.265537695468319},
        // n a hair above 0: the species is absent.
        {100, 10, 1e-12, 0, kPhi, false, 0},
        // A real difference beyond the tolerance stays.
        {4, 4.0 / 3, 4 - 1e-6, 4.0 / 3, kPhi, true, 0.035355343481216536},
    };
    for (const Case& c : cases) {
        FidelityWork work;
        const FidelityValue v = fidelityValue(c.N, c.Np, c.n, c.np, kStandardisationA, measure(c.measure), work);
        EXPECT_EQ(v.has_value(), c.hasValue) << c.N << " " << c.n << " measure " << c.measure;
        if (v && c.hasValue) {
            EXPECT_NEAR(*v, c.expected, 1e-6 * std::max(1.0, std::abs(c.expected))) << c.measure;
        }
    }
}

// A table of consecutive relevé groups of the given sizes, cut at level-1
// separators except where levels are given, species 1 in the relevés listed.
struct Groups {
    AppState state;

    Groups(const std::vector<int>& sizes, const std::vector<int>& levels, const std::vector<int>& present) {
        int releves = 0;
        for (int s : sizes) releves += s;
        std::vector<Occurrence> cells;
        for (int r : present) cells.push_back({1, r, 5});
        fillTable(state.table, 1, releves, cells);
        int column = 0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            for (int i = 0; i < sizes[g]; ++i) state.table.releveGroupNumbers[++column] = static_cast<std::int32_t>(g + 1);
            if (g + 1 < sizes.size())
                state.table.releveSeparatorLevels[column] = static_cast<std::int16_t>(g < levels.size() ? levels[g] : 1);
        }
        state.settings[55] = "No";
        state.fidelityMeasureIndex = kPhi;
        state.standardisationMode = kStandardisationC;
    }

    GroupCounting counting() {
        GroupCounting c(state.table, countGroupSizes(state.table), groupCountingOptions(state));
        c.AA_partial_fidelity();
        c.AB_partial_fidelity();
        c.countSpecies(state.table.speciesOccurrences[1]);
        return c;
    }
};

// Groups of 1, 1 and 2 relevés scaled to the mean 4/3: the scaled
// occurrences of a species in every relevé add up to 4 - 4.4e-16, which once
// gave phi 1.1e-6, shown "0.0".
TEST(RescaledCounts, ASpeciesInEveryReleveHasNoModifiedFidelity) {
    Groups f({1, 1, 2}, {}, {1, 2, 3, 4});
    GroupCounting c = f.counting();
    for (std::int32_t g = 1; g <= 3; ++g) {
        c.AE_partial_fidelity(g);
        const double v = Fidelity(c, g);
        EXPECT_EQ(v, 0) << g;
        EXPECT_EQ(fidelityText(v), "  ---") << g;
    }
}

// Fisher's exact test on non-whole counts ----------------------------------

TEST(FisherOnRescaledCounts, RunsOnTheCountsRoundedToAValidTable) {
    struct Case { double N, Np, n, np; double wN, wNp, wn, wnp; };
    const Case cases[] = {
        {200, 100, 2.4, 2.4, 200, 100, 2, 2},
        {60, 20, 13.333333333333, 3.333333333333, 60, 20, 13, 3},
        {60, 15, 12.5, 7.5, 60, 15, 12, 8},          // halves to the even number
        {10, 5.6, 5.6, 1.2, 10, 6, 6, 2},            // np raised to Np + n - N
        {10, 4.4, 4.6, 4.5, 10, 4, 5, 4},            // np lowered to the smaller margin
    };
    const FidelitySettings s = measure(kFisherExact);
    for (const Case& c : cases) {
        FidelityWork work;
        const FidelityValue rounded = fidelityValue(c.N, c.Np, c.n, c.np, kStandardisationA, s, work);
        const FidelityValue whole = fidelityValue(c.wN, c.wNp, c.wn, c.wnp, kStandardisationA, s, work);
        ASSERT_TRUE(rounded && whole);
        EXPECT_DOUBLE_EQ(*rounded, *whole) << c.N << " " << c.Np << " " << c.n << " " << c.np;
    }
}

TEST(FisherOnRescaledCounts, IsAProbabilityThatRisesWithNp) {
    // Mode B on N = 20, Np = 9, n = 7 and a weighted sweep of np in mode A:
    // -log10 P is never negative and never falls as np grows.
    const FidelitySettings s = measure(kFisherExact);
    struct Sweep { double N, Np, n; std::int32_t mode; double step; double last; };
    const Sweep sweeps[] = {{20, 9, 7, kStandardisationB, 1, 7}, {50, 10, 12.3, kStandardisationA, 0.1, 10},
                            {1000, 220, 37.7, kStandardisationB, 0.5, 37.5}};
    for (const Sweep& w : sweeps) {
        double previous = 0;
        for (double np = 0; np <= w.last + 1e-9; np += w.step) {
            FidelityWork work;
            const FidelityValue v = fidelityValue(w.N, w.Np, w.n, np, w.mode, s, work);
            ASSERT_TRUE(v);
            EXPECT_GE(*v, -1e-12) << w.N << " np " << np;
            EXPECT_GE(*v, previous - 1e-12) << w.N << " np " << np;
            previous = *v;
        }
    }
}

TEST(FisherOnRescaledCounts, WholeCountsAreUnchanged) {
    const FidelitySettings s = measure(kFisherExact);
    const double counts[][4] = {{10, 5, 5, 5}, {20, 5, 5, 3}, {100, 60, 70, 31}, {1000, 100, 50, 25}};
    for (const auto& c : counts) {
        FidelityWork work;
        EXPECT_DOUBLE_EQ(*fidelityValue(c[0], c[1], c[2], c[3], kStandardisationA, s, work),
                         hypergeometricUpperTail(c[0], c[1], c[2], c[3])->minusLog10());
    }
}

TEST(FisherOnRescaledCounts, TheTitleSaysTheCountsWereRounded) {
    const std::string note = "Fisher's exact test on counts rounded to whole numbers";
    struct Case { std::int32_t type, layout, measure, mode; bool cover; const char* title; };
    const Case cases[] = {
        {kFidelityTable, 0, kFisherExact, kStandardisationB, false, note.c_str()},
        {kFidelityTable, 0, kFisherExact, kStandardisationC, false, note.c_str()},
        {kFidelityTable, 0, kFisherExact, kStandardisationA, true, note.c_str()},
        {kFidelityTable, 0, kFisherExact, kStandardisationA, false, ""},   // whole counts
        {kFidelityTable, 0, kGTest, kStandardisationC, false, ""},         // other measures: no title
        {kCombinedTable, 0, kFisherExact, kStandardisationC, false, note.c_str()},
        {kCombinedTable, 4, kFisherExact, kStandardisationA, true, note.c_str()},
        {kCombinedTable, 6, kFisherExact, kStandardisationC, false, "Synoptic table with percentage constancy and cover range"},
    };
    for (const Case& c : cases) {
        SynopticOptions o;
        o.type = c.type;
        o.combinedLayout = c.layout;
        o.counting.fidelity.measure = c.measure;
        o.counting.standardisationMode = c.mode;
        o.counting.coverWeighted = c.cover;
        const std::string title = c.type == kCombinedTable ? combinedTitle(o, 4) : synopticTitle(o, 4);
        EXPECT_EQ(title, c.title) << c.type << " layout " << c.layout << " mode " << c.mode << " cover " << c.cover;
    }
    // The phi title keeps its own wording.
    SynopticOptions phi;
    phi.type = kFidelityTable;
    phi.counting.fidelity.measure = kPhi;
    phi.counting.standardisationMode = kStandardisationB;
    phi.measureName = "phi coefficient";
    EXPECT_EQ(synopticTitle(phi, 4), "Percentage synoptic table with standardised fidelity {phi coefficient} (4 columns)");
}

// The fidelity test dialog --------------------------------------------------

TEST(FidelityTestDialogCounts, NegativeCountsAreRefused) {
    AppState state;
    ScriptedPlatform platform;
    state.fidelityMeasureIndex = kDufreneLegendre;
    FidelityTestDialog d = openFidelityTest(state, platform);
    const std::string shown = d.valueText;
    const std::string clipboard = platform.clipboard;
    // The first negative box is refused by name.
    const std::array<std::pair<std::array<std::string, 4>, const char*>, 4> rejected{{
        {{"100", "-5", "3", "-6"}, "Np: \"-5\""},  // once Dufrene-Legendre -240.000
        {{"100", "10", "-3", "-3"}, "n: \"-3\""},
        {{"100", "10", "5", "-1"}, "np: \"-1\""},
        {{"-10", "-20", "-5", "-5"}, "N: \"-10\""},
    }};
    for (const auto& [counts, field] : rejected) {
        d.counts = counts;
        EXPECT_FALSE(calculateFidelityTest(state, platform, d)) << counts[1] << " " << counts[3];
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages.back().text,
                  std::string(field) + " is not accepted.\rType a number of at least 0.");
        EXPECT_EQ(d.valueText, shown);
        EXPECT_EQ(platform.clipboard, clipboard);
        EXPECT_EQ(state.settings[14], "100");
    }
    // Zero counts are not negative.
    d.counts = {"100", "10", "0", "0"};
    EXPECT_TRUE(calculateFidelityTest(state, platform, d));
}

// The zero-sign band --------------------------------------------------------

// N = 20, Np = 5, n = 8: E = 2. Inside E - 0.5 .. E + 0.5, both ends included,
// the measures that take their sign from the continuity sign give 0.
TEST(ContinuitySign, ValuesWithinHalfOfTheExpectedCountAreZero) {
    const std::int32_t measures[] = {kUHypergeometricAdjusted, kChiSquare, kChiSquareAdjusted, kGTest,
                                     kGTestAdjusted, kUBinomialBAdjusted, kUBinomialAAdjusted, kGTestSpecGroup,
                                     kGTestGroupSpec};
    struct Case { double np; std::int16_t sign; };
    const Case cases[] = {
        {1.5, 0}, {1.8, 0}, {2, 0}, {2.3, 0}, {2.5, 0},  // the band and its two ends
        {2.6, 1}, {3, 1}, {5, 1},                       // above it
        {1.4, -1}, {1, -1}, {0, -1},                    // below it
    };
    for (const std::int32_t m : measures)
        for (const Case& c : cases) {
            FidelityWork work;
            work.continuitySign = 7;
            const FidelityValue v = fidelityValue(20, 5, 8, c.np, kStandardisationA, measure(m), work);
            ASSERT_TRUE(v) << "measure " << m << " np " << c.np;
            EXPECT_EQ(work.continuitySign, c.sign) << "measure " << m << " np " << c.np;
            const int valueSign = *v > 0 ? 1 : *v < 0 ? -1 : 0;
            EXPECT_EQ(valueSign, c.sign) << "measure " << m << " np " << c.np;
        }
}

TEST(ContinuitySign, ThePlainMeasuresKeepTheirSignInsideTheBand) {
    // np = E + 0.5: phi and the unadjusted u-values are positive there.
    for (const std::int32_t m : {kPhi, kUBinomialB, kUBinomialA, kUHypergeometric}) {
        FidelityWork work;
        EXPECT_GT(*fidelityValue(20, 5, 8, 2.5, kStandardisationA, measure(m), work), 0) << m;
    }
}

// Fisher's significance filter at its threshold ------------------------------

TEST(FisherFilter, AValueExactlyAtTheThresholdIsKept) {
    // Raw counts 20, 5, 5, 3: -log10 P = 1.1389.
    const double L = hypergeometricUpperTail(20, 5, 5, 3)->minusLog10();
    struct Case { double threshold; bool filtered; };
    const Case cases[] = {
        {L, false},
        {std::nextafter(L, 0.0), false},
        {std::nextafter(L, 10.0), true},
        {1.30103, true},
    };
    for (const Case& c : cases) {
        FidelitySettings s = measure(kPhi);
        s.fisherFilter = true;
        s.fetSignificance = c.threshold;
        FidelityWork work;
        FisherInputs fisher{20, 5, 5, 3};
        const FidelityValue v = fidelityValue(20, 5, 5, 3, kStandardisationA, s, work, &fisher);
        ASSERT_TRUE(v);
        EXPECT_NEAR(*v, c.filtered ? kNotSignificant : 46.6667, 1e-4) << c.threshold;
        EXPECT_EQ(fisher.fisherTestN, 0);
    }
}

// N within the higher-level unit ----------------------------------------------

// Groups of 2 and 6 relevés (unit 1) and of 3 and 3 (unit 2), the groups cut
// at level 2 and the units at level 1; the species in relevés 1, 2, 3 and 9.
// With line 83 each column is compared within its unit, at the unit's mean
// group size (4 and 3; 2 and 3 with line 76). Phi on the unit counts below.
TEST(ColumnFidelity, LineEightyThreeUsesTheUnitMeans) {
    struct Case { std::int32_t mode, line76, group; double expected; double mean; };
    const Case cases[] = {
        // unit 1, mode C: N 8, S 4, n = 4/2 x 2 + 4/6, np = 4
        {kStandardisationC, 0, 1, 84.51542547285165, 4},
        // unit 2, mode C: N 6, S 3, n = 1, np = 1
        {kStandardisationC, 0, 3, 44.72135954999579, 3},
        // line 76: unit 1's mean is its first group, its last group enters unscaled: N 8, S 2, n 3, np 2
        {kStandardisationC, 1, 1, 74.53559924999298, 2},
        // the last group of the table at its own size: N 6, Np 3, n 1, np 0
        {kStandardisationC, 1, 4, -44.72135954999579, 3},
        // mode A within the unit: N 8, Np 6, n 3, np 1
        {kStandardisationA, 0, 2, -74.53559924999298, 4},
    };
    for (const Case& c : cases) {
        Groups f({2, 6, 3, 3}, {2, 1, 2}, {1, 2, 3, 9});
        f.state.selectors.separatorHierarchy = true;
        f.state.selectors.separatorLevelIndex = 1;  // level 2 cuts the groups
        f.state.settings[83] = "1";
        f.state.settings[76] = std::to_string(c.line76);
        f.state.standardisationMode = c.mode;
        GroupCounting counting = f.counting();
        counting.AE_partial_fidelity(c.group);
        EXPECT_NEAR(Fidelity(counting, c.group), c.expected, 1e-9) << "group " << c.group << " line 76 " << c.line76;
        EXPECT_DOUBLE_EQ(counting.meanGroupSize, c.mean) << "group " << c.group;
    }
    // Over the whole table the first column has other counts: N 14.
    Groups f({2, 6, 3, 3}, {2, 1, 2}, {1, 2, 3, 9});
    f.state.standardisationMode = kStandardisationA;
    GroupCounting whole = f.counting();
    whole.AE_partial_fidelity(1);
    EXPECT_NEAR(Fidelity(whole, 1), 64.54972243679029, 1e-9);
}

}  // namespace
}  // namespace kavro
