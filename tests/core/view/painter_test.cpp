// The relevé table painter's display list and the canvas hit tests.

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "core/app/app_state.h"
#include "core/header/short_headers.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/view/canvas_input.h"
#include "core/view/cover_scales.h"
#include "core/view/painter.h"

namespace kavro {
namespace {

// A canvas of 8-pixel characters and 10-pixel rows: the cells start at
// x = 10 + 8 * (20 + 3 + 2) = 210; species row s starts at y = (s + 6.7) * 10.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.view.canvas = CanvasMetrics{400, 200, 8, 10};
        font1(state);
        const std::vector<Occurrence> occ{{1, 1, 25}, {1, 3, 2}, {2, 2, 60}, {3, 4, 1}, {3, 1, 95}};
        fillTable(state.table, 3, 4, occ, {"Carex davalliana Sm. \x96 \xC8" "echy", "Poa", "Briza media"});
        state.table.speciesDataTexts[1] = "12.5";
        hlavicka(state);
    }

    std::vector<TextRun> texts() const {
        std::vector<TextRun> out;
        for (const auto& item : state.view.display.items)
            if (const auto* t = std::get_if<TextRun>(&item)) out.push_back(*t);
        return out;
    }
    template <class T>
    std::vector<T> itemsOf() const {
        std::vector<T> out;
        for (const auto& item : state.view.display.items)
            if (const auto* t = std::get_if<T>(&item)) out.push_back(*t);
        return out;
    }
    // The text printed with its top at y, or "" when none is.
    std::string textAt(int y) const {
        std::string found;
        for (const auto& t : texts())
            if (t.y == y) found = t.text;
        return found;
    }

    AppState state;
};

TEST_F(PainterTest, EmptyTableDrawsNothingButTheBackground) {
    AppState empty;
    vykresleni2(empty);
    EXPECT_TRUE(empty.view.display.items.empty());
    EXPECT_EQ(empty.view.display.background, rgb(255, 255, 255));
    EXPECT_EQ(empty.view.redrawCount, 1u);
}

TEST_F(PainterTest, SpeciesLinesHoldNameDataAndCellSymbols) {
    vykresleni2(state);
    // Row 1 at y = nearest(7.7 * 10) = 77: name cut to 20, data padded to 3, cells "2.+." (25 % and 2 %).
    EXPECT_EQ(textAt(77), std::string("Carex davalliana Sm.") + " " + "12." + " " + "2.+.");
    EXPECT_EQ(textAt(87), std::string("Poa                 ") + " " + "   " + " " + ".4..");
    EXPECT_EQ(textAt(97), std::string("Briza media         ") + " " + "   " + " " + "5..r");
}

TEST_F(PainterTest, HeadShowsTheShortHeadersLabelAndCounts) {
    state.table.releveCount = 4;
    vykresleni2(state);
    const std::string blanks(25, ' ');
    // Running numbers 1..4, right-aligned in six characters: the last header row holds the digits.
    EXPECT_EQ(textAt(52), "Species 3 ");
    EXPECT_EQ(textAt(42), "Releves 4 ");
    bool sawDigits = false, sawLabel = false;
    for (const auto& t : texts()) {
        if (t.y == 52 && t.text == blanks + "1234") sawDigits = true;
        if (t.y == 2 && t.text == "Running number:") sawLabel = true;
    }
    EXPECT_TRUE(sawDigits);
    EXPECT_TRUE(sawLabel);
}

TEST_F(PainterTest, ScrollPositionsChooseRowsAndPairsOfColumns) {
    state.table.releveCount = 4;
    state.view.VScroll1.Max = 3;
    state.view.VScroll1.setValue(2);
    state.view.HScroll1.Max = 2;
    state.view.HScroll1.setValue(2);  // first shown column 3
    vykresleni2(state);
    EXPECT_EQ(textAt(77), std::string("Poa                 ") + "     " + "..");
    EXPECT_EQ(textAt(87), std::string("Briza media         ") + "     " + ".r");
    EXPECT_EQ(textAt(97), "");
}

TEST_F(PainterTest, RowsStopAtTheBottomOfTheCanvas) {
    state.view.canvas.height = 88;  // room for the first two rows only
    vykresleni2(state);
    EXPECT_NE(textAt(77), "");
    EXPECT_NE(textAt(87), "");
    EXPECT_EQ(textAt(97), "");
}

TEST_F(PainterTest, SpeciesColourAndBoldComeFromTheRowAndTheFont) {
    state.table.speciesColours[2] = ColourEntry{rgb(204, 0, 0), 1};
    state.shell.canvasFont.bold = true;
    vykresleni2(state);
    for (const auto& t : texts()) {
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
    vykresleni2(state);
    const auto rects = itemsOf<FilledRect>();
    // The species-data tint, then one box for relevé 2 only.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].colour, rgb(242, 242, 242));
    EXPECT_EQ(rects[0].x1, 10 + 8 * 21);
    EXPECT_EQ(rects[0].x2, 10 + 8 * 24);
    const FilledRect& column = rects[1];
    EXPECT_TRUE(column.mask);
    EXPECT_EQ(column.colour, rgb(255, 153, 153));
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
    const Case cases[] = {
        {false, 0, 4, true, LineStyle::Solid, rgb(80, 80, 80)},
        {true, 1, 1, true, LineStyle::Solid, rgb(80, 80, 80)},
        {true, 1, 2, true, LineStyle::Dash, rgb(80, 80, 80)},
        {true, 1, 3, false, LineStyle::Solid, 0},
        {true, 5, 6, true, LineStyle::Dot, rgb(196, 196, 196)},
    };
    for (const Case& c : cases) {
        state.selectors.separatorHierarchy = c.hierarchy;
        state.selectors.separatorLevelIndex = c.listIndex;
        state.table.releveSeparatorLevels[2] = static_cast<std::int16_t>(c.level);
        vykresleni2(state);
        const auto lines = itemsOf<LineItem>();
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << "level " << c.level;
        if (!c.drawn) continue;
        EXPECT_EQ(lines[0].x1, 226);
        EXPECT_EQ(lines[0].style, c.style);
        EXPECT_EQ(lines[0].colour, c.colour);
    }
}

TEST_F(PainterTest, SeparatorAfterTheLastReleveIsErased) {
    state.table.releveSeparatorLevels[4] = 1;
    state.table.speciesSeparatorLevels[1] = 1;
    vykresleni2(state);
    EXPECT_EQ(state.table.releveSeparatorLevels[4], 0);
    const auto lines = itemsOf<LineItem>();
    ASSERT_EQ(lines.size(), 1u);  // the species separator under row 1 only
    EXPECT_EQ(lines[0].y1, 87);
    EXPECT_EQ(lines[0].x2, 400);
}

TEST_F(PainterTest, OtherFontsDrawTheRawCoverCharacter) {
    state.shell.canvasFont.name = "DejaVu Sans Mono";
    vykresleni2(state);
    EXPECT_EQ(textAt(87).back(), '.');
    EXPECT_EQ(static_cast<unsigned char>(textAt(87)[26]), 220);  // 60 % is code 220
}

TEST_F(PainterTest, UnfilledSymbolTableDrawsTheDefaultScale) {
    state.displaySymbols.fill("");
    vykresleni2(state);
    EXPECT_EQ(textAt(97).substr(25), "5..r");
}

TEST_F(PainterTest, PointerIsTheArrowExceptInCoverMode) {
    state.view.pointer = CanvasPointer::Hourglass;
    vykresleni2(state);
    EXPECT_EQ(state.view.pointer, CanvasPointer::Arrow);
    state.addCoverPercent = 5;
    vykresleni2(state);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);
}

TEST_F(PainterTest, VerticalBarFollowsTheShownRows) {
    state.view.VScroll1.Max = 500;
    state.view.VScroll1.setValue(400);
    state.table.shownSpeciesCount = 300;
    dorovnejvscroll(state);
    EXPECT_EQ(state.view.VScroll1.Max, 300);
    EXPECT_EQ(state.view.VScroll1.value(), 300);
    state.table.shownSpeciesCount = 0;
    dorovnejvscroll(state);
    EXPECT_EQ(state.view.VScroll1.Max, 1);
    EXPECT_EQ(state.view.VScroll1.value(), 1);
}

TEST_F(PainterTest, HorizontalRangeOfTheReleveTable) {
    state.table.releveCount = 101;
    vykreslenisyntab(state);
    EXPECT_EQ(state.view.HScroll1.Max, 50);
    state.table.releveCount = 100;
    vykreslenisyntab(state);
    EXPECT_EQ(state.view.HScroll1.Max, 49);
}

TEST_F(PainterTest, LayerViewWritesTheLayerText) {
    state.table.speciesLayers[1] = 6;
    state.table.speciesLayers[2] = 1;
    state.view.layerViewMode = 2;
    zobrazenipatra(state);
    EXPECT_EQ(state.table.speciesDataTexts[1], "6 - Herb");
    EXPECT_EQ(state.table.speciesDataTexts[2], "1 - Tree  (high)");
    state.view.layerViewMode = 3;
    zobrazenipatra(state);
    EXPECT_EQ(state.table.speciesDataTexts[1], "Herb");
    state.view.layerViewMode = 1;
    zobrazenipatra(state);
    EXPECT_EQ(state.table.speciesDataTexts[2], "1");
}

// Hit tests: x0 = 210; row s answers for y from (s + 6.9) * 10 to (s + 7.9) * 10.
TEST_F(PainterTest, HitTestsInvertTheGeometry) {
    struct Case {
        int x, y;
        std::int32_t column, row;
        bool head;
    };
    const Case cases[] = {
        {211, 80, 1, 1, false}, {225, 89, 2, 2, false}, {209, 100, 0, 3, false}, {250, 30, 6, -4, true},
    };
    for (const Case& c : cases) {
        const CanvasHit hit = canvasHit(state, c.x, c.y);
        EXPECT_EQ(hit.column, c.column) << c.x;
        EXPECT_EQ(hit.row, c.row) << c.y;
        EXPECT_EQ(hit.headBand, c.head) << c.y;
    }
    state.view.HScroll1.Max = 3;
    state.view.HScroll1.setValue(3);
    EXPECT_EQ(canvasHit(state, 211, 80).column, 5);
}

TEST_F(PainterTest, CoverModePressesEditBothStrings) {
    state.menus.addCoverChecked = true;
    state.addCoverPercent = 25;
    canvasMouseDown(state, 226 + 3, 85, MouseButton::Left);  // relevé 3, species 1
    // Species 1 had 2 % in relevé 3: the cell now holds 25 %, once.
    EXPECT_EQ(InString(state.table.speciesOccurrences[1], kod(3)), 5u);
    EXPECT_EQ(cellCover(state.table.speciesOccurrences[1], 4), coverCode(25));
    EXPECT_EQ(state.table.speciesOccurrences[1].size(), 8u);
    EXPECT_NE(InString(state.table.releveOccurrences[3], cell(1, coverCode(25))), 0u);

    canvasMouseMove(state, 234 + 3, 95, true, MouseButton::Right);  // relevé 4, species 2: nothing there
    canvasMouseDown(state, 234 + 3, 105, MouseButton::Right);        // relevé 4, species 3
    EXPECT_EQ(InString(state.table.speciesOccurrences[3], kod(4)), 0u);
    EXPECT_EQ(InString(state.table.releveOccurrences[4], kod(3)), 0u);

    const auto before = state.table.releveOccurrences;
    const auto redraws = state.view.redrawCount;
    canvasMouseDown(state, 100, 85, MouseButton::Left);  // on the names: nothing, no redraw
    EXPECT_EQ(state.table.releveOccurrences, before);
    EXPECT_EQ(state.view.redrawCount, redraws);
}

TEST_F(PainterTest, RowDropAfterAFileDialogIsIgnoredOnce) {
    state.ignoreNextRowDrop = 1;
    canvasMouseDown(state, 100, 95, MouseButton::Left);  // species row 2
    EXPECT_EQ(state.view.dragStartRow, 2);
    EXPECT_EQ(state.view.currentSpeciesRow, 2);
    canvasMouseUp(state, 100, 105, MouseButton::Left);
    EXPECT_EQ(state.ignoreNextRowDrop, 0);
    EXPECT_EQ(state.view.dragStartRow, 2);
    canvasMouseDown(state, 100, 30, MouseButton::Left);  // the head band leaves the rows alone
    EXPECT_EQ(state.view.currentSpeciesRow, 2);
}

}  // namespace
}  // namespace kavro
