/*
 * Checks the scan that finds, for a species, the factor interval in which its fidelity is highest.
 * The fixture fills a small table whose best intervals can be worked out by hand. Most tests pass
 * the factor range from findFactorRange and three typed texts to optimalFidelityInterval, then
 * compare the returned result with what was written into the shared AppState. The scripted
 * platform stands in for the user interface: it records messages, captions and progress, and can
 * cancel the scan. The last test leaves the hand-made table and compares the scan with a
 * brute-force count on a random one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/stats/fidelity.h"
#include "core/stats/optimal_interval.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

// Relevés 1..10 with factor values 1..10, relevé 11 with a header that is no number.
// Species 1 at factors 3, 4, 5; species 2 nowhere; species 3 at 9 and 10.
struct OptimalIntervalTest : ::testing::Test {
    AppState state;
    ScriptedPlatform platform;

    void SetUp() override {
        // The fields are species, relevé and cover. Relevé r carries factor r for 1 to 10, so the
        // second field can also be read as the factor value.
        const Occurrence cells[] = {{1, 3, 5}, {1, 4, 5}, {1, 5, 5}, {3, 9, 5}, {3, 10, 5}};
        fillTable(state.table, 3, 11, cells);
        // The leading blanks check that a padded header is still read as its number.
        for (int r = 1; r <= 10; ++r) state.table.shortHeaderValues[r] = "  " + std::to_string(r);
        state.table.shortHeaderValues[11] = "abc";
        // A text that no scan produces, so a test can tell a row that was overwritten from one
        // left alone.
        state.table.speciesDataTexts[1] = "old";
        state.fidelityMeasureIndex = kPhi;
        state.settings[55] = "No";
    }

    // The values stay text, as typed into the boxes, so that tests can also pass input that is no
    // number.
    OptimalIntervalParams params(const char* w0, const char* ds, const char* dw) {
        OptimalIntervalParams p;
        p.lowestInterval = w0;
        p.startStep = ds;
        p.widthStep = dw;
        return p;
    }
};

// The header "abc" of relevé 11 is read as 0 and pulls the minimum below the smallest real factor,
// 1. The range is therefore 0 to 10, and R is 10 in the scans below.
TEST_F(OptimalIntervalTest, FactorRangeCountsTextAsZero) {
    const FactorRange range = findFactorRange(state.table);
    EXPECT_EQ(range.factorMin, 0);
    EXPECT_EQ(range.factorMax, 10);
}

// With width 2, the start 3 gives [3, 5], which holds exactly the three relevés of species 1: Np =
// n = np = 3, hence phi 100. For species 3 the start 9 holds relevés 9 and 10 and nothing else,
// again 100.
TEST_F(OptimalIntervalTest, FindsTheIntervalOfEverySpecies) {
    const FactorRange range = findFactorRange(state.table);
    std::vector<std::int32_t> shown;
    const OptimalIntervalResult r =
        optimalFidelityInterval(state, platform, range, params("2", "1", "1"), [&](std::int32_t row) { shown.push_back(row); });
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(r.species.size(), 3u);
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3}));

    EXPECT_DOUBLE_EQ(r.species[0].bestFidelity, 100);
    EXPECT_DOUBLE_EQ(r.species[0].intervalStart, 3);
    EXPECT_DOUBLE_EQ(r.species[0].intervalEnd, 5);
    EXPECT_EQ(state.table.speciesDataTexts[1], "100.00");

    // Nowhere: n = 0 gives no value, counted as 0; its interval is not the previous species'.
    EXPECT_FALSE(r.species[1].found);
    EXPECT_EQ(r.species[1].bestFidelity, 0);
    EXPECT_EQ(state.table.speciesDataTexts[2], "0.00");

    // [9, 11] reaches beyond the range and is reported clamped.
    EXPECT_DOUBLE_EQ(r.species[2].intervalStart, 9);
    EXPECT_DOUBLE_EQ(r.species[2].intervalEnd, 10);
    // The two texts describe the last species scanned, here row 3, not a maximum over the table.
    EXPECT_EQ(r.maxFidelityText, "100.00");
    EXPECT_EQ(r.intervalText, "9.00 - 10.00");
    EXPECT_EQ(state.view.currentSpeciesRow, 3);
}

TEST_F(OptimalIntervalTest, SpeciesWithoutFidelityShowsNoInterval) {
    // Makes species 2, which occurs nowhere, the last one scanned. The texts then show its 0.00
    // although species 1 reached 100.
    state.table.shownSpeciesCount = 2;
    const OptimalIntervalResult r = optimalFidelityInterval(state, platform, findFactorRange(state.table), params("2", "1", "1"));
    EXPECT_EQ(r.maxFidelityText, "0.00");
    EXPECT_EQ(r.intervalText, kNoOptimalInterval);
}

// The backup must hold "old" while the table holds the new value; a copy taken after the scan had
// written would hold "100.00" in both places.
TEST_F(OptimalIntervalTest, TakesTheUndoBackupBeforeWriting) {
    optimalFidelityInterval(state, platform, findFactorRange(state.table), params("2", "1", "1"));
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_EQ(state.undo.undoSpeciesDataTexts[1], "old");
    EXPECT_EQ(state.table.speciesDataTexts[1], "100.00");
}

TEST_F(OptimalIntervalTest, BoxesThatHoldNoNumberAboveZeroAreRefusedByName) {
    const struct {
        OptimalIntervalParams p;
        const char* message;
    } cases[] = {
        {params("0", "1", "1"), "Lowest Interval: \"0\" is not accepted.\rType a number of more than 0."},
        {params("2", "-1", "1"), "Factor Range Step: \"-1\" is not accepted.\rType a number of more than 0."},
        {params("2", "1", "x"), "Interval Increase Step: \"x\" is not accepted.\rType a number of more than 0."},
        {params("abc", "1", "1"), "Lowest Interval: \"abc\" is not accepted.\rType a number of more than 0."},
        {params("2", "nan", "1"), "Factor Range Step: \"nan\" is not accepted.\rType a number of more than 0."},
        {params("2", "1", "1e999"), "Interval Increase Step: \"1e999\" is not accepted.\rType a number of more than 0."},
        // Not read as its leading 2.
        {params("2abc", "1", "1"), "Lowest Interval: \"2abc\" is not accepted.\rType a number of more than 0."},
        {params("2", "", "1"), "Factor Range Step: nothing was typed.\rType a number of more than 0."},
    };
    for (const auto& c : cases) {
        // The platform is shared by the cases, so without this the count of one message would fail
        // from the second case on.
        platform.messages.clear();
        const OptimalIntervalResult r = optimalFidelityInterval(state, platform, findFactorRange(state.table), c.p);
        EXPECT_FALSE(r.ran);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].title, "KAVRO");
        EXPECT_TRUE(platform.topmost["OptimalIntervalWindow"]);
    }
    // A refusal comes before the backup and before the first write, so neither shows a trace of
    // the eight attempts.
    EXPECT_EQ(state.table.speciesDataTexts[1], "old");
    EXPECT_FALSE(state.menus.undoEnabled);
}

// Steps of 0.01 make a long scan: it runs with the progress window up and
// reports its way to 100 %.
TEST_F(OptimalIntervalTest, LongScanReportsProgressToTheEnd) {
    // About 1000 widths from 2 to 12, with some 1200 to 2200 starts for a width, make roughly 1.7
    // million intervals for a species.
    const OptimalIntervalResult r =
        optimalFidelityInterval(state, platform, findFactorRange(state.table), params("2", ".01", ".01"));
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(platform.longWorkCaptions, std::vector<std::string>{"Relev\xE9 Interval with Optimal Fidelity Value"});
    ASSERT_FALSE(platform.progressDrawn.empty());
    // Repeated percentages pass this check; a step backwards does not.
    EXPECT_TRUE(std::is_sorted(platform.progressDrawn.begin(), platform.progressDrawn.end()));
    EXPECT_EQ(platform.progressDrawn.back(), 100);
    EXPECT_FALSE(platform.longWorkOpen);
    EXPECT_FALSE(platform.progressVisible);
    // Rounding in the summed steps does no harm here: an interval that starts above 2 and not
    // above 3, and ends from 5 to below 6, holds the same three relevés.
    EXPECT_EQ(state.table.speciesDataTexts[1], "100.00");
}

// Cancel in the progress window: the table, the undo backup and the current
// species are as they were before the command.
TEST_F(OptimalIntervalTest, CancelledScanLeavesEverythingAsItWas) {
    // A completed scan leaves row 3 as current, so 2 shows that the row was kept or restored.
    state.view.currentSpeciesRow = 2;
    const Table before = state.table;
    platform.cancelLongWorkAfterPolls = 5;
    std::vector<std::int32_t> shown;
    const OptimalIntervalResult r = optimalFidelityInterval(state, platform, findFactorRange(state.table),
                                                            params("2", ".01", ".01"),
                                                            [&](std::int32_t row) { shown.push_back(row); });
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.species.empty());
    // Five polls let the scan go on and the sixth stops it; a higher count would mean that it kept
    // working after the cancel.
    EXPECT_EQ(platform.longWorkPolls, 6);
    EXPECT_LT(shown.size(), 3u);
    EXPECT_EQ(state.table.speciesDataTexts, before.speciesDataTexts);
    EXPECT_EQ(state.table.releveOccurrences, before.releveOccurrences);
    EXPECT_EQ(state.table.speciesOccurrences, before.speciesOccurrences);
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(state.view.currentSpeciesRow, 2);
    EXPECT_FALSE(platform.longWorkOpen);
    EXPECT_FALSE(platform.progressVisible);
}

TEST_F(OptimalIntervalTest, PlotHasOnePolylinePerWidth) {
    const FactorRange range = findFactorRange(state.table);
    state.table.shownSpeciesCount = 1;
    const OptimalIntervalResult r = optimalFidelityInterval(state, platform, range, params("2", "1", "4"));
    // Widths 2, 6, 10 (<= 2 + R = 12); starts from -w to 10 in steps of 1.
    ASSERT_EQ(r.plot.size(), 3u);
    // One opening point, then the 13 starts from -2 to 10. Index 1 is the start -2, so index 6 is
    // the start 3.
    EXPECT_EQ(r.plot[0].size(), 1u + 13u);
    EXPECT_DOUBLE_EQ(r.plot[0][0].x, 0);
    // The y axis points down: fidelity 0 lies at 2475 and fidelity 100 at 0.
    EXPECT_DOUBLE_EQ(r.plot[0][0].y, 2475);  // 0 before the first fidelity
    EXPECT_DOUBLE_EQ(r.plot[0].back().x, 8175);
    // The best interval [3, 5] reaches the top edge.
    EXPECT_NEAR(r.plot[0][6].y, 0, 1e-9);
}

TEST_F(OptimalIntervalTest, AgreesWithAPlainScanOfEveryColumn) {
    // A random table; the best fidelity by a direct scan of the relevé strings.
    AppState big;
    // The fixed seed and the plain remainder give the same table on every platform, which the
    // standard distributions do not promise.
    std::mt19937 random(3);
    std::vector<Occurrence> cells;
    for (int r = 1; r <= 60; ++r)
        for (int s = 1; s <= 8; ++s)
            if (random() % 3 == 0) cells.push_back({s, r, 5});
    fillTable(big.table, 8, 60, cells);
    // Factors from 0.0 to 19.9 in tenths, so relevés can share a value or lie on an interval's
    // bound.
    for (int r = 1; r <= 60; ++r) big.table.shortHeaderValues[r] = generalNumber((random() % 200) / 10.0);
    big.fidelityMeasureIndex = kUHypergeometric;
    big.settings[55] = "No";
    const FactorRange range = findFactorRange(big.table);
    const OptimalIntervalResult result = optimalFidelityInterval(big, platform, range, params("1.5", ".7", "2.5"));

    const FidelitySettings settings = fidelitySettings(big);
    for (std::int32_t row = 1; row <= 8; ++row) {
        const std::string packed = packNumber(big.table.speciesRecords[row].id);
        double n = 0;
        for (int c = 1; c <= 60; ++c) n += findCellPosition(big.table.releveOccurrences[c], packed) > 0;
        double best = 0;
        // Width and start grow by repeated addition. Neither .7 nor most tenths are exact in
        // binary, so computing the bounds another way could move a factor across one and change
        // the counts.
        for (double w = 1.5; w <= 1.5 + (range.factorMax - range.factorMin); w += 2.5)
            for (double s = range.factorMin - w; s <= range.factorMax; s += .7) {
                double Np = 0, np = 0;
                for (int c = 1; c <= 60; ++c) {
                    const double x = readLeadingNumber(big.table.shortHeaderValues[c]);
                    if (s <= x && x <= s + w) {
                        ++Np;
                        // A position above 0 means that the relevé holds the species; the
                        // comparison adds 1 or 0.
                        np += findCellPosition(big.table.releveOccurrences[c], packed) > 0;
                    }
                }
                FidelityWork work;
                // An interval without a defined fidelity counts as 0, and since best starts at 0,
                // negative values drop out too.
                best = std::max(best, fidelityValue(60, Np, n, np, 0, settings, work).value_or(0.0));
            }
        EXPECT_DOUBLE_EQ(result.species[row - 1].bestFidelity, best) << row;
    }
}

}  // namespace
}  // namespace kavro
