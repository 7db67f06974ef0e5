// The indicator codes, their numeric reading and the averaging rule that the
// relevé window, the short headers and the exports share.

#include "core/indicators/releve_averages.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/indicators/indicator_table.h"

namespace kavro {
namespace {

using test::indicatorTable;
using test::TestSpecies;

// The parameter is an array of five characters, so a literal must hold exactly four before its
// terminator; a shorter one such as "7" does not compile. Pad with blanks.
IndicatorText raw(const char (&s)[5]) { return {s[0], s[1], s[2], s[3]}; }

TEST(IndicatorCodes, NumericReading) {
    // A leading blank is skipped and the reading stops at the first character that is no part of a
    // number: "7x  " gives 7, while "x7  " gives 0. A zero result therefore also stands for blank
    // and letter codes.
    const struct {
        IndicatorText code;
        double value;
    } cases[] = {
        {raw("7   "), 7},   {raw(" 7  "), 7},   {raw("5.5 "), 5.5}, {raw("x   "), 0},   {raw("?   "), 0},
        {IndicatorText{}, 0}, {kBlankIndicator, 0}, {raw("12  "), 12}, {raw("7x  "), 7}, {raw("x7  "), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(indicatorNumber(c.code), c.value) << std::string(c.code.data(), 4);
}

TEST(IndicatorCodes, TypedCodesKeepTheTwoCharactersTheTableFileSaves) {
    // A typed code loses its outer blanks and is cut to two characters, so "123" becomes 12,
    // whereas indicatorFromText keeps four and turns "12345" into 1234.
    EXPECT_EQ(typedIndicator("7"), raw("7   "));
    EXPECT_EQ(typedIndicator(" 7 "), raw("7   "));
    EXPECT_EQ(typedIndicator("123"), raw("12  "));
    EXPECT_EQ(typedIndicator(""), kBlankIndicator);
    EXPECT_EQ(indicatorFromText("12345"), raw("1234"));
}

// Relevé 1 holds every species; relevé 2 only species 1.
struct Averages : testing::Test {
    // Each call replaces the member table, so a test can change that table afterwards and sum
    // again. Species ids follow the order of the list from 1, and the list must not be empty
    // because relevé 2 refers to species 1.
    IndicatorSums sums(const std::vector<TestSpecies>& species, std::int32_t releve = 1) {
        std::vector<Occurrence> occ;
        for (std::int32_t i = 1; i <= static_cast<std::int32_t>(species.size()); ++i) occ.push_back({i, 1, 5});
        occ.push_back({1, 2, 5});
        table = indicatorTable(species, 2, occ);
        return releveIndicatorSums(table, prepareIndicatorInputs(table), releve);
    }
    Table table;
};

TEST_F(Averages, BlankAndLetterCodesAddNothing) {
    const IndicatorSums s = sums({{"A", 6, "", {"7"}}, {"B", 6, "", {"5"}}, {"C", 6, "", {" "}}, {"D", 6, "", {"x"}}});
    // All four rows count as species, but only 7 and 5 enter the mean: (7 + 5) / 2 = 6. Indicator
    // 2 has no code in any row and so gives no mean instead of 0.
    EXPECT_EQ(s.countedRows, 4);
    EXPECT_EQ(s.count[1], 2);
    EXPECT_DOUBLE_EQ(*s.unweighted(1), 6.0);
    EXPECT_FALSE(s.unweighted(2).has_value());
}

TEST_F(Averages, WeightsOfZeroAndBelowKeepTheCountButNotTheWeightedMean) {
    const struct {
        const char* weightOfFour;
    } cases[] = {{"0"}, {"-3"}, {""}, {"abc"}};
    for (const auto& c : cases) {
        // Only A carries weight, so the weighted mean is 8 * 2 / 2 = 8. If -3 were taken as a
        // weight, the result would be (16 - 12) / (2 - 3) = -4.
        const IndicatorSums s = sums({{"A", 6, "2", {"8"}}, {"B", 6, c.weightOfFour, {"4"}}});
        EXPECT_EQ(s.count[1], 2) << c.weightOfFour;
        EXPECT_DOUBLE_EQ(*s.unweighted(1), 6.0) << c.weightOfFour;
        ASSERT_TRUE(s.weighted(1).has_value()) << c.weightOfFour;
        EXPECT_DOUBLE_EQ(*s.weighted(1), 8.0) << c.weightOfFour;
    }
}

TEST_F(Averages, WithoutSpeciesDataNoWeightedMeanExists) {
    const IndicatorSums s = sums({{"A", 6, "", {"8"}}, {"B", 6, "", {"4"}}});
    EXPECT_EQ(s.count[1], 2);
    // The weights add up to zero here, which must give an empty result and not a division by zero.
    EXPECT_FALSE(s.weighted(1).has_value());
}

TEST_F(Averages, GroupRowsAndDeletedSpeciesAreNotCounted) {
    // A code with decimals sends the plain sums the other way; the group row's weight adds nothing either.
    const struct {
        const char* codeOfC;
        double mean;
    } cases[] = {{"2", 5.0}, {"2.5", 5.25}};
    for (const auto& c : cases) {
        // The means are (8 + 2) / 2 = 5 and (8 + 2.5) / 2 = 5.25. With the group row's weight of
        // 3, the first weighted mean would become (8 + 28.5 + 2) / 5 = 7.7.
        const IndicatorSums s = sums({{"A", 6, "1", {"8"}}, {"### group", 6, "3", {"9.5"}}, {"C", 6, "1", {c.codeOfC}}});
        EXPECT_EQ(s.countedRows, 2) << c.codeOfC;
        EXPECT_EQ(s.count[1], 2) << c.codeOfC;
        EXPECT_DOUBLE_EQ(*s.unweighted(1), c.mean) << c.codeOfC;
        EXPECT_DOUBLE_EQ(*s.weighted(1), c.mean) << c.codeOfC;
    }
    // This call is needed for the table it builds; its sums are replaced below. The inputs are
    // prepared again after the shown count changes, and row 3 then lies past the shown rows,
    // leaving A alone.
    IndicatorSums s = sums({{"A", 6, "", {"8"}}, {"### group", 6, "", {"2"}}, {"C", 6, "", {"2"}}});
    table.shownSpeciesCount = 2;  // C formally deleted
    s = releveIndicatorSums(table, prepareIndicatorInputs(table), 1);
    EXPECT_EQ(s.countedRows, 1);
    EXPECT_DOUBLE_EQ(*s.unweighted(1), 8.0);
}

TEST_F(Averages, OneSpeciesInTwoLayersCountsTwice) {
    // Rows are counted, not names: (3 + 3 + 6) / 3 = 4, where taking Fagus once would give 4.5.
    const IndicatorSums s = sums({{"Fagus", 1, "", {"3"}}, {"Fagus", 7, "", {"3"}}, {"Carex", 6, "", {"6"}}});
    EXPECT_EQ(s.countedRows, 3);
    EXPECT_EQ(s.count[1], 3);
    EXPECT_DOUBLE_EQ(*s.unweighted(1), 4.0);
}

TEST_F(Averages, OnlyTheReleveAskedFor) {
    const IndicatorSums s = sums({{"A", 6, "", {"8"}}, {"B", 6, "", {"4"}}}, 2);
    EXPECT_EQ(s.countedRows, 1);
    EXPECT_DOUBLE_EQ(*s.unweighted(1), 8.0);
    // Ids outside the table's two relevés, here 0 and 99, give empty sums.
    EXPECT_EQ(releveIndicatorSums(table, prepareIndicatorInputs(table), 0).countedRows, 0);
    EXPECT_EQ(releveIndicatorSums(table, prepareIndicatorInputs(table), 99).countedRows, 0);
}

// A relevé of 1,100 species: more cells than the sums of whole values and
// the counts take at once before they are carried over.
TEST(LargeReleves, SumsAndCountsOfManyCellsWholeAndNot) {
    constexpr std::int32_t kMany = 1100;
    // 9999 is the largest whole number four characters can hold and sums to 10,998,900; 7.5 takes
    // the path for values with decimals and sums to 8,250. Both are exact in a double, so the sums
    // can be compared for equality.
    for (const char* light : {"9999", "7.5"}) {
        Table t(3, kMany + 10);
        std::vector<Occurrence> occ;
        for (std::int32_t i = 1; i <= kMany; ++i) occ.push_back({i, 1, 5});
        fillTable(t, kMany, 1, occ);
        for (std::size_t id = 1; id <= kMany; ++id) {
            t.speciesIndicatorValues[id][1] = indicatorFromText(light);
            // Only the odd ids get a 12, so indicator 6 has 550 values with the sum 6,600 and its
            // count must stay apart from the 1,100 of indicator 1.
            if (id % 2 == 1) t.speciesIndicatorValues[id][6] = indicatorFromText("12");
        }
        const IndicatorSums s = releveIndicatorSums(t, prepareIndicatorInputs(t), 1);
        const double value = indicatorNumber(indicatorFromText(light));
        EXPECT_EQ(s.count[1], kMany) << light;
        EXPECT_EQ(s.sum[1], value * kMany) << light;
        EXPECT_EQ(s.count[6], kMany / 2) << light;
        EXPECT_EQ(s.sum[6], 12.0 * (kMany / 2)) << light;
        EXPECT_EQ(s.count[3], 0) << light;
    }
}

// Whole values of 12: a 10-bit field holds the sum of 85 of them, not of 86.
TEST(LargeReleves, WholeValuesSumAsPlainNumbersPastAFieldsRoom) {
    // Ten bits reach 1023: 85 values make 1020 and 86 make 1032. 171 is twice 85 plus one, so a
    // second full group has to be carried over as well.
    for (const std::int32_t many : {85, 86, 171}) {
        Table t(3, many + 10);
        std::vector<Occurrence> occ;
        for (std::int32_t i = 1; i <= many; ++i) occ.push_back({i, 1, 5});
        fillTable(t, many, 1, occ);
        for (std::size_t id = 1; id <= static_cast<std::size_t>(many); ++id)
            t.speciesIndicatorValues[id][6] = indicatorFromText("12");
        const IndicatorSums s = releveIndicatorSums(t, prepareIndicatorInputs(t), 1);
        EXPECT_EQ(s.count[6], many) << many;
        EXPECT_EQ(s.sum[6], 12.0 * many) << many;
        EXPECT_DOUBLE_EQ(*s.unweighted(6), 12.0) << many;
    }
}

TEST(StoredMeans, ThousandthsRoundedAndZeroForNoMean) {
    EXPECT_EQ(storedMean(5.2496), 5250);
    EXPECT_EQ(storedMean(6.0), 6000);
    EXPECT_EQ(storedMean(std::nullopt), 0);
    // Halves go away from zero, as llround takes them, also a hair either side.
    for (int k = -2000; k <= 12000; k += 7) {
        const double half = (k + 0.5) / 1000.0;
        // The expected figure rounds the product v * 1000.0, which is itself rounded to a double.
        // A faster rounding in storedMean has to agree with that product, also where a value just
        // beside a half multiplies to the half itself.
        for (const double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 20.0), k / 1000.0})
            EXPECT_EQ(storedMean(v), std::llround(v * 1000.0)) << v;
    }
}

}  // namespace
}  // namespace kavro
