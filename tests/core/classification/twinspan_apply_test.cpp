#include <gtest/gtest.h>

#include "core/classification/twinspan_apply.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

TwinspanEntry entry(std::int64_t name, const char* code) { return {name, code, 0}; }

TEST(TwinspanApply, ColumnKeys) {
    const std::string code = "101";
    const std::string longCode = "1011001110101";
    struct Case {
        std::int32_t column, prefixColumn;
        const std::string* code;
        const char* key;
    } cases[] = {
        {1, 1, nullptr, "9999999-------------"},
        {4, 1, nullptr, "9999996-------------"},
        {8, 5, &code, "9999995101---------"},
        {8, 5, &longCode, "9999995101100111010"},
    };
    for (const Case& c : cases) EXPECT_EQ(twinspanColumnKey(c.column, c.prefixColumn, c.code), c.key);
}

TEST(TwinspanApply, ClassifiedRelevesGatherAtTheFirstInCodeOrder) {
    // Ten columns; the classified relevés stand in 3, 7 and 9.
    std::vector<std::string> codes(11);
    codes[3] = "100";
    codes[7] = "111";
    codes[9] = "1101";
    const TwinspanColumnOrder ordered = twinspanColumnOrder(codes, 10, 3);
    EXPECT_EQ(ordered.order, (sorting::Order{0, 1, 2, 7, 9, 3, 4, 5, 6, 8, 10}));
    EXPECT_EQ(ordered.categories[3], "11----");
    EXPECT_EQ(ordered.categories[4], "101---");
    EXPECT_EQ(ordered.categories[5], "00----");
    EXPECT_EQ(ordered.categories[1], "------");
}

TEST(TwinspanApply, SeparatorsAtTheFirstLevelWhereCodesDiffer) {
    // Columns 1..4 of colour 2 with categories 11, 10, 01, 00; column 5 of another colour.
    const std::vector<std::int32_t> colourOf{-1, 2, 2, 2, 2, 0};
    const std::vector<std::string> categories{"", "11----", "10----", "01----", "00----", "------"};
    struct Case {
        bool divide;
        std::vector<std::int16_t> before, after;
    } cases[] = {
        {true, {0, 3, 0, 0, 0, 0}, {0, 2, 1, 2, 1, 0}},
        // Without dividing the block keeps its separators; its end gets level 1.
        {false, {0, 3, 0, 0, 0, 0}, {0, 3, 0, 0, 1, 0}},
    };
    for (Case& c : cases) {
        placeTwinspanSeparators(c.before, colourOf, categories, 5, 2, c.divide);
        EXPECT_EQ(c.before, c.after);
    }
    // Codes that differ only in their first character or past the seventh
    // have one category and divide nothing.
    const std::string codes[] = {"10", "00", "11011110", "11011111"};
    std::vector<std::string> same{""};
    for (const std::string& code : codes) same.push_back(twinspanColumnKey(1, 1, &code).substr(8, 6));
    same.push_back("------");
    EXPECT_EQ(same[1], same[2]);
    EXPECT_EQ(same[3], same[4]);
    std::vector<std::int16_t> levels(6, 0);
    placeTwinspanSeparators(levels, colourOf, same, 5, 2, true);
    EXPECT_EQ(levels, (std::vector<std::int16_t>{0, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(twinspanDivides(colourOf, same, 5, 2));
    EXPECT_FALSE(twinspanDivides(colourOf, std::vector<std::string>(6, "------"), 5, 2));
}

struct SmallTable {
    Table t;
    SmallTable() {
        t.recreateArrays();
        fillTable(t, 4, 3, std::vector<Occurrence>{{1, 1, 5}, {2, 2, 5}, {3, 3, 5}, {4, 1, 5}});
        // Columns 1..3 show relevés 1..3, whose source numbers are 500, 600 and 500.
        const std::int32_t sources[] = {0, 500, 600, 500};
        for (int c = 1; c <= 3; ++c) t.releveNumbers[c].sourceNumber = sources[c];
    }
};

TEST(TwinspanApply, SamplesFindTheirRelevesInAnyOrder) {
    SmallTable s;
    // Relevé IDs 3, 1 and 9 (no such relevé): out of column order, all found but the last.
    const std::vector<TwinspanEntry> byId{entry(3, "10"), entry(1, "11"), entry(9, "1")};
    const TwinspanColumnCodes codes = twinspanCodesByReleveId(s.t, byId);
    EXPECT_EQ(codes.codes, (std::vector<std::string>{"", "11", "", "10"}));
    EXPECT_EQ(codes.unmatched, 1);
    // By source number the first column of a number takes the code; a later entry stands.
    const std::vector<TwinspanEntry> bySource{entry(500, "10"), entry(600, "11"), entry(600, "0"), entry(7, "1")};
    const TwinspanColumnCodes sourceCodes = twinspanCodesBySourceNumber(s.t, bySource);
    EXPECT_EQ(sourceCodes.codes, (std::vector<std::string>{"", "10", "0", ""}));
    EXPECT_EQ(sourceCodes.unmatched, 1);
}

TEST(TwinspanApply, SpeciesByCodeWithUnnamedRowsLast) {
    SmallTable s;
    // Rows 1..4 hold species 1..4; species 2 is not named.
    const std::vector<TwinspanEntry> species{entry(1, "0"), entry(3, "011"), entry(4, "11"), entry(99, "1")};
    EXPECT_EQ(twinspanSpeciesOrder(s.t, species), (sorting::Order{0, 4, 3, 1, 2}));
}

}  // namespace
}  // namespace kavro
