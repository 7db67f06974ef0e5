// The markers above the table: a press nudges the name field, a drag sets
// either width, the release snaps both markers to the character grid.

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/view/column_widths.h"

namespace kavro {
namespace {

constexpr int kCw = 8;
// Half a marker's width: the drag tests hand it to columnMarkerMove, which takes it off the
// pointer's x to get the marker's left edge.
constexpr int kHalf = 4;

// Name field 20, data field 3: markers at 184 and 216, their middle at 200.
AppState markers() {
    AppState s;
    s.view.canvas.charWidth = kCw;
    snapColumnMarkers(s);
    EXPECT_EQ(s.view.nameMarkerX, 184);
    EXPECT_EQ(s.view.dataMarkerX, 216);
    return s;
}

// Holds the grid rule the release must restore: with name field 20 and data field 3 the markers
// stand at 8 * (20 + 3) = 184 and 184 + 8 * (3 + 1) = 216.
void expectSnapped(const AppState& s) {
    EXPECT_EQ(s.view.nameMarkerX, kCw * (s.shell.speciesNameWidth + 3));
    EXPECT_EQ(s.view.dataMarkerX, s.view.nameMarkerX + kCw * (s.shell.speciesDataWidth + 1));
}

TEST(ColumnWidths, APressWithoutDragNudgesTheNameField) {
    struct Case {
        int x;
        bool inStrip;
        MarkerTarget target;
        int nameWidth;
    };
    // Inside the strip, 190 lies right of the name marker and widens the field by one, 170 lies
    // left and narrows it, and 184 is the marker's own place and changes nothing. 205 is past the
    // middle, so it picks the data marker. A press outside the strip gives Name without a nudge.
    for (const Case c : {Case{190, true, MarkerTarget::Name, 21}, Case{170, true, MarkerTarget::Name, 19},
                         Case{184, true, MarkerTarget::Name, 20}, Case{205, true, MarkerTarget::Data, 20},
                         Case{190, false, MarkerTarget::Name, 20}, Case{205, false, MarkerTarget::Name, 20},
                         // Left of the range: no nudge.
                         Case{10, true, MarkerTarget::Name, 20}}) {
        AppState s = markers();
        EXPECT_EQ(columnMarkerPress(s, c.x, c.inStrip), c.target) << c.x;
        columnMarkerRelease(s);
        EXPECT_EQ(s.shell.speciesNameWidth, c.nameWidth) << c.x;
        EXPECT_EQ(s.shell.speciesDataWidth, 3) << c.x;
        expectSnapped(s);
    }
}

TEST(ColumnWidths, TheNameMarkerCarriesTheDataMarkerAndSnapsOnRelease) {
    AppState s = markers();
    const MarkerTarget target = columnMarkerPress(s, 188, true);
    // The pointer at 263 less the half width 4 puts the edge at 259, and 259 / 8 - 3 = 29.4 is cut
    // to 29. During the drag the edge may stand off the grid; the release moves it to 8 * 32 =
    // 256.
    columnMarkerMove(s, target, 263, kHalf);  // marker left at 259: 29.4 characters
    EXPECT_EQ(s.view.nameMarkerX, 259);
    EXPECT_EQ(s.view.dataMarkerX, 259 + kCw * 4);
    EXPECT_EQ(s.shell.speciesNameWidth, 29);
    columnMarkerRelease(s);
    EXPECT_EQ(s.shell.speciesNameWidth, 29);
    expectSnapped(s);
}

TEST(ColumnWidths, FarLeftGivesTheSmallestNameFieldAndFarRightKeepsTheLastWidthInRange) {
    AppState s = markers();
    MarkerTarget target = columnMarkerPress(s, 188, true);
    for (int x = 188; x >= -400; --x) columnMarkerMove(s, target, x, kHalf);
    columnMarkerRelease(s);
    EXPECT_EQ(s.shell.speciesNameWidth, kMinSpeciesNameWidth);
    expectSnapped(s);

    target = columnMarkerPress(s, s.view.nameMarkerX + kHalf, true);
    // One pixel at a time, because past the range the width stays at the last one accepted, so the
    // path of the drag counts and not just its end.
    for (int x = s.view.nameMarkerX + kHalf; x <= 1200; ++x) columnMarkerMove(s, target, x, kHalf);
    EXPECT_EQ(s.shell.speciesNameWidth, 41);
    EXPECT_EQ(s.view.nameMarkerX, 1196);  // the marker itself followed the pointer
    columnMarkerRelease(s);
    EXPECT_EQ(s.shell.speciesNameWidth, 41);
    expectSnapped(s);
}

TEST(ColumnWidths, TheDataMarkerSetsTheDataFieldWithinItsLimits) {
    struct Case {
        int x;
        int dataWidth;
    };
    // For the middle case the edge is at 276 - 4 = 272, which is 88 pixels or 11 characters from
    // the name marker, less the one between the fields: 10. The outer cases go beyond the limits
    // in a single move and are held at them.
    for (const Case c : {Case{184, kMinSpeciesDataWidth}, Case{184 + 8 * 11 + kHalf, 10}, Case{3000, kMaxSpeciesDataWidth}}) {
        AppState s = markers();
        const MarkerTarget target = columnMarkerPress(s, 210, true);
        ASSERT_EQ(target, MarkerTarget::Data);
        columnMarkerMove(s, target, c.x, kHalf);
        EXPECT_EQ(s.shell.speciesDataWidth, c.dataWidth) << c.x;
        EXPECT_EQ(s.shell.speciesNameWidth, 20);
        columnMarkerRelease(s);
        EXPECT_EQ(s.shell.speciesDataWidth, c.dataWidth) << c.x;
        expectSnapped(s);
    }
}

}  // namespace
}  // namespace kavro
