/*
 * Checks the statistics, transformed numbers, separator levels, indicator texts and layer colours
 * computed for the species rows of a table. A test fills a table through fillTable, writes header
 * or species texts into it and then asks for the result. The order statistics are first pinned to
 * worked values, because two larger tests then compare headerStatisticTexts with them, list by
 * list. Species and relevés count from 1, so slot 0 of the result vectors is a filler.
 */
#include "core/editing/species_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "core/editing/layer_colours.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

// Type 2 averages two neighbours when n times the fraction is whole and otherwise takes the next
// value up. Of the eight values, 8 * 0.25 = 2 gives (20 + 30) / 2 = 25; of the six, 1.5 goes up to
// the second value, 20.
TEST(OrderStatistics, AgreeWithRQuantileType2) {
    // median(x), quantile(x, 0.25, type = 2), quantile(x, 0.75, type = 2)
    // and sqrt(mean((x - mean(x))^2)) as R gives them.
    struct Case {
        std::vector<double> x;
        double median, lower, upper;
    };
    const Case cases[] = {
        {{10, 20, 30, 40, 50, 60}, 35, 20, 50},
        {{10, 20, 30, 40, 50, 60, 70, 80}, 45, 25, 65},
        {{3, 17, 5, 5, 42, 11, 8, 23, 1}, 8, 5, 17},
        {{2.5, 7, 7, 1, 9, 4, 12}, 7, 2.5, 9},
        {{6, 2, 9, 4, 1}, 4, 2, 6},
        {{13, 2, 8, 21, 5, 34, 1, 1, 3, 55, 89, 144}, 10.5, 2.5, 44.5},
        {{40}, 40, 40, 40},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.x;
        EXPECT_EQ(medianOf(v), c.median) << c.x.size();
        EXPECT_EQ(lowerQuartileOf(v), c.lower) << c.x.size();
        EXPECT_EQ(upperQuartileOf(v), c.upper) << c.x.size();
    }
}

// The divisor is the number of values kept, and m consecutive integers have the variance (m * m -
// 1) / 12: 80 / 12 = 60 / 9 for nine, 15 / 12 = 1.25 for four. In the four larger cases the last
// kept position is nine tenths of n rounded down: 9, 4, 13 and 22.
TEST(OrderStatistics, CentralBandLeavesOutTheTenthsAtBothEnds) {
    const auto band = [](int n) {
        std::vector<double> v;
        for (int i = 1; i <= n; ++i) v.push_back(i);
        return centralBandDeviation(v);
    };
    // 1..10: positions 1..9 of the list from the largest, 10 down to 2.
    EXPECT_DOUBLE_EQ(band(10), std::sqrt(60.0 / 9.0));
    // 1..5: positions 1..4, the values 5 down to 2.
    EXPECT_DOUBLE_EQ(band(5), std::sqrt(1.25));
    // 1..15: positions 2..13 (1.5 rounds to 2), the values 14 down to 3.
    EXPECT_DOUBLE_EQ(band(15), std::sqrt(143.0 / 12.0));
    // 1..25: positions 2..22 (2.5 rounds to 2), 24 down to 4: 21 values.
    EXPECT_DOUBLE_EQ(band(25), std::sqrt(440.0 / 12.0));
    EXPECT_EQ(band(1), 0);
}

// Table takes the relevés first and fillTable the species first, so the two calls are easy to mix
// up. The sizes cover the callers, which go up to 24 relevés and 10 species.
Table table(std::int32_t species, std::int32_t releves, std::vector<Occurrence> cells) {
    Table t(50, 20);
    fillTable(t, species, releves, cells);
    return t;
}

// Every short-header statistic of each species against the order statistics
// of its own list of values (the headers read as numbers).
void expectStatisticsOfEachList(const Table& t, const std::vector<Occurrence>& cells, std::int32_t species) {
    const HeaderStatistic kinds[] = {HeaderStatistic::Minimum,        HeaderStatistic::Maximum,
                                     HeaderStatistic::Average,        HeaderStatistic::Median,
                                     HeaderStatistic::LowerQuartile,  HeaderStatistic::UpperQuartile,
                                     HeaderStatistic::QuartileRange,  HeaderStatistic::StandardDeviation,
                                     HeaderStatistic::CentralBandDeviation};
    for (const HeaderStatistic kind : kinds) {
        const auto texts = headerStatisticTexts(t, kind);
        ASSERT_TRUE(texts);
        for (std::int32_t s = 1; s <= species; ++s) {
            std::vector<double> v;
            for (const Occurrence& o : cells)
                if (o.species == s) v.push_back(readLeadingNumber(t.shortHeaderValues[static_cast<std::size_t>(o.releve)]));
            const std::string& text = (*texts)[static_cast<std::size_t>(s)];
            const auto what = "kind " + std::to_string(static_cast<int>(kind)) + ", " + std::to_string(v.size()) + " values";
            // A species in no relevé gets an empty text, not 0; the order statistics below would
            // have no value to pick.
            if (v.empty()) {
                EXPECT_EQ(text, "") << what;
                continue;
            }
            double mean = 0;
            for (double x : v) mean += x / static_cast<double>(v.size());
            // The sum is later divided by n, not n - 1, so a single value gives 0.
            double squares = 0;
            for (double x : v) squares += (x - mean) * (x - mean);
            double expected = 0;
            switch (kind) {
                case HeaderStatistic::Minimum: expected = *std::min_element(v.begin(), v.end()); break;
                case HeaderStatistic::Maximum: expected = *std::max_element(v.begin(), v.end()); break;
                case HeaderStatistic::Average: expected = mean; break;
                case HeaderStatistic::Median: expected = medianOf(v); break;
                case HeaderStatistic::LowerQuartile: expected = lowerQuartileOf(v); break;
                case HeaderStatistic::UpperQuartile: expected = upperQuartileOf(v); break;
                case HeaderStatistic::QuartileRange: expected = upperQuartileOf(v) - lowerQuartileOf(v); break;
                case HeaderStatistic::StandardDeviation: expected = std::sqrt(squares / static_cast<double>(v.size())); break;
                case HeaderStatistic::CentralBandDeviation: expected = centralBandDeviation(v); break;
            }
            // Texts of three decimals, or fifteen digits that may differ in the last.
            EXPECT_NEAR(readLeadingNumber(text), expected, 5e-4 + 1e-12 * std::abs(expected)) << what << ": " << text;
        }
    }
}

// Species of 0 to 24 relevés whose headers hold negative, fractional,
// equal, exponent and non-number texts.
TEST(SpeciesDataTexts, HeaderStatisticsAgreeWithTheOrderStatisticsOfEachList) {
    const char* headers[] = {"12",  "-3.5", "7",     "0.125", "12",   "1E3", "-12",   "abc", "7",    "99999",
                             "-0.25", "3",  "2.5",   "12",    "-3.5", "40",  "0",     "5 m", "-7",   "8.75",
                             "1e-2", "64",  "-100",  "12"};
    constexpr std::int32_t kReleves = 24;
    constexpr std::int32_t kSpecies = 9;
    // For s = 1 the condition below is never met, which gives the empty list; s = 2 meets it at j
    // = 11 and 22, s = 3 at 4, 11, 15 and 22, and s = 9 is put into all 24.
    std::vector<Occurrence> cells;
    // Species s in every relevé j with (j * s) % 11 < s - 1: from none to all.
    for (std::int32_t s = 1; s <= kSpecies; ++s)
        for (std::int32_t j = 1; j <= kReleves; ++j)
            if (s == kSpecies || (j * s) % 11 < s - 1) cells.push_back({s, j, 10});
    Table t = table(kSpecies, kReleves, cells);
    for (std::int32_t j = 1; j <= kReleves; ++j) t.shortHeaderValues[static_cast<std::size_t>(j)] = headers[j - 1];
    expectStatisticsOfEachList(t, cells, kSpecies);
}

// Thousands of relevés, so that their values fall into several blocks of
// the walk, with many equal values, and species from a handful of relevés
// to nearly all of them.
TEST(SpeciesDataTexts, HeaderStatisticsAgreeAcrossThousandsOfReleves) {
    constexpr std::int32_t kReleves = 6000;
    constexpr std::int32_t kSpecies = 7;
    // The fixed seed gives the same sequence on every run. Species s falls into about 2 * s^3 + 1
    // of 1000 relevés: 3 for s = 1, or some 18 of the 6000, and 687 for s = 7.
    std::mt19937 random(3);
    std::vector<Occurrence> cells;
    for (std::int32_t j = 1; j <= kReleves; ++j)
        for (std::int32_t s = 1; s <= kSpecies; ++s)
            if (static_cast<std::int32_t>(random() % 1000) < (s * s * s) * 2 + 1) cells.push_back({s, j, 10});
    Table t(kReleves, kSpecies);
    fillTable(t, kSpecies, kReleves, cells);
    // Every fifth relevé gets a negative half such as -17.5. The cast to int has to come before
    // the minus, which would wrap round on the unsigned random number; a remainder of 0 gives 0.5.
    // At most 1200 different texts for 6000 relevés make equal values certain.
    for (std::int32_t j = 1; j <= kReleves; ++j)
        t.shortHeaderValues[static_cast<std::size_t>(j)] =
            j % 5 == 0 ? std::to_string(-static_cast<int>(random() % 300)) + ".5" : std::to_string(random() % 900);
    expectStatisticsOfEachList(t, cells, kSpecies);
}

// The squares of these values are near 1e18, where neighbouring doubles lie 128 apart, so
// subtracting the squared mean from the mean square would lose a variance of 0.03125.
TEST(SpeciesDataTexts, DeviationsKeepTheirDigitsBesideALargeMean) {
    Table t = table(1, 4, {{1, 1, 10}, {1, 2, 10}, {1, 3, 10}, {1, 4, 10}});
    const char* headers[] = {"1000000000.5", "1000000000.25", "1000000000.75", "1000000000.5"};
    for (std::size_t j = 1; j <= 4; ++j) t.shortHeaderValues[j] = headers[j - 1];
    // All four values: deviation sqrt(0.03125); the band keeps the three largest, 0.75, 0.5, 0.5.
    EXPECT_EQ((*headerStatisticTexts(t, HeaderStatistic::StandardDeviation))[1], "0.177");
    // The tolerance needs more than three decimals in this text: 0.118 would miss 0.117851.
    EXPECT_NEAR(readLeadingNumber((*headerStatisticTexts(t, HeaderStatistic::CentralBandDeviation))[1]),
                std::sqrt(0.125 / 9.0), 1e-9);
}

TEST(SpeciesDataTexts, TransformationsReadTheLeadingNumber) {
    struct Case {
        const char* text;
        Transformation kind;
        const char* result;
    };
    // Where no result exists the text is 0: for the reciprocal of 0, of an empty text or of one
    // without a number, and for the root of a negative number.
    const Case cases[] = {
        {"4", Transformation::Reciprocal, "0.25"},   {"-2", Transformation::Reciprocal, "-0.5"},
        {"0", Transformation::Reciprocal, "0"},      {"", Transformation::Reciprocal, "0"},
        {"abc", Transformation::Reciprocal, "0"},    {"-3", Transformation::Square, "9"},
        {"2.5", Transformation::Square, "6.25"},     {"12 m", Transformation::Square, "144"},
        {"9", Transformation::SquareRoot, "3"},      {"-4", Transformation::SquareRoot, "0"},
        {"1e20", Transformation::Square, "1E+40"},
    };
    for (const Case& c : cases) {
        Table t = table(1, 1, {});
        t.speciesDataTexts[1] = c.text;
        const auto texts = transformedTexts(t, c.kind);
        ASSERT_TRUE(texts) << c.text;
        EXPECT_EQ((*texts)[1], c.result) << c.text;
    }
}

// Where plain digits end and the exponent form begins, and the rounding to
// 15 significant digits that may carry into a new digit.
TEST(SpeciesDataTexts, NumberTextsKeepTheirFormAtTheEdges) {
    // Rounding comes before the form is chosen: 999999999999999.6 carries to 1E+15, while
    // 0.00000999999999999999999 becomes 0.00001 and stays plain. Exact halves go to the even
    // digit, so .25 ends in .2 and .75 in .8.
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.666666666666667"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00001234, "0.00001234"},
        {-0.00001234, "-0.00001234"},
        {0.0000012, "1.2E-06"},
        {0.00000999999999999999999, "0.00001"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.4, "999999999999999"},
        {999999999999999.6, "1E+15"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {28744.65572371642, "28744.6557237164"},
        {12345678901234.25, "12345678901234.2"},
        {12345678901234.75, "12345678901234.8"},
        {-12345678901234.25, "-12345678901234.2"},
        {9.9999999999999995, "10"},
        {99999999999999.99, "100000000000000"},
        {0.000099999999999999999, "0.0001"},
        // Below 1 with a 16th digit of exactly 5: halves to the even neighbour.
        {65535.0 / 65536.0, "0.999984741210938"},
        {65533.0 / 65536.0, "0.999954223632812"},
        {-65535.0 / 65536.0, "-0.999984741210938"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(plainNumberText(value), text) << value;
}

// Values of every magnitude and all their digits read as the general number
// text writes them (with the zero before the point).
TEST(SpeciesDataTexts, NumberTextsAgreeWithTheGeneralTextOfAnyValue) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // The exponents reach beyond both edges of the plain form, 1e-5 below and 1e15 above.
    std::uniform_int_distribution<int> exponent(-8, 17);
    for (int i = 0; i < 200000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0) value = -value;
        // Few digits as well as all of them.
        if (i % 4 == 1) value = std::round(value * 1000.0) / 1000.0;
        // generalNumber leaves out the zero before the point, so .5 and -.5 become 0.5 and -0.5
        // before the comparison.
        std::string expected = generalNumber(value);
        if (expected[0] == '.') expected.insert(expected.begin(), '0');
        if (expected.size() > 1 && expected[0] == '-' && expected[1] == '.') expected.insert(expected.begin() + 1, '0');
        // The loop stops at the first difference, and hexfloat prints the value without rounding,
        // so the case can be repeated exactly.
        ASSERT_EQ(plainNumberText(value), expected) << std::hexfloat << value;
    }
}

// The square of 1e200 passes the largest double, about 1.8e308, and that one row withdraws the
// whole result, row 1 with its valid 9 included. The root, 1e100, fits.
TEST(SpeciesDataTexts, ResultTooLargeGivesNothing) {
    Table t = table(2, 1, {});
    t.speciesDataTexts[1] = "3";
    t.speciesDataTexts[2] = "1e200";
    EXPECT_FALSE(transformedTexts(t, Transformation::Square));
    EXPECT_TRUE(transformedTexts(t, Transformation::SquareRoot));
}

// The level stands on the row before a change. With a width of 3, abcd and abce are equal, abc and
// Abc differ by case (row 2), and Abc and x differ (row 4).
TEST(SpeciesDataTexts, MakeSeparatorsComparesTheShownWidth) {
    Table t = table(5, 1, {});
    const char* texts[] = {"", "abcd", "abce", "Abc", "Abc", "x"};
    for (int r = 1; r <= 5; ++r) t.speciesDataTexts[static_cast<std::size_t>(r)] = texts[r];
    const auto levels = separatorsWhereTextChanges(t, 3);
    EXPECT_EQ(levels, (std::vector<std::int16_t>{0, 0, 1, 0, 1, 0}));
    // Rows past the shown count are neither compared nor given a level, so the vector shrinks to
    // two entries.
    t.shownSpeciesCount = 1;
    EXPECT_EQ(separatorsWhereTextChanges(t, 3), (std::vector<std::int16_t>{0, 0}));
}

TEST(SpeciesDataTexts, IndicatorValuesAlignByTheLengthOfTheirNumber) {
    // The number read, not the text, sets the blanks in front: three less its length. 07 reads as
    // 7 and gets two blanks, making four characters; 7.5 gets none; x and the blank code are
    // padded like a one-digit number.
    const char* codes[] = {"7   ", "12  ", "x   ", "    ", "7.5 ", "07  "};
    const char* expected[] = {"  7", " 12", "  x", "  ", "7.5", "  07"};
    Table t = table(6, 1, {});
    for (int r = 1; r <= 6; ++r) {
        IndicatorText code{};
        std::copy_n(codes[r - 1], 4, code.begin());
        t.speciesIndicatorValues[static_cast<std::size_t>(r)][3] = code;
    }
    const IndicatorTexts values = indicatorValueTexts(t, 3);
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(values.texts[static_cast<std::size_t>(r)], expected[r - 1]) << r;
    EXPECT_EQ(values.maxValue, 12);
    EXPECT_EQ(indicatorValueTexts(t, 4).maxValue, 0);
}

TEST(LayerColours, TickedLayersTakeTheirColoursOthersBlack) {
    Table t = table(10, 1, {});
    for (int r = 1; r <= 10; ++r) t.speciesLayers[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r - 1);
    LayerColourChoices choices;
    EXPECT_EQ(layerColourIndexes(t, choices), (std::vector<int>{0, 7, 4, 4, 4, 2, 2, 0, 3, 0, 5}));
    choices.ticked[6] = choices.ticked[9] = false;
    // Layer 6 has colour 0 by default, so unticking it alone would not show; with colour 1 the
    // expected 0 proves that the tick decides.
    choices.colours[6] = 1;
    EXPECT_EQ(layerColourIndexes(t, choices), (std::vector<int>{0, 7, 4, 4, 4, 2, 2, 0, 3, 0, 0}));
    choices.ticked.fill(false);
    EXPECT_EQ(layerColourIndexes(t, choices), std::vector<int>(11, 0));
    int colour = 4;
    // The result of one call feeds the next; after 7 the colours start again at 0.
    for (int expected : {5, 6, 7, 0, 1}) EXPECT_EQ(colour = nextLayerColour(colour), expected);
}

}  // namespace
}  // namespace kavro
