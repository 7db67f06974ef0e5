// The synoptic views as the canvas gets them: the half-size second field of
// the combined table, and the hidden frequency-ratio item of the abundance
// menu.

#include <gtest/gtest.h>

#include <variant>

#include "support/redraw.h"
#include "core/app/command_table.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/view/view_commands.h"
#include "core/synoptic/synoptic_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using test::SynopticFixture;

std::vector<TextRun> runs(const DisplayList& list) {
    std::vector<TextRun> out;
    for (const DisplayItem& item : list.items)
        if (const auto* t = std::get_if<TextRun>(&item)) out.push_back(*t);
    return out;
}

TEST(SynopticViews, CombinedTableDrawsItsSecondFieldHalfAsWide) {
    SynopticFixture f;
    f.state.view.canvas = {900, 400, 8, 14};
    f.state.view.releveScroll.Max = 20;
    f.state.view.releveScroll.setValue(3);  // from 3 the table starts at 1: group 1's first field shows
    toggleCombinedTable(f.state);
    redrawTable(f.state);
    const int c = f.state.view.canvas.charWidth;
    int half = 0;
    for (const TextRun& t : runs(f.state.view.display)) {
        if (t.widthScale == 0.5) {
            ++half;
            EXPECT_EQ(t.pitch, c / 2) << t.text;
            EXPECT_EQ(t.text.size(), 6u) << t.text;
            // Taller than half the font, within the row.
            EXPECT_GT(t.fontScale, 0.5) << t.text;
            EXPECT_LE(t.fontScale, 1.0) << t.text;
        } else {
            EXPECT_EQ(t.fontScale, 1.0) << t.text;
            EXPECT_EQ(t.widthScale, 0.0) << t.text;
        }
    }
    // One half-size field per drawn row and group, each six characters after
    // a first field of the same row.
    EXPECT_EQ(half, 6 * 4);
    for (const TextRun& t : runs(f.state.view.display))
        if (t.widthScale == 0.5) {
            bool besideFirst = false;
            for (const TextRun& u : runs(f.state.view.display))
                besideFirst = besideFirst || (u.widthScale == 0.0 && u.y == t.y && u.x + 6 * c == t.x);
            EXPECT_TRUE(besideFirst) << t.text << " at " << t.x;
        }
    // The simple table stays in the canvas font.
    toggleCombinedTable(f.state);
    toggleSynopticTable(f.state, 4);
    redrawTable(f.state);
    for (const TextRun& t : runs(f.state.view.display)) {
        EXPECT_EQ(t.fontScale, 1.0) << t.text;
        EXPECT_EQ(t.widthScale, 0.0) << t.text;
    }
}

TEST(SynopticViews, HiddenAbundanceItemShowsTheFrequencyRatio) {
    SynopticFixture f;
    initialMenuState(f.state);
    const MenuEntry* item = findMenuEntry("abundance.kestrum");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent, "synopt(5)");
    EXPECT_EQ(item->caption, "&Kestrum's total cover weighted by short headers ");
    EXPECT_EQ(item->shortcut, "");
    EXPECT_FALSE(f.state.shell.menuItems["abundance.kestrum"].visible);

    ScriptedPlatform platform;
    runMenuEntry("abundance.kestrum", f.state, platform);
    EXPECT_EQ(f.state.view.synopticTableType, 12);
    EXPECT_TRUE(item->checked(f.state));
    EXPECT_FALSE(findMenuEntry("synav(0)")->checked(f.state));
    redrawTable(f.state);
    // Briza media is once in every group: in group 1 (3 relevés) 1/3 against
    // 3 of the other 17, a ratio of 1.9.
    bool ratio = false;
    for (const TextRun& t : runs(f.state.view.display)) ratio = ratio || t.text.find("1.9") != std::string::npos;
    EXPECT_TRUE(ratio);
    // Straight to another abundance table, then back to the relevé table.
    toggleAbundanceTable(f.state, 0);
    EXPECT_EQ(f.state.view.synopticTableType, 5);
    EXPECT_FALSE(item->checked(f.state));
    runMenuEntry("abundance.kestrum", f.state, platform);
    runMenuEntry("abundance.kestrum", f.state, platform);
    EXPECT_EQ(f.state.view.synopticTableType, 0);
    // There is no item 6.
    toggleAbundanceTable(f.state, 6);
    EXPECT_EQ(f.state.view.synopticTableType, 0);
}

}  // namespace
}  // namespace kavro
