// Movement and release on the canvas: status fields, colouring as the
// pointer passes, drop positions and the moves they end in.

#include <algorithm>
#include <functional>

#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/app/canvas/canvas_fixture.h"

namespace kavro {
namespace {

using testing::CanvasFixture;

// Plays mouse gestures on a table of ten relevés and ten species and checks what they leave in the
// table and the gesture state. A left drag notes its start at the press, follows the drop position
// with each movement and moves the column or row at the release; a right drag paints already at
// the press and during the movements. Changes to the table first take one undo backup, which
// several tests restore to see how far it reaches.
class CanvasDrag : public CanvasFixture {
protected:
    // A left drag from one point to another, released there.
    void drag(const CanvasHit& from, const CanvasHit& to, int releaseShift = 0) {
        press(from, kButtonLeft);
        move(to, kButtonLeft);
        release(to, kButtonLeft, releaseShift);
    }
    // Separators after relevés 5 and 10 (or rows 5 and 10).
    void groupsOfFive() {
        // A level above 0 marks a separator behind that column or row, so both directions fall
        // into two groups of five.
        state.table.releveSeparatorLevels[5] = 1;
        state.table.releveSeparatorLevels[10] = 1;
        state.table.speciesSeparatorLevels[5] = 1;
        state.table.speciesSeparatorLevels[10] = 1;
    }
    std::vector<int> releveSeparatorsAfter() const {
        std::vector<int> out;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            if (state.table.releveSeparatorLevels[c] > 0) out.push_back(c);
        return out;
    }
};

TEST_F(CanvasDrag, HoverShowsRowAndColumn) {
    // The column comes first in cellAt, then the row: (4, 3) is row 3 in column 4.
    move(cellAt(4, 3), 0);
    EXPECT_EQ(state.gesture.statusRow, "3");
    EXPECT_EQ(state.gesture.statusColumn, "4");
    move(headAt(4), 0);
    EXPECT_EQ(state.gesture.statusRow, "");
    EXPECT_EQ(state.gesture.statusColumn, "");
    EXPECT_EQ(state.view.currentSpeciesRow, 0);  // no button, no current species
    EXPECT_TRUE(state.gesture.marks.empty());
}

TEST_F(CanvasDrag, PendingPickPointer) {
    state.gesture.pendingPickMode = kPickEcologicalAnalysis;
    move(cellAt(2, 2), 0);
    EXPECT_EQ(state.view.pointer, CanvasPointer::Arrow);
    state.gesture.pendingPickMode = kPickIndicatorValues;
    move(cellAt(2, 2), 0);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);
}

TEST_F(CanvasDrag, ColumnDragMovesTheReleveWithTheUndoBackup) {
    groupsOfFive();
    drag(headAt(8), headAt(3));
    // A drop lands behind the column it is released on: relevé 8 goes behind 3 into column 4, and
    // relevés 4 to 7 move one column to the right.
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 2, 3, 8, 4, 5, 6, 7, 9, 10}));
    // The moved relevé joins the first group, which grows from five to six, so its separator goes
    // from 5 to 6. The second group shrinks to four and still ends at 10.
    EXPECT_EQ(releveSeparatorsAfter(), (std::vector<int>{6, 10}));
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(state.gesture.repaint);
    // After the move the drop position is back at the start column, so no drop is left pending.
    EXPECT_EQ(state.gesture.dragCurrentColumn, state.view.dragStartColumn);
    // The status line still names the relevé pressed, now in column 4.
    EXPECT_EQ(state.view.currentReleveColumn, 4);
    EXPECT_TRUE(testing::assertTableConsistent(state.table));
}

TEST_F(CanvasDrag, DropsThatMoveNothing) {
    // As a drop lands behind its target, dropping 5 on 4 puts it where it already stands. The two
    // drops on 8 would move it if no key were held.
    struct Case {
        std::int32_t from, to;
        int shift;
    };
    // On its own column, on the column before it, with a modifier.
    for (const Case c : {Case{5, 5, 0}, Case{5, 4, 0}, Case{5, 8, kKeyShift}, Case{5, 8, kKeyCtrl}}) {
        build();
        // The gesture state is cleared along with the new table, so that the drop position of one
        // case cannot act in the next.
        state.gesture = {};
        drag(headAt(c.from), headAt(c.to), c.shift);
        EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << c.from << c.to;
        EXPECT_FALSE(state.menus.undoEnabled);
        EXPECT_TRUE(state.gesture.repaint);
    }
    // Leaving the head band cancels the drop position.
    build();
    press(headAt(5), kButtonLeft);
    move(headAt(8), kButtonLeft);
    EXPECT_EQ(state.gesture.dragCurrentColumn, 8);
    move(cellAt(8, 4), kButtonLeft);
    // Over the cells the drop position falls back to the start column 5, which makes the release a
    // drop on itself.
    EXPECT_EQ(state.gesture.dragCurrentColumn, 5);
    release(cellAt(8, 4), kButtonLeft);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(CanvasDrag, DropBeforeTheFirstReleve) {
    const TableGeometry g = geo();
    press(headAt(4), kButtonLeft);
    // Half a cell to the left of the cell area there is no relevé. The position counts as column
    // 0, and a drop behind column 0 puts the relevé in front of all others.
    const CanvasHit blank = canvasHit(state, g.cellAreaX() - g.cw / 2, 2 * g.rh);
    move(blank, kButtonLeft);
    EXPECT_EQ(state.gesture.dragCurrentColumn, 0);
    // The drop marker stands at the left edge of the relevés.
    const auto boxes = marksOf<FilledRect>();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().x2, g.cellAreaX() + 1);
    release(blank, kButtonLeft);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
}

TEST_F(CanvasDrag, RowDragMovesTheSpecies) {
    groupsOfFive();
    drag(nameAt(8), nameAt(3));
    EXPECT_EQ(speciesOrder(), (std::vector<std::int32_t>{1, 2, 3, 8, 4, 5, 6, 7, 9, 10}));
    // Row 8 leaves the second group for the first, whose end moves from row 5 to row 6, just as
    // with columns.
    EXPECT_EQ(state.table.speciesSeparatorLevels[6], 1);
    EXPECT_EQ(state.table.speciesSeparatorLevels[5], 0);
    EXPECT_TRUE(state.menus.undoEnabled);
    // The lookup from species id to row must be renewed with the move, or later commands would
    // find the wrong row.
    for (std::int32_t r = 1; r <= 10; ++r) EXPECT_EQ(state.table.speciesRowById[state.table.speciesRecords[r].id], r);
}

TEST_F(CanvasDrag, FirstRowDropAfterOpenMovesNothing) {
    // The flag swallows a single row drop and is used up by it: the first drag changes nothing,
    // the same drag repeated moves the row.
    state.ignoreNextRowDrop = 1;
    drag(nameAt(8), nameAt(3));
    EXPECT_EQ(speciesOrder(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(state.ignoreNextRowDrop, 0);
    drag(nameAt(8), nameAt(3));
    EXPECT_EQ(speciesOrder(), (std::vector<std::int32_t>{1, 2, 3, 8, 4, 5, 6, 7, 9, 10}));
}

TEST_F(CanvasDrag, RowDropOnTheBandAboveTheFirstRow) {
    press(nameAt(6), kButtonLeft);
    move(nameAt(0), kButtonLeft);
    EXPECT_EQ(state.gesture.dragCurrentRow, 0);
    release(nameAt(0), kButtonLeft);
    // Row 0 is the band above the first row, and a drop behind it makes species 6 the first.
    EXPECT_EQ(speciesOrder(), (std::vector<std::int32_t>{6, 1, 2, 3, 4, 5, 7, 8, 9, 10}));
}

// In a synoptic table the band above the first row is no drop place: the
// row stays, and no undo backup is taken; a drop on a row still moves.
TEST_F(CanvasDrag, SynopticRowDropOnTheBandAboveTheFirstRowMovesNothing) {
    groupsOfFive();
    state.view.synopticTableType = 1;
    // Called after the separators are set, since they are what divides the relevés into groups.
    numberReleveGroups(state.table, false, 0);
    press(nameAt(6), kButtonLeft);
    move(nameAt(0), kButtonLeft);
    // The drop position does reach row 0 as in a plain table, so it is the release that refuses
    // the move.
    ASSERT_EQ(state.gesture.dragCurrentRow, 0);
    release(nameAt(0), kButtonLeft);
    EXPECT_EQ(speciesOrder(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(state.menus.undoEnabled);
    drag(nameAt(6), nameAt(1));
    // Dropped on row 1 the species goes behind it, into row 2.
    EXPECT_EQ(speciesOrder(), (std::vector<std::int32_t>{1, 6, 2, 3, 4, 5, 7, 8, 9, 10}));
}

TEST_F(CanvasDrag, RightDragPaintsAsItPasses) {
    state.selectors.releveColourIndex = 0;  // "white"
    // Column 3 starts with another colour, so that painting with index 0 can be seen to replace
    // it.
    state.table.releveColours[3] = {releveSelectorEntries()[2].colour, 2};
    state.selectors.speciesColourIndex = 4;
    state.selectors.mergeColourIndex = 6;
    press(headAt(2), kButtonRight);
    move(headAt(3), kButtonRight);
    move(headAt(4), kButtonRight);
    EXPECT_EQ(state.table.releveColours[3].index, 0);
    // Index and colour value are kept side by side and have to change together.
    EXPECT_EQ(state.table.releveColours[3].rgb, releveSelectorEntries()[0].colour);
    move(nameAt(5), kButtonRight);
    move(nameAt(6), kButtonRight, kKeyCtrl);
    // Row 5 takes the species colour 4. Row 6 is passed with Ctrl held and takes the merge colour
    // 6; the key counts at each movement, not only at the press.
    EXPECT_EQ(state.table.speciesColours[5].index, 4);
    EXPECT_EQ(state.table.speciesColours[6].index, 6);
    EXPECT_EQ(state.view.currentSpeciesRow, 6);
    // The right release moves nothing and repaints.
    release(nameAt(6), kButtonRight);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(state.gesture.repaint);
}

// Painting and separator toggles by hand recolour the table: each gesture
// takes the undo backup once, before its first change, so Undo takes back
// exactly that gesture.
TEST_F(CanvasDrag, UndoAfterPaintingTakesBackThePaintingOnly) {
    // This move takes a backup of its own. The painting has to replace it, or Undo would take back
    // the move as well.
    drag(headAt(8), headAt(3));
    const auto movedOrder = releveOrder();
    ASSERT_NE(movedOrder, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    state.selectors.releveColourIndex = 2;
    press(headAt(5), kButtonRight);
    move(headAt(6), kButtonRight);
    move(headAt(7), kButtonRight);
    release(headAt(7), kButtonRight);
    // The press paints column 5, the movements columns 6 and 7.
    ASSERT_EQ(releveColourIndexes(), (std::vector<int>{0, 0, 0, 0, 2, 2, 2, 0, 0, 0}));
    restoreUndoBackup(state);
    // All three columns lose their colour. A backup taken anew at each movement would hold the
    // table with 5 and 6 already painted, and Undo would clear column 7 alone.
    EXPECT_EQ(releveColourIndexes(), std::vector<int>(10, 0));
    EXPECT_EQ(releveOrder(), movedOrder);
}

TEST_F(CanvasDrag, EveryPaintingGestureTakesTheBackupOnce) {
    struct Case {
        const char* what;
        std::function<void()> gesture;
    };
    // Two changes in each gesture, one at the press and one at the movement, show whether the
    // backup dates from before the first.
    const auto paint = [this](const CanvasHit& first, const CanvasHit& second, int shift = 0) {
        press(first, kButtonRight, shift);
        move(second, kButtonRight, shift);
        release(second, kButtonRight, shift);
    };
    const std::vector<Case> cases = {
        {"relevé heads", [&] { paint(headAt(2), headAt(3)); }},
        {"relevé range with Shift", [&] { paint(headAt(4), headAt(5), kKeyShift); }},
        {"species rows", [&] { paint(nameAt(2), nameAt(3)); }},
        {"species rows over the cells", [&] { paint(cellAt(5, 2), cellAt(5, 3)); }},
        {"species with the merge colour", [&] { paint(nameAt(2), nameAt(3), kKeyCtrl); }},
        {"relevé separator", [&] { press(headAt(4), kButtonLeft, kKeyShift); release(headAt(4), kButtonLeft, kKeyShift); }},
        {"species separator", [&] { press(nameAt(4), kButtonLeft, kKeyShift); release(nameAt(4), kButtonLeft, kKeyShift); }},
        {"extended head colours", [&] {
             // Set within the gesture, because the loop clears the flag before each case and the
             // extended head needs it.
             state.menus.extendedHeadChecked = true;
             const int row = static_cast<int>(8.4 * geo().rh);
             paint(canvasHit(state, 300, row), canvasHit(state, 300, row + geo().rh));
         }},
        {"extended head separator", [&] {
             state.menus.extendedHeadChecked = true;
             // No release follows: the press alone toggles the separator and takes the backup.
             press(canvasHit(state, 300, static_cast<int>(9.4 * geo().rh)), kButtonLeft, kKeyShift);
         }},
    };
    for (const Case& c : cases) {
        build();
        state.gesture = {};
        state.menus.extendedHeadChecked = false;
        state.selectors.releveColourIndex = 3;
        state.selectors.speciesColourIndex = 4;
        state.selectors.mergeColourIndex = 5;
        // Cleared so that a true afterwards can only come from this gesture.
        state.menus.undoEnabled = false;
        // A column in the colour for the ranges to run back to.
        state.table.releveColours[1] = {releveSelectorEntries()[3].colour, 3};
        // Copied after column 1 got its colour, so Undo has to keep that colour too.
        const Table before = state.table;
        c.gesture();
        EXPECT_TRUE(state.menus.undoEnabled) << c.what;
        // Without a real change the comparisons after Undo would hold for a gesture that did
        // nothing.
        const bool changed = state.table.releveColours != before.releveColours ||
                             state.table.speciesColours != before.speciesColours ||
                             state.table.releveSeparatorLevels != before.releveSeparatorLevels ||
                             state.table.speciesSeparatorLevels != before.speciesSeparatorLevels;
        EXPECT_TRUE(changed) << c.what;
        restoreUndoBackup(state);
        EXPECT_EQ(state.table.releveColours, before.releveColours) << c.what;
        EXPECT_EQ(state.table.speciesColours, before.speciesColours) << c.what;
        EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels) << c.what;
        EXPECT_EQ(state.table.speciesSeparatorLevels, before.speciesSeparatorLevels) << c.what;
    }
}

TEST_F(CanvasDrag, PressesThatChangeNothingTakeNoBackup) {
    state.menus.undoEnabled = false;
    // A press and release on one spot, over the cells or the head, is a click and not a drag, so
    // there is nothing to take back.
    press(cellAt(4, 3), kButtonLeft);
    release(cellAt(4, 3), kButtonLeft);
    press(headAt(4), kButtonLeft);
    release(headAt(4), kButtonLeft);
    EXPECT_FALSE(state.menus.undoEnabled);
}

TEST_F(CanvasDrag, AddCoverDragReplacesCellsAndReleaseDoesNothing) {
    state.addCoverPercent = 50;
    state.menus.addCoverChecked = true;
    press(cellAt(1, 1), kButtonLeft);
    move(cellAt(2, 1), kButtonLeft);
    move(cellAt(3, 1), kButtonLeft);
    // The cells of a species are packed in one string, kCellSize bytes each. Three cells for
    // relevés 1 to 3 show that the drag replaces what was there and adds no second cell for the
    // same relevé.
    EXPECT_EQ(state.table.speciesOccurrences[1].size(), 3u * kCellSize);
    EXPECT_NE(state.table.speciesOccurrences[1].find(cell(2, coverCode(50))), std::string::npos);
    EXPECT_TRUE(testing::assertTableConsistent(state.table));
    // A movement without a button over the cells repaints, over the names not.
    state.gesture.repaint = false;
    move(nameAt(1), 0);
    EXPECT_FALSE(state.gesture.repaint);
    move(cellAt(4, 4), 0);
    EXPECT_TRUE(state.gesture.repaint);
    state.gesture.repaint = false;
    release(cellAt(4, 4), kButtonLeft);
    EXPECT_FALSE(state.gesture.repaint);
}

TEST_F(CanvasDrag, SynopticGroupMove) {
    groupsOfFive();
    // Level 4 instead of 1 lets the test see whether the separator is carried along or set anew by
    // the move.
    state.table.releveSeparatorLevels[5] = 4;
    state.view.synopticTableType = 1;
    numberReleveGroups(state.table, false, 0);
    // Group 1 (synoptic column 0) dragged behind group 2 (marker at column 2).
    const TableGeometry g = geo();
    const int synopticLeft = g.cellAreaX() + 2 * g.cw;
    const CanvasHit first = canvasHit(state, synopticLeft + 2 * g.cw, 2 * g.rh);
    const CanvasHit behindSecond = canvasHit(state, synopticLeft + 11 * g.cw + 1, 2 * g.rh);
    // Both positions are checked before the drag, so that a change in the layout fails here and
    // not as a wrong order further down.
    ASSERT_EQ(first.synopticColumn, 0);
    ASSERT_EQ(behindSecond.synopticColumn, 2);
    drag(first, behindSecond);
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{6, 7, 8, 9, 10, 1, 2, 3, 4, 5}));
    // The groups have changed places with the boundary still behind column 5. It now has level 1
    // and no longer 4, and the separator behind the last column is gone.
    EXPECT_EQ(releveSeparatorsAfter(), (std::vector<int>{5}));
    EXPECT_EQ(state.table.releveSeparatorLevels[5], 1);
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(testing::assertTableConsistent(state.table));
    // Released below the head band: no group moves.
    state.gesture = {};
    const auto order = releveOrder();
    press(first, kButtonLeft);
    move(behindSecond, kButtonLeft);
    // The last movement was over a valid drop place, but the place of the release decides.
    release(cellAt(3, 3), kButtonLeft);
    EXPECT_EQ(releveOrder(), order);
}

TEST_F(CanvasDrag, BrokenReleveIndexIsRebuiltAndTold) {
    // Two columns name relevé 3; relevé 4 has none.
    state.table.releveNumbers[4].id = 3;
    // A right release moves nothing itself, so the repair seen afterwards comes from the check
    // that the release makes.
    release(cellAt(2, 2), kButtonRight);
    ASSERT_EQ(platform.messages.size(), 1u);
    // Sorted before comparing, because it does not matter which of the two columns gets the free
    // number 4, only that each number from 1 to 10 occurs once.
    std::vector<std::int32_t> sorted = releveOrder();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The lookup from relevé id to column has to agree with the repaired columns.
    for (std::int32_t c = 1; c <= 10; ++c) EXPECT_EQ(state.table.releveColumnById[state.table.releveNumbers[c].id], c);
}

TEST_F(CanvasDrag, WithoutRelevesTheHandlersDoNothing) {
    // Three species and no relevés: the right drag over names would otherwise paint rows 2 and 3
    // and set the current species.
    build(3, 0);
    state.gesture = {};
    press(nameAt(2), kButtonRight);
    move(nameAt(3), kButtonRight);
    release(nameAt(3), kButtonRight);
    EXPECT_EQ(speciesColourIndexes(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(state.view.currentSpeciesRow, 0);
    EXPECT_FALSE(state.gesture.repaint);
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kavro
