// Codes filled from an Ellenberg table by number and by name, and the
// search of the browse list.

#include "core/indicators/ellenberg_fill.h"

#include <gtest/gtest.h>

#include "core/indicators/ellenberg_records.h"
#include "core/indicators/indicator_table.h"

namespace kavro {
namespace {

using test::ellenbergRecord;

EllenbergTable file(const std::vector<std::string>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r + "\r\n";
    auto read = readEllenbergTable(bytes);
    EXPECT_TRUE(read.ok());
    return std::move(*read.staged);
}

std::string codesOf(const IndicatorCodes& codes, std::int32_t id) {
    std::string s;
    for (int k = 1; k <= 6; ++k) s += indicatorBoxText(codes[static_cast<std::size_t>(id)][static_cast<std::size_t>(k)]) + "|";
    return s;
}

struct Fill : testing::Test {
    Fill() {
        table = test::indicatorTable({{"Abies alba", 6, "", {}}, {"(S) Abies alba", 6, "", {}}, {"abies alba", 6, "", {}}, {"Acer campestre   ", 6, "", {}}, {"Quercus", 6, "", {}}},
                                     2, {});
        table.speciesRecords[1].number = 12;
        table.speciesRecords[2].number = 12;  // the same species in another layer
        table.speciesRecords[3].number = 0;
        table.speciesRecords[4].number = 34;
        table.speciesRecords[5].number = 77;
        table.speciesIndicatorValues[5][1] = indicatorFromText("4");
        codes = table.speciesIndicatorValues;
    }
    const EllenbergTable ellenberg = file({
        ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 "),
        ellenbergRecord(-1, "Nameless", "1 1 1 1 1 1 "),
        ellenbergRecord(34, "Acer campestre", "5 7 4 5 7 6 "),
        ellenbergRecord(12, "Abies alba", "9 9 9 9 9 9 "),
    });
    Table table;
    IndicatorCodes codes;
};

TEST_F(Fill, ByNumberTheFirstRecordOfTheNumber) {
    EXPECT_EQ(fillIndicatorCodes(table, ellenberg, EllenbergMatch::ByNumber, codes), 4);
    EXPECT_EQ(codesOf(codes, 1), "3   |5   |4   |6   |x   |7   |");
    EXPECT_EQ(codesOf(codes, 2), codesOf(codes, 1));
    EXPECT_EQ(codesOf(codes, 3), "1   |1   |1   |1   |1   |1   |");  // number 0: the blank number field
    EXPECT_EQ(codesOf(codes, 4), "5   |7   |4   |5   |7   |6   |");
    EXPECT_EQ(codesOf(codes, 5), "4   ||||||");  // no record: kept
}

TEST_F(Fill, ByNameWithoutTheMarkPrefixAndWithLetterCase) {
    EXPECT_EQ(fillIndicatorCodes(table, ellenberg, EllenbergMatch::ByName, codes), 3);
    EXPECT_EQ(codesOf(codes, 1), "3   |5   |4   |6   |x   |7   |");
    EXPECT_EQ(codesOf(codes, 2), codesOf(codes, 1));
    EXPECT_EQ(codesOf(codes, 3), "||||||");  // abies alba is not Abies alba
    EXPECT_EQ(codesOf(codes, 4), "5   |7   |4   |5   |7   |6   |");
}

TEST_F(Fill, OnlyTheOneMarkPrefixComesOff) {
    table.speciesRecords[1].name = "(Abies) alba";
    table.speciesRecords[2].name = "(SS) Abies alba";
    fillIndicatorCodes(table, ellenberg, EllenbergMatch::ByName, codes);
    EXPECT_EQ(codesOf(codes, 1), "||||||");
    EXPECT_EQ(codesOf(codes, 2), "||||||");
}

// Long names alike but for two characters, in the reverse order of the
// file, and enough of them that each search is prepared ahead of its turn.
TEST(FillByName, LongNamesAlikeButForTwoCharacters) {
    const auto nameOf = [](int i) {
        std::string name = "Taraxacum sect. Ruderalia aggregate x";
        name[10] = static_cast<char>('A' + i % 26);
        name[25] = static_cast<char>('a' + i / 26);
        return name;
    };
    constexpr int kNames = 40;
    std::vector<std::string> records;
    for (int i = 0; i < kNames; ++i) records.push_back(ellenbergRecord(i + 1, nameOf(i), std::to_string(i % 9 + 1)));
    const EllenbergTable ellenberg = file(records);
    std::vector<test::TestSpecies> species;
    for (int i = kNames; i >= 0; --i) species.push_back({nameOf(i), 6, "", {}});  // the first has no record
    Table table = test::indicatorTable(species, 2, {});
    IndicatorCodes codes = table.speciesIndicatorValues;
    EXPECT_EQ(fillIndicatorCodes(table, ellenberg, EllenbergMatch::ByName, codes), kNames);
    EXPECT_EQ(codesOf(codes, 1), "||||||");
    for (int i = 0; i < kNames; ++i)
        EXPECT_EQ(codesOf(codes, kNames + 1 - i), std::to_string(i % 9 + 1) + "   |    |    |    |    |    |") << nameOf(i);
}

TEST(EllenbergFind, KeyRangeFromTheTypedText) {
    const EllenbergTable e = file({
        ellenbergRecord(1, "Abbreviata", ""),
        ellenbergRecord(2, "Abies alba", ""),
        ellenbergRecord(3, "Abizzzz", ""),
        ellenbergRecord(4, "Carex alba", ""),
    });
    const struct {
        const char* text;
        bool fromName;
        std::optional<std::size_t> found;
    } cases[] = {
        {"abies", false, 1},         {"  ABIES ALBA ", false, 1}, {"(S) abies", false, 1},
        {"abizzzz", false, std::nullopt}, {"abizzzz", true, 2},   {"carex", false, 3},
        {"zeta", false, std::nullopt},    {"", false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(findEllenbergName(e, c.text, c.fromName), c.found) << c.text;
    EXPECT_EQ(ellenbergListLine(e.records[1]), std::string(12, ' ') + "   Abies alba");
}

}  // namespace
}  // namespace kavro
