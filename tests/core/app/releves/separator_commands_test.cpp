/*
 * Runs the separator commands on a six-relevé table and compares the level stored for each column
 * with a written-out list. Level 0 means no separator; any other level means a separator after
 * that column, and a selector index i stands for level i + 1. Menu entries are started by their
 * id, and restoreUndoBackup then brings back the levels from before the command. Dividing takes
 * two steps: the menu entry takes the backup, then divideReleves does the work.
 */
#include "core/app/releves/separator_commands.h"

#include <gtest/gtest.h>

#include "core/app/command_table.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/synoptic/groups.h"
#include "../species/six_releves_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::loadSixReleves;
using Levels = std::vector<std::int16_t>;

// Column c sits at index c, so the copy skips slot 0 and stops at releveCount; the result compares
// directly with a list of six levels.
Levels releveLevels(const AppState& s) {
    const Table& t = s.table;
    return {t.releveSeparatorLevels.begin() + 1, t.releveSeparatorLevels.begin() + 1 + t.releveCount};
}

std::vector<std::int32_t> groups(const AppState& s) {
    const Table& t = s.table;
    return {t.releveGroupNumbers.begin() + 1, t.releveGroupNumbers.begin() + 1 + t.releveCount};
}

// Levels 1, 0, 6, 0, 3, 0 start a new group at columns 2, 4 and 6 in numberReleveGroups. With the
// hierarchy on at index 0, numberHeadByGroup lets just the level 1 separator cut, so columns 2 to
// 6 form one group.
TEST(GroupNumbering, EverySeparatorCountsWhateverTheHierarchy) {
    AppState state;
    loadSixReleves(state);  // levels 1, 6, 3 after columns 1, 3, 5
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 0;
    numberReleveGroups(state.table);
    EXPECT_EQ(groups(state), (std::vector<std::int32_t>{1, 2, 2, 3, 3, 4}));
    numberHeadByGroup(state);
    EXPECT_EQ(groups(state), (std::vector<std::int32_t>{1, 2, 2, 2, 2, 2}));

    state.table.releveSeparatorLevels = std::vector<std::int16_t>(state.table.releveSeparatorLevels.size(), 0);
    // A separator after the last column has no column behind it to open a group, so all six stay
    // in group 1.
    state.table.releveSeparatorLevels[6] = 2;
    numberReleveGroups(state.table);
    EXPECT_EQ(groups(state), std::vector<std::int32_t>(6, 1));
}

// Entry 2 clears from the current relevé to the end, entry 3 from the start up to it, and both
// include the separator after the current one. Ids 0 and 99 name no relevé and must change
// nothing.
TEST(RemoveSeparators, FromAndToTheCurrentReleve) {
    struct Case {
        const char* id;
        std::int32_t currentId;
        Levels levels;
    };
    const Levels all = {1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {"delsep(2)", 5, {1, 2, 3, 4, 0, 0}},
        {"delsep(3)", 5, {0, 0, 0, 0, 0, 6}},
        {"delsep(2)", 0, all},
        {"delsep(3)", 0, all},
        {"delsep(2)", 99, all},
        {"delsep(3)", 99, all},
    };
    for (const Case& c : cases) {
        AppState state;
        loadSixReleves(state);
        for (std::size_t j = 1; j <= 6; ++j) state.table.releveSeparatorLevels[j] = all[j - 1];
        state.gesture.currentReleveId = c.currentId;
        ScriptedPlatform platform;
        runMenuEntry(c.id, state, platform);
        EXPECT_EQ(releveLevels(state), c.levels) << c.id << " " << c.currentId;
        // A command that removed nothing must not offer an undo.
        EXPECT_EQ(state.menus.undoEnabled, c.levels != all) << c.id << " " << c.currentId;
        if (!state.menus.undoEnabled) continue;
        restoreUndoBackup(state);
        EXPECT_EQ(releveLevels(state), all);
    }
}

TEST(RemoveSeparators, AllAndSelectedTakeTheBackupAndKeepDeletedRows) {
    AppState state;
    loadSixReleves(state);
    Table& t = state.table;
    t.shownSpeciesCount = 4;
    t.speciesSeparatorLevels[2] = 6;
    t.speciesSeparatorLevels[5] = 2;
    ScriptedPlatform platform;
    state.selectors.separatorHierarchy = true;
    // Index 5 is level 6, the deepest, so the first command removes level 6 alone, among relevés
    // and species alike, and leaves levels 1 and 3.
    state.selectors.separatorLevelIndex = 5;
    runMenuEntry("delsep(0)", state, platform);
    EXPECT_EQ(releveLevels(state), (Levels{1, 0, 0, 0, 3, 0}));
    EXPECT_EQ(t.speciesSeparatorLevels[2], 0);
    runMenuEntry("delsep(1)", state, platform);
    EXPECT_EQ(releveLevels(state), Levels(6, 0));
    // Row 5 lies beyond shownSpeciesCount, so even removing all separators leaves its level as it
    // was.
    EXPECT_EQ(t.speciesSeparatorLevels[5], 2);
    restoreUndoBackup(state);
    EXPECT_EQ(releveLevels(state), (Levels{1, 0, 0, 0, 3, 0}));
}

TEST(MakeSeparators, UseTheCurrentLevelAndUndoRestores) {
    AppState state;
    loadSixReleves(state);
    state.selectors.separatorLevelIndex = 1;
    ScriptedPlatform platform;
    runMenuEntry("withcolo", state, platform);
    // Column 3 is the one with another colour, so the colour changes after columns 2 and 3. The
    // fixture's own separators 1, 6 and 3 are gone.
    EXPECT_EQ(releveLevels(state), (Levels{0, 2, 2, 0, 0, 0}));
    runMenuEntry("withshor", state, platform);
    // Neighbouring short headers all differ, which puts a separator after each column but the
    // last.
    EXPECT_EQ(releveLevels(state), (Levels{2, 2, 2, 2, 2, 0}));
    EXPECT_TRUE(state.tableModified);
    restoreUndoBackup(state);
    EXPECT_EQ(releveLevels(state), (Levels{0, 2, 2, 0, 0, 0}));
}

TEST(SeparatorsMenu, CaptionsNameTheLevelsAndTheCurrentReleve) {
    AppState state;
    loadSixReleves(state);
    // Index 2 is level 3, and the caption lists it with all deeper levels. With no current relevé
    // the number shows as dashes.
    state.selectors.separatorLevelIndex = 2;
    topMenuOpened(state, MenuSeparators);
    EXPECT_EQ(state.shell.menuItems["delsep(0)"].caption, "Separators 3, 4, 5, 6");
    EXPECT_FALSE(state.shell.menuItems["delsep(0)"].enabled);
    EXPECT_EQ(state.shell.menuItems["delsep(2)"].caption, "from Relev\xE9 No. ---");
    EXPECT_EQ(state.shell.menuItems["delsep(3)"].caption, "to Relev\xE9 No. ---");
    EXPECT_TRUE(findMenuEntry("withshor") && findMenuEntry("withcolo") && findMenuEntry("separ(20)"));
}

TEST(DivideReleves, AddsSeparatorsAndKeepsTheOldOnes) {
    AppState state;
    loadSixReleves(state);  // colour 0 in columns 1, 2, 4, 5, 6
    state.selectors.separatorLevelIndex = 3;
    ScriptedPlatform platform;
    runMenuEntry("divirele", state, platform);
    ASSERT_TRUE(state.menus.undoEnabled);
    divideReleves(state, {.colour = 0, .equalSize = true, .groupsText = "2"});
    // Five relevés in two groups give 5 / 2 = 2 per group, so one separator follows the second of
    // them, column 2. The last group takes the remainder, and column 5 keeps its old level 3.
    EXPECT_EQ(releveLevels(state), (Levels{1, 4, 6, 0, 3, 0}));
    divideReleves(state, {.colour = 0, .equalSize = false});
    // Without equal sizes a separator follows each relevé of the colour except in the last column.
    // Column 3 has another colour and keeps level 6.
    EXPECT_EQ(releveLevels(state), (Levels{4, 4, 6, 4, 4, 0}));
    // Also no leading number taken from "2abc", nor 2.5 cut down to 2.
    for (const char* bad : {"0", "abc", "nan", "-2", "7", "2abc", "2.5"}) {
        divideReleves(state, {.colour = 0, .equalSize = true, .groupsText = bad});
        EXPECT_EQ(releveLevels(state), (Levels{4, 4, 6, 4, 4, 0})) << bad;
    }
    // One undo goes back past both divisions, because the backup dates from the menu entry and
    // divideReleves takes none of its own.
    restoreUndoBackup(state);
    EXPECT_EQ(releveLevels(state), (Levels{1, 0, 6, 0, 3, 0}));

    EXPECT_EQ(relevesPerGroup(state, 0, "1"), 5);
    EXPECT_EQ(relevesPerGroup(state, 0, "2"), 2);
    EXPECT_EQ(relevesPerGroup(state, 0, "0"), std::nullopt);
    EXPECT_EQ(relevesPerGroup(state, 0, "x"), std::nullopt);
    EXPECT_EQ(relevesPerGroup(state, 0, "2abc"), std::nullopt);

    // The dialog refuses such counts naming the range of the colour's relevés.
    for (const char* bad : {"0", "abc", "-2", "7", "2.5"})
        EXPECT_EQ(numberInField(bad, groupCountField(state, 0)), std::nullopt) << bad;
    // Five is the upper limit: one relevé per group.
    EXPECT_EQ(numberInField("5", groupCountField(state, 0)), 5);
    EXPECT_EQ(numberRefusal("7", groupCountField(state, 0)),
              "Number of groups: \"7\" is not accepted.\rType a whole number from 1 to 5.");
}

}  // namespace
}  // namespace kavro
