#include "core/selection/number_lists.h"

#include <gtest/gtest.h>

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
    const SourceNumberColumns columns(t);
    EXPECT_EQ(columns.columnOf(500), 1);
    EXPECT_EQ(columns.columnOf(317), 2);
    EXPECT_EQ(columns.columnOf(9), 4);
    EXPECT_EQ(columns.columnOf(12), 0);
    EXPECT_EQ(columns.columnOf(316.5), 0);
    EXPECT_EQ(columns.columnOf(1e12), 0);
}

}  // namespace
}  // namespace kavro
