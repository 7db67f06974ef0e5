/*
 * Checks the relevé export to a Cornell condensed file: which power texts are accepted, which file
 * name is proposed, what happens to the species data texts and what a failure leaves behind. The
 * tests call the export with a scripted platform, whose queued answers play the user and whose
 * recorded dialogs and messages are inspected afterwards. A bad power or too many relevés must be
 * refused before the file dialog. The short names reach the table only after a file was written
 * with the box ticked.
 */
#include <gtest/gtest.h>

#include "../../export/exchange_fixture.h"
#include "core/app/command_table.h"
#include "core/app/export/cornell_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/number_entry.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

TEST(CornellExportCommand, APowerThatIsNotANumberFrom0To1IsRefused) {
    // "0,5" fails for its decimal comma, "0.5x" for the text after the number, and "nan" must be
    // refused although common C parsers read it as a number.
    for (const char* text : {"0,5", "abc", "", "1.5", "-1", "0.5x", "nan"}) {
        SCOPED_TRACE(text);
        test::ExchangeTable f;
        ScriptedPlatform platform;
        EXPECT_EQ(exportReleveCornell(f.state, platform, {1, text, true}), CornellExportOutcome::PowerRefused);
        EXPECT_EQ(platform.lastMessage(), numberRefusal(text, NumberField("Power p", 0, 1)));
        EXPECT_TRUE(platform.fileDialogs.empty());
        // Looking up a missing key yields false here, so this also fails if the export never
        // raised its dialog.
        EXPECT_TRUE(platform.topmost["CornellExportDialog"]);
    }
    // Both limits belong to the range, blanks around the number are ignored and the leading zero
    // may be missing. No file answer is queued, so Finished also covers a file dialog that was
    // cancelled.
    for (const char* text : {"0", " 0.25 ", "1.0", ".5"}) {
        test::ExchangeTable f;
        ScriptedPlatform platform;
        EXPECT_EQ(exportReleveCornell(f.state, platform, {1, text, true}), CornellExportOutcome::Finished) << text;
        EXPECT_EQ(platform.fileDialogs.size(), 1u) << text;
    }
}

TEST(CornellExportCommand, ProposesTheTableNameWithTheNewExtension) {
    // Only an extension of the file name itself is replaced. The dot in the folder v1.2 must not
    // count, or the second path would be cut to "/data/v1"; the third case shows that capitals in
    // the extension make no difference.
    EXPECT_EQ(proposedCornellFile("/data/v1.2/meadows.zmb"), "/data/v1.2/meadows.cc!");
    EXPECT_EQ(proposedCornellFile("/data/v1.2/meadows"), "/data/v1.2/meadows.cc!");
    EXPECT_EQ(proposedCornellFile("/data/Plots.ZMB"), "/data/Plots.cc!");
    test::ExchangeTable f;
    ScriptedPlatform platform;
    exportReleveCornell(f.state, platform, {1, "1", true});
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].title, "SAVE CORNELL CONDENSED FILE");
    EXPECT_EQ(platform.fileDialogs[0].fileName, "/data/v1.2/meadows.cc!");
    EXPECT_EQ(platform.fileDialogs[0].filter, "Cornell condensed file CC!|*.cc!|All files (*.*)|*.*");
}

TEST(CornellExportCommand, ShortNamesReplaceTheSpeciesDataAndUndoBringsThemBack) {
    test::ExchangeTable f;
    test::ExchangeFolder folder;
    ScriptedPlatform platform;
    platform.fileAnswers.push_back(folder.file("red.cc!"));
    exportReleveCornell(f.state, platform, {1, "1", true});
    const Table& t = f.state.table;
    EXPECT_EQ(t.speciesDataTexts[1], "Querrob1");
    EXPECT_EQ(t.speciesDataTexts[2], "Poa ann6");
    EXPECT_EQ(t.speciesDataTexts[3], "S/Canig6");
    EXPECT_EQ(t.speciesDataTexts[5], "");  // the group row is not exported
    EXPECT_TRUE(f.state.menus.undoEnabled);
    EXPECT_TRUE(f.state.tableModified);
    // The undo runs through the menu table, as it does for the user, and must bring back both a
    // filled text and an empty one.
    runMenuEntry("display(0)", f.state, platform);
    EXPECT_EQ(f.state.table.speciesDataTexts[1], "imported");
    EXPECT_EQ(f.state.table.speciesDataTexts[2], "");
}

TEST(CornellExportCommand, WithoutTheBoxOrWithoutAFileTheSpeciesDataStay) {
    test::ExchangeTable f;
    test::ExchangeFolder folder;
    ScriptedPlatform platform;
    platform.fileAnswers.push_back(folder.file("red.cc!"));
    exportReleveCornell(f.state, platform, {1, "1", false});
    EXPECT_TRUE(std::filesystem::exists(folder.file("red.cc!")));
    // The first run wrote a file with the box off, this one has the box on but no file. Each lacks
    // one of the two conditions, so neither may change the table or enable undo.
    platform.fileAnswers.push_back(std::nullopt);
    exportReleveCornell(f.state, platform, {1, "1", true});
    EXPECT_EQ(f.state.table.speciesDataTexts[1], "imported");
    EXPECT_FALSE(f.state.menus.undoEnabled);
}

TEST(CornellExportCommand, CancelAndWriteFailuresLeaveNoFile) {
    test::ExchangeTable f;
    test::ExchangeFolder folder;
    {
        ScriptedPlatform platform;
        // The work is cancelled after the path was chosen, so no partial file may remain under
        // that name.
        platform.cancelLongWorkAfterPolls = 0;
        platform.fileAnswers.push_back(folder.file("red.cc!"));
        exportReleveCornell(f.state, platform, {1, "1", true});
        EXPECT_FALSE(std::filesystem::exists(folder.file("red.cc!")));
        EXPECT_EQ(f.state.table.speciesDataTexts[1], "imported");
    }
    {
        ScriptedPlatform platform;
        // The folder does not exist, so the write fails and the species data must stay as they
        // were.
        platform.fileAnswers.push_back(folder.file("no/such/folder/red.cc!"));
        exportReleveCornell(f.state, platform, {1, "1", true});
        EXPECT_NE(platform.lastMessage().find("was not written"), std::string::npos) << platform.lastMessage();
        EXPECT_EQ(f.state.table.speciesDataTexts[1], "imported");
    }
}

TEST(CornellExportCommand, TooManyRelevesAreRefusedBeforeTheFileDialog) {
    AppState state;
    // One relevé more than the 99999 that the message names as the limit.
    state.table = Table(100000, 10);
    state.table.releveCount = 100000;
    for (std::int32_t c = 1; c <= 100000; ++c) state.table.releveNumbers[c] = {c, c};
    ScriptedPlatform platform;
    exportReleveCornell(state, platform, {0, "1", true});
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_NE(platform.lastMessage().find("99999"), std::string::npos);
}

}  // namespace
}  // namespace kavro
