// The cluster table reader on the layouts that reach it (PC-ORD's export,
// the program's own writers) and on damaged files; the writer's layouts
// read back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classification/cluster_table.h"

namespace kavro {
namespace {

using V = std::vector<std::int32_t>;
using Names = std::vector<std::string>;

struct GoodCase {
    const char* name;
    std::string text;
    char separator;
    Names levels;
    V numbers;
    V values;
};

class ClusterTableReads : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ClusterTableReads, TakesCountsNamesNumbersAndValues) {
    const GoodCase& c = GetParam();
    const ReadResult<ClusterTable> r = readClusterTable(c.text, 30000);
    ASSERT_TRUE(r.ok()) << r.error->problem << r.error->where();
    EXPECT_EQ(r.staged->separator, c.separator);
    EXPECT_EQ(r.staged->levelNames, c.levels);
    EXPECT_EQ(r.staged->releveNumbers, c.numbers);
    EXPECT_EQ(r.staged->values, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ClusterTableReads,
    ::testing::Values(
        // PC-ORD's comma-separated export: its own names and type codes.
        GoodCase{"PcOrd", "3,samples\r\n2,groups\r\n,C,C\r\n,Grp4,Grp2\r\n101,1,1\r\n102,2,1\r\n103,3,2\r\n", ',',
                 {"Grp4", "Grp2"}, {101, 102, 103}, {1, 1, 2, 1, 3, 2}},
        // The weighted TWINSPAN writer: blanks around the number, "3." and a trailing separator.
        GoodCase{"Twiner", " 2 ,   \r\n 2 ,   \r\n\r\n,Groups_3,Groups_2\r\n 7 ,3.,2.,\r\n 9 ,1.,1.,\r\n", ',',
                 {"Groups_3", "Groups_2"}, {7, 9}, {3, 2, 1, 1}},
        // ";" after the count makes ";" the separator; names are still cut at "," too.
        GoodCase{"Semicolon", "2;x\n1;x\n\n;a,b\n5;3\n6;3.\n", ';', {"a"}, {5, 6}, {3, 3}},
        // Lines ended by a bare CR.
        GoodCase{"CarriageReturns", "2,x\r1,x\r\r,only\r4,1\r8,2\r", ',', {"only"}, {4, 8}, {1, 2}},
        // A first name field that is not empty is still no name.
        GoodCase{"FirstFieldNoName", "1,\n1,\nT\nRELEVE,L1\n3,4\n", ',', {"L1"}, {3}, {4}},
        // A windows-written syntax.csv counts one level more than it names: that last field is empty.
        GoodCase{"SyntaxOneMore", " 2,samples\r\n 3,groups\r\n,C,C\r\n,Group_3,Group_2\r\n 11 ,2.,1.,\r\n 12 ,1.,1.,\r\n",
                 ',', {"Group_3", "Group_2"}, {11, 12}, {2, 1, 0, 1, 1, 0}},
        // A level-name line that ends with a separator names one more, empty level.
        GoodCase{"TrailingName", "1,\n2,\n\n,a,\n1,5,6\n", ',', {"a", ""}, {1}, {5, 6}},
        // Lines after the N-th are not read.
        GoodCase{"ExtraLines", "1,\n1,\n\n,a\n1,5\nnot a line\n", ',', {"a"}, {1}, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::int64_t line;
    const char* says;
};

class ClusterTableRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(ClusterTableRefuses, SaysWhatAndWhere) {
    const BadCase& c = GetParam();
    const ReadResult<ClusterTable> r = readClusterTable(c.text, 10);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_NE(r.error->problem.find(c.says), std::string::npos) << r.error->problem;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, ClusterTableRefuses,
    ::testing::Values(BadCase{"Empty", "", 1, "empty"},
                      BadCase{"NoSeparatorInLine1", "3\n1,\n\n,a\n", 1, "number of relev"},
                      BadCase{"CountNotANumber", "three,\n1,\n\n,a\n", 1, "number of relev"},
                      BadCase{"AboveTheLimit", "11,\n1,\n\n,a\n", 1, "limit of 10"},
                      BadCase{"NoLevels", "1,\n0,\n\n,a\n1,1\n", 2, "no level"},
                      BadCase{"ShortHeader", "1,\n1,\n", 3, "level names"},
                      BadCase{"MoreLevelsThanNames", "1,\n3,\n\n,a\n1,1,1,1\n", 4, "names only 1"},
                      BadCase{"FewerDataLines", "2,\n1,\n\n,a\n1,1\n", 6, "holds 1 data lines"},
                      BadCase{"ShortDataLine", "1,\n2,\n\n,a,b\n1,1\n", 5, "has 2 fields where 3"},
                      BadCase{"ReleveNotWhole", "1,\n1,\n\n,a\n1.5,1\n", 5, "relev"},
                      BadCase{"DuplicateReleve", "2,\n1,\n\n,a\n4,1\n4,2\n", 6, "repeats relev\xE9 number 4 of line 5"},
                      // Relevé numbers far apart are looked up another way; a repeat is still found.
                      BadCase{"DuplicateFarApart", "3,\n1,\n\n,a\n5,1\n900000,2\n5,3\n", 7, "repeats relev\xE9 number 5 of line 5"},
                      BadCase{"ValueNotWhole", "1,\n1,\n\n,a\n1,2.5\n", 5, "field 2"},
                      BadCase{"NamedValueEmpty", "1,\n1,\n\n,a\n1, \n", 5, "field 2"},
                      BadCase{"NoRelevesAnnounced", "0,samples\n1,\n\n,a\n", 1, "announces no relev"},
                      BadCase{"NegativeRelevesAnnounced", "-3,samples\n1,\n\n,a\n", 1, "announces no relev"},
                      // Cluster numbers are positive, also in the unnamed last field and with decorations.
                      BadCase{"ClusterZero", "2,\n2,\n\n,a,b\n1,2,1\n2,0,1\n", 6, "cluster number 0 in field 2; cluster numbers are positive"},
                      BadCase{"ClusterNegative", "1,\n2,\n\n,a,b\n1,1,-4.\n", 5, "cluster number -4 in field 3"},
                      BadCase{"UnnamedLastZero", "1,\n2,\n\n,a\n1,1,0\n", 5, "cluster number 0 in field 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClusterTableText, EachLayoutReadsBackWithItsLevels) {
    ClusterTableRows rows;
    rows.clusterCounts = {3, 2};
    rows.sourceNumbers = {101, -5, 7};
    rows.memberships = {3, 2, 1, 1, 2, 1};
    for (const ClusterTableLayout layout : {ClusterTableLayout::Twiner, ClusterTableLayout::Mulva, ClusterTableLayout::Syntax}) {
        const std::string text = clusterTableText(layout, rows);
        const ReadResult<ClusterTable> r = readClusterTable(text, 100);
        ASSERT_TRUE(r.ok()) << text;
        EXPECT_EQ(r.staged->levelCount, 2);
        EXPECT_EQ(r.staged->releveNumbers, (V{101, -5, 7}));
        EXPECT_EQ(r.staged->values, rows.memberships);
        EXPECT_EQ(r.staged->levelNames.size(), 2u);
    }
    EXPECT_EQ(clusterTableText(ClusterTableLayout::Twiner, rows),
              " 3 ,   \r\n 2 ,   \r\n\r\n,Groups_3,Groups_2\r\n 101 ,3.,2.,\r\n-5 ,1.,1.,\r\n 7 ,2.,1.,\r\n");
    // MULVA pads its first two lines with N - 3 commas (none for 3 clusters);
    // syntax.csv counts exactly the levels it names. Only the marks differ.
    const std::string head = " 3,samples\r\n 2,groups\r\n,C,C\r\n,Group_3,Group_2\r\n";
    EXPECT_EQ(clusterTableText(ClusterTableLayout::Mulva, rows), head + " 101 ,3,2,\r\n-5 ,1,1,\r\n 7 ,2,1,\r\n");
    EXPECT_EQ(clusterTableText(ClusterTableLayout::Syntax, rows), head + " 101 ,3.,2.,\r\n-5 ,1.,1.,\r\n 7 ,2.,1.,\r\n");
}

}  // namespace
}  // namespace kavro
