#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/classification/twinspan/division.h"
#include "core/classification/twinspan/twinspan.h"
#include "core/classification/twinspan/twinspan_files.h"
#include "support/twinspan_fixtures.h"

namespace kavro {
namespace {

// Samples given as rows of species values.
TwinspanData dataOf(const std::vector<std::vector<double>>& rows) {
    TwinspanData d;
    d.samples = static_cast<std::int32_t>(rows.size());
    d.species = rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size());
    d.start.push_back(0);
    for (const auto& row : rows) {
        for (std::size_t j = 0; j < row.size(); ++j)
            if (row[j] > 0) {
                d.cellSpecies.push_back(static_cast<std::int32_t>(j));
                d.cellValue.push_back(row[j]);
            }
        d.start.push_back(static_cast<std::int64_t>(d.cellSpecies.size()));
    }
    return d;
}

TEST(TwinspanEngine, TwoDisjointBlocksAreTheFirstDivision) {
    // Odd samples hold species 0..5 only, even samples species 6..11 only,
    // with covers that differ from sample to sample.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 16; ++i) {
        std::vector<double> row(12, 0.0);
        const int block = i % 2;
        for (int k = 0; k < 6; ++k)
            if ((i * 7 + k * 3) % 5 != 0) row[block * 6 + k] = 1 + (i * 13 + k * 5) % 30;
        rows.push_back(row);
    }
    const TwinspanResult r = runTwinspan(dataOf(rows), TwinspanOptions{});
    ASSERT_FALSE(r.sampleDivisions.empty());
    EXPECT_EQ(r.sampleDivisions[0].group, 1);
    for (int i = 0; i < 16; ++i) {
        const int firstSide = r.sampleGroup[i] >> (groupDepth(r.sampleGroup[i]) - 1);
        const int firstSideOfSample0 = r.sampleGroup[0] >> (groupDepth(r.sampleGroup[0]) - 1);
        EXPECT_EQ(firstSide == firstSideOfSample0, i % 2 == 0) << "sample " << i;
    }
    ASSERT_FALSE(r.speciesDivisions.empty());
    for (int j = 0; j < 12; ++j) {
        const int firstSide = r.speciesGroup[j] >> (groupDepth(r.speciesGroup[j]) - 1);
        const int firstSideOfSpecies0 = r.speciesGroup[0] >> (groupDepth(r.speciesGroup[0]) - 1);
        EXPECT_EQ(firstSide == firstSideOfSpecies0, j < 6) << "species " << j;
    }
}

TEST(TwinspanEngine, SamplesWithoutSpeciesAndAbsentSpeciesStayUnclassified) {
    auto m = twinspan_fixtures::readMatrix(std::string(KAVRO_FIXTURES) + "/twinspan/dune-default/input.csv");
    // A sample with no species at the front and a species found nowhere.
    std::vector<std::vector<double>> rows{std::vector<double>(31, 0.0)};
    for (auto row : m.values) {
        row.push_back(0);
        rows.push_back(row);
    }
    const TwinspanResult r = runTwinspan(dataOf(rows), TwinspanOptions{});
    EXPECT_EQ(r.sampleGroup[0], 0);
    EXPECT_EQ(r.speciesGroup[30], 0);
    EXPECT_EQ(r.sampleOrder.back(), 0);
    EXPECT_EQ(r.speciesOrder.back(), 30);
    // The others as without them: sample 11 of the table (now 12) in group 4.
    EXPECT_EQ(r.sampleGroup[11], 4);
    EXPECT_EQ(groupCode(0), "0");
    EXPECT_EQ(groupCode(22), "10110");
}

TEST(TwinspanEngine, AGroupBelowTheMinimumSizeOrTheLevelLimitStaysWhole) {
    const auto m = twinspan_fixtures::readMatrix(std::string(KAVRO_FIXTURES) + "/twinspan/dune-default/input.csv");
    TwinspanOptions one;
    one.maxLevel = 1;
    const TwinspanResult r = runTwinspan(m.data, one);
    ASSERT_EQ(r.sampleDivisions.size(), 1u);
    for (const auto g : r.sampleGroup) EXPECT_TRUE(g == 2 || g == 3);
    TwinspanOptions big;
    big.minGroupSize = 21;
    const TwinspanResult whole = runTwinspan(m.data, big);
    EXPECT_TRUE(whole.sampleDivisions.empty());
    for (const auto g : whole.speciesGroup) EXPECT_EQ(g, 1);
}

TEST(TwinspanEngine, ARerunWritesTheSameFiles) {
    const auto m = twinspan_fixtures::readMatrix(std::string(KAVRO_FIXTURES) + "/twinspan/dune-default/input.csv");
    TwinspanInput input;
    input.data = m.data;
    input.speciesNames = m.speciesNames;
    input.sampleNames = m.sampleNames;
    TwinspanAnswers answers;
    answers.inputFile = "twtwtw.cc!";
    const auto first = runTwinspan(m.data, answers.options);
    const auto second = runTwinspan(m.data, answers.options);
    EXPECT_EQ(twinspanPunText(input, first), twinspanPunText(input, second));
    EXPECT_EQ(twinspanTwiText(input, answers, first), twinspanTwiText(input, answers, second));
}

TEST(TwinspanEngine, SpeciesOrderIsTurnedWhenTheTableRunsAlongNoDiagonal) {
    // Five identical samples of two species: nothing is divided, and the
    // weighted covariance of sample and species positions is exactly 0
    // (45 - 30 * 15 / 10), which turns the species order as a negative one does.
    const std::vector<std::vector<double>> rows(5, std::vector<double>{1, 1});
    const TwinspanResult r = runTwinspan(dataOf(rows), TwinspanOptions{});
    ASSERT_TRUE(r.sampleDivisions.empty());
    EXPECT_TRUE(r.speciesReversed);
    EXPECT_EQ(r.speciesOrder, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(r.sampleOrder, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    // With the second species a little more abundant in the last sample (below
    // the second cut level, so the samples stay alike)
    // the table runs along the main diagonal and keeps its order.
    std::vector<std::vector<double>> leaning = rows;
    leaning[4][1] = 1.5;
    const TwinspanResult kept = runTwinspan(dataOf(leaning), TwinspanOptions{});
    ASSERT_TRUE(kept.sampleDivisions.empty());
    EXPECT_FALSE(kept.speciesReversed);
    EXPECT_EQ(kept.speciesOrder, (std::vector<std::int32_t>{0, 1}));
}

TwinspanOptions smallGroups(int minGroupSize) {
    TwinspanOptions o;
    o.minGroupSize = minGroupSize;
    o.maxLevel = 3;
    return o;
}

TEST(TwinspanEngine, AnAxisWithEqualEndsIsTurned) {
    // Group 3 (samples 1 to 4) has samples 2 and 3 as mirror images (species
    // 1 and 3 swapped) and 1 and 4 alike between them: its first axis has
    // ends of exactly equal size, so it is turned, which puts sample 2 on
    // the positive side (group 7) and the others on the negative (group 6).
    const std::vector<std::vector<double>> rows{{1, 1, 0, 0, 1}, {0, 1, 0, 1, 0}, {0, 0, 0, 1, 0},
                                                {0, 1, 0, 0, 0}, {0, 1, 0, 1, 0}, {1, 0, 0, 1, 1}};
    const TwinspanResult r = runTwinspan(dataOf(rows), smallGroups(2));
    EXPECT_EQ(r.sampleGroup, (std::vector<std::int32_t>{4, 13, 7, 12, 13, 5}));
}

TEST(TwinspanEngine, ARowInZoneEightOfADivisionWithoutIndicatorsGoesNegative) {
    // Species divisions have no indicators, so the zones alone decide; in the
    // first one species 4 falls in zone 8, the last one of the negative side.
    const std::vector<std::vector<double>> rows{{1, 0, 1, 0, 0}, {0, 0, 1, 0, 1}, {1, 0, 0, 1, 0},
                                                {1, 0, 0, 1, 1}, {1, 0, 0, 0, 0}, {1, 1, 1, 0, 0}};
    const TwinspanResult r = runTwinspan(dataOf(rows), smallGroups(4));
    EXPECT_EQ(r.sampleGroup, (std::vector<std::int32_t>{2, 2, 3, 3, 3, 2}));
    EXPECT_EQ(r.speciesGroup, (std::vector<std::int32_t>{3, 2, 2, 3, 2}));
}

TEST(TwinspanDivision, AColumnWithoutPreferenceCountsAsLeaningPositive) {
    // Rows {2}, {1, 2}, {0, 2} of equal weights: column 2 is in every row,
    // so it prefers neither end of the axis; its preference is raised to
    // the floor of +0.001, which puts row 0, holding nothing else, just past
    // the middle: on the positive side with row 2, not in zone 8 with row 1.
    DivisionMatrix m;
    m.rows = 3;
    m.columns = 3;
    m.units = 3;
    m.start = {0, 1, 3, 5};
    m.column = {2, 1, 2, 0, 2};
    m.rowWeight.assign(3, 1.0);
    m.baseWeight.assign(3, 1.0);
    m.columnUnit = {0, 1, 2};
    DivisionOptions o;
    o.maxIndicators = 0;
    o.minGroupSize = 3;
    o.maxLevel = 1;
    EXPECT_EQ(divideRows(m, o).finalGroup, (std::vector<std::int32_t>{3, 2, 3}));
}

TEST(TwinspanEngine, ProgressRisesToItsTotal) {
    const auto m = twinspan_fixtures::readMatrix(std::string(KAVRO_FIXTURES) + "/twinspan/dune-default/input.csv");
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;
    runTwinspan(m.data, TwinspanOptions{}, [&](std::int64_t done, std::int64_t total) { steps.emplace_back(done, total); });
    ASSERT_FALSE(steps.empty());
    for (std::size_t k = 1; k < steps.size(); ++k) EXPECT_GE(steps[k].first, steps[k - 1].first);
    EXPECT_EQ(steps.back().first, steps.back().second);
}

}  // namespace
}  // namespace kavro
