// The association ranking of the INI groups and the lines of the
// fidelity-to-group lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/cocktail/cocktail_ranking.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

TEST(CocktailRanking, RanksHighestFirstAndKeepsEveryRow) {
    // A fixed seed repeats the same values in each run.
    std::mt19937 random(5);
    for (int size : {1, 2, 3, 10, 257}) {
        std::vector<double> values(static_cast<std::size_t>(size) + 1, 0.0);
        // Only seven different values from -1 to 1 can occur, so the larger sizes are full of
        // ties. Slot 0 is a filler, because rows count from 1.
        for (int r = 1; r <= size; ++r) values[static_cast<std::size_t>(r)] = static_cast<double>(random() % 7) / 3.0 - 1.0;
        {
            const auto order = groups::associationRanking(values);
            ASSERT_EQ(order.size(), values.size());
            std::vector<std::int32_t> rows(order.begin() + 1, order.end());
            // Sorted, the ranking must give 1 to size once each, which shows that no row is lost
            // or doubled.
            std::sort(rows.begin(), rows.end());
            for (int r = 1; r <= size; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r - 1)], r);
            for (int p = 2; p <= size; ++p)
                EXPECT_GE(values[static_cast<std::size_t>(order[static_cast<std::size_t>(p - 1)])],
                          values[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])]);
        }
    }
}

TEST(CocktailRanking, EqualValuesAreNeverExchangedInTheAssociationRanking) {
    // All equal: nothing moves.
    const std::vector<double> flat = {0, 0.5, 0.5, 0.5, 0.5, 0.5};
    EXPECT_EQ(groups::associationRanking(flat), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // Equal in single precision, different in double: still ordered by the partition.
    const std::vector<double> close = {0, 0.3, 0.3 + 1e-12, 0.9};
    // Only the first place is checked; the order of the two nearly equal values behind it is left
    // open.
    EXPECT_EQ(groups::associationRanking(close)[1], 3);
}

TEST(CocktailRanking, ListLines) {
    // The first count is right-aligned to four characters and the second left-aligned to four, so
    // the colons line up. A longer count widens the text and is not cut.
    EXPECT_EQ(groups::fidelityCountsText(34, 12), "  34:12  ");
    EXPECT_EQ(groups::fidelityCountsText(12345, 3), "12345:3   ");
    EXPECT_EQ(groups::fidelityLayerText(6), " [6]");
    EXPECT_EQ(groups::fidelityLayerText(11), "[11]");
    // The last argument widens the field of the bracketed value from 8 to 9 characters, which
    // leaves room for a minus sign. The name takes exactly 28 characters, padded or cut.
    EXPECT_EQ(groups::fidelityListLine(0.456, "Festuca rubra", " [6]", "  34:12  ", false),
              "  (0.46)  Festuca rubra                [6]   34:12  ");
    EXPECT_EQ(groups::fidelityListLine(-0.4, "A name that is longer than twenty-eight", " [1]", "   5:0   ", true),
              "  (-0.40)  A name that is longer than t [1]    5:0   ");
    EXPECT_EQ(groups::fidelityListLine(123.456, "B", " [0]", "   1:1   ", false).substr(0, 10), "(123.46)  ");
}

// The value's figure is "0.00" as formatNumber writes it, for either sign,
// halves and values that round to 0 included.
TEST(CocktailRanking, ListLineFigureAsThePatternWritesIt) {
    std::vector<double> values = {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, -0.01, 2.125, -2.125, -0.015, 99.995, -99.995};
    // The added i / 3e6 moves the swept values off the plain three-decimal figures; the list above
    // holds the halves and signed zeros.
    for (int i = -12000; i <= 12000; i += 7) values.push_back(i / 1000.0 + i / 3e6);
    for (const double v : values) {
        const std::string figure = "(" + formatNumber(v, "0.00") + ")";
        // The "B" and 27 blanks fill the name field of 28, so any difference left comes from the
        // figure or its alignment.
        EXPECT_EQ(groups::fidelityListLine(v, "B", " [0]", "   1:1   ", true), rightAlign(figure, 9) + "  B" + std::string(27, ' ') + " [0]    1:1   ")
            << v;
    }
}

}  // namespace
}  // namespace kavro
