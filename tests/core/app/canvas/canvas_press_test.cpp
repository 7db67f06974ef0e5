// Presses on the canvas: hit areas, selecting, colouring singly and by
// range, separators, the other views and the two editing modes.

#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/app/canvas/canvas_fixture.h"

namespace kavro {
namespace {

using testing::CanvasFixture;

class CanvasPress : public CanvasFixture {};

TEST_F(CanvasPress, HitAreasInvertTheGeometry) {
    const TableGeometry g = geo();
    // Left of the cells: no relevé.
    CanvasHit hit = canvasHit(state, g.cellAreaX() - 3, rowY(2));
    EXPECT_EQ(hit.column, 0);
    EXPECT_FALSE(hit.overCells);
    EXPECT_EQ(hit.row, 2);
    // Scrolled to column 5: the first character of the cells is column 5.
    state.view.releveScroll.setValue(3);
    hit = canvasHit(state, g.cellAreaX() + 1, 3 * g.rh);
    EXPECT_EQ(hit.column, 5);
    EXPECT_TRUE(hit.headBand);
    state.view.releveScroll.setValue(1);
    // Six-character synoptic columns right of synopticLeft, halves to even.
    const int synopticLeft = g.cellAreaX() + 2 * g.cw;
    const std::pair<int, std::int32_t> synoptic[] = {{0, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}};
    for (auto [character, column] : synoptic)
        EXPECT_EQ(canvasHit(state, synopticLeft + character * g.cw + 1, 5).synopticColumn, column) << character;
    // The first shown row answers from 7.9 to 8.9 row heights.
    EXPECT_EQ(canvasHit(state, 300, static_cast<int>(7.95 * g.rh)).row, 1);
    EXPECT_TRUE(canvasHit(state, 300, static_cast<int>(7.95 * g.rh)).headBand);
}

TEST_F(CanvasPress, LeftPressOnACellSelectsWithoutColouring) {
    const auto coloursBefore = releveColourIndexes();
    press(cellAt(4, 3), kButtonLeft);
    const CanvasGesture& g = state.gesture;
    EXPECT_EQ(state.view.currentSpeciesRow, 3);
    EXPECT_EQ(state.view.currentReleveColumn, 4);
    EXPECT_EQ(g.currentReleveId, 4);
    EXPECT_EQ(g.pickedReleve, 4);
    EXPECT_EQ(g.headerEditReleve, 4);
    EXPECT_EQ(state.view.dragStartColumn, 4);
    EXPECT_EQ(g.dragCurrentColumn, 4);
    EXPECT_EQ(state.view.dragStartRow, 3);
    EXPECT_EQ(g.speciesRangeAnchorRow, 3);
    EXPECT_EQ(releveColourIndexes(), coloursBefore);
    EXPECT_FALSE(g.repaint);
    // Feedback: the inverted column strip and the not-xor row highlight.
    const auto boxes = marksOf<FilledRect>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].mode, DrawMode::Invert);
    EXPECT_EQ(boxes[0].x1, geo().cellX(4));
    EXPECT_EQ(boxes[0].y2, state.view.canvas.height);
    EXPECT_EQ(boxes[1].mode, DrawMode::NotXor);
    EXPECT_EQ(state.shell.menuItems["zavidruh"].caption, "&of Species Species 3 for Relev\xE9s");
}

TEST_F(CanvasPress, HeadPressLeavesTheSpeciesAlone) {
    press(cellAt(2, 5), kButtonLeft);
    press(headAt(7), kButtonLeft);
    EXPECT_EQ(state.view.currentSpeciesRow, 5);
    EXPECT_EQ(state.view.dragStartRow, 5);
    EXPECT_EQ(state.gesture.dragCurrentRow, 5);
    EXPECT_EQ(state.view.currentReleveColumn, 7);
    EXPECT_EQ(state.view.dragStartColumn, 7);
}

TEST_F(CanvasPress, RightPressOnACellPaintsTheSpeciesNotTheReleve) {
    state.selectors.speciesColourIndex = 2;
    state.selectors.releveColourIndex = 3;
    press(cellAt(4, 3), kButtonRight);
    EXPECT_EQ(state.table.speciesColours[3].index, 2);
    EXPECT_EQ(state.table.speciesColours[3].rgb, speciesSelectorEntries()[2].colour);
    EXPECT_EQ(state.table.releveColours[4].index, 0);
    EXPECT_EQ(state.gesture.speciesRangeAnchorRow, 0);
}

TEST_F(CanvasPress, ReleveRangeColouring) {
    state.selectors.releveColourIndex = 1;
    // No column left of 7 in the colour: only 7, and it becomes the anchor.
    press(headAt(7), kButtonRight, kKeyShift);
    EXPECT_EQ(releveColourIndexes(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(state.gesture.releveRangeAnchorColumn, 7);

    build();
    state.gesture = {};
    state.selectors.releveColourIndex = 1;
    press(headAt(3), kButtonRight);
    press(headAt(8), kButtonRight, kKeyShift);
    EXPECT_EQ(releveColourIndexes(), (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(state.gesture.releveRangeAnchorColumn, 8);
    EXPECT_EQ(state.table.releveColours[5].rgb, releveSelectorEntries()[1].colour);
}

TEST_F(CanvasPress, ReleveRangeWithoutAnchorStopsAtTheNearestColumnInTheColour) {
    state.selectors.releveColourIndex = 2;
    state.table.releveColours[2] = {releveSelectorEntries()[2].colour, 2};
    state.table.releveColours[5] = {releveSelectorEntries()[4].colour, 4};
    press(headAt(8), kButtonRight, kKeyShift);
    EXPECT_EQ(releveColourIndexes(), (std::vector<int>{0, 2, 2, 2, 2, 2, 2, 2, 0, 0}));
}

TEST_F(CanvasPress, SpeciesRangeColouring) {
    state.selectors.speciesColourIndex = 3;
    state.table.speciesColours[4] = {0, 3};
    for (std::int32_t r : {5, 6, 7, 8}) state.table.speciesColours[r] = {0, 1};
    press(cellAt(1, 9), kButtonRight, kKeyShift);
    EXPECT_EQ(speciesColourIndexes(), (std::vector<int>{0, 0, 0, 3, 3, 3, 3, 3, 3, 0}));

    // A left press on row 4 is the anchor, but no row above 9 has the colour: only 9.
    build();
    state.gesture = {};
    state.selectors.speciesColourIndex = 3;
    press(nameAt(4), kButtonLeft);
    press(nameAt(9), kButtonRight, kKeyShift);
    EXPECT_EQ(speciesColourIndexes(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 3, 0}));
}

TEST_F(CanvasPress, SpeciesRangeToTheAnchor) {
    state.selectors.speciesColourIndex = 3;
    state.table.speciesColours[2] = {0, 3};
    press(nameAt(5), kButtonLeft);
    press(nameAt(9), kButtonRight, kKeyShift);
    EXPECT_EQ(speciesColourIndexes(), (std::vector<int>{0, 3, 0, 0, 0, 3, 3, 3, 3, 0}));
    EXPECT_EQ(state.gesture.speciesRangeAnchorRow, 0);
}

// The anchor on the pressed row itself is no row above it: the range runs
// back to the nearest row already in the colour.
TEST_F(CanvasPress, SpeciesRangeFromTheAnchorRowItself) {
    state.selectors.speciesColourIndex = 3;
    state.table.speciesColours[2] = {0, 3};
    press(nameAt(6), kButtonLeft);
    ASSERT_EQ(state.gesture.speciesRangeAnchorRow, 6);
    press(nameAt(6), kButtonRight, kKeyShift);
    EXPECT_EQ(speciesColourIndexes(), (std::vector<int>{0, 3, 3, 3, 3, 3, 0, 0, 0, 0}));
}

TEST_F(CanvasPress, CtrlPaintsWithTheMergeColour) {
    state.selectors.speciesColourIndex = 3;
    state.selectors.mergeColourIndex = 5;
    state.table.speciesColours[1] = {0, 3};
    press(nameAt(4), kButtonRight, kKeyCtrl);
    EXPECT_EQ(state.table.speciesColours[4].index, 5);
    press(nameAt(6), kButtonRight, kKeyCtrl | kKeyShift);
    EXPECT_EQ(speciesColourIndexes(), (std::vector<int>{3, 0, 0, 5, 0, 3, 0, 0, 0, 0}));
}

TEST_F(CanvasPress, SeparatorToggles) {
    state.selectors.separatorLevelIndex = 2;  // level 3
    press(cellAt(1, 6), kButtonLeft);
    // On the name: the separator under the row, the current species unchanged.
    press(nameAt(4), kButtonLeft, kKeyShift);
    EXPECT_EQ(state.table.speciesSeparatorLevels[4], 3);
    EXPECT_EQ(state.view.currentSpeciesRow, 6);
    EXPECT_FALSE(state.gesture.repaint);
    // On a cell: selects the species instead.
    press(cellAt(2, 5), kButtonLeft, kKeyShift);
    EXPECT_EQ(state.table.speciesSeparatorLevels[5], 0);
    EXPECT_EQ(state.view.currentSpeciesRow, 5);
    // In the head: the relevé separator, any level removed, and a repaint.
    state.table.releveSeparatorLevels[3] = 5;
    press(headAt(3), kButtonLeft, kKeyShift);
    EXPECT_EQ(state.table.releveSeparatorLevels[3], 0);
    press(headAt(3), kButtonLeft, kKeyShift);
    EXPECT_EQ(state.table.releveSeparatorLevels[3], 3);
    EXPECT_TRUE(state.gesture.repaint);
}

TEST_F(CanvasPress, SynopticTableHead) {
    state.view.synopticTableType = 1;
    press(cellAt(2, 2), kButtonLeft);
    state.gesture.marks.clear();
    press(headAt(8), kButtonLeft);
    EXPECT_EQ(state.view.currentReleveColumn, 0);
    const auto boxes = marksOf<FilledRect>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].colour, rgb(0, 0, 0));
    EXPECT_EQ(boxes[0].y1, 0);
    // A Shift press only marks; a right press does nothing.
    press(headAt(3), kButtonLeft, kKeyShift);
    EXPECT_EQ(state.table.releveSeparatorLevels[3], 0);
    state.selectors.releveColourIndex = 2;
    state.gesture.marks.clear();
    press(headAt(3), kButtonRight);
    EXPECT_EQ(releveColourIndexes(), std::vector<int>(10, 0));
    EXPECT_TRUE(state.gesture.marks.empty());
    // The combined table draws no marker.
    state.view.synopticTableType = 20;
    press(headAt(8), kButtonLeft);
    EXPECT_TRUE(state.gesture.marks.empty());
}

TEST_F(CanvasPress, SpeciesGroupTableModes) {
    state.view.speciesGroupTableMode = 1;
    state.selectors.speciesColourIndex = 2;
    press(nameAt(3), kButtonRight, kKeyCtrl);
    EXPECT_EQ(state.gesture.mouseDownShift, kKeyCtrl);
    EXPECT_EQ(state.table.speciesColours[3].index, 0);
    EXPECT_EQ(state.view.currentSpeciesRow, 0);
    state.view.speciesGroupTableMode = 3;
    press(nameAt(3), kButtonRight);
    EXPECT_EQ(state.table.speciesColours[3].index, 2);
}

TEST_F(CanvasPress, ExtendedHead) {
    state.menus.extendedHeadChecked = true;
    state.view.releveScroll.setValue(3);  // relevés listed from 5 on
    state.selectors.releveColourIndex = 4;
    const int firstRow = static_cast<int>(8.4 * geo().rh);
    press(canvasHit(state, 300, firstRow), kButtonRight);
    EXPECT_EQ(state.gesture.pointerRow, 5);
    EXPECT_EQ(state.table.releveColours[5].index, 4);
    EXPECT_EQ(state.gesture.currentReleveId, 5);
    EXPECT_TRUE(state.gesture.repaint);
    // Above the first listed relevé: nothing painted, no repaint.
    state.gesture.repaint = false;
    press(canvasHit(state, 300, 2), kButtonRight);
    EXPECT_EQ(state.gesture.headerEditReleve, 0);
    EXPECT_FALSE(state.gesture.repaint);
    // Shift + left: the separator after the relevé, groups numbered anew, no repaint.
    press(canvasHit(state, 300, firstRow + geo().rh), kButtonLeft, kKeyShift);
    EXPECT_EQ(state.table.releveSeparatorLevels[6], state.currentSeparatorLevel());
    EXPECT_EQ(state.table.releveGroupNumbers[6], 1);
    EXPECT_EQ(state.table.releveGroupNumbers[7], 2);
    EXPECT_FALSE(state.gesture.repaint);
}

TEST_F(CanvasPress, AddCoverSetsReplacesAndRemovesKeepingCountsTrue) {
    state.addCoverPercent = 25;
    state.menus.addCoverChecked = true;
    takeUndoBackup(state);
    // Species 2 is not in relevé 5.
    press(cellAt(5, 2), kButtonLeft);
    EXPECT_EQ(state.table.releveOccurrences[5].substr(state.table.releveOccurrences[5].size() - 4), cell(2, 185));
    EXPECT_NE(state.table.speciesOccurrences[2].find(cell(5, 185)), std::string::npos);
    EXPECT_TRUE(testing::assertTableConsistent(state.table));
    EXPECT_TRUE(state.menus.undoEnabled);  // the whole table was kept for Undo
    EXPECT_TRUE(state.gesture.repaint);
    // Again: still one cell; a cell of another cover is replaced.
    press(cellAt(5, 2), kButtonLeft);
    press(cellAt(2, 2), kButtonLeft);
    EXPECT_EQ(state.table.speciesOccurrences[2].size(), 3u * kCellSize);
    EXPECT_NE(state.table.speciesOccurrences[2].find(cell(2, 185)), std::string::npos);
    EXPECT_TRUE(testing::assertTableConsistent(state.table));
    // Right press: gone from both strings.
    press(cellAt(5, 2), kButtonRight);
    EXPECT_EQ(state.table.speciesOccurrences[2].find(cell(5, 185)), std::string::npos);
    EXPECT_TRUE(testing::assertTableConsistent(state.table));
    EXPECT_EQ(state.table.speciesFrequencies[2], 2);
}

TEST_F(CanvasPress, AddCoverOutsideTheCellsChangesNothing) {
    state.addCoverPercent = 95;
    state.menus.addCoverChecked = true;
    const Table before = state.table;
    press(nameAt(2), kButtonLeft);
    EXPECT_FALSE(state.gesture.repaint);
    state.view.synopticTableType = 3;
    press(cellAt(5, 2), kButtonLeft);
    state.view.synopticTableType = 0;
    state.menus.extendedHeadChecked = true;
    press(cellAt(5, 2), kButtonLeft);
    EXPECT_EQ(state.table.speciesOccurrences, before.speciesOccurrences);
    EXPECT_EQ(state.table.releveOccurrences, before.releveOccurrences);
}

TEST_F(CanvasPress, MoveToEnd) {
    build(3, 5);
    state.shell.moveToEndMode = 1;
    state.table.releveColours[2] = {releveSelectorEntries()[3].colour, 3};
    press(headAt(2), kButtonLeft);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 3, 4, 5, 2}));
    EXPECT_EQ(releveColourIndexes(), (std::vector<int>{0, 0, 0, 0, 3}));
    // The status keeps the moved relevé; the strip stands at the pressed column.
    EXPECT_EQ(state.view.currentReleveColumn, 5);
    EXPECT_EQ(state.gesture.currentReleveId, 2);
    EXPECT_TRUE(state.gesture.repaint);
    ASSERT_EQ(marksOf<FilledRect>().size(), 1u);
    EXPECT_EQ(marksOf<FilledRect>()[0].x1, geo().cellX(2));
    // The last relevé stays.
    press(headAt(5), kButtonLeft);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 3, 4, 5, 2}));

    build(3, 2);
    state.shell.moveToEndMode = 1;
    press(headAt(1), kButtonLeft);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{2, 1}));
}

}  // namespace
}  // namespace kavro
