// The relevé table painter's display list, its one grid and the canvas hit tests.

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "support/redraw.h"
#include "core/app/app_state.h"
#include "core/app/view/view_commands.h"
#include "core/app/table/header_rows.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/app/canvas/canvas_commands.h"
#include "core/view/cover_scales.h"
#include "core/view/canvas_picture.h"
#include "core/view/painter.h"
#include "support/scripted_platform.h"
#include "view_test_support.h"

namespace kavro {
namespace {

// A canvas of 8-pixel characters and 10-pixel rows: the cells start at
// x = 10 + 8 * (20 + 3 + 2) = 210; species row s starts at y = (s + 6.7) * 10.
class PainterTest : public ::testing::Test {
protected:
    // Builds three species by four relevés. The cells read 2.+. for species 1, .4.. for species 2
    // and 5..r for species 3, and the tests below compare against these strings.
    void SetUp() override {
        state.view.canvas = CanvasMetrics{400, 200, 8, 10};
        fillOldBraunBlanquetScale(state);
        // Each entry is species, relevé and cover percentage. Species 3 lists relevé 4 before
        // relevé 1, so the fill also has to cope with cells that do not come in relevé order.
        const std::vector<Occurrence> occ{{1, 1, 25}, {1, 3, 2}, {2, 2, 60}, {3, 4, 1}, {3, 1, 95}};
        // The first name is longer than the 20 characters of the name column. Its literal is split
        // after \xC8 because the letters e and c are hexadecimal digits and would otherwise be
        // read as part of the escape.
        fillTable(state.table, 3, 4, occ, {"Carex davalliana Sm. \x96 \xC8" "echy", "Poa", "Briza media"});
        // One character longer than the three of the data column, so it is shown cut to "12.".
        state.table.speciesDataTexts[1] = "12.5";
        numberHeadByReleveId(state);
    }

    // Computes the picture afresh from the current state, so a test can change the state and call
    // it again without a redraw.
    DisplayList paint() const { return canvasPicture(state); }

    AppState state;
};

TEST_F(PainterTest, EmptyTableDrawsNothingButTheBackground) {
    AppState empty;
    const DisplayList list = canvasPicture(empty);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.background, rgb(255, 255, 255));
    empty.shell.backgroundContrast = 200;
    EXPECT_EQ(canvasPicture(empty).background, rgb(200, 200, 200));
}

TEST_F(PainterTest, SpeciesLinesHoldNameDataAndCellSymbols) {
    const DisplayList list = paint();
    // Row 1 at y = nearest(7.7 * 10) = 77: name cut to 20, data padded to 3, cells "2.+." (25 % and 2 %).
    EXPECT_EQ(textAt(list, 77), std::string("Carex davalliana Sm.") + " " + "12." + " " + "2.+.");
    EXPECT_EQ(textAt(list, 87), std::string("Poa                 ") + " " + "   " + " " + ".4..");
    EXPECT_EQ(textAt(list, 97), std::string("Briza media         ") + " " + "   " + " " + "5..r");
    for (const TextRun& t : itemsOf<TextRun>(list)) EXPECT_EQ(t.pitch, 8) << t.text;
}

TEST_F(PainterTest, HeadShowsTheShortHeadersLabelAndCounts) {
    const DisplayList list = paint();
    // Twenty-five blanks cover the name, the data and the two gaps, which puts the digits exactly
    // above the cells that start at character 25.
    const std::string blanks(25, ' ');
    // Running numbers 1..4, right-aligned in six characters: the last header row holds the digits.
    EXPECT_EQ(textAt(list, 52), "Species 3 ");
    EXPECT_EQ(textAt(list, 42), "Relev\xE9s 4 ");
    EXPECT_TRUE(hasText(list, 52, blanks + "1234"));
    EXPECT_TRUE(hasText(list, 2, "Running number:"));
}

TEST_F(PainterTest, ScrollPositionsChooseRowsAndPairsOfColumns) {
    state.view.speciesScroll.Max = 3;
    state.view.speciesScroll.setValue(2);
    state.view.releveScroll.Max = 2;
    // The scroll value counts pairs of columns: the first column shown is 2 * value - 1, so 2
    // gives column 3 and 3 gives column 5.
    state.view.releveScroll.setValue(2);  // first shown column 3
    const DisplayList list = paint();
    // The row at the top position is now species 2. Its only cell is in relevé 2, which is
    // scrolled away, so columns 3 and 4 show just dots.
    EXPECT_EQ(textAt(list, 77), std::string("Poa                 ") + "     " + "..");
    EXPECT_EQ(textAt(list, 87), std::string("Briza media         ") + "     " + ".r");
    EXPECT_EQ(textAt(list, 97), "");
}

TEST_F(PainterTest, RowsStopAtTheBottomOfTheCanvas) {
    // Row 2 starts at y = 87, one pixel above the bottom edge, and is still drawn. Row 3 would
    // start at 97 and is left out.
    state.view.canvas.height = 88;  // room for the first two rows only
    const DisplayList list = paint();
    EXPECT_NE(textAt(list, 77), "");
    EXPECT_NE(textAt(list, 87), "");
    EXPECT_EQ(textAt(list, 97), "");
    // The tint reaches down to the bottom of the first row that did not fit.
    EXPECT_EQ(itemsOf<FilledRect>(list).front().y2, 107);
}

TEST_F(PainterTest, ACanvasLowerThanTheHeadStaysClear) {
    // The last header row spans 52 to 62 and would fit, yet the head is not drawn on its own
    // either: the display list stays empty.
    state.view.canvas.height = 66;
    EXPECT_TRUE(paint().items.empty());
}

TEST_F(PainterTest, SpeciesColourAndBoldComeFromTheRowAndTheFont) {
    // The colour belongs to species 2 alone, whose row is at y = 87. The row above must stay
    // black, while bold comes from the font and applies to every run.
    state.table.speciesColours[2] = ColourEntry{rgb(204, 0, 0), 1};
    state.shell.canvasFont.bold = true;
    const DisplayList list = paint();
    for (const TextRun& t : itemsOf<TextRun>(list)) {
        EXPECT_TRUE(t.bold);
        if (t.y == 87) {
            EXPECT_EQ(t.colour, rgb(204, 0, 0));
        } else if (t.y == 77) {
            EXPECT_EQ(t.colour, rgb(0, 0, 0));
        }
    }
}

TEST_F(PainterTest, ColouredRelevesTintTheirWholeColumn) {
    state.table.releveColours[2] = ColourEntry{rgb(255, 153, 153), 1};
    const DisplayList list = paint();
    const auto rects = itemsOf<FilledRect>(list);
    // The species-data tint, then one box for relevé 2 only.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].colour, rgb(242, 242, 242));
    // The tint covers the three data characters: it starts after 20 name characters and one gap,
    // at x = 178, and ends at 202. Downwards it runs from the top of row 1 to the bottom of row 3,
    // 97 + 10.
    EXPECT_EQ(rects[0].x1, 10 + 8 * 21);
    EXPECT_EQ(rects[0].x2, 10 + 8 * 24);
    EXPECT_EQ(rects[0].y1, 77);
    EXPECT_EQ(rects[0].y2, 107);
    const FilledRect& column = rects[1];
    EXPECT_EQ(column.mode, DrawMode::Mask);
    EXPECT_EQ(column.colour, rgb(255, 153, 153));
    // Column 2 starts one character after the first cell, 210 + 8 = 218, and is 8 pixels wide.
    // Unlike the data tint it spans the full canvas height, head included.
    EXPECT_EQ(column.x1, 218);
    EXPECT_EQ(column.x2, 226);
    EXPECT_EQ(column.y1, 0);
    EXPECT_EQ(column.y2, 200);
}

TEST_F(PainterTest, SeparatorsFollowTheHierarchyRule) {
    struct Case {
        bool hierarchy;
        int listIndex;
        int level;
        bool drawn;
        LineStyle style;
        std::int32_t colour;
    };
    // Without the hierarchy a level 4 separator is a plain solid line. With it, the level picks
    // the line style and the list index limits which levels appear: index 1 draws levels 1 and 2
    // but not 3, and index 5 draws 3 as well. Level 6 also gets a lighter grey.
    const Case cases[] = {
        {false, 0, 4, true, LineStyle::Solid, rgb(80, 80, 80)},
        {true, 1, 1, true, LineStyle::Solid, rgb(80, 80, 80)},
        {true, 1, 2, true, LineStyle::Dash, rgb(80, 80, 80)},
        {true, 1, 3, false, LineStyle::Solid, 0},
        {true, 5, 3, true, LineStyle::DashDot, rgb(80, 80, 80)},
        {true, 5, 4, true, LineStyle::DashDotDot, rgb(80, 80, 80)},
        {true, 5, 6, true, LineStyle::Dot, rgb(196, 196, 196)},
    };
    for (const Case& c : cases) {
        state.selectors.separatorHierarchy = c.hierarchy;
        state.selectors.separatorLevelIndex = c.listIndex;
        state.table.releveSeparatorLevels[2] = static_cast<std::int16_t>(c.level);
        const auto lines = itemsOf<LineItem>(paint());
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << "level " << c.level;
        // Style and colour of an undrawn case are mere fillers, and there is no line to compare
        // them with.
        if (!c.drawn) continue;
        // The separator of relevé 2 lies on the right edge of its column, 210 + 2 * 8.
        EXPECT_EQ(lines[0].x1, 226);
        EXPECT_EQ(lines[0].style, c.style);
        EXPECT_EQ(lines[0].colour, c.colour);
        EXPECT_EQ(lines[0].mode, DrawMode::Mask);
    }
}

TEST_F(PainterTest, SeparatorAfterTheLastReleveIsNeverDrawnAndTheRedrawClearsIt) {
    // Level entry r means a line after relevé r, so entry 4 would close the last column of this
    // table.
    state.table.releveSeparatorLevels[4] = 1;
    state.table.speciesSeparatorLevels[1] = 1;
    const auto lines = itemsOf<LineItem>(paint());
    ASSERT_EQ(lines.size(), 1u);  // the species separator under row 1 only
    // The line under row 1 has the y of row 2, 77 + 10, and runs to the right edge of the canvas.
    EXPECT_EQ(lines[0].y1, 87);
    EXPECT_EQ(lines[0].x2, 400);
    EXPECT_EQ(state.table.releveSeparatorLevels[4], 1);  // the painter writes nothing
    // Painting takes the state as it is; tidying the stray level is left to the redraw.
    redrawTable(state);
    EXPECT_EQ(state.table.releveSeparatorLevels[4], 0);
}

TEST_F(PainterTest, TheTableFontShowsSymbolsAndOtherFontsTheRawCoverCharacter) {
    // The spellings differ in case and suffix on purpose, and each must count as a table font. The
    // first 25 characters are cut off so that only the cells are compared.
    for (const char* name : {"DejaVu Sans Mono", "Courier New", "Courier new CE", "courier new"}) {
        state.shell.canvasFont.name = name;
        EXPECT_EQ(textAt(paint(), 87).substr(25), ".4..") << name;
    }
    state.shell.canvasFont.name = "Liberation Serif";
    // Character 26 is the cell of relevé 2. The cast is needed because a plain char may be signed,
    // and code 220 would then compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(textAt(paint(), 87)[26]), 220);  // 60 % is code 220
}

TEST_F(PainterTest, EntriesNoScaleWroteDrawABlank) {
    // With all symbols empty, species 3 changes from 5..r to a blank at both occupied cells. The
    // dots stay, since they mark absent cells and do not come from the scale.
    state.displaySymbols.fill("");
    EXPECT_EQ(textAt(paint(), 97).substr(25), " .. ");
}

TEST_F(PainterTest, TheRedrawLeavesTheArrowExceptInCoverMode) {
    state.view.pointer = CanvasPointer::Hourglass;
    redrawTable(state);
    EXPECT_EQ(state.view.pointer, CanvasPointer::Arrow);
    EXPECT_EQ(state.view.redrawCount, 1u);
    EXPECT_FALSE(state.view.display.items.empty());
    // A cover percentage other than 0 means cover mode, in which the pointer tells the user what a
    // click does, so the redraw must not reset it.
    state.addCoverPercent = 5;
    state.view.pointer = CanvasPointer::ArrowQuestion;
    redrawTable(state);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);
}

TEST_F(PainterTest, TallCanvasesHaveNoRowLimit) {
    AppState tall;
    const std::int32_t species = 400;
    std::vector<Occurrence> occ;
    // Species s occurs only in relevé 1 + s % 3. For 400 that is relevé 2, giving .3., and for 350
    // it is relevé 3, giving ..3.
    for (std::int32_t s = 1; s <= species; ++s) occ.push_back({s, 1 + s % 3, 50});
    fillTable(tall.table, species, 3, occ, {});
    fillOldBraunBlanquetScale(tall);
    // Eight extra rows leave space for the head: row 400 starts at (400 + 6.7) * 10 = 4067 and the
    // canvas is 4080 high.
    tall.view.canvas = CanvasMetrics{400, 10 * (species + 8), 8, 10};
    const DisplayList list = canvasPicture(tall);
    const TableGeometry g = tableGeometry(tall);
    EXPECT_EQ(textAt(list, g.rowY(species)).substr(25), ".3.");
    EXPECT_EQ(textAt(list, g.rowY(350)).substr(25), "..3");
}

// Glyphs, separators and hits on one grid, column by column over a wide
// table, at several character widths.
TEST(PainterGrid, GlyphSeparatorAndHitAgreeInEveryColumn) {
    for (const int cw : {6, 7, 8, 9, 13}) {
        AppState state;
        const std::int32_t releves = 120;
        std::vector<Occurrence> occ;
        for (std::int32_t r = 1; r <= releves; ++r) occ.push_back({1, r, 38});
        fillTable(state.table, 1, releves, occ, {"Carex"});
        fillOldBraunBlanquetScale(state);
        for (std::int32_t r = 1; r < releves; ++r) state.table.releveSeparatorLevels[r] = 1;
        // The width of 200 characters holds all columns from 5 to 120 at every character width, so
        // none of them escapes the check below.
        state.view.canvas = CanvasMetrics{cw * 200, 300, cw, 12};
        state.view.releveScroll.Max = 10;
        state.view.releveScroll.setValue(3);  // from column 5
        const DisplayList list = canvasPicture(state);
        const TableGeometry g = tableGeometry(state);
        const TextRun* row = nullptr;
        for (const DisplayItem& item : list.items)
            if (const auto* t = std::get_if<TextRun>(&item); t && t->y == g.rowY(1)) row = t;
        ASSERT_NE(row, nullptr);
        std::vector<int> separators;
        for (const LineItem& l : itemsOf<LineItem>(list)) separators.push_back(l.x1);
        const std::size_t firstCell = static_cast<std::size_t>(g.nameWidth + g.dataWidth + 2);
        std::int32_t checked = 0;
        for (std::size_t i = firstCell; i < row->text.size(); ++i) {
            const std::int32_t j = g.firstShownColumn + static_cast<std::int32_t>(i - firstCell);
            const int glyphX = row->x + row->pitch * static_cast<int>(i);
            // Stops at the first wrong glyph, because the positions compared after it would no
            // longer belong to column j.
            ASSERT_EQ(row->text[i], '3') << "cw " << cw << " column " << j;
            EXPECT_EQ(glyphX, g.cellX(j)) << "cw " << cw << " column " << j;
            // The first and the last pixel of a glyph must both hit its own column. An error in
            // rounding or in the pitch would add up over the columns and show at one of these
            // edges.
            const CanvasHit left = canvasHit(state, glyphX, 100);
            const CanvasHit right = canvasHit(state, glyphX + cw - 1, 100);
            EXPECT_EQ(left.column, j) << "cw " << cw;
            EXPECT_EQ(right.column, j) << "cw " << cw;
            // The last relevé has no separator, so the list of lines is one shorter than the row
            // of cells.
            if (j < releves) {
                const int sep = separators[static_cast<std::size_t>(j - g.firstShownColumn)];
                EXPECT_EQ(sep, glyphX + cw) << "cw " << cw << " column " << j;
                // A separator is drawn on the first pixel of the next column, and a click on it
                // therefore belongs to that column.
                EXPECT_EQ(canvasHit(state, sep, 100).column, j + 1);
            }
            ++checked;
        }
        // Columns 1 to 4 are scrolled away, which leaves 116. The count makes sure that the loop
        // did not pass by checking too few cells.
        EXPECT_EQ(checked, releves - 4);
    }
}

// Hit tests: x0 = 210; row s answers for y from (s + 6.9) * 10 to (s + 7.9) * 10.
TEST_F(PainterTest, HitTestsInvertTheGeometry) {
    struct Case {
        int x, y;
        std::int32_t column, row;
        bool head;
    };
    // At y = 89 the row is 8.9 - 6.9 = 2, the first pixel that answers for row 2. Left of the
    // cells the column is 0. The last case shows that hits are not limited to the table: x = 250
    // gives column 6 of four relevés, and y = 30 gives -3.9, rounded down to -4, in the head.
    const Case cases[] = {
        {211, 80, 1, 1, false}, {225, 89, 2, 2, false}, {209, 100, 0, 3, false}, {250, 30, 6, -4, true},
    };
    for (const Case& c : cases) {
        const CanvasHit hit = canvasHit(state, c.x, c.y);
        EXPECT_EQ(hit.column, c.column) << c.x;
        EXPECT_EQ(hit.row, c.row) << c.y;
        EXPECT_EQ(hit.headBand, c.head) << c.y;
    }
    state.view.releveScroll.Max = 3;
    state.view.releveScroll.setValue(3);
    EXPECT_EQ(canvasHit(state, 211, 80).column, 5);
}

TEST_F(PainterTest, CoverModePressesEditBothStrings) {
    state.menus.addCoverChecked = true;
    state.addCoverPercent = 25;
    ScriptedPlatform platform;
    // Turns pixels into a hit with the state as it is at that moment, as scrolling or edits
    // between two events may change the answer.
    const auto mouse = [&](auto handler, int x, int y, int button) { handler(state, platform, canvasHit(state, x, y), button, 0); };
    mouse(canvasPress, 226 + 3, 85, kButtonLeft);  // relevé 3, species 1
    // Species 1 had 2 % in relevé 3: the cell now holds 25 %, once.
    EXPECT_EQ(findCellPosition(state.table.speciesOccurrences[1], packNumber(3)), 5u);
    // Positions from findCellPosition count from 1 and 0 means not found, while packedCellAt takes
    // an offset from 0. Position 5 and offset 4 are the same cell.
    EXPECT_EQ(packedCellAt(state.table.speciesOccurrences[1], 4).cover, coverCode(25));
    // Two cells of four characters: the old cover was replaced and no third cell was appended.
    EXPECT_EQ(state.table.speciesOccurrences[1].size(), 8u);
    // Each occurrence is stored twice, under its species and under its relevé, and an edit has to
    // keep both strings in step.
    EXPECT_NE(findCellPosition(state.table.releveOccurrences[3], cell(1, coverCode(25))), 0u);

    mouse(canvasMove, 234 + 3, 95, kButtonRight);    // relevé 4, species 2: nothing there
    // The right button removes the cell. Species 3 had 1 % in relevé 4, which must vanish from
    // both strings.
    mouse(canvasPress, 234 + 3, 105, kButtonRight);  // relevé 4, species 3
    EXPECT_EQ(findCellPosition(state.table.speciesOccurrences[3], packNumber(4)), 0u);
    EXPECT_EQ(findCellPosition(state.table.releveOccurrences[4], packNumber(3)), 0u);

    const auto before = state.table.releveOccurrences;
    mouse(canvasPress, 100, 85, kButtonLeft);  // on the names: nothing
    EXPECT_EQ(state.table.releveOccurrences, before);
}

TEST_F(PainterTest, RowDropAfterAFileDialogIsIgnoredOnce) {
    state.ignoreNextRowDrop = 1;
    ScriptedPlatform platform;
    const auto mouse = [&](auto handler, int x, int y, int button) { handler(state, platform, canvasHit(state, x, y), button, 0); };
    mouse(canvasPress, 100, 95, kButtonLeft);  // species row 2
    EXPECT_EQ(state.view.dragStartRow, 2);
    EXPECT_EQ(state.view.currentSpeciesRow, 2);
    mouse(canvasMove, 100, 105, kButtonLeft);
    // The release uses up the flag instead of dropping the row: the flag returns to 0 and the
    // start row of the drag stays 2.
    mouse(canvasRelease, 100, 105, kButtonLeft);
    EXPECT_EQ(state.ignoreNextRowDrop, 0);
    EXPECT_EQ(state.view.dragStartRow, 2);
    EXPECT_EQ(state.view.currentSpeciesRow, 3);  // the drag passed row 3
    // At y = 30 the hit row is -4. Taking it over would leave the current row outside the table.
    mouse(canvasPress, 100, 30, kButtonLeft);  // the head band leaves the rows alone
    EXPECT_EQ(state.view.currentSpeciesRow, 3);
}

}  // namespace
}  // namespace kavro
