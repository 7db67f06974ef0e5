/*
 * Checks how a pointer place on a colour strip becomes a cell, and what choosing that cell changes
 * in the program's state. The cell arithmetic is tried alone first; then mouse events go through
 * paletteMouse on a small filled table. Strip, buttons and modifier keys decide which of three
 * selectors takes the cell, and the choice rewrites the menu captions that carry the colour's
 * name. Table colours, the redraw count and undo must stay as they were.
 */
#include "core/app/shell/palette_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// A strip has eight equal cells, so at width 3120 each is 390 wide: 390 is still cell 0 and 391 is
// cell 1. Places beyond either end give the end cells 0 and 7, and a width of zero or less, or a
// place that is not a number, gives cell 0.
TEST(PaletteCell, PointerPlacesMapToCells) {
    struct Case {
        double x, width;
        int cell;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{0, 3120, 0}, Case{1, 3120, 0}, Case{390, 3120, 0}, Case{391, 3120, 1},
                          Case{780, 3120, 1}, Case{781, 3120, 2}, Case{2730, 3120, 6}, Case{2731, 3120, 7},
                          Case{3120, 3120, 7}, Case{9000, 3120, 7}, Case{-400, 3120, 0}, Case{0.5, 3390, 0},
                          Case{100, 0, 0}, Case{100, -8, 0}, Case{nan, 3120, 0}})
        EXPECT_EQ(paletteCell(c.x, c.width), c.cell) << c.x << " of " << c.width;
}

TEST(PaletteCell, LeftEdgeOfACellBelongsToTheCellBefore) {
    for (const double w : {3120.0, 3390.0}) {
        for (int i = 1; i < kPaletteColours; ++i) {
            // Dividing by 8 is exact in a double, so the edge carries no rounding error. At width
            // 3390 the first edge is 423.75, which belongs to cell 0, while 425.25 is in cell 1.
            const double edge = w * i / 8;
            EXPECT_EQ(paletteCell(edge, w), i - 1) << w << " cell " << i;
            EXPECT_EQ(paletteCell(edge + 1.5, w), i) << w << " cell " << i;
        }
    }
}

class Palettes : public ::testing::Test {
protected:
    Palettes() {
        const Occurrence cells[] = {{1, 1, 5}, {2, 2, 20}};
        fillTable(state.table, 2, 2, cells);
        resetColourSelectors(state);
    }
    // An id the map does not hold is added with an empty caption, so a mistyped id shows up as a
    // failed comparison and not as a crash.
    const std::string& caption(const char* id) { return state.shell.menuItems[id].caption; }
    AppState state;
};

TEST_F(Palettes, EventsChooseTheSelectorOfTheirStrip) {
    struct Case {
        const char* what;
        PaletteStrip strip;
        PaletteEvent event;
        int buttons, shift;
        // Zero means the selector was left alone, since every case starts from reset selectors.
        int species, releve, merge;  // selector indexes afterwards
    };
    // 1180 lies between 1170 and 1560, the edges of cell 3. A cell other than 0 is needed, because
    // choosing cell 0 would look the same as choosing nothing.
    const double x = 3 * 390 + 10;  // cell 3 of the relevé strip's width
    // The rules the cases cover: either strip answers to any of the buttons, but a move without a
    // button chooses nothing. On the relevé strip Ctrl makes no difference; on the species strip
    // Shift, Ctrl or Alt sends the cell to the merge selector instead of the species one.
    for (const Case& c : {
             Case{"relevé press", PaletteStrip::Releve, PaletteEvent::Press, kLeftButton, 0, 0, 3, 0},
             Case{"relevé press with Ctrl", PaletteStrip::Releve, PaletteEvent::Press, kLeftButton, kCtrlKey, 0, 3, 0},
             Case{"relevé right press", PaletteStrip::Releve, PaletteEvent::Press, kRightButton, 0, 0, 3, 0},
             Case{"relevé drag, middle", PaletteStrip::Releve, PaletteEvent::Move, kMiddleButton, 0, 0, 3, 0},
             Case{"relevé release", PaletteStrip::Releve, PaletteEvent::Release, kLeftButton, 0, 0, 3, 0},
             Case{"relevé move, no button", PaletteStrip::Releve, PaletteEvent::Move, 0, 0, 0, 0, 0},
             Case{"species press", PaletteStrip::Species, PaletteEvent::Press, kLeftButton, 0, 3, 0, 0},
             Case{"species right press", PaletteStrip::Species, PaletteEvent::Press, kRightButton, 0, 3, 0, 0},
             Case{"species drag", PaletteStrip::Species, PaletteEvent::Move, kLeftButton, 0, 3, 0, 0},
             Case{"species release", PaletteStrip::Species, PaletteEvent::Release, kMiddleButton, 0, 3, 0, 0},
             Case{"species move, no button", PaletteStrip::Species, PaletteEvent::Move, 0, 0, 0, 0, 0},
             Case{"merge with Ctrl", PaletteStrip::Species, PaletteEvent::Press, kLeftButton, kCtrlKey, 0, 0, 3},
             Case{"merge with Shift", PaletteStrip::Species, PaletteEvent::Move, kLeftButton, kShiftKey, 0, 0, 3},
             Case{"merge with Alt", PaletteStrip::Species, PaletteEvent::Release, kLeftButton, kAltKey, 0, 0, 3},
             Case{"merge with all three", PaletteStrip::Species, PaletteEvent::Press, kLeftButton,
                  kShiftKey | kCtrlKey | kAltKey, 0, 0, 3},
         }) {
        resetColourSelectors(state);
        // paletteMouse must return true just when it made a choice, which here means that one of
        // the expected indexes is 3.
        const bool chose = c.species + c.releve + c.merge > 0;
        EXPECT_EQ(paletteMouse(state, c.strip, c.event, c.buttons, c.shift, x, 3120), chose) << c.what;
        EXPECT_EQ(state.selectors.speciesColourIndex, c.species) << c.what;
        EXPECT_EQ(state.selectors.releveColourIndex, c.releve) << c.what;
        EXPECT_EQ(state.selectors.mergeColourIndex, c.merge) << c.what;
    }
}

TEST_F(Palettes, SpeciesChoiceRewritesTheSpeciesCaptionsOnly) {
    // Set to a row so that the reset to 0 by the species choice can be seen.
    state.gesture.speciesRangeAnchorRow = 2;
    paletteMouse(state, PaletteStrip::Species, PaletteEvent::Press, kLeftButton, 0, 3 * 423.75 + 1.5, 3390);
    EXPECT_EQ(state.selectors.speciesColourIndex, 3);
    EXPECT_EQ(caption("druhmaza"), "D&elete SEA-GREEN Species");
    EXPECT_EQ(caption("naho(0)"), "&Upwards SEA-GREEN Species");
    EXPECT_EQ(caption("naho(1)"), "&Downwards SEA-GREEN Species");
    EXPECT_EQ(caption("sloucdruh"), "&Merge BLACK Species");
    EXPECT_EQ(state.gesture.speciesRangeAnchorRow, 0);

    // With Ctrl the merge entry follows the cell; the species entries and
    // the species range anchor stay.
    state.gesture.speciesRangeAnchorRow = 2;
    // The right end of the strip is cell 7, grey.
    paletteMouse(state, PaletteStrip::Species, PaletteEvent::Press, kLeftButton, kCtrlKey, 3390, 3390);
    EXPECT_EQ(caption("sloucdruh"), "&Merge GREY Species");
    EXPECT_EQ(caption("druhmaza"), "D&elete SEA-GREEN Species");
    EXPECT_EQ(state.selectors.speciesColourIndex, 3);
}

TEST_F(Palettes, ReleveChoiceLeavesTheExportEntryWithItsPaletteText) {
    state.gesture.releveRangeAnchorColumn = 2;
    paletteMouse(state, PaletteStrip::Releve, PaletteEvent::Press, kLeftButton, 0, 391, 3120);
    EXPECT_EQ(state.selectors.releveColourIndex, 1);
    // Here the entry reads "Head", while releveColourChanged writes "HEAD" for the same item, so
    // the two ways of choosing a colour must not be merged without regard to this text.
    EXPECT_EQ(caption("expodata(21)"), "Export &Head for RED Relev\xE9s");
    EXPECT_EQ(caption("vlev(0)"), "&Left RED Relev\xE9s");
    EXPECT_EQ(caption("vlev(3)"), "&Right RED Relev\xE9s within Groups");
    EXPECT_EQ(caption("druhmaza"), "D&elete BLACK Species");
    EXPECT_EQ(state.gesture.releveRangeAnchorColumn, 0);
}

TEST_F(Palettes, ADragEndsInTheEndCellsAndTouchesNoTableData) {
    const Table before = state.table;
    const auto redraws = state.view.redrawCount;
    // The place 1000 is in cell 2. The move to 5000 then gives cell 7 and the release at -300 cell
    // 0, so each event of a drag chooses anew, the release too.
    paletteMouse(state, PaletteStrip::Releve, PaletteEvent::Press, kLeftButton, 0, 1000, 3120);
    paletteMouse(state, PaletteStrip::Releve, PaletteEvent::Move, kLeftButton, 0, 5000, 3120);
    EXPECT_EQ(state.selectors.releveColourIndex, 7);
    paletteMouse(state, PaletteStrip::Releve, PaletteEvent::Release, kLeftButton, 0, -300, 3120);
    EXPECT_EQ(state.selectors.releveColourIndex, 0);
    EXPECT_EQ(state.table.releveColours, before.releveColours);
    EXPECT_EQ(state.table.speciesColours, before.speciesColours);
    EXPECT_EQ(state.view.redrawCount, redraws);
    EXPECT_FALSE(state.menus.undoEnabled);
}

}  // namespace
}  // namespace kavro
