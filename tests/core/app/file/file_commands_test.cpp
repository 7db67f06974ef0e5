/*
 * Drives the file commands (save, open, append, recent files, make empty table, close and end)
 * against a real temporary folder and a scripted platform. A test queues the user's answers in
 * platform.fileAnswers, messageAnswers and inputAnswers, runs a command on the shared AppState,
 * then checks the state, the dialogs and messages the platform recorded, and the files on disk.
 * The answers must be queued before the command runs and in the order its dialogs come up. A file
 * dialog with no queued answer counts as cancelled, and several tests rely on that.
 */
#include "core/app/file/file_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <utility>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/shutdown.h"
#include "core/app/shell/startup.h"
#include "core/app/file/export_commands.h"
#include "core/app/table/table_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/table/undo_commands.h"
#include "core/app/command_table.h"
#include "support/fifo.h"
#include "support/scripted_platform.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "core/app/shell/shell_test_support.h"

namespace kavro {
namespace {

using testing::crlfLines;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Fixture for the file commands on a started program. The message log it counts from grows through
// a whole test, so a test that counts questions per step has to clear platform.messages in
// between.
class FileFlows : public testing::StartedProgramTest {
protected:
    // A table with unsaved changes, as a user's edits leave it.
    void loadEmptyTable(std::int32_t species = 3, std::int32_t releves = 4) {
        // An ASSERT in a helper leaves the helper, not the test, so a test goes on even when the
        // table could not be made.
        ASSERT_FALSE(makeEmptyTable(state, species, releves).has_value());
        // Without the mark the commands would not ask "Save current file?", and the answers queued
        // for that question would not be used up by it.
        state.tableModified = true;
    }
    // Saves the loaded table to a file and returns its path.
    std::string savedTable(const std::string& name) {
        // The name needs its extension. For "plots" the save would write plots.ZMB, while the path
        // returned below would still say "plots".
        platform.fileAnswers.push_back(folder.file(name));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The save also
        // makes the file the current one and puts it first in the recent files.
        EXPECT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Saved);
        return folder.file(name);
    }
    std::string settingsPath() const { return settingsFilePath(state); }
    std::size_t questionsAsked() const {
        std::size_t n = 0;
        // The comparison gives 0 or 1, so n counts the messages with exactly this text. Other
        // messages, such as the replace question, are left out.
        for (const auto& m : platform.messages) n += m.text == "Save current file?";
        return n;
    }
};

// The dialog answers "plots", and the stored name gets the upper-case extension: plots.ZMB. The
// caption, the current file and the recent entry must carry that final name, not the dialog's
// answer. The former entry 1 moves down to entry 2.
TEST_F(FileFlows, SaveAddsTheExtensionAndBecomesRecentEntryOne) {
    loadEmptyTable();
    setSettingText(state, Setting::recentFile1, "/old/one.zmb");
    platform.fileAnswers.push_back(folder.file("plots"));
    saveTableAs(state, platform);
    const std::string stored = folder.file("plots.ZMB");
    EXPECT_TRUE(std::filesystem::exists(stored));
    EXPECT_EQ(state.dialogCancelled, 0);
    EXPECT_EQ(state.currentTableFile, stored);
    EXPECT_EQ(state.caption, "KAVRO - (" + stored + ")");
    EXPECT_EQ(recentFile(state, 1), stored);
    EXPECT_EQ(recentFile(state, 2), "/old/one.zmb");
    // The settings file must already hold the new path when the command returns, without waiting
    // for the program to close.
    const auto lines = crlfLines(readBytes(settingsPath()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Path1::" + stored);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].title, "SAVE TABLE");
    EXPECT_TRUE(platform.fileDialogs[0].save);
    // The proposed name comes from the current file, kavro_table.zmb at this point, with its
    // extension dropped.
    EXPECT_EQ(platform.fileDialogs[0].fileName, folder.file("kavro_table"));
    EXPECT_EQ(platform.fileDialogs[0].filter, "Table format ZMB|*.zmb|All files (*.*)|*.*");
}

// No file answer is queued, so the dialog counts as cancelled. The recent files and the current
// file name stay as they were, and dialogCancelled tells the callers that nothing was saved.
TEST_F(FileFlows, CancelledSaveChangesNothing) {
    loadEmptyTable();
    setSettingText(state, Setting::recentFile1, "/old/one.zmb");
    EXPECT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Cancelled);
    EXPECT_EQ(state.dialogCancelled, 1);
    EXPECT_EQ(recentFile(state, 1), "/old/one.zmb");
    EXPECT_EQ(state.currentTableFile, "kavro_table.zmb");
}

// The missing folder makes the write fail after a name was chosen. The outcome differs from a
// cancelled dialog, but dialogCancelled is 1 in both cases, and the path that failed must reach
// neither the recent files nor the current file name.
TEST_F(FileFlows, FailedSaveIsNotARecentFile) {
    loadEmptyTable();
    platform.fileAnswers.push_back(folder.file("no-such-folder/t.zmb"));
    EXPECT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Failed);
    EXPECT_EQ(state.dialogCancelled, 1);
    EXPECT_TRUE(recentFile(state, 1).empty());
    EXPECT_EQ(state.currentTableFile, "kavro_table.zmb");
}

// With the highlight off, the marks are kept apart from the names. Saving switches it on and
// leaves it on, so row 2 with mark D becomes "(D) Species 002", while row 1 without a mark keeps
// its plain name.
TEST_F(FileFlows, SaveWritesTheMarksIntoTheNamesWhenTheHighlightIsOff) {
    loadEmptyTable();
    state.menus.highlightMarksChecked = false;
    state.table.speciesMarks[2] = 'D';
    state.table.speciesRecords[2].number = 58002;  // divided parts carry program-made numbers
    savedTable("marked.zmb");
    EXPECT_TRUE(state.menus.highlightMarksChecked);
    EXPECT_EQ(state.table.speciesRecords[2].name, "(D) Species 002");
    EXPECT_EQ(state.table.speciesRecords[1].name, "Species 001");
}

// The dot in the folder v1.2 must not count as the start of an extension. Cutting
// "/data/v1.2/plots" at its last dot would leave "/data/v1".
TEST(DefaultSaveName, DropsTheExtensionOfTheFileNameOnly) {
    EXPECT_EQ(defaultSaveName("/data/v1.2/plots.zmb"), "/data/v1.2/plots");
    EXPECT_EQ(defaultSaveName("/data/v1.2/plots"), "/data/v1.2/plots");
    EXPECT_EQ(defaultSaveName("kavro_table.zmb"), "kavro_table");
    EXPECT_EQ(defaultSaveName("plain"), "plain");
}

// The two tables differ in size, 3 by 4 in the file and 5 by 5 in memory, so the counts show which
// one is loaded afterwards. The answer No drops the unsaved one.
TEST_F(FileFlows, OpenThroughTheFileMenu) {
    loadEmptyTable(3, 4);
    const std::string path = savedTable("open-me.zmb");
    loadEmptyTable(5, 5);
    state.menus.undoEnabled = true;
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(path);
    // With the settings file out of the way, finding it at the end proves that openTable wrote it.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(settingsPath());
    const GuiRequest request = openTable(state, platform);
    // -1 means that no page of the options is to be opened. A file over the limits gives 4
    // instead.
    EXPECT_EQ(request.optionsTab, -1);
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(state.table.speciesRowCount, 3);
    EXPECT_EQ(state.table.releveCount, 4);
    EXPECT_EQ(state.currentTableFile, path);
    EXPECT_EQ(state.caption, "KAVRO - (" + path + ")");
    EXPECT_EQ(recentFile(state, 1), path);
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(state.ignoreNextRowDrop, 0);
    EXPECT_EQ(platform.fileDialogs.back().title, "Open Table");
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

// Cancel at the save question stops the command before the file dialog, so no dialog is recorded
// and the 5 rows stay.
TEST_F(FileFlows, OpenAskedToSaveCancelKeepsEverything) {
    loadEmptyTable(5, 5);
    platform.messageAnswers = {MsgResult::Cancel};
    chooseAndOpenTable(state, platform);
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_EQ(state.table.speciesRowCount, 5);
    EXPECT_EQ(state.ignoreNextRowDrop, 0);
}

// Yes leads to the save dialog, and cancelling that must stop the open as well. The single
// recorded dialog shows that the open dialog did not follow; going on would lose the changes the
// user wanted to keep.
TEST_F(FileFlows, OpenAskedToSaveYesThenCancelledSaveDialogKeepsEverything) {
    loadEmptyTable(5, 5);
    platform.messageAnswers = {MsgResult::Yes};
    platform.fileAnswers.push_back(std::nullopt);
    chooseAndOpenTable(state, platform);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].title, "SAVE TABLE");
    EXPECT_EQ(state.table.speciesRowCount, 5);
    EXPECT_EQ(state.dialogCancelled, 1);
}

TEST_F(FileFlows, OpenAskedToSaveYesSavesThenOpens) {
    loadEmptyTable(3, 4);
    const std::string other = savedTable("other.zmb");
    loadEmptyTable(5, 5);
    platform.messageAnswers = {MsgResult::Yes};
    // The answers are used from the front: the save dialog takes five.zmb, then the open dialog
    // takes other.zmb.
    platform.fileAnswers = {folder.file("five.zmb"), other};
    chooseAndOpenTable(state, platform);
    EXPECT_TRUE(std::filesystem::exists(folder.file("five.zmb")));
    EXPECT_EQ(state.table.speciesRowCount, 3);
    // other.zmb was entry 1 from the first save, five.zmb pushed it to 2, and opening it brought
    // it back to 1. It moves and is not entered twice.
    EXPECT_EQ(recentFile(state, 1), other);
    EXPECT_EQ(recentFile(state, 2), folder.file("five.zmb"));
}

TEST_F(FileFlows, CancelledOpenDialogChangesNothing) {
    loadEmptyTable(5, 5);
    platform.messageAnswers = {MsgResult::No};
    // A copy of the whole settings, so that a change to any entry is noticed, not just one to the
    // recent files.
    const auto settingsBefore = state.settings;
    chooseAndOpenTable(state, platform);
    EXPECT_EQ(state.table.speciesRowCount, 5);
    EXPECT_EQ(state.ignoreNextRowDrop, 0);
    EXPECT_EQ(state.speciesGroupImportMode, 0);
    EXPECT_EQ(state.settings, settingsBefore);
}

// Both files hold the same table. The first is saved before the group "Wet" is set and the second
// after it, so the import adds nothing from the first and one group from the second. Importing
// nothing must leave the table unmodified, or a needless save question would follow.
TEST_F(FileFlows, SpeciesGroupImportMarksTheTableChangedOnlyWhenItAddsAGroup) {
    loadEmptyTable(3, 4);
    const std::string none = savedTable("none.zmb");
    state.table.speciesGroups = {{"Wet", {{"Species 1", 1}}}};
    const std::string one = savedTable("one.zmb");
    for (const auto& [file, added] : {std::pair{none, false}, std::pair{one, true}}) {
        loadEmptyTable(3, 4);
        // loadEmptyTable sets the mark, so it is cleared here. Otherwise the check below could not
        // tell whether the import set it.
        state.tableModified = false;
        platform.fileAnswers.push_back(file);
        runMenuEntry("impotaxa", state, platform);
        EXPECT_EQ(state.table.speciesGroups.size(), added ? 1u : 0u) << file;
        EXPECT_EQ(state.tableModified, added) << file;
    }
}

// The undo backup and the layer view may be given up only once a command really goes ahead. These
// cases stop at the save question or at the file dialog after it, and both must still be intact.
TEST_F(FileFlows, CancelledFileMenuCommandsKeepUndoAndTheLayerView) {
    loadEmptyTable(3, 4);
    const std::string recent = savedTable("recent.zmb");
    struct Case {
        const char* what;
        GuiRequest (*command)(AppState&, Platform&);
        MsgResult answer;
    };
    // The recent-file command takes an entry number as well. A lambda without captures converts to
    // the plain function pointer that Case holds.
    const auto firstRecent = [](AppState& s, Platform& p) { return openRecentTable(s, p, 1); };
    // A recent file has no "dialog cancelled" case: its path is already known, so No would go on
    // to open it.
    for (const Case& c : {Case{"open, question cancelled", openTable, MsgResult::Cancel},
                          Case{"open, dialog cancelled", openTable, MsgResult::No},
                          Case{"append, question cancelled", appendTableFile, MsgResult::Cancel},
                          Case{"append, dialog cancelled", appendTableFile, MsgResult::No},
                          Case{"recent file, question cancelled", firstRecent, MsgResult::Cancel}}) {
        loadEmptyTable(5, 5);
        state.menus.undoEnabled = true;
        state.view.layerViewMode = 1;
        // This stands for a text the layer view shows. If the command ended the view too early,
        // the row's own text would replace it.
        state.table.speciesDataTexts[2] = "6";
        platform.messageAnswers = {c.answer};
        c.command(state, platform);
        EXPECT_EQ(questionsAsked(), 1u) << c.what;
        EXPECT_TRUE(state.menus.undoEnabled) << c.what;
        EXPECT_EQ(state.view.layerViewMode, 1) << c.what;
        EXPECT_EQ(state.table.speciesDataTexts[2], "6") << c.what;
        EXPECT_EQ(state.table.speciesRowCount, 5) << c.what;
        EXPECT_EQ(state.ignoreNextRowDrop, 0) << c.what;
        // questionsAsked counts the whole log, so without this the second case would find two
        // questions.
        platform.messages.clear();
    }
    EXPECT_EQ(recentFile(state, 1), recent);
}

// When the layer view ends, the texts set aside must go back to the rows they came from and to no
// others. Three endings are tried: a failed open, an append and a successful open.
TEST_F(FileFlows, LayerViewEndsWithTheTextsOfEachRow) {
    // The appended file: two species that the table lacks, with data texts.
    loadEmptyTable(2, 2);
    // The new names keep these species apart from "Species 001" and so on in the target table, so
    // the append adds them as rows of their own.
    state.table.speciesRecords[1].name = "Other one";
    state.table.speciesRecords[2].name = "Other two";
    state.table.speciesDataTexts[1] = "s1";
    state.table.speciesDataTexts[2] = "s2";
    const std::string source = savedTable("source.zmb");
    const std::string broken = folder.file("broken.zmb");
    // The file starts with a version tag, but no table follows it.
    writeBytes(broken, "ve64 not a table");

    // Layer view on: each row shows its layer, its own text is set aside
    // (species 1 has none).
    auto layerViewOn = [&] {
        loadEmptyTable(3, 4);
        // Ids start at 1, so place 0 is only a filler.
        const std::vector<std::string> own = {"", "", "b2", "b3"};
        for (std::size_t id = 1; id <= 3; ++id) {
            state.table.savedSpeciesDataById[id] = own[id];
            state.table.speciesDataTexts[id] = "6";
        }
        state.view.layerViewMode = 1;
    };
    // Names read from a file come padded to their field width.
    auto textOf = [&](const std::string& name) {
        // Rows are found by name, so the checks do not depend on the order an append or open
        // leaves them in.
        for (std::int32_t r = 1; r <= state.table.speciesRowCount; ++r)
            if (trim(state.table.speciesRecords[static_cast<std::size_t>(r)].name) == name)
                return trim(state.table.speciesDataTexts[static_cast<std::size_t>(r)]);
        // A text that no row holds. Returning "" here would let a missing "Species 001" pass as a
        // row with an empty text.
        return std::string("(no row)");
    };

    // A file that cannot be read: the table's own texts come back, an empty one too.
    layerViewOn();
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(broken);
    openTable(state, platform);
    EXPECT_EQ(state.view.layerViewMode, 0);
    // The empty text has to be put back too. Skipping empty ones would leave the layer "6"
    // standing here as if it were the row's own data.
    EXPECT_EQ(state.table.speciesDataTexts[1], "");
    EXPECT_EQ(state.table.speciesDataTexts[2], "b2");
    EXPECT_EQ(state.table.speciesDataTexts[3], "b3");

    // Append: the former rows get their texts back, the appended rows keep theirs.
    layerViewOn();
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(source);
    appendTableFile(state, platform);
    // 3 former rows and 2 appended ones. The checks by name below mean little if the append did
    // not happen, so the test stops here.
    ASSERT_EQ(state.table.speciesRowCount, 5);
    EXPECT_EQ(textOf("Species 001"), "");
    EXPECT_EQ(textOf("Species 003"), "b3");
    EXPECT_EQ(textOf("Other one"), "s1");
    EXPECT_EQ(textOf("Other two"), "s2");

    // Open: every row comes from the file and keeps the text read.
    layerViewOn();
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(source);
    openTable(state, platform);
    // The rows read take over the numbers 1 and 2. Putting the set-aside texts back after the load
    // would replace "s1" with "" and "s2" with "b2".
    ASSERT_EQ(state.table.speciesRowCount, 2);
    EXPECT_EQ(textOf("Other one"), "s1");
    EXPECT_EQ(textOf("Other two"), "s2");
    EXPECT_EQ(state.view.layerViewMode, 0);
}

// The stored path and the shown path differ in encoding: C5 99 in UTF-8 becomes the single byte F8
// in Windows-1250. Only the captions may be converted, because a converted path would no longer
// name the file on disk.
TEST_F(FileFlows, CaptionsShowNonAsciiPathsAsText) {
    // File names are UTF-8 bytes (here "r" with caron); captions are Windows-1250 text.
    const std::string utf8Folder = folder.file("Be\xC5\x99kov");
    std::filesystem::create_directories(utf8Folder);
    loadEmptyTable();
    platform.fileAnswers.push_back(utf8Folder + "/t.zmb");
    ASSERT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Saved);
    const std::string shown = utf8ToCp1250(utf8Folder);
    EXPECT_NE(shown.find("Be\xF8kov"), std::string::npos);
    EXPECT_EQ(state.caption, "KAVRO - (" + shown + "/t.zmb)");
    EXPECT_EQ(recentFile(state, 1), utf8Folder + "/t.zmb");  // the file name stays usable
    EXPECT_EQ(recentFileCaption(1, "/d/Be\xC5\x99kov/t.zmb", "/elsewhere"), "&1  /d/Be\xF8kov/t.zmb");
    // A file in the folder given as the last argument is shown by its name alone. The line above
    // gives another folder and so gets the whole path.
    EXPECT_EQ(recentFileCaption(1, utf8Folder + "/t.zmb", utf8Folder), "&1  t.zmb");
    state.shell.rtfExportFile = "/d/Be\xC5\x99kov/export.rtf";
    // The capitals are those of the Windows-1250 text, so F8 becomes D8. Raising just the ASCII
    // letters would leave the F8 as it is.
    EXPECT_EQ(currentExportFileCaption(state), "Current File: /D/BE\xD8KOV/EXPORT.RTF");
}

// The one dialog is the open dialog. It has no answer, so the command ends there.
TEST_F(FileFlows, OpenWithoutATableAsksNothing) {
    chooseAndOpenTable(state, platform);
    EXPECT_EQ(questionsAsked(), 0u);
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
}

// The tag is compared with its case, so "VE64" is refused. An empty file and one that starts with
// other text get the same message. No table is loaded, so no save question comes first and the
// refusal is the one message.
TEST_F(FileFlows, AppendRefusesOldFormats) {
    for (const std::string& content : {std::string("VE64rest"), std::string("0001rest"), std::string("ve51"),
                                       std::string(), std::string("--- Soubor")}) {
        const std::string path = folder.file("old.zmb");
        writeBytes(path, content);
        platform.messages.clear();
        platform.fileAnswers.push_back(path);
        chooseAndAppendTable(state, platform);
        ASSERT_EQ(platform.messages.size(), 1u) << content;
        EXPECT_EQ(platform.messages[0].text, "This is an old table format, which cannot be appended.");
        EXPECT_EQ(platform.messages[0].title, "Program Info");
        EXPECT_EQ(platform.fileDialogs.back().title, "Append Table");
    }
}

TEST_F(FileFlows, AppendAsksBeforeChangingALoadedTable) {
    loadEmptyTable(3, 4);
    platform.messageAnswers = {MsgResult::Cancel};
    chooseAndAppendTable(state, platform);
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_TRUE(platform.fileDialogs.empty());
}

// An append changes the table in memory but not which file it belongs to: a later save must
// propose mine.zmb, not the source. The 2 relevés of mine.zmb and the 4 appended give 6.
TEST_F(FileFlows, AppendKeepsTheOpenTableAsTheCurrentFile) {
    loadEmptyTable(3, 4);
    const std::string source = savedTable("source.zmb");
    loadEmptyTable(2, 2);
    const std::string mine = savedTable("mine.zmb");
    const std::string caption = state.caption;
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(source);
    appendTableFile(state, platform);
    EXPECT_EQ(state.table.releveCount, 6);
    EXPECT_EQ(state.currentTableFile, mine);
    EXPECT_EQ(state.caption, caption);
    EXPECT_TRUE(state.tableModified);
    EXPECT_EQ(recentFile(state, 1), source);  // still a recent file
}

// The tag is four characters long even for a shorter file: "ve" gets two blanks. A missing file
// gives four blanks and no error.
TEST_F(FileFlows, VersionTagIsPaddedWithBlanks) {
    const std::string path = folder.file("short");
    writeBytes(path, "ve");
    EXPECT_EQ(readVersionTag(path), "ve  ");
    EXPECT_EQ(readVersionTag(folder.file("missing")), "    ");
}

// No table is loaded, so the report is the only message. Undo is switched off although nothing was
// opened, unlike in the cancelled commands, which keep it.
TEST_F(FileFlows, RecentFileThatIsGoneIsReported) {
    state.menus.undoEnabled = true;
    setSettingText(state, Setting::recentFile2, folder.file("gone.zmb"));
    openRecentTable(state, platform, 2);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "File was not found. Please check the path of the file manually.");
    EXPECT_FALSE(state.menus.undoEnabled);
}

// A FIFO exists as a path, so a check for existence alone would let it through to the open call.
TEST_F(FileFlows, RecentFileThatIsAFifoIsReportedAtOnce) {
    // A FIFO nobody writes to would hold the program for ever on opening.
    const std::string fifo = folder.file("pipe.zmb");
    ASSERT_TRUE(testing::makeFifo(fifo));
    setSettingText(state, Setting::recentFile1, fifo);
    EXPECT_TRUE(testing::returnsWithoutAWriter(fifo, [&] { openRecentTable(state, platform, 1); }));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "File was not found. Please check the path of the file manually.");
}

TEST_F(FileFlows, RecentFileOpensAndMovesToTheTop) {
    loadEmptyTable(3, 4);
    const std::string first = savedTable("first.zmb");
    loadEmptyTable(2, 2);
    const std::string second = savedTable("second.zmb");
    // These two checks fix the starting order. Without them the swap below could pass when the
    // entries had been wrong from the start.
    ASSERT_EQ(recentFile(state, 1), second);
    ASSERT_EQ(recentFile(state, 2), first);
    platform.messageAnswers = {MsgResult::No};
    openRecentTable(state, platform, 2);
    EXPECT_EQ(state.table.speciesRowCount, 3);
    EXPECT_EQ(recentFile(state, 1), first);
    EXPECT_EQ(recentFile(state, 2), second);
}

// A table beyond the size limits is refused, and the request names options page 4. The refused
// file must leave no trace: the recent files, the current file and the 3 by 4 table stay those of
// mine.zmb.
TEST_F(FileFlows, OverLimitFileOpensTheOptionsAndIsNoRecentFile) {
    loadEmptyTable(3, 4);
    const std::string mine = savedTable("mine.zmb");
    const std::string big = folder.file("big.zmb");
    // The fixture is copied into the test's folder, so the command works on a copy and the shared
    // file stays as it is.
    std::filesystem::copy_file(std::string(KAVRO_FIXTURES) + "/tables/malformed/releves_over_limit.zmb", big);
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(big);
    const GuiRequest request = openTable(state, platform);
    EXPECT_EQ(request.optionsTab, 4);
    EXPECT_EQ(recentFile(state, 1), mine);
    EXPECT_EQ(state.currentTableFile, mine);
    EXPECT_EQ(state.table.speciesRowCount, 3);
    EXPECT_EQ(state.table.releveCount, 4);
}

// Showing the options changes no table and no setting, yet the settings file appears, so the write
// comes from running the command and not from a change.
TEST_F(FileFlows, EveryFileMenuCommandWritesTheSettings) {
    ASSERT_FALSE(std::filesystem::exists(settingsPath()));
    const GuiRequest request = showGeneralOptions(state, platform);
    EXPECT_EQ(request.optionsTab, 4);
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

TEST_F(FileFlows, MakeEmptyTableAsksFirst) {
    loadEmptyTable(3, 4);
    platform.messageAnswers = {MsgResult::Cancel};
    makeEmptyTableCommand(state, platform);
    // No input was requested, so Cancel stopped the command before it asked for the size.
    EXPECT_TRUE(platform.inputs.empty());
    EXPECT_EQ(state.table.speciesRowCount, 3);

    platform.messageAnswers = {MsgResult::No};
    // The first answer is the number of species and the second the number of relevés.
    platform.inputAnswers = {std::string("7"), std::string("2")};
    makeEmptyTableCommand(state, platform);
    EXPECT_EQ(state.table.speciesRowCount, 7);
}

// Closing the main window and File > End.

// The running time and the selector choices of a session without a table
// are kept as well.
TEST_F(FileFlows, CloseWithoutATableEndsAtOnceAndWritesTheSettings) {
    // The path is copied before the close, so the check at the end does not depend on what closing
    // does to the state.
    const std::string run = state.runFolder;
    state.selectors.releveColourIndex = 3;
    platform.clockSeconds = 600;
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Quit);
    EXPECT_TRUE(platform.messages.empty());
    const auto lines = crlfLines(readBytes(settingsPath()));
    ASSERT_EQ(lines.size(), 200u);
    // Lines count from 0 and setting numbers from 1, so setting 7 is in lines[6] and setting 32 in
    // lines[31].
    EXPECT_EQ(lines[6], std::string(settingsKey(7)) + "3");
    EXPECT_EQ(lines[31], std::string(settingsKey(32)) + "600");
    EXPECT_FALSE(std::filesystem::exists(run));
}

// No drops the table but still ends the program in the regular way, with the full settings file of
// 200 lines. The three lines checked hold values this test did not set.
TEST_F(FileFlows, CloseAnsweredNoWritesTheDefaultSettings) {
    loadEmptyTable();
    platform.messageAnswers = {MsgResult::No};
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Quit);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(platform.messages[0].title, "KAVRO");
    const auto lines = crlfLines(readBytes(settingsPath()));
    ASSERT_EQ(lines.size(), 200u);
    // The literal is split after FD because "c" is a hexadecimal digit too; unsplit, the escape
    // would run on into "ch".
    EXPECT_EQ(lines[76], "Signifikance FET u synoptick\xFD" "ch tabulek::3");
    EXPECT_EQ(lines[51], "Relev\xE9 dimension::30000");
    EXPECT_EQ(lines[36], "Separator hierarchy value::5");

    // A second start in the same program folder must find the file just written, which shows that
    // closing and starting agree on its place.
    AppState next;
    StartupInputs inputs{state.programFolder, folder.file("kavro"), folder.str()};
    EXPECT_TRUE(startKavro(next, platform, inputs).settingsFileFound);
}

// Staying open means that nothing of the shutdown has begun: no settings are written, and the run
// folder the program still works in is there.
TEST_F(FileFlows, CloseCancelledKeepsTheProgramOpen) {
    loadEmptyTable();
    platform.messageAnswers = {MsgResult::Cancel};
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Stay);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_TRUE(std::filesystem::is_directory(state.runFolder));
    EXPECT_EQ(state.table.speciesRowCount, 3);
}

TEST_F(FileFlows, CloseYesThenCancelledSaveDialogKeepsTheProgramOpen) {
    loadEmptyTable();
    platform.messageAnswers = {MsgResult::Yes};
    platform.fileAnswers.push_back(std::nullopt);
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Stay);
    EXPECT_EQ(state.dialogCancelled, 1);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

// After Yes, a save that fails must count like Cancel. Quitting here would lose the table the user
// asked to keep.
TEST_F(FileFlows, CloseWithAFailedSaveKeepsTheProgramOpen) {
    loadEmptyTable();
    platform.messageAnswers = {MsgResult::Yes};
    platform.fileAnswers.push_back(folder.file("no-such-folder/t.zmb"));
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Stay);
    EXPECT_EQ(state.table.speciesRowCount, 3);
}

TEST_F(FileFlows, CloseYesSavesThenEnds) {
    loadEmptyTable();
    platform.messageAnswers = {MsgResult::Yes};
    platform.fileAnswers.push_back(folder.file("kept.zmb"));
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Quit);
    EXPECT_TRUE(std::filesystem::exists(folder.file("kept.zmb")));
    // The path chosen during the close is in the settings, so the next start can offer the file
    // just saved.
    EXPECT_EQ(crlfLines(readBytes(settingsPath()))[0], "Path1::" + folder.file("kept.zmb"));
}

// Unlike closing the window, this command asks with no table loaded. Yes leads to a save dialog
// that has no answer and so counts as cancelled, which keeps the program running. No then ends it.
TEST_F(FileFlows, EndAsksEvenWithoutATable) {
    platform.messageAnswers = {MsgResult::Yes};
    GuiRequest request = endProgram(state, platform);
    EXPECT_FALSE(request.quit);
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(platform.fileDialogs.back().title, "SAVE TABLE");

    platform.messageAnswers = {MsgResult::No};
    request = endProgram(state, platform);
    EXPECT_TRUE(request.quit);
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

TEST_F(FileFlows, EndWithAFailedSaveKeepsTheProgramOpen) {
    loadEmptyTable();
    platform.messageAnswers = {MsgResult::Yes};
    platform.fileAnswers.push_back(folder.file("no-such-folder/t.zmb"));
    EXPECT_EQ(fileEnd(state, platform), CloseOutcome::Stay);
    EXPECT_TRUE(std::filesystem::is_directory(state.runFolder));
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

using testing::readBytes;
using testing::writeBytes;

std::string lowerAscii(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Tests for which file a save really writes and when it must ask before replacing one. The name
// may change after the dialog closes, when the extension is added or an existing file differs in
// case, so the dialog's own confirmation does not cover it.
class SaveTarget : public FileFlows {
protected:
    // An open table file with its header side files beside it.
    std::string tableWithSideFiles(const std::string& stem) {
        loadEmptyTable(3, 4);
        const std::string path = savedTable(stem + ".zmb");
        // Known short texts take the place of whatever the save wrote, so a test can tell whether
        // a later save touched these files.
        writeBytes(folder.file(stem + ".str"), "structure");
        writeBytes(folder.file(stem + ".exp"), "data");
        return path;
    }
    std::size_t replaceQuestions() const {
        std::size_t n = 0;
        // Part of the text is enough, because the message also names the file.
        for (const auto& m : platform.messages) n += m.text.find("already exist") != std::string::npos;
        return n;
    }
};

// Open meadows.zmb, append it, close, Yes, accept the default name: the
// extension is added before the existence check, the one existing file is
// replaced only after a question, and never doubled as meadows.ZMB.
TEST_F(SaveTarget, DefaultNameOfAnOpenTableAsksAndReplacesTheOneFile) {
    const std::string meadows = tableWithSideFiles("meadows");
    loadEmptyTable(2, 2);
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(meadows);
    openTable(state, platform);
    // The table is unmodified after the open, so this append asks nothing and the single No above
    // is enough. Appending the file to itself gives 4 + 4 = 8 relevés.
    platform.fileAnswers.push_back(meadows);
    appendTableFile(state, platform);
    ASSERT_EQ(state.table.releveCount, 8);
    ASSERT_TRUE(state.tableModified);

    platform.messages.clear();
    // The first Yes answers "Save current file?" and the second the replace question, which is why
    // the latter is messages[1] below.
    platform.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    platform.fileAnswers.push_back(folder.file("meadows"));
    EXPECT_EQ(closeMainWindow(state, platform), CloseOutcome::Quit);
    EXPECT_EQ(platform.fileDialogs.back().fileName, folder.file("meadows"));
    ASSERT_EQ(replaceQuestions(), 1u);
    EXPECT_EQ(platform.messages[1].buttons, MsgButtons::YesNo);
    EXPECT_NE(platform.messages[1].text.find("meadows.zmb"), std::string::npos);
    // This check and the one for the doubled file need a file system that tells upper and lower
    // case apart.
    EXPECT_FALSE(std::filesystem::exists(folder.file("meadows.ZMB")));
    EXPECT_EQ(state.currentTableFile, meadows);
    // The file is read into a fresh state, so the 8 relevés come from disk and not from the table
    // still in memory.
    AppState reread;
    reread.table.recreateArrays();
    ASSERT_EQ(openTableFile(reread, platform, meadows).status, LoadStatus::Loaded);
    EXPECT_EQ(reread.table.releveCount, 8);
    EXPECT_EQ(recentFile(state, 1), meadows);
    EXPECT_NE(recentFile(state, 2), meadows);
    // Comparing the strings is not enough, since another spelling of the same path would pass. The
    // empty entry is checked first, so sameFile gets a real path.
    EXPECT_TRUE(recentFile(state, 2).empty() || !sameFile(recentFile(state, 2), meadows));
}

// The answer No ends the save as a cancelled one. Both the table file and its side file keep their
// bytes, and the table stays marked as changed, so the next command that would drop it asks again.
TEST_F(SaveTarget, NoToTheReplaceQuestionWritesNothing) {
    const std::string meadows = tableWithSideFiles("meadows");
    const std::string before = readBytes(meadows);
    loadEmptyTable(5, 5);
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(folder.file("meadows"));
    EXPECT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Cancelled);
    EXPECT_EQ(state.dialogCancelled, 1);
    EXPECT_EQ(readBytes(meadows), before);
    EXPECT_EQ(readBytes(folder.file("meadows.str")), "structure");
    EXPECT_FALSE(std::filesystem::exists(folder.file("meadows.ZMB")));
    EXPECT_TRUE(state.tableModified);
}

TEST_F(SaveTarget, WhatTheSaveWouldReplaceDecidesTheQuestion) {
    struct Case {
        const char* what;
        std::vector<std::string> present;  // files in the folder before the save
        std::string chosen;                // the dialog's answer
        std::size_t questions;
    };
    // The question comes when the save would replace something the dialog did not confirm.
    // Choosing "t.zmb" was confirmed in the dialog, side files included, so it asks nothing.
    // Choosing "t" turns into t.ZMB after the dialog, so an existing t.ZMB, or just its t.STR,
    // needs a question.
    const std::vector<Case> cases = {
        {"new name", {}, "fresh", 0},
        {"the exact file the dialog confirmed", {"t.zmb"}, "t.zmb", 0},
        {"extension added onto an existing file", {"t.ZMB"}, "t", 1},
        {"name differing only in case", {"T.zmb"}, "t.ZMB", 1},
        {"only the side files exist", {"t.STR"}, "t", 1},
        {"side files of a confirmed file", {"t.zmb", "t.exp"}, "t.zmb", 0},
    };
    for (const Case& c : cases) {
        // The folder is emptied of files before each case, so a table left by the one before
        // cannot raise a question or spoil the count. Folders stay.
        for (const auto& entry : std::filesystem::directory_iterator(folder.str()))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        for (const std::string& name : c.present) writeBytes(folder.file(name), "old");
        loadEmptyTable();
        platform.messages.clear();
        // Assigned anew for each case, because a case without a question leaves its Yes unused.
        platform.messageAnswers = {MsgResult::Yes};
        platform.fileAnswers.push_back(folder.file(c.chosen));
        EXPECT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Saved) << c.what;
        EXPECT_EQ(replaceQuestions(), c.questions) << c.what;
        std::size_t tables = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.str()))
            tables += lowerAscii(entry.path().extension().string()) == ".zmb";
        // One table file in any spelling of the extension. With T.zmb present and t.ZMB chosen,
        // the old file must be replaced, not joined by a second one.
        EXPECT_EQ(tables, 1u) << c.what;
    }
}

TEST_F(SaveTarget, RecentFilesHoldOneEntryPerFile) {
    loadEmptyTable();
    const std::string path = savedTable("t.zmb");
    savedTable("other.zmb");
    // Another spelling of the path of t.zmb. It has to move the existing entry back to the top and
    // not add a third one.
    platform.fileAnswers.push_back(folder.str() + "/./t.zmb");
    ASSERT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Saved);
    EXPECT_TRUE(sameFile(recentFile(state, 1), path));
    EXPECT_EQ(recentFile(state, 2), folder.file("other.zmb"));
    EXPECT_TRUE(recentFile(state, 3).empty());
    // The folder "sub" is not created here, so the comparison has to work from the path text and
    // cannot rely on following it on disk.
    EXPECT_TRUE(sameFile(folder.str() + "/sub/../t.zmb", path));
    EXPECT_FALSE(sameFile(folder.file("T.zmb"), path));
}

// "Save current file?" comes only when the table has unsaved changes.
TEST_F(FileFlows, SaveQuestionOnlyForUnsavedChanges) {
    loadEmptyTable(3, 4);
    const std::string path = savedTable("plain.zmb");
    platform.fileAnswers.push_back(path);
    openTable(state, platform);
    ASSERT_FALSE(state.tableModified);
    platform.messages.clear();
    platform.fileAnswers.push_back(path);
    openTable(state, platform);
    // An optional without a value is a cancelled input, so the command ends at the first size
    // prompt and the table stays.
    platform.inputAnswers = {std::optional<std::string>()};
    makeEmptyTableCommand(state, platform);
    EXPECT_EQ(questionsAsked(), 0u);

    // Each command that changes the table marks it.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // These functions run later, inside the loop, on the table freshly opened there. They refer to
    // path and the fixture's state and do not copy them.
    const std::vector<Case> changes = {
        {"transformation", [&] { runMenuEntry("tabl(1)", state, platform); }},
        {"append", [&] {
             platform.fileAnswers.push_back(path);
             appendTableFile(state, platform);
         }},
        {"cover edit", [&] {
             state.addCoverPercent = 25;
             addRemoveCoverAt(state, 1, 1, true);
         }},
        {"undo", [&] {
             // The backup is taken just before, so undo has something to go back to. Undoing
             // counts as a change too, as the table in memory is no longer known to match the
             // file.
             takeUndoBackup(state);
             runMenuEntry("display(0)", state, platform);
         }},
    };
    for (const Case& c : changes) {
        platform.fileAnswers.push_back(path);
        openTable(state, platform);
        ASSERT_FALSE(state.tableModified) << c.what;
        c.change();
        EXPECT_TRUE(state.tableModified) << c.what;
        // Drops what was logged so far, including a question from the open at the top of the loop,
        // so that the count below covers the last open alone.
        platform.messages.clear();
        platform.messageAnswers = {MsgResult::Cancel};
        openTable(state, platform);
        EXPECT_EQ(questionsAsked(), 1u) << c.what;
    }
}

// Saving native.zmb first gives the caption and the current file another name, so the checks fail
// if opening the old text format leaves them as they were.
TEST_F(FileFlows, OldTextTableNamesItsFileInTheCaption) {
    loadEmptyTable();
    savedTable("native.zmb");
    const std::string old = folder.file("old_text.zmb");
    std::filesystem::copy_file(std::string(KAVRO_FIXTURES) + "/tables/old_text_example.zmb", old);
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(old);
    openTable(state, platform);
    ASSERT_GT(state.table.releveCount, 0);
    EXPECT_EQ(state.caption, "KAVRO - (" + old + ")");
    EXPECT_EQ(state.currentTableFile, old);
}

}  // namespace
}  // namespace kavro
