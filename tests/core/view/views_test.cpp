// The views that take the relevé table's place: species group table,
// species statistics and the extended head.

#include <gtest/gtest.h>

#include <vector>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"
#include "core/app/view/view_commands.h"
#include "core/view/cover_scales.h"
#include "core/view/canvas_picture.h"
#include "core/view/painter.h"
#include "view_test_support.h"

namespace kavro {
namespace {

// Canvas of 8-pixel characters and 10-pixel rows; cells start at x = 210,
// view line s at y = (s + 6.7) * 10.
AppState tableOf(std::int32_t species, std::int32_t releves, const std::vector<Occurrence>& occ) {
    // The metrics are set before anything is painted, since the pixel positions expected in these
    // tests derive from them. The scale supplies the cover symbols and the numbering fills the
    // head rows.
    AppState state;
    state.view.canvas = CanvasMetrics{400, 300, 8, 10};
    fillTable(state.table, species, releves, occ, {});
    fillOldBraunBlanquetScale(state);
    numberHeadByReleveId(state);
    return state;
}

std::string cellsAt(const DisplayList& list, int s) {
    const std::string line = textAt(list, static_cast<int>(roundHalfEven((s + 6.7) * 10)));
    // A line that was not painted arrives as an empty text, and substr(25) would throw on it; the
    // check returns an empty string instead.
    return line.size() > 25 ? line.substr(25) : "";
}

// ---- Species group table ----------------------------------------------

TEST(SpeciesGroupTable, OneBlockWithoutSeparatorsLabelsItsFourLines) {
    AppState state = tableOf(3, 2, {{1, 1, 10}, {2, 1, 10}, {3, 2, 10}});
    state.table.speciesRecords[1].name = "Carex";
    // Mode 4 prints the number of species that each relevé has in the block.
    state.view.speciesGroupTableMode = 4;
    const DisplayList list = canvasPicture(state);
    EXPECT_EQ(textAt(list, 77).substr(0, 20), std::string(20, ' '));
    // A block takes four view lines: the second carries this word, the third the name of its first
    // species and the fourth its total.
    EXPECT_EQ(textAt(list, 87).substr(0, 20), leftAlign("GROUP", 20));
    EXPECT_EQ(textAt(list, 97).substr(0, 20), leftAlign("Carex", 20));
    EXPECT_EQ(textAt(list, 107).substr(0, 20), leftAlign("Total: 3", 20));
    // Species count down the block: 2 in relevé 1, 1 in relevé 2.
    EXPECT_EQ(textAt(list, 107).substr(25), "21");
    // The line above the table gives the number of species, not the number of blocks.
    EXPECT_TRUE(hasText(list, 52, "Species 3 "));
}

TEST(SpeciesGroupTable, ValuesOfEachModeReadDownTheBlock) {
    // Block of 8 rows: relevé 1 holds 1 of them (12.5 %), relevé 2 holds 3 (37.5 %),
    // relevé 3 all 8 (100 %), relevé 4 none.
    std::vector<Occurrence> occ{{1, 1, 38}};
    // An occurrence is species, relevé, cover. Three covers of 50 and eight of 1 let the cover
    // mode be told apart from a plain sum.
    for (std::int32_t s = 1; s <= 3; ++s) occ.push_back({s, 2, 50});
    for (std::int32_t s = 1; s <= 8; ++s) occ.push_back({s, 3, 1});
    AppState state = tableOf(8, 4, occ);
    struct Case {
        int mode;
        std::vector<std::string> lines;  // cells of lines 1..4
    };
    const Case cases[] = {
        {1, {"    ", "  1 ", "130 ", "2800"}},
        {2, {"    ", "    ", " I  ", "IIV."}},
        {3, {"    ", "    ", "38  ", "8880"}},
        {4, {"    ", "    ", "    ", "1380"}},
    };
    for (const Case& c : cases) {
        state.view.speciesGroupTableMode = c.mode;
        const DisplayList list = canvasPicture(state);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(cellsAt(list, k), c.lines[static_cast<std::size_t>(k - 1)]) << "mode " << c.mode << " line " << k;
    }
}

TEST(SpeciesGroupTable, ClassesOfThePresenceShare) {
    // A block of 5 rows; relevé r holds r - 1 of them: 0, 20, 40, 60, 80, 100 %.
    std::vector<Occurrence> occ;
    for (std::int32_t r = 2; r <= 6; ++r)
        for (std::int32_t s = 1; s <= r - 1; ++s) occ.push_back({s, r, 5});
    AppState state = tableOf(5, 6, occ);
    state.view.speciesGroupTableMode = 2;
    const DisplayList list = canvasPicture(state);
    EXPECT_EQ(cellsAt(list, 2), "   I  ");
    EXPECT_EQ(cellsAt(list, 3), "  III ");
    EXPECT_EQ(cellsAt(list, 4), ".IIIVV");
}

TEST(SpeciesGroupTable, SeparatorsOfAnyLevelCutBlocksAndDataTextsMustAgree) {
    AppState state = tableOf(4, 1, {{1, 1, 50}, {3, 1, 50}, {4, 1, 50}});
    Table& t = state.table;
    for (std::int32_t s = 1; s <= 4; ++s) t.speciesDataTexts[s] = "ab";
    // A trailing blank is enough to make the data texts of rows 3 and 4 differ, which replaces the
    // block's text by XXX.
    t.speciesDataTexts[4] = "ab ";
    // The selectors below admit level 1 alone, yet this level 6 separator must cut the table: the
    // view ignores the hierarchy.
    t.speciesSeparatorLevels[2] = 6;
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 0;
    t.speciesRecords[3].name = "Poa";
    state.view.speciesGroupTableMode = 4;
    const DisplayList list = canvasPicture(state);
    EXPECT_EQ(textAt(list, 97), leftAlign("Species 1", 20) + " ab  " + " ");  // block 1 label line
    EXPECT_EQ(textAt(list, 137), leftAlign("Poa", 20) + " XXX " + " ");    // block 2: data texts differ
    // Species 1 is the one of the two rows of block 1 that occurs in the relevé.
    EXPECT_EQ(cellsAt(list, 4), "1");
    EXPECT_EQ(textAt(list, 147).substr(0, 8), "Total: 2");
}

TEST(SpeciesGroupTable, ASeparatorOnTheLastRowOpensAnEmptyBlockWithoutDividingByZero) {
    AppState state = tableOf(2, 1, {{1, 1, 50}});
    // The separator follows the last of the two rows, so the second block holds no rows, and a
    // share of it would divide by zero.
    state.table.speciesSeparatorLevels[2] = 1;
    for (const int mode : {1, 2, 3, 4}) {
        state.view.speciesGroupTableMode = mode;
        const DisplayList list = canvasPicture(state);
        EXPECT_EQ(textAt(list, 147).substr(0, 8), "Total: 0") << mode;
        // An empty block reads like an absence: a dot among the classes, a zero in the other
        // modes.
        const std::string expected = mode == 2 ? "." : "0";
        EXPECT_EQ(cellsAt(list, 8), expected) << mode;
    }
}

TEST(SpeciesGroupTable, DeletedSpeciesCountNowhereAndScrollingCountsLines) {
    AppState state = tableOf(3, 1, {{1, 1, 50}, {3, 1, 50}});
    // Row 3 still has its occurrence in the table; counting it would turn the 1 below into a 2.
    state.table.shownSpeciesCount = 2;  // row 3 formally deleted
    state.view.speciesGroupTableMode = 4;
    state.view.speciesScroll.Max = 4;
    // The scroll value counts view lines here, not species: at 3 the first two lines of the block
    // are passed over, and its label line comes to the top.
    state.view.speciesScroll.setValue(3);
    const DisplayList list = canvasPicture(state);
    EXPECT_EQ(textAt(list, 77).substr(0, 9), "Species 1");  // the label line first
    EXPECT_EQ(cellsAt(list, 2), "1");
}

TEST(SpeciesGroupTable, ColourBoxesLieOnePixelRight) {
    AppState state = tableOf(1, 2, {{1, 1, 50}});
    // A colour entry is a colour value and an index; the index must not be zero for the colour to
    // be painted.
    state.table.releveColours[2] = ColourEntry{rgb(255, 0, 0), 1};
    state.view.speciesGroupTableMode = 1;
    const auto rects = itemsOf<FilledRect>(canvasPicture(state));
    ASSERT_EQ(rects.size(), 2u);
    // The second cell starts at 210 + 8 = 218, and the box lies one pixel further right, 8 pixels
    // wide.
    EXPECT_EQ(rects[1].x1, 219);
    EXPECT_EQ(rects[1].x2, 227);
}

// ---- Species statistics ----------------------------------------------

TEST(SpeciesStatistics, MedianMaximumAndAverageRichness) {
    // Species 1 covers 3, 13, 38 in relevés 1..3; species 2 covers 4, 13;
    // species 3 covers 4, 4, 13, 38 and species 4 occurs nowhere.
    const std::vector<Occurrence> occ{{1, 1, 3}, {1, 2, 13}, {1, 3, 38}, {2, 1, 4}, {2, 2, 13},
                                      {3, 1, 4}, {3, 2, 4},  {3, 3, 13}, {3, 4, 38}};
    AppState state = tableOf(4, 4, occ);
    state.view.speciesStatisticsShown = true;
    const DisplayList list = canvasPicture(state);
    // The text from character 26 on holds frequency, median and maximum cover with their scale
    // symbols, and average richness.
    const auto stats = [&](int s) { return textAt(list, static_cast<int>(roundHalfEven((s + 6.7) * 10))).substr(25); };
    // Relevés 1..4 hold 3, 3, 2 and 1 shown species: averages 8/3, 6/2, 10/4 -> 3, 3, 2.
    EXPECT_EQ(stats(1), "       3      13  2       38  3         3");
    // With an even number of covers the median is the mean of the middle two: (4 + 13) / 2 = 8.5,
    // which rounds half to even, to 8. Its symbol is that of the rounded region of the scale, here
    // 2.
    EXPECT_EQ(stats(2), "       2       8  2       13  2         3");
    // The middle covers of 4, 4, 13 and 38 are again 4 and 13, while the maximum comes from relevé
    // 4.
    EXPECT_EQ(stats(3), "       4       8  2       38  3         2");
    // A species without occurrences has frequency 0 and dots elsewhere, as there is no cover to
    // rank and no relevé to average over.
    EXPECT_EQ(stats(4), std::string("       0") + "       ." + "  " + " " + " " + "       ." + "  " + " " + "        " + " .");
    EXPECT_TRUE(hasText(list, 52, "Species 4 "));
    EXPECT_TRUE(hasText(list, 42, "Freq.   Med. Cover   Max. Cover   Aver. Rich."));
}

TEST(SpeciesStatistics, DeletedSpeciesDoNotCountInRichnessAndTheViewShowsWithoutReleves) {
    AppState state = tableOf(2, 1, {{1, 1, 95}, {2, 1, 50}});
    // Species 2 still occurs in the relevé but is no longer shown, so the richness expected below
    // is 1 and not 2.
    state.table.shownSpeciesCount = 1;
    state.view.speciesStatisticsShown = true;
    // Both views are switched on at once; the statistics take precedence over the group table.
    state.view.speciesGroupTableMode = 3;
    EXPECT_EQ(textAt(canvasPicture(state), 77).substr(25), "       1      95  5       95  5         1");

    AppState empty;
    // With no relevés the species names must still be painted, but the species count above the
    // table is left out.
    fillTable(empty.table, 1, 0, {}, {"Carex"});
    empty.view.speciesStatisticsShown = true;
    empty.view.canvas = CanvasMetrics{400, 300, 8, 10};
    const DisplayList list = canvasPicture(empty);
    EXPECT_EQ(textAt(list, 77).substr(0, 5), "Carex");
    EXPECT_EQ(textAt(list, 52), "");
}

// ---- Extended head ------------------------------------------------------

// Fields "Nr" (1..4), "Releve number" (5..10) and "Place" (11..20); records
// of 20 characters plus CR LF for relevé IDs 1..3.
AppState extendedHeadTable() {
    AppState state = tableOf(1, 3, {{1, 1, 50}});
    state.menus.extendedHeadChecked = true;
    ExtendedHeadData& head = state.view.extendedHead;
    head.fieldCount = 3;
    // Fields count from 1, so entry 0 of the starts and of the names is a filler.
    head.fieldStarts = {0, 1, 5, 11};
    head.fieldNames = {"", "Nr", "Releve number", "Place"};
    // The length covers the fields alone; the size adds CR LF and is the distance from one record
    // to the next. The record of relevé ID n therefore starts at (n - 1) * 22.
    head.recordLength = 20;
    head.recordSize = 22;
    head.records = std::string("0001    17Brno      \r\n") + "0002     0Praha     \r\n" + "0003    19Olomouc   \r\n";
    state.table.shortHeaderValues[1] = "   abc";
    return state;
}

TEST(ExtendedHead, LinesShowTheShortHeaderAndTheFieldsSideBySide) {
    AppState state = extendedHeadTable();
    const DisplayList list = canvasPicture(state);
    // Line of relevé 1 at nearest((1 + 6.7) * 10 + 2) = 79: "abc " in 7, then the
    // fields "0001 ", "    17 ", "Brno       " from their 7th character on.
    EXPECT_EQ(textAt(list, 79), std::string("   abc ") + "   17 Brno       ");
    EXPECT_EQ(textAt(list, 89).substr(0, 7), "     2 ");
    state.view.secondHorizontalScroll.Max = 10;
    // At 3 the fields start with their 9th character, two further than before, while the short
    // header at the left stays in place.
    state.view.secondHorizontalScroll.setValue(3);
    EXPECT_EQ(textAt(canvasPicture(state), 79), std::string("   abc ") + " 17 Brno       ");
}

TEST(ExtendedHead, TitlesStepDownFiveLinesAndBandsSpanTheWidth) {
    AppState state = extendedHeadTable();
    state.table.releveColours[2] = ColourEntry{rgb(255, 255, 0), 1};
    state.table.releveSeparatorLevels[1] = 1;
    const DisplayList list = canvasPicture(state);
    bool shortHead = false, field2 = false, field3 = false;
    for (const TextRun& t : itemsOf<TextRun>(list)) {
        shortHead |= t.text == "Short head" && t.x == 16 && t.y == 5 && t.colour == rgb(0, 128, 0);
        // A blank follows each field in the list, so a title moves right by one character for
        // every field before its own. With two more for the margin, the second field stands at 5 +
        // 1 + 2 = 8 characters, or 64 pixels.
        field2 |= t.text == "Releve number" && t.x == 8 * (5 + 2 - 1 + 2) && t.y == 15;
        field3 |= t.text == "Place" && t.x == 8 * (11 + 3 - 1 + 2) && t.y == 25;
        // The texts are painted without a background, so that they do not wipe out the colour
        // bands and separator lines behind them.
        EXPECT_FALSE(t.opaque);
    }
    EXPECT_TRUE(shortHead);
    EXPECT_TRUE(field2);
    EXPECT_TRUE(field3);
    // Base line B = nearest(7.7 * 10 + 2) = 79: band of screen index 2 spans 90..99.
    bool band = false;
    // The band runs over the full canvas width of 400; its lower edge of 100 is exclusive.
    for (const FilledRect& r : itemsOf<FilledRect>(list))
        band |= r.colour == rgb(255, 255, 0) && r.x1 == 0 && r.x2 == 400 && r.y1 == 90 && r.y2 == 100;
    EXPECT_TRUE(band);
    const auto lines = itemsOf<LineItem>(list);
    ASSERT_EQ(lines.size(), 1u);
    // The separator after relevé 1 lies one row height below the base line: 79 + 10 = 89.
    EXPECT_EQ(lines[0].y1, 89);
    EXPECT_EQ(lines[0].x2, 400);
}

// Only relevés with a colour index get a band, at their place in the list
// as scrolled: the first relevé listed has the band under the first line.
TEST(ExtendedHead, BandsOfColouredRelevesFollowTheList) {
    AppState state = extendedHeadTable();
    const std::int32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
    state.table.releveColours[1] = ColourEntry{red, 0};  // a colour value without index
    state.table.releveColours[3] = ColourEntry{blue, 2};
    // The picture is painted anew on each call, so the same lambda sees the scroll position
    // changed further down.
    const auto bands = [&](std::int32_t colour) {
        std::vector<std::pair<int, int>> spans;
        for (const FilledRect& r : itemsOf<FilledRect>(canvasPicture(state)))
            if (r.colour == colour) spans.emplace_back(r.y1, r.y2);
        return spans;
    };
    EXPECT_TRUE(bands(red).empty());
    // Base line 79: screen index 3 spans 100..109.
    EXPECT_EQ(bands(blue), (std::vector<std::pair<int, int>>{{100, 110}}));
    state.view.releveScroll.Max = 5;
    state.view.releveScroll.setValue(2);  // relevés listed from 3 on
    // The list starts two relevés later, so the band moves up by two rows, from 100 to 80.
    EXPECT_EQ(bands(blue), (std::vector<std::pair<int, int>>{{80, 90}}));
}

TEST(ExtendedHead, MissingRecordsShowBlanks) {
    AppState state = extendedHeadTable();
    // The first 30 characters hold record 1 and the start of record 2. Record 3 would begin at
    // offset 44, beyond the end of the data.
    state.view.extendedHead.records.resize(30);
    const DisplayList list = canvasPicture(state);
    // The short header comes from the table and is still printed; the fields become 17 blanks, as
    // wide as those of a relevé with a record.
    EXPECT_EQ(textAt(list, 99), std::string("     3 ") + std::string(17, ' '));
}

}  // namespace
}  // namespace kavro
