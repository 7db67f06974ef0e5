// The relevé window's content: records, indices worked out by hand, the
// four list orders, header lines and the clipboard text.

#include <gtest/gtest.h>

#include <cmath>

#include "core/formats/header_structure.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/view/releve_window.h"

namespace kavro {
namespace {

// Codes without a symbol of their own show as "?", so a wrong cover code is visible in the result
// and does not pass as a blank.
std::array<std::string, 256> symbols() {
    std::array<std::string, 256> s{};
    for (int code = 0; code < 256; ++code) s[code] = "?";
    s[coverCode(1)] = "+";
    s[coverCode(5)] = "1";
    s[coverCode(10)] = "2";
    s[coverCode(50)] = "4";
    s[coverCode(95)] = "5";
    return s;
}

// Numbers the names so that each record counts as a species of its own. Repeated names would be
// counted once and change the species count.
std::vector<ReleveListRecord> recordsWithCovers(std::initializer_list<int> covers) {
    std::vector<ReleveListRecord> records;
    int n = 0;
    for (int c : covers) {
        ReleveListRecord r;
        r.name = "Species " + std::to_string(++n);
        r.coverCode = coverCode(c);
        records.push_back(r);
    }
    return records;
}

TEST(ReleveSummary, IndicesWorkedOutByHand) {
    struct Case {
        std::initializer_list<int> covers;
        const char* shannon;
        const char* evenness;  // "" when none is shown
    };
    // 95/5: -(.95 ln .95 + .05 ln .05) = 0.1985, / ln 2 = 0.2864.
    // 50/25/25: .5 ln 2 + .5 ln 4 = 1.0397, / ln 3 = 0.9464.
    const Case cases[] = {
        {{}, "0.00", ""},
        {{40}, "0.00", ""},
        {{10, 10}, "0.69", "1.00"},
        {{95, 5}, "0.20", "0.29"},
        {{50, 25, 25}, "1.04", "0.95"},
    };
    for (const Case& c : cases) {
        const ReleveSummary s = summariseReleve(recordsWithCovers(c.covers));
        EXPECT_EQ(releveIndexText(s.shannon), c.shannon) << c.covers.size();
        EXPECT_EQ(s.evenness ? releveIndexText(*s.evenness) : "", c.evenness) << c.covers.size();
    }
}

TEST(ReleveSummary, IndexTextRoundsHalvesToEven) {
    // 0.125 is exact in binary and so a true half, which goes to the even digit 2. The value 2.999
    // checks that rounding carries into the whole number.
    EXPECT_EQ(releveIndexText(0.125), "0.12");
    EXPECT_EQ(releveIndexText(0.135), "0.14");
    EXPECT_EQ(releveIndexText(1.0), "1.00");
    EXPECT_EQ(releveIndexText(2.999), "3.00");
}

// Species rows: 1 Abies alba [1], 2 Carex nigra [6], 3 Abies alba [6] (the
// same name in another layer), 4 "### group", 5 Poa annua (formally deleted).
struct ReleveTable : ::testing::Test {
    Table t;
    void SetUp() override {
        // Species, relevé and cover percentage. Relevé 1 meets all five rows, so every reason to
        // skip a row occurs in it, while relevé 2 has only Carex nigra.
        const Occurrence cells[] = {{1, 1, 50}, {2, 1, 5}, {3, 1, 10}, {4, 1, 10}, {5, 1, 1}, {2, 2, 1}};
        fillTable(t, 5, 2, cells, {"Abies alba", "Carex nigra", "Abies alba", "### group", "Poa annua"});
        // Row 5 lies beyond the shown count and thereby counts as deleted, although its name and
        // cells are still in the table.
        t.shownSpeciesCount = 4;
        // Rows count from 1; the leading 0 fills the unused index 0.
        const std::int16_t layers[] = {0, 1, 6, 6, 0, 6};
        for (int r = 1; r <= 5; ++r) {
            t.speciesLayers[r] = layers[r];
            // A different colour for each row, so that a record taking its colour from the wrong
            // row is noticed.
            t.speciesColours[r].rgb = 0x100 * r;
        }
    }
};

TEST_F(ReleveTable, RecordsSkipDeletedAndGroupRowsAndCountNamesOnce) {
    const auto records = releveListRecords(t, symbols(), 1);
    ASSERT_EQ(records.size(), 3u);
    // The fields are layer, name, row, species number, cover code, symbol and colour. Layer, row
    // and number are all 1 here, which is why the third record is checked for its row separately.
    EXPECT_EQ(records[0], (ReleveListRecord{1, "Abies alba", 1, 1, coverCode(50), "4", 0x100}));
    EXPECT_EQ(records[1].name, "Carex nigra");
    EXPECT_EQ(records[2].row, 3);
    const ReleveSummary s = summariseReleve(records);
    // Abies alba is present in layers 1 and 6: two records but one species.
    EXPECT_EQ(s.speciesCount, 2);
    EXPECT_EQ(s.recordCount, 3);
}

TEST_F(ReleveTable, ContentOfTheWindow) {
    t.releveNumbers[1].sourceNumber = 345;
    // A white relevé gets a slightly darker band, 0xFAFAFA, instead of pure white.
    t.releveColours[1].rgb = 0xFFFFFF;
    const auto w = releveWindowContent(t, symbols(), HeaderFieldTable{}, "", 1, ReleveListOrder::Layer);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title, "Releve No.  1   Turboveg No.: 345");
    EXPECT_EQ(w->bandColour, 0xFAFAFA);
    EXPECT_EQ(w->speciesCountText, "2 (3 records)");
    EXPECT_FALSE(w->evennessText.empty());
    // The table has two relevés, so 3 is past the end and 0 before the start. Both give no content
    // at all, unlike an existing relevé with an empty list.
    EXPECT_FALSE(releveWindowContent(t, symbols(), HeaderFieldTable{}, "", 3, ReleveListOrder::Layer));
    EXPECT_FALSE(releveWindowContent(t, symbols(), HeaderFieldTable{}, "", 0, ReleveListOrder::Layer));
}

TEST_F(ReleveTable, ReleveOfOnlyDeletedAndGroupRowsIsEmpty) {
    // Replaces the cells of relevé 2 by the group row and the deleted row, both of which are
    // skipped. The window still opens, with zero counts.
    t.releveOccurrences[2] = cell(4, coverCode(3)) + cell(5, coverCode(3));
    const auto w = releveWindowContent(t, symbols(), HeaderFieldTable{}, "", 2, ReleveListOrder::Layer);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->speciesCountText, "0 (0 records)");
    EXPECT_EQ(w->shannonText, "0.00");
    EXPECT_EQ(w->evennessText, "");
}

TEST(ReleveListOrder, FourOrders) {
    // name, layer, row, cover percentage
    struct R {
        const char* name;
        int layer, row, cover;
    };
    // Names, layers, rows and covers are mixed so that the four orders give four different
    // results. Row 2 has a capital C, which sorts before every small letter.
    const R input[] = {{"b", 6, 4, 10}, {"a", 6, 3, 50}, {"C", 1, 2, 10}, {"d", 1, 1, 5}, {"a", 9, 5, 10}};
    auto run = [&](ReleveListOrder order) {
        std::vector<ReleveListRecord> records;
        for (const R& r : input) {
            ReleveListRecord rec;
            rec.name = r.name;
            rec.layer = r.layer;
            rec.row = r.row;
            rec.speciesId = r.row;
            rec.coverCode = coverCode(r.cover);
            records.push_back(rec);
        }
        sortReleveList(records, order);
        std::vector<int> rows;
        for (const auto& rec : records) rows.push_back(rec.row);
        return rows;
    };
    // Layer 1 holds rows 2 and 1, sorted by name and not by row: C comes before d. Layers 6 and 9
    // follow.
    EXPECT_EQ(run(ReleveListOrder::Layer), (std::vector<int>{2, 1, 3, 4, 5}));
    // Equal covers by name, upper case first.
    EXPECT_EQ(run(ReleveListOrder::Cover), (std::vector<int>{3, 2, 5, 4, 1}));
    EXPECT_EQ(run(ReleveListOrder::Alphabetical), (std::vector<int>{2, 3, 5, 4, 1}));
    EXPECT_EQ(run(ReleveListOrder::Sequence), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ReleveHeader, FieldsAndWindowLines) {
    HeaderFieldTable layout;
    layout.fieldCount = 3;
    layout.recordLength = 20;
    // Entry 0 is a filler, as fields count from 1. Each has a start column, also counted from 1,
    // and reaches to the start of the next or to the record length: columns 1 to 8, 9 to 12 and 13
    // to 20. Blanks around names and values are removed.
    layout.fields = {{}, {1, " Date "}, {9, "Altitude"}, {13, "Remarks"}};
    const auto fields = releveHeaderFields(layout, "20240517 850 on rock");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"Date", "20240517"}));
    EXPECT_EQ(fields[1].second, "850");
    EXPECT_EQ(fields[2].second, "on rock");
    // A record shorter than the layout (past the end of the file) reads as blanks.
    EXPECT_EQ(releveHeaderFields(layout, "2024")[2].second, "");

    const auto lines = releveHeaderLines(fields);
    // Name, colon and padding take 27 characters, 25 for the name and 2 for the colon and blank,
    // so the values line up.
    EXPECT_EQ(lines[0], "Date: " + std::string(21, ' ') + "20240517");
}

TEST(ReleveHeader, LongLinesWrapAtFortyAndStopAfterThree) {
    const std::string name31(31, 'N');
    // A name longer than 25 gets no padding: name, ": ", value.
    EXPECT_EQ(releveHeaderLines({{name31, "v"}}), (std::vector<std::string>{name31 + ": v"}));
    // s of 41 characters: 40, then two blanks and the 41st.
    const std::string s41value = std::string(13, 'a') + "Z";  // 27 + 14 = 41
    EXPECT_EQ(releveHeaderLines({{"Name", s41value}}),
              (std::vector<std::string>{"Name:" + std::string(22, ' ') + std::string(13, 'a'), "  Z"}));
    // The text has 27 + 200 characters. The first line takes 40, the two others 38 each after
    // their two blanks, and the remaining 111 are dropped.
    const auto lines = releveHeaderLines({{"Name", std::string(200, 'x')}});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  " + std::string(38, 'x'));
    EXPECT_EQ(lines[2].size(), 40u);
}

// Separators of the layer order: above the first record of each new layer,
// but not above the first line shown, however far the list is scrolled.
TEST(ReleveList, SeparatorsAboveNewLayersBelowTheFirstLineShown) {
    std::vector<ReleveListRecord> records;
    for (const std::int32_t layer : {1, 1, 6, 6, 9}) records.push_back({layer, "S", 1, 1, coverCode(1), "+", 0});
    const auto separators = [&](std::int32_t firstLine, ReleveListOrder order) {
        std::vector<std::int32_t> lines;
        for (std::int32_t line = firstLine; line <= 5; ++line)
            if (releveListSeparatorAbove(records, line, firstLine, order)) lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(separators(1, ReleveListOrder::Layer), (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(separators(3, ReleveListOrder::Layer), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(separators(4, ReleveListOrder::Layer), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(separators(5, ReleveListOrder::Layer), (std::vector<std::int32_t>{}));
    // The other orders mix the layers, so a change of layer marks no group there.
    EXPECT_EQ(separators(1, ReleveListOrder::Cover), (std::vector<std::int32_t>{}));
}

TEST(ReleveClipboard, LayerAndOtherOrders) {
    std::vector<ReleveListRecord> records(3);
    // The blanks around this name must not reach the clipboard.
    records[0] = {1, " Abies alba ", 1, 1, coverCode(50), "4", 0};
    records[1] = {6, "Carex nigra", 2, 2, coverCode(5), "1", 0};
    records[2] = {6, "Poa annua", 3, 3, coverCode(1), "+", 0};
    const std::string title = "Releve No.  7   Turb.: (70)\n";
    EXPECT_EQ(releveClipboardText(7, 70, {}, records, ReleveListOrder::Layer),
              title + "\n\n\n\nE3: Abies alba 4\nE1: Carex nigra 1, Poa annua +\n\n");
    // Without layer headings each species carries its layer in brackets, and the list starts one
    // line end earlier.
    EXPECT_EQ(releveClipboardText(7, 70, {}, records, ReleveListOrder::Cover),
              title + "\n\n\nAbies alba [1]: 4, Carex nigra [6]: 1, Poa annua [6]: +\n\n");
    // Layers without a heading continue the line.
    records[1].layer = 2;
    records[2].layer = 6;
    EXPECT_EQ(releveClipboardText(7, 70, {}, records, ReleveListOrder::Layer),
              title + "\n\n\n\nE3: Abies alba 4, Carex nigra 1\nE1: Poa annua +\n\n");
    // Each stratum opens with its heading: E3 at layer 1, E2 at 4, E1 at 6, E0
    // at 9; the layers between continue the line.
    std::vector<ReleveListRecord> strata;
    for (std::int32_t layer = 1; layer <= 9; ++layer)
        strata.push_back({layer, "L" + std::to_string(layer), layer, layer, coverCode(1), "+", 0});
    EXPECT_EQ(releveClipboardText(7, 70, {}, strata, ReleveListOrder::Layer),
              title + "\n\n\n\nE3: L1 +, L2 +, L3 +\nE2: L4 +, L5 +\nE1: L6 +, L7 +, L8 +\nE0: L9 +\n\n");
    // Header fields padded to 30; an empty list ends with four line ends.
    EXPECT_EQ(releveClipboardText(7, 70, {{"Date", "2024"}}, {}, ReleveListOrder::Layer),
              title + "\nDate: " + std::string(26, ' ') + "2024\n\n\n\n\n");
}

}  // namespace
}  // namespace kavro
