// The Head menu's numbering and Store Values entries run as commands: the
// undo backup, the numbering mode, the header rows, the messages.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/command_table.h"
#include "core/app/head/head_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/header/head_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::headFixture;
using testing::shortHeaders;
using V = std::vector<std::string>;

// Runs entries of the Head menu by their IDs, as the menu would, on a small fixture table and a
// scripted platform. An entry that changes the short headers first takes an undo backup, then
// writes the values and sets the numbering mode, from which the header rows and menu ticks follow.
// The tests check these effects together, and also that an entry which cannot work leaves all of
// them as they were.
class HeadCommands : public ::testing::Test {
protected:
    // All five species rows get colour 1 and the selector is set to 1, so every species counts as
    // selected until a test changes the selector.
    void SetUp() override {
        headFixture(state);
        testing::colourRows(state.table, {1, 1, 1, 1, 1});
        state.selectors.speciesColourIndex = 1;
    }
    void run(const char* id) { runMenuEntry(id, state, platform); }
    // Reads the header of one relevé from top to bottom: each of the rows 1 to 6 holds one
    // character per relevé. c counts from 1 and the characters from 0, hence c - 1.
    std::string headerColumn(std::int32_t c) const {
        std::string s;
        for (int k = 1; k <= 6; ++k) s += state.view.headerRows[static_cast<std::size_t>(k)][static_cast<std::size_t>(c - 1)];
        return s;
    }
    AppState state;
    ScriptedPlatform platform;
};

TEST_F(HeadCommands, CountIsStoredShownAndUndone) {
    // Running numbering first writes 1 to 4 into the short headers; these are the values that the
    // undo at the end has to bring back.
    run("relanum");
    ASSERT_EQ(state.view.headNumbering, HeadNumbering::Running);
    run("sh_store(0)");
    EXPECT_EQ(shortHeaders(state.table), (V{"2", "2", "1", "0"}));
    EXPECT_EQ(headerColumn(1), "     2");
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Stored);
    // Stored values are no longer running numbers, so the tick must go.
    EXPECT_FALSE(findMenuEntry("relanum")->checked(state));
    restoreUndoBackup(state);
    EXPECT_EQ(shortHeaders(state.table), (V{"     1", "     2", "     3", "     4"}));
}

TEST_F(HeadCommands, NumberingEntriesTakeTheBackupAndHaveShortcuts) {
    run("sh_store(0)");
    // The order matters: position k in this list is expected to have the shortcut Shift+F(k + 1).
    const char* ids[] = {"relanum", "turbnum", "grounumb", "sequnumb"};
    for (int k = 0; k < 4; ++k) {
        // Reset before each entry, as the backup of the one before would otherwise make the check
        // pass.
        state.menus.undoEnabled = false;
        run(ids[k]);
        EXPECT_TRUE(state.menus.undoEnabled) << ids[k];
        EXPECT_EQ(findMenuEntry(ids[k])->shortcut, "Shift+F" + std::to_string(k + 1));
    }
    // Shows that the backup is taken before the numbering writes: undoing it must give the stored
    // counts, not the sequence numbers.
    run("sh_store(0)");
    run("sequnumb");
    restoreUndoBackup(state);
    EXPECT_EQ(shortHeaders(state.table), (V{"2", "2", "1", "0"}));
}

TEST_F(HeadCommands, EmptyTableTakesNoBackupAndChangesNothing) {
    // Replaces the fixture by a table without relevés. The entries must then end silently: no
    // dialog, no backup and no message.
    state = AppState{};
    for (const char* id : {"sh_store(0)", "sh_store(2)", "sh_store(11)", "sh_store(13)", "sh_store(30)"}) {
        EXPECT_EQ(runMenuEntry(id, state, platform).dialog, "") << id;
        EXPECT_FALSE(state.menus.undoEnabled) << id;
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HeadCommands, NoSpeciesSelectedChangesNothing) {
    run("relanum");
    // No row has colour 6, so the selection is empty. The running numbers written just before let
    // the test see that neither the values nor the mode change.
    state.selectors.speciesColourIndex = 6;
    for (const char* id : {"sh_store(2)", "sh_store(20)", "sh_store(30)"}) {
        platform.messages.clear();
        run(id);
        ASSERT_EQ(platform.messages.size(), 1u) << id;
        EXPECT_EQ(platform.messages[0].text, "No species is selected!!!");
        EXPECT_EQ(platform.messages[0].title, "Program Info");
        EXPECT_EQ(shortHeaders(state.table), (V{"     1", "     2", "     3", "     4"})) << id;
        EXPECT_EQ(state.view.headNumbering, HeadNumbering::Running) << id;
    }
}

TEST_F(HeadCommands, MultiplicationKeepsTheNumberingTick) {
    run("grounumb");
    for (std::int32_t r = 1; r <= 5; ++r) state.table.speciesDataTexts[r] = "2";
    // Unlike the count, which sets the mode to Stored, this entry writes the short headers and
    // leaves the group numbering ticked.
    run("sh_store(30)");
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Group);
    EXPECT_EQ(shortHeaders(state.table), (V{"01.000", "01.000", "01.000", "00.000"}));
}

TEST_F(HeadCommands, EvennessTakesTheBackup) {
    run("relanum");
    state.menus.undoEnabled = false;
    run("even(0)");
    EXPECT_TRUE(state.menus.undoEnabled);
    // The list counts from 0, so [1] is relevé 2, whose running number 2 comes back with the undo.
    EXPECT_EQ(shortHeaders(state.table)[1], "1.000");
    restoreUndoBackup(state);
    EXPECT_EQ(shortHeaders(state.table)[1], "     2");
}

TEST_F(HeadCommands, NestednessCancelledChangesNothing) {
    run("relanum");
    state.menus.undoEnabled = false;
    // With 0 the work is cancelled, and with -1 below it runs to its end. The backup must wait for
    // the finished result, or a cancelled run would offer an undo with nothing to undo.
    platform.cancelLongWorkAfterPolls = 0;
    run("sh_store(13)");
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(shortHeaders(state.table)[0], "     1");
    platform.cancelLongWorkAfterPolls = -1;
    run("sh_store(13)");
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_EQ(shortHeaders(state.table)[3], "   0.0");
}

TEST_F(HeadCommands, RandomNumbersFitSixCharactersAndDifferWithinFourSeconds) {
    platform.clockSeconds = 4000;
    run("sh_store(11)");
    const V first = shortHeaders(state.table);
    for (const std::string& v : first) {
        EXPECT_LE(v.size(), 6u);
        // stol throws on text that is no number, so this also checks that each value is numeric.
        // The range -1 to 999999 fits into six characters.
        const long n = std::stol(v);
        EXPECT_TRUE(n >= -1 && n <= 999999) << v;
    }
    // Only the clock has moved, by two seconds, and that must be enough to give other numbers.
    platform.clockSeconds = 4002;
    run("sh_store(11)");
    EXPECT_NE(shortHeaders(state.table), first);
}

TEST_F(HeadCommands, MigrationKeepsTheValues) {
    run("relanum");
    run("sh_store(12)");
    V values = shortHeaders(state.table);
    // The entry may put the values in another order, so they are sorted before the comparison:
    // none may be lost or doubled.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (V{"     1", "     2", "     3", "     4"}));

    // With a single relevé there is nothing to exchange, and its value must survive.
    AppState one;
    testing::buildTable(one, 1, 1, {});
    one.table.shortHeaderValues[1] = "x";
    runMenuEntry("sh_store(12)", one, platform);
    EXPECT_EQ(one.table.shortHeaderValues[1], "x");
}

TEST_F(HeadCommands, HeaderDataEntryOpensTheChooserAfterTheBackup) {
    // The entry only names the dialog to open; the backup is already taken at that point, before a
    // field has been chosen.
    EXPECT_EQ(runMenuEntry("sh_store(3)", state, platform).dialog, "HeaderFieldToShortHeaders");
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST_F(HeadCommands, ExtendedHeadDisablesTheShortHeaderEntriesAndMenus) {
    toggleExtendedHead(state, platform);
    ASSERT_TRUE(state.menus.extendedHeadChecked);
    const char* const offWhileOn[] = {"sh_store(0)", "sh_store(11)", "even(1)", "shhesele", "shheaver", "findmult",
                                      "pribsnim", "separ(2)", "withshor", "withcolo"};
    for (const char* id : offWhileOn) {
        // An entry may have no enabled rule, and calling an empty one would fail, so its presence
        // is checked before the call.
        ASSERT_TRUE(findMenuEntry(id)->enabled) << id;
        EXPECT_FALSE(findMenuEntry(id)->enabled(state)) << id;
    }
    EXPECT_FALSE(state.shell.topMenusEnabled[MenuSorting]);
    EXPECT_FALSE(state.shell.menuItems["file(3)"].enabled);
    // The second toggle switches the extended head off again and must give back each entry and
    // menu that the first one disabled.
    toggleExtendedHead(state, platform);
    for (const char* id : offWhileOn) EXPECT_TRUE(findMenuEntry(id)->enabled(state)) << id;
    EXPECT_TRUE(state.shell.topMenusEnabled[MenuSorting]);
    EXPECT_TRUE(state.shell.menuItems["file(3)"].enabled);
}

}  // namespace
}  // namespace kavro
