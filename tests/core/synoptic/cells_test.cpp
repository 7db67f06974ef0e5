#include <gtest/gtest.h>

#include "core/synoptic/cells.h"

#include <algorithm>

#include "core/util/numtext.h"

namespace kavro {
namespace {

TEST(SynopticCells, GroupPercentageLiftsAndRoundsHalfToEven) {
    struct Case { int n, N, percent; };
    const Case cases[] = {
        {1, 300, 1},   // 0.33 % is lifted
        {1, 150, 1},   // 0.67 % rounds to 1
        {1, 200, 1},   // exactly 0.5 %: present, so never 0
        {5, 200, 2},   // 2.5 % to even
        {7, 200, 4},   // 3.5 % to even
        {25, 200, 12}, // 12.5 % to even
        {0, 10, 0},
        {10, 10, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(groupPercentage(c.n, c.N), c.percent) << c.n << "/" << c.N;
    // Every count of groups up to 400 relevés and of a large one agrees with
    // the decimal rounding rule (halves to even).
    for (const int N : {1, 2, 3, 8, 40, 200, 333, 400, 999999})
        for (int n = 1; n <= N; n += N > 400 ? 997 : 1) {
            const int expected = std::max(1, static_cast<int>(roundHalfEven(n * 100.0 / N)));
            ASSERT_EQ(groupPercentage(n, N), expected) << n << "/" << N;
        }
}

TEST(SynopticCells, ConstancyClassIsTakenFromTheWholePercentage) {
    struct Case { int p; const char* text; };
    const Case cases[] = {{0, "."}, {1, "I"}, {20, "I"}, {21, "II"}, {40, "II"}, {41, "III"},
                          {60, "III"}, {61, "IV"}, {80, "IV"}, {81, "V"}, {100, "V"}};
    for (const Case& c : cases) EXPECT_EQ(constancyClass(c.p), c.text) << c.p;
    // 80.4 % and 80.6 % of a group of 1000 relevés.
    EXPECT_EQ(constancyClass(groupPercentage(804, 1000)), "IV");
    EXPECT_EQ(constancyClass(groupPercentage(806, 1000)), "V");
}

TEST(SynopticCells, HighlightLevels) {
    EXPECT_EQ(highlightLevel(19.96, 20, 40), 0);  // unrounded value compared
    EXPECT_EQ(highlightLevel(20, 20, 40), 1);
    EXPECT_EQ(highlightLevel(40, 20, 40), 3);
    EXPECT_EQ(highlightLevel(0, 0, 40), 1);
    EXPECT_EQ(highlightLevel(99, 100, 100), 0);
    EXPECT_EQ(highlightLevel(100, 100, 100), 3);
    // Higher limit below the lower: only the lower decides whether a level is reached.
    EXPECT_EQ(combinedLevel(15, 20, 10), 0);
    EXPECT_EQ(combinedLevel(25, 20, 10), 2);
    EXPECT_EQ(combinedLevel(30, 30.5, 50), 0);
    EXPECT_EQ(combinedLevel(31, 30.5, 50), 1);
}

TEST(SynopticCells, FidelityText) {
    EXPECT_EQ(fidelityText(0), "  ---");
    EXPECT_EQ(fidelityText(-3), "  ---");
    EXPECT_EQ(fidelityText(12.34), "12.3");
    EXPECT_EQ(fidelityText(19.96), "20.0");
    EXPECT_EQ(fidelityText(123456.7), "123457");  // too long for one decimal
}

TEST(SynopticCells, ZlatnikScore) {
    struct Case { double q, cover, score; };
    const Case cases[] = {
        {0, 0.5, 0.1}, {0, 0, 0}, {-1, 3, 0.1}, {1, 75, 21}, {1, 75.5, 27}, {4, 80, 157},
        {7, 80, 157},  {2, 1, 0}, {2, 1.5, 2}, {2.5, 60, 0}, {3, 30, 62},  {1, 2.5, 3},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(zlatnikScore(c.q, c.cover), c.score) << c.q << " " << c.cover;
}

CoverHistogram histogramOf(std::initializer_list<int> covers) {
    CoverHistogram h{};
    for (int c : covers) {
        ++h[static_cast<std::size_t>(c)];
        ++h[0];
    }
    return h;
}

TEST(SynopticCells, MedianAndModus) {
    struct Case { std::initializer_list<int> covers; int median; };
    const Case cases[] = {
        {{5, 8, 30}, 8},
        {{5, 8, 8, 30}, 8},   // both middle values in one class
        {{4, 8}, 6},
        {{5, 5, 8, 30}, 6},   // 6.5 shows the lower whole percentage
        {{7}, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(medianCover(histogramOf(c.covers)), c.median);
    EXPECT_EQ(modusCover(histogramOf({5, 5, 15, 15, 30})), 5);
    EXPECT_EQ(modusCover(histogramOf({30, 15, 15})), 15);
}

TEST(SynopticCells, PercentageSlots) {
    std::string table;
    for (int p = 0; p <= 100; ++p) {
        std::string n = std::to_string(p);
        table += std::string(6 - n.size(), ' ') + n;
    }
    EXPECT_EQ(percentageSlot(table, 0), "0");
    EXPECT_EQ(percentageSlot(table, 37), "37");
    EXPECT_EQ(percentageSlot(table, 100), "100");
    EXPECT_EQ(percentageSlot("     r     +", 1), "+");
    EXPECT_EQ(percentageSlot("short", 20), "");
    EXPECT_EQ(fieldText(field6("12.3")), "  12.3");
    EXPECT_EQ(fieldText(field6("1234567")), "123456");
}

}  // namespace
}  // namespace kavro
