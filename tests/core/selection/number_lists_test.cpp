/*
 * Checks the readers for lists of relevé numbers and the lookup that turns source numbers into
 * table columns. The file reader returns numbers and colours in two vectors of equal length, one
 * entry per line, while the clipboard reader returns plain doubles. The lookup is built from a
 * table and the wanted numbers and answers with the lowest column carrying a number, or 0. It can
 * answer for one number or rewrite a whole list in place together with its tags. Tests compare its
 * different internal ways with each other and with a plain scan.
 */
#include "core/selection/number_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/model/table.h"

namespace kavro {
namespace {

TEST(NumberList, FileLinesSplitAtABlankOrATab) {
    // The ten lines end in CR LF, LF or CR alone, and the last has no end. Unreadable and empty
    // lines keep their place with number 0, so entries stay aligned with file lines. A colour of 8
    // or -1 is outside the range and becomes -1, which means no colour.
    const MarkList list = readMarkList("1234\r\n1234 3\r\n1234\t3\r\n  77   5  \n1234 8\r1234 -1\r\n12.6\r\n\r\nabc\r\n5 2.5");
    const std::pair<std::int32_t, std::int32_t> expected[] = {
        {1234, -1}, {1234, 3}, {1234, 3}, {77, 5}, {1234, -1}, {1234, -1}, {13, -1}, {0, -1}, {0, -1}, {5, 2}};
    ASSERT_EQ(list.numbers.size(), std::size(expected));
    ASSERT_EQ(list.colours.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(list.numbers[k], expected[k].first) << k;
        EXPECT_EQ(list.colours[k], expected[k].second) << k;
    }
}

TEST(NumberList, ALineReadsTheSameWithAnyEndAndAnywhereInTheFile) {
    // Lines in a long file take a shorter way than the last few: each case
    // with every line end, between other lines and as the last line.
    struct Case {
        const char* line;
        std::int32_t number;
        std::int32_t colour;
    };
    // Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14 and the colour 2.5 gives 2.
    // Numbers above 999999 or below 0 become 0, but leading zeros do no harm. Number and colour
    // are judged separately, so "-5 1" gives number 0 with colour 1.
    const Case cases[] = {
        {"1234", 1234, -1},     {"1234 3", 1234, 3},     {"1234\t7", 1234, 7},  {"1234 0", 1234, 0},
        {"1234 8", 1234, -1},   {"1234 12", 1234, -1},   {"1234 03", 1234, 3},   {"1234 -1", 1234, -1},
        {"1234 3 ", 1234, 3},   {" 1234 3", 1234, 3},    {"1234  3", 1234, 3},   {"999999", 999999, -1},
        {"1000000", 0, -1},     {"0000042 1", 42, 1},    {"12345678", 0, -1},    {"0", 0, -1},
        {"12.6", 13, -1},       {"12.5", 12, -1},        {"13.5 2", 14, 2},      {"5 2.5", 5, 2},
        {"", 0, -1},            {"   ", 0, -1},          {"abc", 0, -1},         {"-5 1", 0, 1},
        {"12a 3", 12, 3},        {"7 3x", 7, 3},
    };
    const std::string other = "100 1\r\n";
    for (const Case& c : cases) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            // The case is the fourth of seven lines. The neighbours are checked too, since a line
            // end read wrongly would add a line or spoil the one after it.
            const std::string text = other + other + other + c.line + end + other + other + other;
            const MarkList list = readMarkList(text);
            ASSERT_EQ(list.numbers.size(), 7u) << '"' << c.line << '"';
            for (std::size_t k : {0, 1, 2, 4, 5, 6}) {
                EXPECT_EQ(list.numbers[k], 100);
                EXPECT_EQ(list.colours[k], 1);
            }
            EXPECT_EQ(list.numbers[3], c.number) << '"' << c.line << '"';
            EXPECT_EQ(list.colours[3], c.colour) << '"' << c.line << '"';
        }
        // The last line, without its end (an empty one is no line).
        const MarkList last = readMarkList(other + c.line);
        // A text that stops right after a line end has no further line, so the empty case leaves
        // one entry instead of two.
        ASSERT_EQ(last.numbers.size(), *c.line ? 2u : 1u) << '"' << c.line << '"';
        if (*c.line) {
            EXPECT_EQ(last.numbers[1], c.number) << '"' << c.line << '"';
            EXPECT_EQ(last.colours[1], c.colour) << '"' << c.line << '"';
        }
    }
}

TEST(NumberList, TheClipboardFormReadsEveryLineAndSkipsEmptyOnes) {
    EXPECT_EQ(readNumberListClipboard("11\r\n12\r\n13\r\n"), (std::vector<double>{11, 12, 13}));
    EXPECT_EQ(readNumberListClipboard("11"), (std::vector<double>{11}));
    // Unlike the file reader, this one drops blank lines and keeps fractions, so 12.6 is not
    // rounded.
    EXPECT_EQ(readNumberListClipboard("\n  \n11\n\n12.6\n"), (std::vector<double>{11, 12.6}));
}

TEST(NumberList, ASourceNumberNamesItsFirstColumn) {
    Table t(10, 10);
    t.releveCount = 4;
    // Columns count from 1, so index 0 is a filler. 500 stands in columns 1 and 3, and the lookup
    // must give 1.
    const std::int32_t sources[] = {0, 500, 317, 500, 9};
    for (std::size_t c = 1; c <= 4; ++c) t.releveNumbers[c] = {static_cast<std::int32_t>(c), sources[c]};
    const std::vector<double> wanted = {500, 317, 9, 12, 316.5, 1e12, 500};
    const SourceNumberColumns columns(t, wanted);
    EXPECT_EQ(columns.columnOf(500), 1);
    EXPECT_EQ(columns.columnOf(317), 2);
    EXPECT_EQ(columns.columnOf(9), 4);
    EXPECT_EQ(columns.columnOf(12), 0);
    // A fraction or a number beyond 32 bits cannot equal a source number, so it must give 0 and
    // not the column of a truncated value.
    EXPECT_EQ(columns.columnOf(316.5), 0);
    EXPECT_EQ(columns.columnOf(1e12), 0);
    // Only wanted numbers are looked up.
    EXPECT_EQ(columns.columnOf(0), 0);
}

// The lowest 32-bit number is a relevé number like any other, looked up
// alone (through the bits) or beside a number far off (through the hashes).
TEST(NumberList, BothEndsOfThe32BitRangeFindTheirColumns) {
    Table t(10, 10);
    t.releveCount = 3;
    // The lowest value is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    const std::int32_t sources[] = {0, 2147483647, -2147483647 - 1, 5};
    for (std::size_t c = 1; c <= 3; ++c) t.releveNumbers[c] = {static_cast<std::int32_t>(c), sources[c]};
    const std::vector<double> alone = {-2147483648.0};
    const SourceNumberColumns dense(t, alone);
    EXPECT_EQ(dense.columnOf(-2147483648.0), 2);
    EXPECT_EQ(dense.columnOf(5), 0);
    // The last two values lie one step outside the 32-bit range at either end. They must find
    // nothing and must not wrap round to the opposite end.
    const std::vector<double> apart = {-2147483648.0, 2147483647.0, 2147483648.0, -2147483649.0};
    const SourceNumberColumns hashed(t, apart);
    EXPECT_EQ(hashed.columnOf(-2147483648.0), 2);
    EXPECT_EQ(hashed.columnOf(2147483647.0), 1);
    EXPECT_EQ(hashed.columnOf(2147483648.0), 0);
    EXPECT_EQ(hashed.columnOf(5), 0);
    std::vector<std::int32_t> numbers = {5, -2147483647 - 1, 2147483647};
    std::vector<std::int8_t> tags = {1, 2, 3};
    // The list is rewritten in place: 5 is in column 3 but was not wanted, so it drops out, and
    // the other two move up as columns 2 and 1 with their tags. Only the returned count of entries
    // is valid.
    ASSERT_EQ(hashed.keepColumnsOf(numbers, tags), 2u);
    EXPECT_EQ(numbers[0], 2);
    EXPECT_EQ(tags[0], 2);
    EXPECT_EQ(numbers[1], 1);
    // Not wanted, it finds nothing.
    const std::vector<double> others = {5, 2147483647.0};
    EXPECT_EQ(SourceNumberColumns(t, others).columnOf(-2147483648.0), 0);
}

TEST(NumberList, ManyWantedNumbersFindTheColumnsAScanFinds) {
    // Repeated, negative and unwanted source numbers, more wanted numbers than
    // columns; close together and spread over the whole number range.
    for (const std::int32_t scale : {1, 1000003}) {
        constexpr std::int32_t kColumns = 3000;
        Table t(kColumns + 1, 10);
        t.releveCount = kColumns;
        std::uint32_t seed = 12345;
        // Gives a number from both bounds inclusive, the same sequence in each run because the
        // seed is fixed. Unsigned arithmetic makes the overflow well defined, and the shift drops
        // the low bits, which repeat after short periods. The largest product, 2100 * 1000003 =
        // 2100006300, still fits 32 bits.
        const auto next = [&](std::int32_t from, std::int32_t to) {
            seed = seed * 1103515245u + 12345u;
            return from + static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(to - from + 1));
        };
        // 3000 columns draw from 2051 different values, so repeated source numbers are certain.
        for (std::int32_t c = 1; c <= kColumns; ++c)
            t.releveNumbers[static_cast<std::size_t>(c)] = {c, scale * next(-50, 2000)};
        std::vector<double> wanted;
        for (int k = 0; k < 4000; ++k) wanted.push_back(scale * next(-60, 2100));
        wanted.push_back(0.5);
        const SourceNumberColumns columns(t, wanted);
        // The whole list at once finds the same, drops what has none and keeps the tags in step.
        std::vector<std::int32_t> numbers = {0};
        std::vector<std::int8_t> tags = {0};
        for (const double w : wanted) {
            // The list holds integers, so 0.5 is left out of it and is checked only through the
            // single lookup.
            if (w != static_cast<std::int32_t>(w)) continue;
            numbers.push_back(static_cast<std::int32_t>(w));
            // The tag follows from the position, so a tag that slips to another entry shows up in
            // the comparison.
            tags.push_back(static_cast<std::int8_t>(numbers.size() % 100));
        }
        std::vector<std::pair<std::int32_t, std::int8_t>> expected;
        // A 0 in the list is dropped even if a column has source number 0, while the single lookup
        // would find that column. The expected pairs must be built before the call below, which
        // overwrites both vectors.
        for (std::size_t k = 0; k < numbers.size(); ++k)
            if (const std::int32_t c = numbers[k] == 0 ? 0 : columns.columnOf(numbers[k]); c != 0)
                expected.emplace_back(c, tags[k]);
        const std::size_t kept = columns.keepColumnsOf(numbers, tags);
        ASSERT_EQ(kept, expected.size());
        for (std::size_t k = 0; k < kept; ++k) ASSERT_EQ(std::make_pair(numbers[k], tags[k]), expected[k]) << k;
        for (const double w : wanted) {
            std::int32_t first = 0;
            // Running from the last column to the first leaves the lowest match in the variable,
            // or 0 if there is none.
            for (std::int32_t c = kColumns; c >= 1; --c)
                if (t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber == w) first = c;
            ASSERT_EQ(columns.columnOf(w), first) << w << " at scale " << scale;
        }
        // The wanted numbers given as bits (those from 0 on) find the same.
        if (scale == 1) {
            // 40 words hold the numbers 0 to 2559, enough for the highest wanted one: 2100 is bit
            // 52 of word 32.
            std::vector<std::uint64_t> bits(40, 0);
            for (const double w : wanted)
                if (w >= 0 && w == static_cast<std::int32_t>(w))
                    bits[static_cast<std::size_t>(w) / 64] |= std::uint64_t{1} << (static_cast<std::size_t>(w) % 64);
            const SourceNumberColumns byBits(t, std::move(bits));
            // The range starts below 0 and ends beyond the last bit, so numbers outside the bits
            // are asked for as well and must give 0.
            for (std::int32_t n = -70; n <= 2600; ++n)
                ASSERT_EQ(byBits.columnOf(n), n >= 0 && std::find(wanted.begin(), wanted.end(), n) != wanted.end()
                                                  ? columns.columnOf(n)
                                                  : 0)
                    << n;
        }
        // A column's number that was not wanted finds nothing.
        std::int32_t unwanted = 0;
        for (std::int32_t c = 1; c <= kColumns && unwanted == 0; ++c) {
            const double n = t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber;
            // 0 is passed over because it marks "none found yet" in this search.
            if (n != 0 && std::find(wanted.begin(), wanted.end(), n) == wanted.end()) unwanted = static_cast<std::int32_t>(n);
        }
        ASSERT_NE(unwanted, 0);
        EXPECT_EQ(columns.columnOf(unwanted), 0);
    }
}

}  // namespace
}  // namespace kavro
