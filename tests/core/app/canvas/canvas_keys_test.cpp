// Keys and the wheel on the canvas: which bar moves, by how much, where it
// stops, in the relevé table and in the extended head.

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/canvas/canvas_keys.h"
#include "support/case_names.h"

namespace kavro {
namespace {

using namespace canvas_key;

// Bars: speciesScroll 1..50 (species rows), releveScroll 1..20 (pairs of relevés),
// secondHorizontalScroll 1..30 (extended-head field texts); small step 1, page 10.
struct Bars {
    std::int32_t v, h, h2;
};

// Gives each case a fresh state with the bars at the given positions, so no case depends on the
// one before it.
AppState tableWith(Bars at, bool extendedHead) {
    AppState s;
    s.table.releveCount = 40;
    s.table.shownSpeciesCount = 50;
    const auto setUp = [](ScrollBarModel& bar, std::int32_t max, std::int32_t value) {
        bar.Max = max;
        bar.SmallChange = 1;
        bar.LargeChange = 10;
        // The value comes last, when the bar already has its range and steps.
        bar.setValue(value);
    };
    setUp(s.view.speciesScroll, 50, at.v);
    setUp(s.view.releveScroll, 20, at.h);
    // Starts level with the relevé bar and has the same Max, so a key that moves one without the
    // other shows up as a difference.
    setUp(s.view.secondVerticalScroll, 20, at.h);
    setUp(s.view.secondHorizontalScroll, 30, at.h2);
    s.menus.extendedHeadChecked = extendedHead;
    // Row 7 is no bar position in the key and wheel cases, so a handler that copied a position
    // into the current species row would be noticed.
    s.view.currentSpeciesRow = 7;
    return s;
}

Bars barsOf(const AppState& s) {
    return {s.view.speciesScroll.value(), s.view.releveScroll.value(), s.view.secondHorizontalScroll.value()};
}

// The bars are listed as v, h, h2: Down from {5, 3, 1} to {6, 3, 1} moves the species bar by one
// row. The text in what also names the test, and gtest needs those names to be unique within one
// instantiation.
struct KeyCase {
    const char* what;
    bool extendedHead;
    int key, shift;
    Bars before, after;
};

class CanvasKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CanvasKeys, MoveTheBarsOfTheView) {
    const KeyCase& c = GetParam();
    AppState s = tableWith(c.before, c.extendedHead);
    canvasKeyDown(s, c.key, c.shift);
    const Bars got = barsOf(s);
    // All three bars are compared, so a key that moves a second bar besides the right one fails
    // too.
    EXPECT_EQ(got.v, c.after.v) << c.what;
    EXPECT_EQ(got.h, c.after.h) << c.what;
    EXPECT_EQ(got.h2, c.after.h2) << c.what;
    // The relevé list of the extended head follows the relevé bar.
    if (c.extendedHead) {
        EXPECT_EQ(s.view.secondVerticalScroll.value(), got.h) << c.what;
    }
    EXPECT_EQ(s.view.currentSpeciesRow, 7) << c.what;
}

// Up and down keys work on the species bar and stop at Max - 1, while left and right keys take the
// relevé bar to Max itself. Page Down from 45 would reach 55 and ends at 49; Page Up from 5 would
// reach -5 and ends at 1. Ctrl+End shows both limits at once, 49 and 20.
INSTANTIATE_TEST_SUITE_P(
    TableView, CanvasKeys,
    ::testing::Values(
        KeyCase{"Down", false, kDown, 0, {5, 3, 1}, {6, 3, 1}},
        KeyCase{"Down stops one short of Max", false, kDown, 0, {49, 3, 1}, {49, 3, 1}},
        KeyCase{"Shift+Down is Down", false, kDown, kKeyShift, {5, 3, 1}, {6, 3, 1}},
        KeyCase{"Up", false, kUp, 0, {5, 3, 1}, {4, 3, 1}},
        KeyCase{"Up at the top", false, kUp, 0, {1, 3, 1}, {1, 3, 1}},
        KeyCase{"Page Down", false, kPageDown, 0, {5, 3, 1}, {15, 3, 1}},
        KeyCase{"Page Down near the end", false, kPageDown, 0, {45, 3, 1}, {49, 3, 1}},
        KeyCase{"Page Down from Max comes back to Max - 1", false, kPageDown, 0, {50, 3, 1}, {49, 3, 1}},
        KeyCase{"Page Up at least 1", false, kPageUp, 0, {5, 3, 1}, {1, 3, 1}},
        KeyCase{"Left", false, kLeft, 0, {5, 3, 1}, {5, 2, 1}},
        KeyCase{"Left at the left end", false, kLeft, 0, {5, 1, 1}, {5, 1, 1}},
        KeyCase{"Right goes up to Max", false, kRight, 0, {5, 19, 1}, {5, 20, 1}},
        KeyCase{"Right at Max", false, kRight, 0, {5, 20, 1}, {5, 20, 1}},
        KeyCase{"Home: first relevés", false, kHome, 0, {5, 9, 4}, {5, 1, 4}},
        KeyCase{"End: last relevés", false, kEnd, 0, {5, 9, 4}, {5, 20, 4}},
        KeyCase{"Ctrl+Home: top left", false, kHome, kKeyCtrl, {5, 9, 4}, {1, 1, 4}},
        KeyCase{"Ctrl+End: bottom right", false, kEnd, kKeyCtrl, {5, 9, 4}, {49, 20, 4}},
        KeyCase{"another key", false, 65, 0, {5, 9, 4}, {5, 9, 4}}),
    [](const auto& info) { return test::caseName(info.param.what); });

// Here the up and down keys drive the relevé bar, and the limit one short of Max goes with them:
// Page Down from 15 would reach 25 and ends at 19. Left, Right, Home and End move the field texts,
// which do reach their Max of 30. The species bar stays at 5 throughout.
INSTANTIATE_TEST_SUITE_P(
    ExtendedHead, CanvasKeys,
    ::testing::Values(
        KeyCase{"Down steps through the relevés", true, kDown, 0, {5, 3, 1}, {5, 4, 1}},
        KeyCase{"Down stops one short of Max", true, kDown, 0, {5, 19, 1}, {5, 19, 1}},
        KeyCase{"Up", true, kUp, 0, {5, 3, 1}, {5, 2, 1}},
        KeyCase{"Page Down", true, kPageDown, 0, {5, 3, 1}, {5, 13, 1}},
        KeyCase{"Page Down near the end stops one short of Max", true, kPageDown, 0, {5, 15, 1}, {5, 19, 1}},
        KeyCase{"Page Up", true, kPageUp, 0, {5, 13, 1}, {5, 3, 1}},
        KeyCase{"Right moves the field texts", true, kRight, 0, {5, 3, 1}, {5, 3, 2}},
        KeyCase{"Left moves the field texts", true, kLeft, 0, {5, 3, 2}, {5, 3, 1}},
        KeyCase{"Home: start of the texts", true, kHome, 0, {5, 3, 9}, {5, 3, 1}},
        KeyCase{"End: end of the texts", true, kEnd, 0, {5, 3, 9}, {5, 3, 30}},
        KeyCase{"Ctrl+Home: first relevé", true, kHome, kKeyCtrl, {5, 9, 9}, {5, 1, 1}},
        KeyCase{"Ctrl+End: last relevés", true, kEnd, kKeyCtrl, {5, 9, 9}, {5, 19, 30}}),
    [](const auto& info) { return test::caseName(info.param.what); });

TEST(CanvasKeys, DownOnABarWithoutRangeLeavesItAtItsMinimum) {
    AppState s = tableWith({1, 1, 1}, false);
    // With Max 1 the usual stop at Max - 1 would be 0, below the bar's minimum, so the minimum has
    // to win for Down, Page Down and Ctrl+End alike.
    s.view.speciesScroll.Max = 1;
    canvasKeyDown(s, kDown, 0);
    EXPECT_EQ(s.view.speciesScroll.value(), 1);
    canvasKeyDown(s, kPageDown, 0);
    EXPECT_EQ(s.view.speciesScroll.value(), 1);
    canvasKeyDown(s, kEnd, kKeyCtrl);
    EXPECT_EQ(s.view.speciesScroll.value(), 1);
}

TEST(CanvasKeys, APageOfNoRowsMovesNothing) {
    // A canvas lower than its head gives a page of no rows or fewer.
    for (const std::int32_t page : {0, -4}) {
        AppState s = tableWith({20, 3, 1}, false);
        // Taken as a plain distance, a page of -4 would turn the keys round: Page Down from 20
        // would go to 16 and Page Up to 24.
        s.view.speciesScroll.LargeChange = page;
        canvasKeyDown(s, kPageDown, 0);
        EXPECT_EQ(s.view.speciesScroll.value(), 20) << page;
        canvasKeyDown(s, kPageUp, 0);
        EXPECT_EQ(s.view.speciesScroll.value(), 20) << page;
    }
}

TEST(CanvasKeys, WithoutRelevesNothingMoves) {
    AppState s = tableWith({5, 3, 2}, false);
    // With relevés present, Down would take the species bar from 5 to 6 and the wheel notch three
    // rows further to 9; an empty table must leave it at 5.
    s.table.releveCount = 0;
    EXPECT_FALSE(canvasTakesKeys(s));
    canvasKeyDown(s, kDown, 0);
    canvasWheel(s, -1, 0);
    EXPECT_EQ(s.view.speciesScroll.value(), 5);
}

TEST(CanvasKeys, CtrlFTogglesTheFindBoxOnlyWhileTheSpeciesMenuIsOff) {
    struct Case {
        bool speciesMenu;
        int shift;
        bool toggles;
    };
    // The modifier has to be exactly Ctrl: adding Shift blocks the toggle just as Alt alone or no
    // modifier does, and an enabled species menu blocks it even with plain Ctrl.
    for (const Case c : {Case{true, kKeyCtrl, false}, Case{false, kKeyCtrl, true}, Case{false, kKeyCtrl | kKeyShift, false},
                         Case{false, kKeyAlt, false}, Case{false, 0, false}}) {
        AppState s = tableWith({5, 3, 1}, false);
        s.shell.topMenusEnabled[MenuSpecies] = c.speciesMenu;
        canvasKeyDown(s, kF, c.shift);
        EXPECT_EQ(s.menus.findReleveChecked, c.toggles) << c.speciesMenu << " " << c.shift;
        if (!c.toggles) continue;
        // A second press in the same state must switch the box off again, which tells a toggle
        // from a key that only opens it.
        canvasKeyDown(s, kF, c.shift);
        EXPECT_FALSE(s.menus.findReleveChecked);
    }
}

// Negative notches go towards the end of a bar and positive ones towards its start. The horizontal
// flag stands for a sideways wheel, which moves the relevés without Shift.
struct WheelCase {
    const char* what;
    bool extendedHead;
    int notches, shift;
    bool horizontal;
    Bars before, after;
};

class CanvasWheel : public ::testing::TestWithParam<WheelCase> {};

// Follows the key test: set the bars, make one wheel call, compare every bar, and check that the
// extended head's relevé list keeps up and the current species stays.
TEST_P(CanvasWheel, MovesRowsPlainAndRelevesWithShift) {
    const WheelCase& c = GetParam();
    AppState s = tableWith(c.before, c.extendedHead);
    canvasWheel(s, c.notches, c.shift, c.horizontal);
    const Bars got = barsOf(s);
    EXPECT_EQ(got.v, c.after.v) << c.what;
    EXPECT_EQ(got.h, c.after.h) << c.what;
    EXPECT_EQ(got.h2, c.after.h2) << c.what;
    if (c.extendedHead) {
        EXPECT_EQ(s.view.secondVerticalScroll.value(), got.h) << c.what;
    }
    EXPECT_EQ(s.view.currentSpeciesRow, 7) << c.what;
}

// One notch is three positions, so two notches up take row 10 to 4. The limits are those of the
// keys: five notches down from 45 would reach 60 and end at 49, while two relevé notches from 18
// would reach 24 and end at Max, 20. In the extended head the plain wheel moves the relevés and
// Shift the texts, from 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    TableMoves, CanvasWheel,
    ::testing::Values(WheelCase{"towards the end: rows down", false, -1, 0, false, {5, 3, 1}, {8, 3, 1}},
                      WheelCase{"two notches up", false, 2, 0, false, {10, 3, 1}, {4, 3, 1}},
                      WheelCase{"up at the top", false, 1, 0, false, {2, 3, 1}, {1, 3, 1}},
                      WheelCase{"down at the end", false, -5, 0, false, {45, 3, 1}, {49, 3, 1}},
                      WheelCase{"Shift: relevés right", false, -1, kKeyShift, false, {5, 3, 1}, {5, 6, 1}},
                      WheelCase{"Shift: relevés left", false, 1, kKeyShift, false, {5, 3, 1}, {5, 1, 1}},
                      WheelCase{"Shift at the right end", false, -2, kKeyShift, false, {5, 18, 1}, {5, 20, 1}},
                      WheelCase{"a sideways wheel", false, -1, 0, true, {5, 3, 1}, {5, 6, 1}},
                      WheelCase{"Ctrl leaves it the rows", false, -1, kKeyCtrl, false, {5, 3, 1}, {8, 3, 1}},
                      WheelCase{"extended head: relevés", true, -1, 0, false, {5, 3, 1}, {5, 6, 1}},
                      WheelCase{"extended head, Shift: texts", true, -1, kKeyShift, false, {5, 3, 1}, {5, 3, 4}}),
    [](const auto& info) { return test::caseName(info.param.what); });

}  // namespace
}  // namespace kavro
