// Diversity, evenness and nestedness of the relevés, as short-header texts.

#include <gtest/gtest.h>

#include "core/header/diversity.h"
#include "core/header/head_fixture.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/sorting/sorting_fixture.h"

namespace kavro {
namespace {

using testing::buildTable;
using testing::headFixture;
using V = std::vector<std::string>;

TEST(Diversity, LayersCountApartGroupAndDeletedRowsDoNot) {
    AppState s;
    headFixture(s);
    // Relevé 1: 10 and 30 (two layers); the "###" row and the deleted row are left out.
    // Shannon of (10, 30) and (20, 20) as vegan::diversity gives them: 0.5623351, 0.6931472.
    EXPECT_EQ(shannonWienerValues(s.table), (V{"", "0.562", "0.693", "0.000", "0.000"}));
    // Pielou divides by the logarithm of the number of rows counted: 0.562 / ln 2 = 0.811.
    EXPECT_EQ(evennessValues(s.table, Evenness::Pielou), (V{"", "0.811", "1.000", "0.000", "0.000"}));
    // Evar is 1 - (2/pi) arctan(variance of the log covers). For 10 and 30 the variance is 0.302,
    // which gives 0.813; equal covers have variance 0 and give 1.
    EXPECT_EQ(evennessValues(s.table, Evenness::Evar), (V{"", "0.813", "1.000", "0.000", "0.000"}));
}

TEST(Diversity, ThreeUnevenCovers) {
    AppState s;
    buildTable(s, 3, 1, {{1, 1, 1}, {2, 1, 95}, {3, 1, 3}});
    // vegan::diversity(c(1, 95, 3)) = 0.191946703
    EXPECT_EQ(shannonWienerValues(s.table)[1], "0.192");
    EXPECT_EQ(evennessValues(s.table, Evenness::Pielou)[1], "0.175");
    EXPECT_EQ(evennessValues(s.table, Evenness::Evar)[1], "0.165");
}

TEST(Diversity, AZeroCoverCellDoesNotCount) {
    // Relevé 1: 10, 30 and a 0 % cell; relevé 2: 20 and a 0 % cell; relevé 3: 10 and 30 alone.
    AppState s;
    buildTable(s, 3, 3, {{1, 1, 10}, {2, 1, 30}, {3, 1, 5}, {1, 2, 20}, {3, 2, 5}, {1, 3, 10}, {2, 3, 30}});
    // The table is built with cover 5, and then the last byte of the cell of species 3 is set to
    // 160, the stored form of 0 %.
    for (const std::size_t releve : {1u, 2u}) {
        std::string& cells = s.table.releveOccurrences[releve];
        for (std::size_t p = 0; p + kCellSize <= cells.size(); p += kCellSize)
            if (packedCellAt(cells, p).number == 3) cells[p + kCellSize - 1] = static_cast<char>(160);
    }
    EXPECT_EQ(shannonWienerValues(s.table), (V{"", "0.562", "0.000", "0.562"}));
    // A counted zero cell would make relevé 1 divide by ln 3 and give 0.512. Relevé 3, which never
    // had such a cell, shows the right value.
    EXPECT_EQ(evennessValues(s.table, Evenness::Pielou), (V{"", "0.811", "0.000", "0.811"}));
    EXPECT_EQ(evennessValues(s.table, Evenness::Evar), (V{"", "0.813", "0.000", "0.813"}));
}

TEST(Nestedness, SubsetGainsFromTheRicherReleve) {
    AppState s;
    buildTable(s, 4, 3, {{1, 1, 5}, {2, 1, 5}, {1, 2, 5}, {2, 2, 5}, {3, 2, 5}, {4, 2, 5}, {1, 3, 5}});
    const auto sums = nestednessSums(s.table);
    ASSERT_TRUE(sums);
    // 1 = {1,2} in 2 = {1,2,3,4}: 2/4 from relevé 2; from 3 = {1}: a 1, b 1, c 0 -> 0 - 1 = 0.
    // 3 = {1}: from 1 c/(c+a) = 1/2, from 2: 3/4. 2 gains nothing.
    EXPECT_EQ(nestednessTexts(*sums), (V{"", "   0.5", "   0.0", "   1.3"}));
    // The pair loop serves as the reference, and the comparison is exact, without a tolerance.
    EXPECT_EQ(*sums, nestednessSumsPairwise(s.table));
}

TEST(Nestedness, IdenticalAndSingleRelevesAddNothing) {
    AppState s;
    buildTable(s, 2, 2, {{1, 1, 5}, {2, 1, 5}, {1, 2, 5}, {2, 2, 5}});
    EXPECT_EQ(nestednessTexts(*nestednessSums(s.table)), (V{"", "   0.0", "   0.0"}));
    buildTable(s, 1, 1, {{1, 1, 5}});
    EXPECT_EQ(nestednessTexts(*nestednessSums(s.table)), (V{"", "   0.0"}));
}

TEST(Nestedness, GroupAndDeletedRowsDoNotCount) {
    AppState s;
    headFixture(s);
    EXPECT_EQ(*nestednessSums(s.table), nestednessSumsPairwise(s.table));
    // Relevé 1 counts Carex twice (two rows); relevé 4 is empty and gains nothing.
    EXPECT_EQ(nestednessTexts(*nestednessSums(s.table))[4], "   0.0");
}

TEST(Nestedness, SameSumsAsThePairLoopOnARandomTable) {
    AppState s;
    std::vector<Occurrence> cells;
    // A fixed start value gives the same table on each run. About a quarter of the cells are
    // filled, with covers from 1 to 90.
    std::uint32_t x = 7;
    for (std::int32_t r = 1; r <= 60; ++r)
        for (std::int32_t sp = 1; sp <= 40; ++sp) {
            x = x * 1103515245u + 12345u;
            if ((x >> 16) % 4 == 0) cells.push_back({sp, r, 1 + static_cast<int>((x >> 8) % 90)});
        }
    buildTable(s, 40, 60, cells);
    // Species 36 to 40 keep their cells but are no longer shown, so both methods must treat them
    // alike.
    s.table.shownSpeciesCount = 35;
    EXPECT_EQ(*nestednessSums(s.table), nestednessSumsPairwise(s.table));
}

TEST(Nestedness, LargeSumsStayWholeAndCancelGivesNothing) {
    // A number too wide for the six places widens the text and loses no digits.
    EXPECT_EQ(nestednessTexts({0, 12345.64, 9999.94}), (V{"", "12345.6", "9999.9"}));
    AppState s;
    buildTable(s, 1, 2, {{1, 1, 5}, {1, 2, 5}});
    // A progress callback that returns false ends the work with no result at all, not with partial
    // sums.
    EXPECT_FALSE(nestednessSums(s.table, [](std::int64_t, std::int64_t) { return false; }));
}

}  // namespace
}  // namespace kavro
