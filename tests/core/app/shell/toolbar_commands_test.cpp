// The toolbar's colour, separator and move buttons, the colour selectors
// with their labels, and which toolbar items each view shows.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/settings.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/model/consistency.h"
#include "core/sorting/sorting_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::buildTable;
using testing::columnIds;
using testing::rowIds;
using V = std::vector<std::int32_t>;

// The escape stops at the s, so the word holds the byte E9, the encoding the menu captions use.
const std::string kReleves = "Relev\xE9s";

std::string caption(AppState& s, const std::string& id) { return s.shell.menuItems[id].caption; }

// Starts from an empty AppState; tests that need rows call table() first. Row and column arrays
// count from 1, so the helpers below shift by one and never touch slot 0.
class ToolbarCommands : public ::testing::Test {
protected:
    AppState s;
    ScriptedPlatform platform;

    // n species, each in its own relevé of m (species r in relevé r when r <= m).
    void table(std::int32_t species, std::int32_t releves) {
        std::vector<Occurrence> cells;
        // The relevé number wraps round when there are fewer relevés than species: with 5 species
        // and 2 relevés the species go to relevés 1, 2, 1, 2, 1.
        for (std::int32_t r = 1; r <= species; ++r) cells.push_back({r, (r - 1) % releves + 1, 5});
        buildTable(s, species, releves, cells);
    }
    void speciesColours(const std::vector<ColourEntry>& colours) {
        for (std::size_t r = 0; r < colours.size(); ++r) s.table.speciesColours[r + 1] = colours[r];
    }
    // Takes the row count from the caller rather than shownSpeciesCount, so that formally deleted
    // rows past the shown ones can be compared too.
    std::vector<ColourEntry> speciesColoursNow(std::int32_t n) const {
        return {s.table.speciesColours.begin() + 1, s.table.speciesColours.begin() + 1 + n};
    }
    std::vector<ColourEntry> releveColoursNow() const {
        return {s.table.releveColours.begin() + 1, s.table.releveColours.begin() + 1 + s.table.releveCount};
    }
    std::vector<std::int16_t> releveLevels() const {
        return {s.table.releveSeparatorLevels.begin() + 1,
                s.table.releveSeparatorLevels.begin() + 1 + s.table.releveCount};
    }
    std::vector<std::int16_t> speciesLevels(std::int32_t n) const {
        return {s.table.speciesSeparatorLevels.begin() + 1, s.table.speciesSeparatorLevels.begin() + 1 + n};
    }
};

// The lowest byte holds red and the highest blue: 204 is 0x0000CC, and 0xDD0000 is blue.
constexpr std::int32_t kRed = 204, kBlue = 0xDD0000, kSeaGreen = 0x808000;

TEST_F(ToolbarCommands, SpeciesColourButtonTakesTheChosenColourOffDeletedRowsTooAndUndoBringsItBack) {
    table(5, 2);
    // Lowering the shown count is what deletes row 5; its colour stays in the array, and the
    // button must reach it there.
    s.table.shownSpeciesCount = 4;  // row 5 formally deleted
    const std::vector<ColourEntry> before{{kBlue, 2}, {0, 0}, {kBlue, 2}, {kRed, 1}, {kBlue, 2}};
    speciesColours(before);
    s.selectors.speciesColourIndex = 2;
    takeSpeciesColourOff(s, platform);
    EXPECT_EQ(speciesColoursNow(5), (std::vector<ColourEntry>{{0, 0}, {0, 0}, {0, 0}, {kRed, 1}, {0, 0}}));
    // The button first uses colour 2, then steps the selector to 3, so the captions below already
    // name the next colour, not the one just removed.
    EXPECT_EQ(s.selectors.speciesColourIndex, 3);
    EXPECT_EQ(caption(s, "druhmaza"), "D&elete SEA-GREEN Species");
    EXPECT_EQ(caption(s, "naho(1)"), "&Downwards SEA-GREEN Species");
    EXPECT_TRUE(s.tableModified);
    // The backup must exist before it is restored, so a missing one ends the test here.
    ASSERT_TRUE(s.menus.undoEnabled);
    restoreUndoBackup(s);
    EXPECT_EQ(speciesColoursNow(5), before);
}

TEST_F(ToolbarCommands, ColourButtonsStepTheSelectorRoundTheEightColours) {
    struct Case { int chosen, next; };
    // The indexes run from 0 to 7, so a step from 7 wraps to 0. Both sides are stepped on a state
    // without a table, which shows that the selectors do not depend on one another or on rows.
    for (const Case c : {Case{0, 1}, Case{3, 4}, Case{6, 7}, Case{7, 0}}) {
        AppState fresh;
        fresh.selectors.speciesColourIndex = c.chosen;
        fresh.selectors.releveColourIndex = c.chosen;
        takeSpeciesColourOff(fresh, platform);
        takeReleveColourOff(fresh, platform);
        EXPECT_EQ(fresh.selectors.speciesColourIndex, c.next) << c.chosen;
        EXPECT_EQ(fresh.selectors.releveColourIndex, c.next) << c.chosen;
    }
}

TEST_F(ToolbarCommands, DoubleClickOnTheSpeciesColourButtonTakesEveryColourOffAndUndoRestoresTheTableBeforeBoth) {
    table(4, 2);
    const std::vector<ColourEntry> before{{kBlue, 2}, {kRed, 1}, {0, 0}, {kSeaGreen, 3}};
    speciesColours(before);
    s.selectors.speciesColourIndex = 1;
    // A double click arrives as a click followed by the double click, so both handlers run. The
    // click clears red and moves the selector from 1 to 2; the second handler clears the rest and
    // sets it to 0.
    takeSpeciesColourOff(s, platform);  // the click comes first
    takeAllSpeciesColoursOff(s, platform);
    EXPECT_EQ(speciesColoursNow(4), (std::vector<ColourEntry>(4, ColourEntry{0, 0})));
    EXPECT_EQ(s.selectors.speciesColourIndex, 0);
    EXPECT_EQ(caption(s, "naho(0)"), "&Upwards BLACK Species");
    // Undo must reach back before the first click. A backup taken only at the second handler would
    // already lack the red of row 2.
    restoreUndoBackup(s);
    EXPECT_EQ(speciesColoursNow(4), before);
}

// A relevé without colour is white, {0xFFFFFF, 0}, where a species without colour is black, {0,
// 0}. The match goes by index, so choosing index 0 also resets the RGB value of the first column.
TEST_F(ToolbarCommands, ReleveColourButtonWhitensTheChosenColourAndNamesTheNextInTheMenus) {
    table(3, 4);
    // Index 0 with a stray RGB value is set back to white as well.
    const std::vector<ColourEntry> before{{0x123456, 0}, {0x9999FF, 1}, {0xFFFFFF, 0}, {0x9999FF, 1}};
    for (std::size_t j = 0; j < before.size(); ++j) s.table.releveColours[j + 1] = before[j];
    s.selectors.releveColourIndex = 0;
    takeReleveColourOff(s, platform);
    EXPECT_EQ(releveColoursNow(),
              (std::vector<ColourEntry>{{0xFFFFFF, 0}, {0x9999FF, 1}, {0xFFFFFF, 0}, {0x9999FF, 1}}));
    EXPECT_EQ(s.selectors.releveColourIndex, 1);
    // The display update runs after the choice: "Head", not the selector's "HEAD".
    EXPECT_EQ(caption(s, "expodata(21)"), "Export &Head for RED " + kReleves);
    EXPECT_EQ(caption(s, "vlev(2)"), "&Left RED " + kReleves + " within Groups");
    EXPECT_EQ(caption(s, "sortturb(0)"), "for &red " + kReleves);
    EXPECT_EQ(caption(s, "delerele"), "Delete RED &" + kReleves);

    takeAllReleveColoursOff(s, platform);
    EXPECT_EQ(releveColoursNow(), (std::vector<ColourEntry>(4, ColourEntry{0xFFFFFF, 0})));
    EXPECT_EQ(s.selectors.releveColourIndex, 0);
    // Undo gives back even the stray RGB value, although two commands ran, so the backup dates
    // from before the first.
    restoreUndoBackup(s);
    EXPECT_EQ(releveColoursNow(), before);
}

TEST_F(ToolbarCommands, ColourButtonsWithoutATableStillStepTheSelectors) {
    s.selectors.speciesColourIndex = 4;
    takeSpeciesColourOff(s, platform);
    takeReleveColourOff(s, platform);
    EXPECT_EQ(s.selectors.speciesColourIndex, 5);
    EXPECT_EQ(s.selectors.releveColourIndex, 1);
    EXPECT_EQ(caption(s, "druhmaza"), "D&elete YELLOW Species");
    // With no rows nothing was recoloured, so the table must not be marked as changed even though
    // both selectors moved.
    EXPECT_FALSE(s.tableModified);
}

TEST_F(ToolbarCommands, SeparatorButtonRemovesTheLevelsFromTheChosenOneOnWhileTheHierarchyIsOn) {
    // Each case holds the selector state and the levels expected afterwards, for relevés and for
    // species.
    struct Case {
        bool hierarchy;
        int levelIndex;
        std::vector<std::int16_t> releves, species;
    };
    const std::vector<std::int16_t> releveLevelsBefore{1, 2, 3, 4, 5, 6, 0};
    const std::vector<std::int16_t> speciesLevelsBefore{3, 1, 6, 2, 5};  // row 5 formally deleted
    // With the hierarchy on, the chosen level and all higher numbers go: index 2 means level 3, so
    // 1 2 3 4 5 6 0 becomes 1 2 0 0 0 0 0. With it off, every relevé level goes whatever the
    // index. Row 5 keeps its 5 in all cases, because separators are removed from shown species
    // only.
    for (const Case& c : {Case{true, 2, {1, 2, 0, 0, 0, 0, 0}, {0, 1, 0, 2, 5}},
                          Case{true, 0, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 5}},
                          Case{true, 5, {1, 2, 3, 4, 5, 0, 0}, {3, 1, 0, 2, 5}},
                          Case{false, 2, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 5}}}) {
        // Builds a new table for each round, so no case starts from what the previous one left.
        table(5, 7);
        s.table.shownSpeciesCount = 4;
        for (std::size_t j = 0; j < releveLevelsBefore.size(); ++j) s.table.releveSeparatorLevels[j + 1] = releveLevelsBefore[j];
        for (std::size_t r = 0; r < speciesLevelsBefore.size(); ++r) s.table.speciesSeparatorLevels[r + 1] = speciesLevelsBefore[r];
        s.selectors.separatorHierarchy = c.hierarchy;
        s.selectors.separatorLevelIndex = c.levelIndex;
        removeSeparatorsFromLevel(s, platform);
        EXPECT_EQ(releveLevels(), c.releves) << c.hierarchy << " " << c.levelIndex;
        EXPECT_EQ(speciesLevels(5), c.species) << c.hierarchy << " " << c.levelIndex;
        // One undo must bring back both sides, as one press clears relevé and species separators
        // together.
        restoreUndoBackup(s);
        EXPECT_EQ(releveLevels(), releveLevelsBefore);
        EXPECT_EQ(speciesLevels(5), speciesLevelsBefore);
    }
}

TEST_F(ToolbarCommands, SeparatorButtonRenumbersTheGroupsOnlyWhileTheHeadShowsThem) {
    for (const bool groups : {true, false}) {
        table(2, 4);
        // Level 2 after column 1 is removed and level 1 after column 3 stays. A separator stands
        // behind its column, so columns 1 to 3 form group 1 and column 4 group 2.
        s.table.releveSeparatorLevels[1] = 2;
        s.table.releveSeparatorLevels[3] = 1;
        s.view.headNumbering = groups ? HeadNumbering::Group : HeadNumbering::Running;
        // The filler "x" reveals whether the head was rewritten: it must survive when the head
        // shows running numbers.
        for (std::int32_t id = 1; id <= 4; ++id) s.table.shortHeaderValues[static_cast<std::size_t>(id)] = "x";
        s.selectors.separatorHierarchy = true;
        s.selectors.separatorLevelIndex = 1;  // level 2 and up go
        removeSeparatorsFromLevel(s, platform);
        const std::vector<std::string> want = groups ? std::vector<std::string>{"1", "1", "1", "2"}
                                                     : std::vector<std::string>{"x", "x", "x", "x"};
        EXPECT_EQ(std::vector<std::string>(s.table.shortHeaderValues.begin() + 1, s.table.shortHeaderValues.begin() + 5),
                  want) << groups;
    }
}

TEST_F(ToolbarCommands, DoubleClickOnTheSeparatorButtonLeavesNoReleveSeparatorAndUndoRestoresThemAll) {
    table(3, 4);
    const std::vector<std::int16_t> before{1, 3, 2, 6};
    for (std::size_t j = 0; j < before.size(); ++j) s.table.releveSeparatorLevels[j + 1] = before[j];
    s.table.speciesSeparatorLevels[1] = 1;
    s.table.speciesSeparatorLevels[2] = 4;
    s.selectors.separatorHierarchy = true;
    s.selectors.separatorLevelIndex = 2;
    // The click removes level 3 and up on both sides: the relevés keep 1, 0, 2, 0 and the species
    // 1, 0. The double click then clears the remaining relevé levels only, which is why species
    // level 1 is still there.
    removeSeparatorsFromLevel(s, platform);
    removeAllReleveSeparators(s, platform);
    EXPECT_EQ(releveLevels(), (std::vector<std::int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(speciesLevels(2), (std::vector<std::int16_t>{1, 0}));
    // Species level 4 was lost to the first click, so its return shows that the undo reaches back
    // before both handlers.
    restoreUndoBackup(s);
    EXPECT_EQ(releveLevels(), before);
    EXPECT_EQ(speciesLevels(2), (std::vector<std::int16_t>{1, 4}));
}

// The block forms at the marked item furthest in the direction of the move. With 2, 5 and 7
// marked, moving down or right gathers them at 7, and moving up or left gathers them at 2;
// unmarked items keep their order.
TEST_F(ToolbarCommands, MoveButtonsGatherTheChosenColourIntoOneBlock) {
    struct Case {
        GuiRequest (*button)(AppState&, Platform&);
        bool species;
        V order;
    };
    for (const Case& c : {Case{gatherSpeciesDown, true, {1, 3, 4, 6, 2, 5, 7, 8, 9, 10}},
                          Case{gatherSpeciesUp, true, {1, 2, 5, 7, 3, 4, 6, 8, 9, 10}},
                          Case{gatherRelevesLeft, false, {1, 2, 5, 7, 3, 4, 6, 8, 9, 10}},
                          Case{gatherRelevesRight, false, {1, 3, 4, 6, 2, 5, 7, 8, 9, 10}}}) {
        table(10, 10);
        for (const std::int32_t r : {2, 5, 7}) {
            // Only the colour index is set and the RGB value left alone, since the move picks its
            // rows and columns by index.
            s.table.speciesColours[static_cast<std::size_t>(r)].index = 4;
            s.table.releveColours[static_cast<std::size_t>(r)].index = 6;
        }
        // The two sides use different indexes, 4 and 6, so a button that read the other side's
        // selector would find nothing to move.
        s.selectors.speciesColourIndex = 4;
        s.selectors.releveColourIndex = 6;
        c.button(s, platform);
        EXPECT_EQ(c.species ? rowIds(s.table) : columnIds(s.table), c.order);
        EXPECT_TRUE(assertTableConsistent(s.table));
        // A second click changes nothing more.
        c.button(s, platform);
        EXPECT_EQ(c.species ? rowIds(s.table) : columnIds(s.table), c.order);
    }
}

TEST_F(ToolbarCommands, SpeciesMoveMakesRowOneCurrentAndCanBeUndone) {
    table(4, 4);
    s.table.speciesColours[1].index = 2;
    s.table.speciesColours[3].index = 2;
    s.selectors.speciesColourIndex = 2;
    s.view.currentSpeciesRow = 3;
    gatherSpeciesDown(s, platform);
    // Rows 1 and 3 are marked and gather at row 3, which pushes unmarked species 2 to the top.
    EXPECT_EQ(rowIds(s.table), (V{2, 1, 3, 4}));
    // The current row was 3 before the move; it becomes 1 and does not follow its species.
    EXPECT_EQ(s.view.currentSpeciesRow, 1);
    ASSERT_TRUE(s.menus.undoEnabled);
    restoreUndoBackup(s);
    EXPECT_EQ(rowIds(s.table), (V{1, 2, 3, 4}));
}

TEST_F(ToolbarCommands, LabelPressesStepTheSelectorForwardWithTheLeftButtonAndBackWithAnyOther) {
    struct Case { int from; MouseButton button; int to; };
    // The left button adds one and wraps from 7 to 0; the right and middle buttons subtract one
    // and wrap from 0 to 7.
    for (const Case c : {Case{7, MouseButton::Left, 0}, Case{0, MouseButton::Left, 1}, Case{0, MouseButton::Right, 7},
                         Case{0, MouseButton::Middle, 7}, Case{5, MouseButton::Right, 4}}) {
        AppState t;
        t.selectors.speciesColourIndex = t.selectors.releveColourIndex = t.selectors.mergeColourIndex = c.from;
        stepSpeciesColour(t, c.button);
        stepReleveColour(t, c.button);
        stepMergeColour(t, c.button);
        EXPECT_EQ(t.selectors.speciesColourIndex, c.to) << c.from;
        EXPECT_EQ(t.selectors.releveColourIndex, c.to) << c.from;
        EXPECT_EQ(t.selectors.mergeColourIndex, c.to) << c.from;
    }
}

TEST_F(ToolbarCommands, ReleveLabelStepBackWritesTheExportItemAsTheDisplayUpdateDoes) {
    s.selectors.releveColourIndex = 0;
    stepReleveColour(s, MouseButton::Left);
    // A step forward leaves the selector's own spelling "HEAD" in the export item. A step back,
    // checked further down, leaves "Head", the spelling of the display update.
    EXPECT_EQ(caption(s, "expodata(21)"), "Export &HEAD for RED " + kReleves);
    EXPECT_EQ(caption(s, "sortalfa(0)"), "for &red " + kReleves);
    EXPECT_EQ(caption(s, "divirele"), "Make Separators within RED &" + kReleves);
    // Set back to 0 so that the right button has to wrap to 7, GREY.
    s.selectors.releveColourIndex = 0;
    stepReleveColour(s, MouseButton::Right);
    EXPECT_EQ(s.selectors.releveColourIndex, 7);
    EXPECT_EQ(caption(s, "expodata(21)"), "Export &Head for GREY " + kReleves);
    EXPECT_EQ(caption(s, "vlev(1)"), "&Right GREY " + kReleves);
    EXPECT_EQ(caption(s, "sortturb(0)"), "for &grey " + kReleves);
}

TEST_F(ToolbarCommands, EachChoiceDropsOnlyTheRangeAnchorOfItsOwnSide) {
    // Reads both range anchors as a pair, species row first, so each check also shows that the
    // other side was left alone.
    const auto anchors = [](AppState& t) { return std::pair{t.gesture.speciesRangeAnchorRow, t.gesture.releveRangeAnchorColumn}; };
    // Sets both anchors to non-zero values before each choice; 0 afterwards means the anchor was
    // dropped.
    const auto set = [](AppState& t) {
        t.gesture.speciesRangeAnchorRow = 4;
        t.gesture.releveRangeAnchorColumn = 9;
    };
    set(s);
    chooseSpeciesColour(s, 3);
    EXPECT_EQ(anchors(s), (std::pair{0, 9}));
    set(s);
    chooseReleveColour(s, 3);
    EXPECT_EQ(anchors(s), (std::pair{4, 0}));
    set(s);
    // The merge colour belongs to neither side's range selection, so both anchors stay.
    chooseMergeColour(s, 5);
    EXPECT_EQ(anchors(s), (std::pair{4, 9}));
    EXPECT_EQ(caption(s, "sloucdruh"), "&Merge YELLOW Species");
    set(s);
    // Stepping with a label counts as a choice and drops the species anchor just as choosing
    // directly does.
    stepSpeciesColour(s, MouseButton::Right);
    EXPECT_EQ(anchors(s), (std::pair{0, 9}));
    // A choice changes no table value and leaves Undo as it was.
    EXPECT_FALSE(s.menus.undoEnabled);
    EXPECT_FALSE(s.tableModified);
}

TEST_F(ToolbarCommands, ViewsTakeTheirSideOfTheToolbarAway) {
    struct Case { bool extendedHead; int synoptic; const char* item; bool shown; };
    // The extended head takes away the species side and any non-zero synoptic type the relevé
    // side; the sort button for species goes in both. Items of neither side, such as the one for
    // opening files, stay even with both views on. The merge colour selector stays in the extended
    // head although its label goes.
    for (const Case c : {Case{false, 0, "sortSpeciesButton", true}, Case{true, 0, "sortSpeciesButton", false}, Case{false, 1, "sortSpeciesButton", false},
                         Case{true, 0, "resetSpeciesColoursButton", false}, Case{false, 2, "resetSpeciesColoursButton", true},
                         Case{true, 0, "resetReleveColoursButton", true}, Case{false, 4, "resetReleveColoursButton", false},
                         Case{true, 0, "speciesColourSelector", false}, Case{true, 0, "mergeColourSelector", true}, Case{true, 0, "mergeColourLabel", false},
                         Case{false, 1, "releveColourSelector", false}, Case{false, 1, "extendedHeadButton", false},
                         Case{true, 0, "extendedHeadButton", true}, Case{true, 0, "nameColumnMarker", false},
                         Case{true, 1, "resetSeparatorsButton", true}, Case{true, 1, "openFileButton", true},
                         // Both views at once: an item of both sides stays hidden.
                         Case{true, 1, "mergeSpeciesButton", false}}) {
        AppState t;
        t.menus.extendedHeadChecked = c.extendedHead;
        t.view.synopticTableType = c.synoptic;
        EXPECT_EQ(toolbarItemShown(t, c.item), c.shown) << c.item << " " << c.extendedHead << " " << c.synoptic;
    }
    AppState t;
    // The caption follows the same flag: in the extended head there is only the head left to
    // search.
    EXPECT_EQ(findButtonCaption(t), "Find spec./head");
    t.menus.extendedHeadChecked = true;
    EXPECT_EQ(findButtonCaption(t), "Find head");
}

TEST_F(ToolbarCommands, ExtendedHeadButtonDoesNothingWithoutARelevé) {
    // The state has no relevé, so the press must leave the view as it was: the flag stays off, the
    // species scroll bar stays visible and no message appears.
    toolbarExtendedHead(s, platform);
    EXPECT_FALSE(s.menus.extendedHeadChecked);
    EXPECT_TRUE(s.view.speciesScroll.Visible);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ToolbarCommands, SortButtonsOpenTheSortWindows) {
    // The handlers open no window themselves; they return a request that names the dialog. No
    // table is loaded here, so the request does not depend on one.
    EXPECT_EQ(toolbarSortReleves(s, platform).dialog, "ReleveSortingDialog");
    EXPECT_EQ(toolbarSortSpecies(s, platform).dialog, "SpeciesSortingDialog");
}

TEST_F(ToolbarCommands, ExportMenuNamesTheChosenColoursInItsMapItemsAndWritesTheSettings) {
    kavro::testing::TempFolder folder;
    // Opening this menu writes the settings file into the program folder, so the folder has to be
    // set before the entry runs.
    s.programFolder = folder.str();
    s.selectors.speciesColourIndex = 3;
    s.selectors.releveColourIndex = 0;
    runMenuEntry("file(6)", s, platform);
    // The captions are brought up to date as the menu opens: the selectors were set directly
    // above, without a call that would have renamed the items. Index 0 reads WHITE here because it
    // is the relevé side.
    EXPECT_EQ(caption(s, "accotaxa"), "For SEA-GREEN Species");
    EXPECT_EQ(caption(s, "accorele"), "For WHITE " + kReleves);
    EXPECT_TRUE(std::filesystem::exists(settingsFilePath(s)));
}

TEST_F(ToolbarCommands, FileMenuHoldsExportAndConversionAfterImport) {
    std::vector<std::string> fileItems;
    // Collects only submenus directly under the File menu, in table order, so the comparison
    // checks their sequence as well as their names. Plain commands between them are passed over.
    for (const MenuEntry& e : commandTable())
        if (e.parent == "menu(0)" && e.kind == EntryKind::Menu) fileItems.push_back(e.caption);
    EXPECT_EQ(fileItems, (std::vector<std::string>{"&Import", "&Export", "Con&version"}));
    // Opening Conversion writes the settings file too.
    kavro::testing::TempFolder folder;
    s.programFolder = folder.str();
    runMenuEntry("file(15)", s, platform);
    EXPECT_TRUE(std::filesystem::exists(settingsFilePath(s)));
}

}  // namespace
}  // namespace kavro
