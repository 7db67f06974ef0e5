/*
 * Marks relevés with colours from a number list or the clipboard, saves and loads colour files,
 * removes colours, and writes lists of relevés to panel, clipboard and RTF file. Answers for the
 * file and message dialogs are queued on the scripted platform before runMenuEntry starts the
 * command. The results are then read as colour indexes in column order, where 0 is uncoloured.
 * Commands that change colours are also checked against the undo backup.
 */
#include "core/app/selection/releve_marking_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/command_table.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "support/unrtf.h"
#include "../shell/shell_test_support.h"
#include "../species/six_releves_fixture.h"

namespace kavro {
namespace {

using testing::readBytes;
using testing::writeBytes;

// Six relevés, source numbers 101..106 in columns 1..6 (105 twice: columns 5 and 6).
class MarkReleves : public testing::StartedProgramTest {
protected:
    // Source numbers start at 101 so that they cannot be confused with running numbers 1 to 6. The
    // colours of the loaded table are cleared, so any index other than 0 comes from the test or
    // its command.
    MarkReleves() {
        testing::loadSixReleves(state);
        for (std::size_t c = 1; c <= 6; ++c) state.table.releveNumbers[c].sourceNumber = static_cast<std::int32_t>(100 + c);
        state.table.releveNumbers[6].sourceNumber = 105;
        for (std::size_t c = 1; c <= 6; ++c) state.table.releveColours[c] = {16777215, 0};
    }
    std::vector<int> colours() const {
        std::vector<int> out;
        for (std::size_t c = 1; c <= 6; ++c) out.push_back(state.table.releveColours[c].index);
        return out;
    }
};

TEST_F(MarkReleves, AFileColoursTheFirstColumnOfEachNumberAndCounts) {
    // Lines without a usable colour take the selected one: 102 has none, and 8 and -1 are not
    // accepted as colours. 103 brings its own colour 3, and 101.4 is taken as 101 with colour 7.
    // 999 and 12.6 match no relevé, and the blank line is skipped.
    writeBytes(folder.file("list.txt"), "102\r\n103\t3\r\n105 8\r\n104 -1\r\n 999 \r\n12.6\r\n\r\n101.4 7\r\n105\r\n");
    state.selectors.releveColourIndex = 1;
    platform.fileAnswers.push_back(folder.file("list.txt"));
    runMenuEntry("markrele(0)", state, platform);
    EXPECT_EQ(platform.fileDialogs.at(0).title, "IMPORT TURBOVEG NUMBERS FOR RELEV\xC9S SELECTION");
    // Column 6 also has source number 105 but stays uncoloured, because a number marks just the
    // first column that carries it.
    EXPECT_EQ(colours(), (std::vector<int>{7, 1, 3, 1, 1, 0}));
    EXPECT_EQ(state.table.releveColours[3].rgb, releveSelectorEntries()[3].colour);
    // Six lines found a relevé while five columns are coloured: 105 is listed twice and counted
    // twice.
    EXPECT_EQ(platform.lastMessage(), "Total No. of coloured relev\xE9s:  6");
    restoreUndoBackup(state);
    EXPECT_EQ(colours(), (std::vector<int>(6, 0)));
}

TEST_F(MarkReleves, CancelInTheFileDialogTakesNoBackup) {
    // An empty answer stands for the cancelled dialog; the command must stop before it takes a
    // backup or shows a message.
    platform.fileAnswers.push_back(std::nullopt);
    runMenuEntry("markrele(0)", state, platform);
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MarkReleves, TheClipboardMarksEveryLineAndCanBeUndone) {
    state.selectors.releveColourIndex = 2;
    platform.clipboard = "101\r\n103\r\n\r\n12.6\r\n";
    runMenuEntry("markrele(1)", state, platform);
    EXPECT_EQ(colours(), (std::vector<int>{2, 0, 2, 0, 0, 0}));
    ASSERT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    EXPECT_EQ(colours(), (std::vector<int>(6, 0)));
    // A last line without a line end counts as well.
    platform.clipboard = "104";
    runMenuEntry("markrele(1)", state, platform);
    EXPECT_EQ(colours(), (std::vector<int>{0, 0, 0, 2, 0, 0}));
}

TEST_F(MarkReleves, ColourFileRoundTripsByRunningOrSourceNumber) {
    Table& t = state.table;
    // Column 1 now holds relevé 2, source number 102. The saved file is ordered by running number,
    // so relevé 1 comes first although it stands in column 2.
    std::swap(t.releveNumbers[1], t.releveNumbers[2]);
    t.releveColours[1] = {111, 4};
    t.releveColours[5] = {222, 6};
    state.shell.chosenTablePath = "/data/v1.2/alps.zmb";
    platform.fileAnswers.push_back(folder.file("six.clr"));
    runMenuEntry("barvsnimUN(0)", state, platform);
    // The suggested name comes from the table's file name with its ending replaced; the dot in the
    // folder name must not be taken for the ending.
    EXPECT_EQ(platform.fileDialogs.at(0).fileName, "alps.clr");
    const std::string saved = readBytes(folder.file("six.clr"));
    EXPECT_TRUE(saved.starts_with(" 1  101  16777215  0 \r\n 2  102  111  4 \r\n")) << saved;

    // Yes matches the records by running number, No by source number.
    for (MsgResult mode : {MsgResult::Yes, MsgResult::No}) {
        // Cleared before each load, so the colours checked below can come from the file alone.
        for (std::size_t c = 1; c <= 6; ++c) t.releveColours[c] = {16777215, 0};
        platform.fileAnswers.push_back(folder.file("six.clr"));
        platform.messageAnswers = {mode};
        runMenuEntry("barvsnimUN(1)", state, platform);
        // By source number the record of relevé 6 (white, source number 105) lands on column 5 too.
        EXPECT_EQ(colours(), (std::vector<int>{4, 0, 0, 0, mode == MsgResult::Yes ? 6 : 0, 0}));
        EXPECT_EQ(t.releveColours[1].rgb, 111);
    }
}

TEST_F(MarkReleves, ABadColourFileChangesNothingAndNamesTheLine) {
    writeBytes(folder.file("bad.clr"), " 1 101 255 1\r\n 2 102 255 9\r\n");
    platform.fileAnswers.push_back(folder.file("bad.clr"));
    runMenuEntry("barvsnimUN(1)", state, platform);
    EXPECT_EQ(colours(), (std::vector<int>(6, 0)));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.lastMessage().find("(line 2)"), std::string::npos) << platform.lastMessage();

    // Running numbers that name no relevé are passed over; a short file colours what it names.
    writeBytes(folder.file("short.clr"), " 0 1 255 1\r\n 7 1 255 1\r\n 3 1 255 5\r\n");
    platform.fileAnswers.push_back(folder.file("short.clr"));
    platform.messageAnswers = {MsgResult::Yes};
    runMenuEntry("barvsnimUN(1)", state, platform);
    // Ids 0 and 7 lie outside 1 to 6, which leaves the third record to colour column 3.
    EXPECT_EQ(colours(), (std::vector<int>{0, 0, 5, 0, 0, 0}));
    restoreUndoBackup(state);
    EXPECT_EQ(colours(), (std::vector<int>(6, 0)));
}

TEST_F(MarkReleves, AFailedSaveIsToldAndLeavesNoFile) {
    // The folder does not exist, and the save must neither create it nor fail silently.
    platform.fileAnswers.push_back(folder.file("missing/six.clr"));
    runMenuEntry("barvsnimUN(0)", state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.lastMessage().starts_with("The colour file ")) << platform.lastMessage();
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

TEST_F(MarkReleves, RemovingColoursStepsTheSelector) {
    Table& t = state.table;
    t.releveColours[2] = {1, 7};
    t.releveColours[4] = {1, 3};
    state.selectors.releveColourIndex = 7;
    runMenuEntry("relcol(0)", state, platform);
    // Entry 0 removes just the selected colour 7, so column 4 keeps colour 3. The selector goes
    // back to 0, as its colour is no longer in the table.
    EXPECT_EQ(colours(), (std::vector<int>{0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(t.releveColours[2].rgb, 16777215);
    EXPECT_EQ(state.selectors.releveColourIndex, 0);
    state.selectors.releveColourIndex = 4;
    // Entry 1 removes all colours, whatever the selector says.
    runMenuEntry("relcol(1)", state, platform);
    EXPECT_EQ(colours(), (std::vector<int>(6, 0)));
    EXPECT_EQ(state.selectors.releveColourIndex, 0);
    ASSERT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    // Each removal takes its own backup, so the undo brings back colour 3 but not the colour 7
    // removed earlier.
    EXPECT_EQ(colours(), (std::vector<int>{0, 0, 0, 3, 0, 0}));
}

TEST_F(MarkReleves, TheSpeciesListGoesToPanelClipboardAndRtfFile) {
    const std::string rtf = folder.file("export.rtf");
    writeBytes(rtf, "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\r\n     \\par}\r\n");
    state.shell.rtfExportFile = rtf;
    state.view.currentSpeciesRow = 3;  // Carex davalliana Sm. – Čechy, in relevés 5 and 6
    runMenuEntry("pribsnim", state, platform);
    // The second run must insert its list ahead of the closing lines written by hand above, so
    // that the document still ends with them.
    runMenuEntry("pribsnim", state, platform);
    EXPECT_TRUE(state.releveList.visible);
    EXPECT_EQ(state.releveList.lines.size(), 8u);
    // Each line starts with running number, source number and short header.
    EXPECT_TRUE(platform.clipboard.ends_with("5\t105\t50\t2\n6\t105\t60\t3\n\n")) << platform.clipboard;
    // The text check depends on an installed unrtf; the check of the file's ending below runs in
    // any case.
    if (testing::hasUnrtf()) {
        const auto text = testing::unrtfText(rtf);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("List of relev"), std::string::npos) << *text;
    }
    EXPECT_TRUE(readBytes(rtf).ends_with("     \\par}\r\n"));

    // A file that is no RTF document is told and left as it is; the list still comes.
    writeBytes(rtf, "plain text");
    // Messages and panel are reset so that the checks below see this run alone.
    platform.messages.clear();
    state.releveList.visible = false;
    runMenuEntry("pribsnim", state, platform);
    EXPECT_EQ(readBytes(rtf), "plain text");
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(state.releveList.visible);
}

TEST_F(MarkReleves, TheColourListNamesTheChosenColour) {
    state.table.releveColours[2] = {1, 5};
    state.selectors.releveColourIndex = 5;
    runMenuEntry("listshor", state, platform);
    EXPECT_EQ(state.releveList.lines[1], "    GROUP: YELLOW RELEV\xC9S");
    // Relevé 2 is the one with colour 5, so the list ends with its single line.
    EXPECT_TRUE(platform.clipboard.ends_with("\n\n2\t102\t20\n\n")) << platform.clipboard;
}

}  // namespace
}  // namespace kavro
