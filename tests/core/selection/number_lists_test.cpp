#include "core/selection/number_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/table.h"

namespace kavro {
namespace {

TEST(NumberList, FileLinesSplitAtABlankOrATab) {
    const auto entries = readNumberListFile("1234\r\n1234 3\r\n1234\t3\r\n  77   5  \n1234 8\r1234 -1\r\n12.6\r\n\r\nabc\r\n5 2.5");
    ASSERT_EQ(entries.size(), 10u);
    const std::optional<std::int32_t> none;
    const std::pair<double, std::optional<std::int32_t>> expected[] = {
        {1234, none}, {1234, 3}, {1234, 3}, {77, 5}, {1234, none}, {1234, none}, {12.6, none}, {0, none}, {0, none},
        {5, 2}};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].number, expected[k].first) << k;
        EXPECT_EQ(entries[k].colour, expected[k].second) << k;
    }
}

TEST(NumberList, TheClipboardFormReadsEveryLineAndSkipsEmptyOnes) {
    EXPECT_EQ(readNumberListClipboard("11\r\n12\r\n13\r\n"), (std::vector<double>{11, 12, 13}));
    EXPECT_EQ(readNumberListClipboard("11"), (std::vector<double>{11}));
    EXPECT_EQ(readNumberListClipboard("\n  \n11\n\n12.6\n"), (std::vector<double>{11, 12.6}));
}

TEST(NumberList, ASourceNumberNamesItsFirstColumn) {
    Table t(10, 10);
    t.releveCount = 4;
    const std::int32_t sources[] = {0, 500, 317, 500, 9};
    for (std::size_t c = 1; c <= 4; ++c) t.releveNumbers[c] = {static_cast<std::int32_t>(c), sources[c]};
    const std::vector<double> wanted = {500, 317, 9, 12, 316.5, 1e12, 500};
    const SourceNumberColumns columns(t, wanted);
    EXPECT_EQ(columns.columnOf(500), 1);
    EXPECT_EQ(columns.columnOf(317), 2);
    EXPECT_EQ(columns.columnOf(9), 4);
    EXPECT_EQ(columns.columnOf(12), 0);
    EXPECT_EQ(columns.columnOf(316.5), 0);
    EXPECT_EQ(columns.columnOf(1e12), 0);
    // Only wanted numbers are looked up.
    EXPECT_EQ(columns.columnOf(0), 0);
}

TEST(NumberList, ManyWantedNumbersFindTheColumnsAScanFinds) {
    // Repeated, negative and unwanted source numbers, more wanted numbers than
    // columns; close together and spread over the whole number range.
    for (const std::int32_t scale : {1, 1000003}) {
        constexpr std::int32_t kColumns = 3000;
        Table t(kColumns + 1, 10);
        t.releveCount = kColumns;
        std::uint32_t seed = 12345;
        const auto next = [&](std::int32_t from, std::int32_t to) {
            seed = seed * 1103515245u + 12345u;
            return from + static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(to - from + 1));
        };
        for (std::int32_t c = 1; c <= kColumns; ++c)
            t.releveNumbers[static_cast<std::size_t>(c)] = {c, scale * next(-50, 2000)};
        std::vector<double> wanted;
        for (int k = 0; k < 4000; ++k) wanted.push_back(scale * next(-60, 2100));
        wanted.push_back(0.5);
        const SourceNumberColumns columns(t, wanted);
        for (const double w : wanted) {
            std::int32_t first = 0;
            for (std::int32_t c = kColumns; c >= 1; --c)
                if (t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber == w) first = c;
            ASSERT_EQ(columns.columnOf(w), first) << w << " at scale " << scale;
        }
        // A column's number that was not wanted finds nothing.
        std::int32_t unwanted = 0;
        for (std::int32_t c = 1; c <= kColumns && unwanted == 0; ++c) {
            const double n = t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber;
            if (n != 0 && std::find(wanted.begin(), wanted.end(), n) == wanted.end()) unwanted = static_cast<std::int32_t>(n);
        }
        ASSERT_NE(unwanted, 0);
        EXPECT_EQ(columns.columnOf(unwanted), 0);
    }
}

}  // namespace
}  // namespace kavro
