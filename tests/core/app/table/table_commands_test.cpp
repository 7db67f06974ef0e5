/*
 * Tests the making of an empty table and the mode in which a press on a cell adds or removes a
 * cover. The scripted platform hands out queued answers in order and records the prompts and
 * messages, so both the dialogue and the resulting table can be checked. A percentage is taken as
 * the cover mode is switched on, and later presses use it. The commands share one AppState, whose
 * table, undo backup, menu flags and header layout have to change together. The last tests use
 * real files to show that a new table keeps nothing of the old one.
 */
#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/model/consistency.h"
#include "core/app/table/table_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/app/table/undo_commands.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

TEST(MakeEmptyTable, DefaultsGiveTenByTen) {
    AppState state;
    ScriptedPlatform platform;
    platform.inputAnswers = {"10", "10"};
    // A backup is taken first, so that the disabled Undo checked below shows that making the table
    // discards it.
    takeUndoBackup(state);
    askAndMakeEmptyTable(state, platform);
    const Table& t = state.table;
    ASSERT_EQ(platform.inputs.size(), 2u);
    EXPECT_EQ(platform.inputs[0].prompt, "Write number of empty SPECIES in the new table (max. 100):");
    EXPECT_EQ(platform.inputs[0].title, "SPECIES");
    EXPECT_EQ(platform.inputs[1].title, "RELEV\xC9S");
    EXPECT_EQ(t.shownSpeciesCount, 10);
    EXPECT_EQ(t.releveCount, 10);
    EXPECT_EQ(t.fileReleveCount, 10);
    EXPECT_EQ(t.speciesRecords[1], (SpeciesRecord{1, "Species 001", 1}));
    EXPECT_EQ(t.speciesRecords[10].name, "Species 010");
    EXPECT_EQ(t.speciesDataTexts[3], "       ");
    EXPECT_EQ(t.shortHeaderValues[7], "     7");
    EXPECT_EQ(state.view.releveScroll.Max, 4);
    EXPECT_EQ(state.view.speciesScroll.Max, 10);
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(t));
}

// The expected values follow releves / 2 - 1 with halves rounded to the even neighbour: 5 gives
// 1.5 and so 2, 7 gives 2.5 and also 2, 10 gives 4 exactly, and 1 gives -0.5 and so 0. Ordinary
// rounding up would give 3 for 7.
TEST(MakeEmptyTable, ScrollMaximumRoundsHalvesToEven) {
    const std::pair<int, int> cases[] = {{5, 2}, {7, 2}, {10, 4}, {1, 0}};
    for (auto [releves, max] : cases) {
        AppState state;
        // makeEmptyTable returns an empty optional when the table was made, so ASSERT_FALSE stands
        // for success here.
        ASSERT_FALSE(makeEmptyTable(state, 3, releves));
        EXPECT_EQ(state.view.releveScroll.Max, max) << releves;
    }
}

// A count that is no whole number in its prompt's range is refused naming
// the prompt, and the prompt asks again offering the refused text; the
// table is made from the count taken next.
TEST(MakeEmptyTable, RefusesACountOutsideItsPromptAndAsksAgain) {
    struct Case {
        const char* text;
        bool species;  // typed at the first prompt, else at the second
        const char* message;
    };
    const Case cases[] = {
        {"abc", true, "SPECIES: \"abc\" is not accepted.\rType a whole number from 1 to 999."},
        {"nan", true, "SPECIES: \"nan\" is not accepted.\rType a whole number from 1 to 999."},
        {"", true, "SPECIES: nothing was typed.\rType a whole number from 1 to 999."},
        {"1e308", true, "SPECIES: \"1e308\" is not accepted.\rType a whole number from 1 to 999."},
        {"2.5", true, "SPECIES: \"2.5\" is not accepted.\rType a whole number from 1 to 999."},
        {"-1", true, "SPECIES: \"-1\" is not accepted.\rType a whole number from 1 to 999."},
        {"0", true, "SPECIES: \"0\" is not accepted.\rType a whole number from 1 to 999."},
        {"1000", true, "SPECIES: \"1000\" is not accepted.\rType a whole number from 1 to 999."},
        {"abc", false, "RELEV\xC9S: \"abc\" is not accepted.\rType a whole number from 1 to 30000."},
        {"  ", false, "RELEV\xC9S: nothing was typed.\rType a whole number from 1 to 30000."},
        {"7.5", false, "RELEV\xC9S: \"7.5\" is not accepted.\rType a whole number from 1 to 30000."},
        {"30001", false, "RELEV\xC9S: \"30001\" is not accepted.\rType a whole number from 1 to 30000."},
    };
    for (const Case& c : cases) {
        AppState state;
        ScriptedPlatform platform;
        // The refused text is queued before the 4 or between the 4 and the 3, so every case ends
        // with 4 species and 3 relevés. A species count that was already accepted is not asked for
        // again after a refusal at the second prompt.
        platform.inputAnswers = c.species ? std::deque<std::optional<std::string>>{c.text, "4", "3"}
                                          : std::deque<std::optional<std::string>>{"4", c.text, "3"};
        EXPECT_TRUE(askAndMakeEmptyTable(state, platform)) << c.text;
        ASSERT_EQ(platform.messages.size(), 1u) << c.text;
        EXPECT_EQ(platform.messages[0].text, c.message);
        ASSERT_EQ(platform.inputs.size(), 3u) << c.text;
        // A refusal at the first prompt makes input 1 the repeated one. At the second prompt,
        // inputs 0 and 1 are the species count and the refused text, so the repeat is input 2.
        const AskedInput& again = platform.inputs[c.species ? 1 : 2];
        EXPECT_EQ(again.title, c.species ? "SPECIES" : "RELEV\xC9S") << c.text;
        EXPECT_EQ(again.defaultText, c.text);
        EXPECT_EQ(state.table.shownSpeciesCount, 4) << c.text;
        EXPECT_EQ(state.table.releveCount, 3) << c.text;
    }
}

// The species prompt's range follows a species limit below 999.
TEST(MakeEmptyTable, SpeciesRangeFollowsALowLimit) {
    AppState state;
    state.table.maxSpecies = 50;
    // The arrays are made again after the limit changes, so that their size follows it.
    state.table.recreateArrays();
    ScriptedPlatform platform;
    // 51 is one past the limit and is refused; 50 is the limit itself and is taken. The 2 answers
    // the relevé prompt.
    platform.inputAnswers = {"51", "50", "2"};
    EXPECT_TRUE(askAndMakeEmptyTable(state, platform));
    EXPECT_EQ(platform.lastMessage(), "SPECIES: \"51\" is not accepted.\rType a whole number from 1 to 50.");
    EXPECT_EQ(state.table.shownSpeciesCount, 50);
}

// Cancel, at once or after a refusal, ends the command with the old table.
TEST(MakeEmptyTable, CancelChangesNothing) {
    // An empty optional in the queue stands for Cancel. Cancelling at the second prompt must also
    // keep the old table, so nothing may be changed until both counts are known. The number of
    // messages equals the number of refused texts before the Cancel.
    struct Case {
        std::deque<std::optional<std::string>> answers;
        std::size_t messages;
    };
    const Case cases[] = {
        {{std::nullopt}, 0}, {{"10", std::nullopt}, 0}, {{"abc", std::nullopt}, 1}, {{"10", "0", std::nullopt}, 1}};
    for (const Case& c : cases) {
        AppState state;
        ScriptedPlatform platform;
        const Occurrence cells[] = {{1, 1, 5}};
        fillTable(state.table, 1, 1, cells, {"Abies alba"});
        platform.inputAnswers = c.answers;
        EXPECT_FALSE(askAndMakeEmptyTable(state, platform));
        EXPECT_EQ(state.table.speciesRecords[1].name, "Abies alba");
        EXPECT_EQ(state.table.releveCount, 1);
        EXPECT_EQ(platform.messages.size(), c.messages);
    }
}

// Each refused text is told, naming the prompt, and asked again; 100 adds
// the top cover, 95 %.
TEST(AddCover, RefusesAnythingButAWholePercentFrom1To100) {
    AppState state;
    ScriptedPlatform platform;
    const char* refused[] = {"0", "101", "2.5", "abc", "", "nan", "-1", "1e308"};
    for (const char* text : refused) platform.inputAnswers.push_back(text);
    platform.inputAnswers.push_back("100");
    // A single call goes through all nine answers, because the prompt repeats until a text is
    // accepted or cancelled.
    switchCoverEditMode(state, platform);
    ASSERT_EQ(platform.messages.size(), std::size(refused));
    EXPECT_EQ(platform.messages[0].text, "PERCENTAGE VALUE: \"0\" is not accepted.\rType a whole number from 1 to 100.");
    EXPECT_EQ(platform.messages[2].text,
              "PERCENTAGE VALUE: \"2.5\" is not accepted.\rType a whole number from 1 to 100.");
    EXPECT_EQ(platform.messages[4].text, "PERCENTAGE VALUE: nothing was typed.\rType a whole number from 1 to 100.");
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_TRUE(platform.messages[i].text.starts_with("PERCENTAGE VALUE: ")) << refused[i];
        // Input 0 is the first question, so the repeat that offers refused text i is input i + 1.
        EXPECT_EQ(platform.inputs[i + 1].defaultText, refused[i]);
    }
    EXPECT_EQ(platform.inputs[0].title, "PERCENTAGE VALUE");
    EXPECT_EQ(state.addCoverPercent, 95);
    EXPECT_TRUE(state.menus.addCoverChecked);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);

    switchCoverEditMode(state, platform);  // checked: switches off without a question
    EXPECT_EQ(platform.inputs.size(), std::size(refused) + 1);
    EXPECT_EQ(state.addCoverPercent, 0);
    EXPECT_FALSE(state.menus.addCoverChecked);
}

TEST(AddCover, TakesAPercentSign) {
    AppState state;
    ScriptedPlatform platform;
    platform.inputAnswers = {"50%"};
    switchCoverEditMode(state, platform);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(state.addCoverPercent, 50);
}

TEST(AddCover, CancelLeavesTheModeOff) {
    AppState state;
    ScriptedPlatform platform;
    platform.inputAnswers = {"abc", std::nullopt};
    // The menus are disabled beforehand so that the check below proves that the cancelled command
    // enables them again.
    state.menus.menusEnabled = false;
    switchCoverEditMode(state, platform);
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(state.addCoverPercent, 0);
    EXPECT_FALSE(state.menus.addCoverChecked);
    EXPECT_TRUE(state.menus.menusEnabled);
    EXPECT_EQ(state.view.pointer, CanvasPointer::Arrow);
}

// Each press keeps the table for Undo and Undo takes the cover back; a
// table above the undo limit is told once, as the mode starts.
TEST(AddCover, UndoTakesAPressBackAndALargeTableIsToldFirst) {
    AppState state;
    ScriptedPlatform platform;
    ASSERT_FALSE(makeEmptyTable(state, 3, 3));
    platform.inputAnswers = {"25"};
    switchCoverEditMode(state, platform);
    ASSERT_TRUE(addRemoveCoverAt(state, 2, 3, true));
    ASSERT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    // In a fresh table the IDs equal the row and column numbers, so species 2 and relevé 3 are the
    // cell that was pressed. The cover is kept in both lists, and Undo has to clear both.
    EXPECT_EQ(state.table.speciesOccurrences[2], "");
    EXPECT_EQ(state.table.releveOccurrences[3], "");
    EXPECT_TRUE(platform.messages.empty());

    switchCoverEditMode(state, platform);  // off
    // A limit of 0 puts even this small table above it, so the warning comes before the mode
    // starts. After No the mode stays off and the percentage goes back to 0.
    setSettingText(state, Setting::undoSnapshotLimitMB, "0");
    platform.inputAnswers = {"25"};
    platform.messageAnswers = {MsgResult::No};
    switchCoverEditMode(state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("cannot be undone"), std::string::npos);
    EXPECT_FALSE(state.menus.addCoverChecked);
    EXPECT_EQ(state.addCoverPercent, 0);

    // After Yes the press still changes the table but keeps no backup, so Undo is disabled. The
    // two messages are the warnings of the two attempts.
    platform.inputAnswers = {"25"};
    platform.messageAnswers = {MsgResult::Yes};
    switchCoverEditMode(state, platform);
    ASSERT_TRUE(state.menus.addCoverChecked);
    ASSERT_TRUE(addRemoveCoverAt(state, 2, 3, true));
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(platform.messages.size(), 2u);  // the press itself asks nothing
}

TEST(AddCover, PressesReplaceRemoveAndKeepCountsTrue) {
    AppState state;
    ScriptedPlatform platform;
    ASSERT_FALSE(makeEmptyTable(state, 3, 3));
    platform.inputAnswers = {"25"};
    switchCoverEditMode(state, platform);
    takeUndoBackup(state);

    ASSERT_TRUE(addRemoveCoverAt(state, 2, 3, true));
    // The press is given as row and column, but the cells are stored under IDs, so both are looked
    // up before the lists are checked.
    const std::int32_t releve = state.table.releveNumbers[3].id;
    const std::int32_t species = state.table.speciesRecords[2].id;
    // Each cell is stored twice, under its species with the relevé's ID and under its relevé with
    // the species' ID. Here 25 % is packed as 185, and below 50 % as 210. A press that updated one
    // side alone would leave the table inconsistent.
    EXPECT_EQ(state.table.speciesOccurrences[species], cell(releve, 185));
    EXPECT_EQ(state.table.releveOccurrences[releve], cell(species, 185));
    EXPECT_TRUE(state.menus.undoEnabled);

    ASSERT_TRUE(addRemoveCoverAt(state, 2, 3, true));  // same cell again: still one cell
    // One packed cell takes 4 characters, so a second copy of it would make 8.
    EXPECT_EQ(state.table.speciesOccurrences[species].size(), 4u);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table));

    state.addCoverPercent = 50;  // a new cover replaces the old one
    ASSERT_TRUE(addRemoveCoverAt(state, 2, 3, true));
    EXPECT_EQ(state.table.speciesOccurrences[species], cell(releve, 210));
    EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table));

    ASSERT_TRUE(addRemoveCoverAt(state, 2, 3, false));
    EXPECT_EQ(state.table.speciesOccurrences[species], "");
    EXPECT_EQ(state.table.releveOccurrences[releve], "");
    EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table));

    EXPECT_FALSE(addRemoveCoverAt(state, 2, 0, true));  // species-name column
    EXPECT_FALSE(addRemoveCoverAt(state, 9, 1, true));  // below the rows
    // Row 1, column 1 is a real cell, but with a synoptic table type set the press is refused all
    // the same.
    state.view.synopticTableType = 4;
    EXPECT_FALSE(addRemoveCoverAt(state, 1, 1, true));
    EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table));
}

}  // namespace
}  // namespace kavro

namespace kavro::testing {
namespace {

using EmptyTable = TableFileTest;

// Builds a table that has groups, a log and header work files, then saves and opens it, so that
// the header layout is loaded in memory as well as on disk. Making the empty table has to drop
// both, or the next save could pass the old header data on to a table it does not belong to.
TEST_F(EmptyTable, StartsWithoutTheOldTablesGroupsHeaderDataAndLog) {
    buildWorkedExample(state.table);
    state.table.speciesGroups = {{"Old group", {{"Abies alba", 1}}}};
    state.table.editingLog = {"old step"};
    writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n");
    writeBytes(workFile("hlavicka.exc"), "   501\r\n   502\r\n");
    ASSERT_TRUE(saveTableFile(state, ui, at("old.zmb")));
    ASSERT_EQ(openNativeTableFile(state, ui, at("old.zmb")), LoadStatus::Loaded);
    ASSERT_EQ(state.headerFieldTable.fieldCount, 1);

    ASSERT_FALSE(makeEmptyTable(state, 3, 4).has_value());
    EXPECT_TRUE(state.table.speciesGroups.empty());
    EXPECT_EQ(state.headerFieldTable.fieldCount, 0);
    EXPECT_FALSE(fs::exists(workFile("hlavicka.stc")));
    EXPECT_FALSE(fs::exists(workFile("hlavicka.exc")));
    EXPECT_TRUE(state.table.editingLog.empty());

    // Saved, it has no side files and no steps of the old table.
    ASSERT_TRUE(saveTableFile(state, ui, at("new.zmb")));
    EXPECT_FALSE(fs::exists(at("new.str")));
    EXPECT_FALSE(fs::exists(at("new.exp")));
    // Opening the saved file again shows that the old log did not get into it, which the empty
    // list in memory alone would not prove.
    ASSERT_EQ(openNativeTableFile(state, ui, at("new.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(state.table.releveCount, 4);
    EXPECT_TRUE(state.table.editingLog.empty());
}

TEST_F(EmptyTable, ClearingForNewLimitsDropsTheSameAndEmptiesTheTable) {
    buildWorkedExample(state.table);
    state.table.speciesGroups = {{"Old group", {}}};
    state.table.editingLog = {"old step"};
    writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n");
    // No layout is loaded in this test, so the count is set by hand to give clearTable something
    // to reset.
    state.headerFieldTable.fieldCount = 1;
    takeUndoBackup(state);
    // The limit has to change before clearTable, which makes the arrays anew: with relevés counted
    // from 1, a limit of 40000 needs 40001 entries.
    state.table.maxReleves = 40000;
    clearTable(state);
    EXPECT_EQ(state.table.releveCount, 0);
    EXPECT_EQ(state.table.speciesRowCount, 0);
    EXPECT_EQ(state.table.releveOccurrences.size(), 40001u);
    EXPECT_TRUE(state.table.speciesGroups.empty());
    EXPECT_EQ(state.headerFieldTable.fieldCount, 0);
    EXPECT_TRUE(state.table.editingLog.empty());
    EXPECT_FALSE(fs::exists(workFile("hlavicka.stc")));
    EXPECT_FALSE(state.menus.undoEnabled);
}

}  // namespace
}  // namespace kavro::testing
