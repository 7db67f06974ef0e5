/*
 * Checks where separators fall between the relevé columns of a table, by equal group size, by
 * short header or by colour. The division functions look at the relevés of one colour and return
 * the column numbers after which to cut. The others compare neighbouring columns and return a
 * level for every column, indexed from 1, in which 0 means no separator. The tests build small
 * tables from headers and colours and compare the cuts.
 */
#include "core/editing/separators.h"

#include <gtest/gtest.h>

#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// Builds a table of one species with a column per header. Without colours the columns keep their
// default colour index.
Table releves(std::vector<std::string> headers, std::vector<int> colours = {}) {
    const auto n = static_cast<std::int32_t>(headers.size());
    Table t(40, 5);
    fillTable(t, 1, n, {});
    for (std::int32_t c = 1; c <= n; ++c) {
        t.shortHeaderValues[static_cast<std::size_t>(c)] = headers[static_cast<std::size_t>(c - 1)];
        if (!colours.empty()) t.releveColours[static_cast<std::size_t>(c)].index = colours[static_cast<std::size_t>(c - 1)];
    }
    return t;
}

// Turns levels into the list of columns that carry a separator; slot 0 belongs to no column and is
// skipped.
std::vector<std::int32_t> cutsOf(const std::vector<std::int16_t>& levels) {
    std::vector<std::int32_t> cuts;
    for (std::size_t c = 1; c < levels.size(); ++c)
        if (levels[c] != 0) cuts.push_back(static_cast<std::int32_t>(c));
    return cuts;
}

// Ranks are multiples of n / g rounded down: 10 into 4 steps by 2.5 and gives 2, 5 and 7. For 12
// into 9 the sixth rank is 7, though 6 * 12 / 9 is exactly 8, so computing in whole numbers would
// change this case. With more groups than relevés a cut follows each one, the last included.
TEST(EqualSizeDivision, SeparatorRanks) {
    struct Case {
        std::int32_t n;
        double g;
        std::vector<std::int32_t> ranks;
    };
    const Case cases[] = {
        {10, 3, {3, 6}},
        {10, 4, {2, 5, 7}},
        {10, 2.5, {4, 8}},
        {12, 9, {1, 2, 4, 5, 6, 7, 9, 10}},
        {10, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {10, 1, {}},
        {3, 5, {1, 2, 3}},
        {0, 2, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(equalSizeSeparatorRanks(c.n, c.g), c.ranks) << c.n << " " << c.g;
}

TEST(EqualSizeDivision, CountsOnlyTheColourAndNeverTheLastColumn) {
    // Colour 1 in columns 2, 4, .., 20 of 20: the tenth stands last.
    std::vector<int> colours(20, 0);
    for (int c = 2; c <= 20; c += 2) colours[static_cast<std::size_t>(c - 1)] = 1;
    const Table t = releves(std::vector<std::string>(20), colours);
    // Ranks count only relevés of the colour and are then turned into columns. Three groups of ten
    // cut at ranks 3 and 6, which stand in columns 6 and 12.
    EXPECT_EQ(divisionIntoEqualGroups(t, 1, 10), (std::vector<std::int32_t>{2, 4, 6, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(divisionIntoEqualGroups(t, 1, 3), (std::vector<std::int32_t>{6, 12}));
    EXPECT_EQ(divisionIntoEqualGroups(t, 0, 2), (std::vector<std::int32_t>{9}));
    // The number of groups may run from 1 to the 20 columns of the table; outside that range, or
    // for a colour no relevé has, there are no cuts.
    EXPECT_TRUE(divisionIntoEqualGroups(t, 1, 21).empty());
    EXPECT_TRUE(divisionIntoEqualGroups(t, 1, 0.5).empty());
    EXPECT_TRUE(divisionIntoEqualGroups(t, 5, 2).empty());
    EXPECT_EQ(relevesOfColour(t, 1), 10);
}

TEST(EqualSizeDivision, MoreGroupsThanRelevesOfTheColourCutAfterEachButTheLastColumn) {
    // Colour 1 in columns 2, 3 and 5, colour 0 in 1, 4 and 6 of six.
    const Table t = releves(std::vector<std::string>(6), {0, 1, 1, 0, 1, 0});
    struct Case {
        int colour;
        double g;
        std::vector<std::int32_t> cuts;
    };
    const Case cases[] = {
        {1, 4, {2, 3, 5}},
        {1, 6, {2, 3, 5}},  // as many groups as relevés in the table
        {1, 7, {}},
        {0, 4, {1, 4}},     // its last relevé stands in the last column
    };
    for (const Case& c : cases) EXPECT_EQ(divisionIntoEqualGroups(t, c.colour, c.g), c.cuts) << c.colour << " " << c.g;
}

// Relevés of other colours are passed over: in the first case columns 2, 5 and 6 read A, A, B, so
// the only cut is after 5. Headers are compared whole and by case, but equal numbers count as the
// same, so "5", "5.0" and " 5" stay together.
TEST(ShortHeaderDivision, CutsAfterTheLastReleveOfTheColourBeforeAChange) {
    struct Case {
        std::vector<std::string> headers;
        std::vector<int> colours;
        std::vector<std::int32_t> cuts;
    };
    const Case cases[] = {
        {{"B", "A", "C", "C", "A", "B"}, {0, 1, 0, 0, 1, 1}, {5}},
        {{"", "A", "x", "x", "B"}, {0, 1, 0, 0, 1}, {2}},
        {{"abcdef1", "abcdef2"}, {1, 1}, {1}},
        {{"5", "5.0", " 5", "a"}, {1, 1, 1, 1}, {3}},
        {{"a", "A"}, {1, 1}, {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(divisionByShortHeaders(releves(c.headers, c.colours), 1), c.cuts);
}

// Here the headers are compared as plain text: "5" and "5 " differ, while "12.34567" and
// "12.34599" share their first six characters, "12.345".
TEST(MakeSeparators, WithinShortHeadersComparesSixCharacters) {
    EXPECT_EQ(cutsOf(separatorsWithinShortHeaders(releves({"A", "A", "B", "B", "A"}), 2)),
              (std::vector<std::int32_t>{2, 4}));
    EXPECT_TRUE(cutsOf(separatorsWithinShortHeaders(releves({"12.34567", "12.34599"}), 2)).empty());
    EXPECT_EQ(cutsOf(separatorsWithinShortHeaders(releves({"5", "5 "}), 2)), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(cutsOf(separatorsWithinShortHeaders(releves({"abc", "Abc"}), 2)), (std::vector<std::int32_t>{1}));

    Table t = releves({"A", "A", "A"});
    // An old separator between equal headers is cleared, but the one after the last column, which
    // has no right neighbour to compare, is kept.
    t.releveSeparatorLevels[1] = 4;
    t.releveSeparatorLevels[3] = 5;
    const auto levels = separatorsWithinShortHeaders(t, 2);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[3], 5);
}

// The old level after column 1 goes because columns 1 and 2 share a colour. Unlike with short
// headers, the level after the last column is cleared too.
TEST(MakeSeparators, WithinColoursClearsTheLastOne) {
    Table t = releves({"", "", "", ""}, {0, 0, 1, 0});
    t.releveSeparatorLevels[1] = 3;
    t.releveSeparatorLevels[4] = 3;
    const auto levels = separatorsWithinColours(t, 2);
    EXPECT_EQ(levels, (std::vector<std::int16_t>{0, 0, 2, 2, 0}));
}

}  // namespace
}  // namespace kavro
