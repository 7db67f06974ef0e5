// The relevé window's commands: which relevé a press opens, the clipboard,
// deleting the picked species after a re-sort, adding a species and storing
// a header record.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/table/header_commands.h"
#include "core/app/view/releve_window_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// Relevé 1 holds species 1..6; relevé 2 holds species 2 and 4; columns are
// shown in the order 2, 1.
struct ReleveWindowCommands : ::testing::Test {
    AppState state;
    ScriptedPlatform platform;

    // Leaves Undo enabled before a test starts, so that a refused command can be checked for not
    // taking it away.
    void SetUp() override {
        const Occurrence cells[] = {{1, 1, 50}, {2, 1, 5}, {3, 1, 10}, {4, 1, 1}, {5, 1, 20},
                                    {6, 1, 3},  {2, 2, 5}, {4, 2, 30}};
        fillTable(state.table, 6, 2, cells, {"Zea mays", "Abies alba", "Poa annua", "Carex nigra", "Bromus erectus",
                                             "Urtica dioica"});
        Table& t = state.table;
        // Number records and species counts are stored by display column, so they are swapped
        // together and releveColumnById, which leads from ID to column, is set to match.
        // releveOccurrences is stored by relevé ID and stays put. Hence the count of relevé 1 is
        // found at [2] and that of relevé 2 at [1].
        std::swap(t.releveNumbers[1], t.releveNumbers[2]);
        std::swap(t.releveSpeciesCounts[1], t.releveSpeciesCounts[2]);
        t.releveColumnById[1] = 2;
        t.releveColumnById[2] = 1;
        for (int code = 0; code < 256; ++code) state.displaySymbols[code] = "x";
        takeUndoBackup(state);
    }

    // Species IDs in the order the window lists them now. The content is dereferenced unchecked,
    // so releveId must be a relevé of the table.
    std::vector<std::int32_t> listedIds(std::int32_t releveId) {
        std::vector<std::int32_t> ids;
        const auto content = releveWindowContent(state, releveId);
        for (const auto& r : content->records) ids.push_back(r.speciesId);
        return ids;
    }
};

TEST_F(ReleveWindowCommands, WindowOpensForAReleveOfTheTableOnly) {
    for (std::int32_t id : {1, 2}) {
        state.releveWindowReleve = id;
        EXPECT_EQ(releveWindowReleveId(state), id);
    }
    for (std::int32_t id : {0, 3, -1}) {
        state.releveWindowReleve = id;
        EXPECT_EQ(releveWindowReleveId(state), 0) << id;
    }
    // A valid relevé is still refused while the matching view or the add-cover tick is on. The
    // first is switched off again so that the second is tested alone.
    state.releveWindowReleve = 1;
    state.shell.matchingViewOn = true;
    EXPECT_EQ(releveWindowReleveId(state), 0);
    state.shell.matchingViewOn = false;
    state.menus.addCoverChecked = true;
    EXPECT_EQ(releveWindowReleveId(state), 0);
}

TEST_F(ReleveWindowCommands, DisplayCurrentReleveAsksForTheWindowOfTheCurrentReleve) {
    state.gesture.currentReleveId = 2;
    // The test does not set releveWindowReleve itself, so the 2 read below must have been put
    // there by the command.
    const GuiRequest request = runMenuEntry("dispcurr", state, platform);
    EXPECT_EQ(request.dialog, "ReleveWindow");
    EXPECT_EQ(releveWindowReleveId(state), 2);
}

TEST_F(ReleveWindowCommands, ShowPutsTheReleveOnTheClipboardInTheChosenOrder) {
    setReleveListOrder(state, ReleveListOrder::Alphabetical);
    const auto w = showReleve(state, platform, 2);
    ASSERT_TRUE(w);
    EXPECT_EQ(platform.clipboard, "Releve No.  2   Turb.: (2)\n\n\n\nAbies alba [6]: x, Carex nigra [6]: x\n\n");
    EXPECT_EQ(state.releveListOrder, 2);
    platform.clipboard = "kept";
    EXPECT_FALSE(showReleve(state, platform, 9));
    EXPECT_EQ(platform.clipboard, "kept");
}

TEST_F(ReleveWindowCommands, DeleteRemovesThePickedSpeciesWhateverTheListOrder) {
    setReleveListOrder(state, ReleveListOrder::Sequence);
    ASSERT_EQ(listedIds(1), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    // The user picks the third line (Poa annua, species 3), then re-sorts.
    const std::int32_t picked = listedIds(1)[2];
    setReleveListOrder(state, ReleveListOrder::Alphabetical);
    // In alphabetical order the third line is Carex nigra, species 4. Deleting by line position
    // would now hit the wrong species, hence the pick is carried as a species ID.
    ASSERT_NE(listedIds(1)[2], picked);

    platform.messageAnswers = {MsgResult::Yes};
    // The third value is the cover the list showed at the pick. Species 3 has cover 10 in relevé
    // 1, so the request still fits the table and the question is asked.
    ASSERT_TRUE(deleteReleveSpecies(state, platform, {1, picked, coverCode(10)}));
    ASSERT_EQ(platform.messages.size(), 1u);
    const ShownMessage& asked = platform.messages[0];
    EXPECT_EQ(asked.text,
              "Are you sure you want to delete the selected species from the current relev\xE9?\r\rPoa annua [6]");
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_EQ(asked.title, "KAVRO");

    const Table& t = state.table;
    // Positions count from 1, so 0 means not found. The search key is the packed species number
    // without a cover.
    EXPECT_EQ(findCellPosition(t.releveOccurrences[1], packNumber(3)), 0u);
    EXPECT_EQ(t.speciesOccurrences[3], "");
    // The row stays with frequency 0; the relevé (column 2) has five species.
    EXPECT_EQ(t.speciesRecords[3].name, "Poa annua");
    EXPECT_EQ(t.speciesFrequencies[3], 0);
    EXPECT_EQ(t.releveSpeciesCounts[2], 5);
    EXPECT_EQ(listedIds(1), (std::vector<std::int32_t>{2, 5, 4, 6, 1}));
    EXPECT_TRUE(kavro::testing::assertTableConsistent(t));
    EXPECT_TRUE(state.menus.undoEnabled);  // Undo takes the deletion back
    EXPECT_TRUE(state.tableModified);
}

TEST_F(ReleveWindowCommands, DeleteKeepsEveryOtherCellOfBothStrings) {
    platform.messageAnswers = {MsgResult::Yes};
    ASSERT_TRUE(deleteReleveSpecies(state, platform, {2, 4}));
    const Table& t = state.table;
    EXPECT_EQ(t.releveOccurrences[2], cell(2, coverCode(5)));
    EXPECT_EQ(t.speciesOccurrences[4], cell(1, coverCode(1)));
    EXPECT_EQ(t.speciesFrequencies[4], 1);
    EXPECT_EQ(t.releveSpeciesCounts[1], 1);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(t));
}

TEST_F(ReleveWindowCommands, DeleteChangesNothingWhenRefusedOrNothingToDelete) {
    const Table before = state.table;
    // A single answer is queued because one question is expected. The four requests after the
    // refused one must be turned down before anything is asked, which the unchanged message count
    // shows.
    platform.messageAnswers = {MsgResult::No};
    EXPECT_FALSE(deleteReleveSpecies(state, platform, {1, 3}));
    EXPECT_EQ(platform.messages.size(), 1u);
    // Species 1 is not in relevé 2; species 3 no longer has the cover the
    // list showed; no species picked; no relevé.
    EXPECT_FALSE(deleteReleveSpecies(state, platform, {2, 1}));
    EXPECT_FALSE(deleteReleveSpecies(state, platform, {1, 3, coverCode(11)}));
    EXPECT_FALSE(deleteReleveSpecies(state, platform, {1, 0}));
    EXPECT_FALSE(deleteReleveSpecies(state, platform, {0, 3}));
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(state.table.releveOccurrences, before.releveOccurrences);
    EXPECT_EQ(state.table.speciesOccurrences, before.speciesOccurrences);
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_FALSE(state.tableModified);
}

TEST_F(ReleveWindowCommands, AddSpeciesChecksTheCoverAndDuplicates) {
    // One refused entry: the cover as typed, the species row and the expected message. The texts
    // are bare pointers, so the strings behind them must outlive the cases.
    struct Case {
        const char* cover;
        std::int32_t row;
        const char* message;
    };
    // A cover is refused naming the box; "2abc" is not read as 2, nor 0.5 as the no-cover code.
    const std::string cover = "Cover: \"";
    const std::string range = "\" is not accepted.\rType a number more than 0.5 and less than 95.5.";
    const std::string c0 = cover + "0" + range, c96 = cover + "96" + range, cAbc = cover + "abc" + range,
                      cNan = cover + "nan" + range, cMinus = cover + "-5" + range, cHalf = cover + "0.5" + range,
                      cLetters = cover + "2abc" + range, cHuge = cover + "1e999" + range;
    // Species 1 is missing from relevé 2, so row 1 can fail on the cover alone. The last case has
    // a valid cover and reaches the duplicate check, as species 2 already grows there. C number
    // parsing accepts "nan" and turns "1e999" into infinity, so both need a case.
    const Case refused[] = {{"0", 1, c0.c_str()},
                            {"96", 1, c96.c_str()},
                            {"abc", 1, cAbc.c_str()},
                            {"nan", 1, cNan.c_str()},
                            {"", 1, "Cover: nothing was typed.\rType a number more than 0.5 and less than 95.5."},
                            {"-5", 1, cMinus.c_str()},
                            {"0.5", 1, cHalf.c_str()},
                            {"2abc", 1, cLetters.c_str()},
                            {"1e999", 1, cHuge.c_str()},
                            {"10", 2, "Duplicate definition of species!"}};
    const Table before = state.table;
    for (const Case& c : refused) {
        platform.messages.clear();
        EXPECT_FALSE(addReleveSpecies(state, platform, {2, c.row, c.cover})) << c.cover;
        EXPECT_EQ(platform.lastMessage(), c.message) << c.cover;
    }
    EXPECT_EQ(state.table.releveOccurrences, before.releveOccurrences);
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST_F(ReleveWindowCommands, AddSpeciesWritesBothStringsAndCounts) {
    // 95 is the largest whole cover below the 95.5 limit. Species 6 grew in relevé 1 only, so its
    // frequency goes from 1 to 2, and the count of relevé 2, in column 1, from 2 to 3.
    ASSERT_TRUE(addReleveSpecies(state, platform, {2, 6, "95"}));
    const Table& t = state.table;
    // The new cell follows those of species 2 and 4. At four characters a cell, the third one
    // starts at position 2 * 4 + 1 = 9.
    EXPECT_EQ(findCellPosition(t.releveOccurrences[2], cell(6, coverCode(95))), 9u);
    EXPECT_EQ(t.speciesFrequencies[6], 2);
    EXPECT_EQ(t.releveSpeciesCounts[1], 3);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(t));
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(platform.messages.empty());
}

struct ReleveHeaderCommands : ReleveWindowCommands {
    fs::path folder;
    void SetUp() override {
        ReleveWindowCommands::SetUp();
        // A folder per test and process: ctest runs the tests side by side.
        folder = fs::path(::testing::TempDir()) /
                 ("releve_header_commands_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                  std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.runFolder = folder.string();
        // Each line gives a start column and a field name. Widths follow from the starts: 9 - 1 =
        // 8 and 13 - 9 = 4, while Remarks runs from 13 to the record's end at column 20, again 8.
        writeFile(headerStructureWorkFile(state), "   1  Date\r\n   9  Altitude\r\n  13  Remarks\r\n");
        // Line n belongs to relevé ID n, not to display column n: relevé 2 is shown first but owns
        // the second line.
        writeFile(headerDataWorkFile(state), "20240517 850 on rock\r\n19991231  12 meadow \r\n");
        // Needs runFolder and both files in place, so it comes last.
        loadHeaderLayout(state, platform);
    }
    static void writeFile(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string dataFile() { return *readWholeFile(headerDataWorkFile(state)); }
};

TEST_F(ReleveHeaderCommands, WindowAndClipboardShowTheHeaderRecord) {
    const auto w = showReleve(state, platform, 2);
    ASSERT_TRUE(w);
    // Values are trimmed, and name, colon and blanks together take 27 characters, as in 9 + 18 for
    // Altitude. The clipboard line below has a wider gap, 10 + 22 = 32.
    EXPECT_EQ(w->headerLines,
              (std::vector<std::string>{"Date:" + std::string(22, ' ') + "19991231",
                                        "Altitude:" + std::string(18, ' ') + "12",
                                        "Remarks:" + std::string(19, ' ') + "meadow"}));
    EXPECT_NE(platform.clipboard.find("\nAltitude: " + std::string(22, ' ') + "12\n"), std::string::npos);
}

TEST_F(ReleveHeaderCommands, SaveWritesOneRecordAndKeepsRecordsWhole) {
    const auto record = readReleveHeader(state, 1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->widths, (std::vector<std::int32_t>{8, 4, 8}));
    EXPECT_EQ(record->fields[2].second, "on rock");
    // A line break typed into a field must not split the record; a long value is cut.
    ASSERT_TRUE(saveReleveHeader(state, platform, {1, {"20250101", "1\r\n2", "a very long remark"}}));
    // Carriage return and line feed each become a blank, so the altitude fills its four characters
    // exactly, and the remark is cut to its first eight. The other record is unchanged.
    EXPECT_EQ(dataFile(), "202501011  2a very l\r\n19991231  12 meadow \r\n");
    EXPECT_TRUE(state.tableModified);
}

TEST_F(ReleveHeaderCommands, SaveBeyondTheFileAddsBlankRecords) {
    // One record, ended by a bare line feed, so relevé 2 has no line yet. Saving appends it with
    // values padded to 8, 4 and 8, and both lines then end in CR LF.
    writeFile(headerDataWorkFile(state), "20240517 850 on rock\n");
    ASSERT_TRUE(saveReleveHeader(state, platform, {2, {"x", "y", "z"}}));
    EXPECT_EQ(dataFile(), "20240517 850 on rock\r\nx       y   z       \r\n");
}

TEST_F(ReleveHeaderCommands, NothingIsStoredWithoutHeaderData) {
    dropHeaderData(state);
    EXPECT_TRUE(readReleveHeader(state, 1)->fields.empty());
    EXPECT_FALSE(saveReleveHeader(state, platform, {1, {"x"}}));
    // SetUp wrote this file; it must be gone after the drop and not be created again by the
    // refused save.
    EXPECT_FALSE(fs::exists(headerDataWorkFile(state)));
}

}  // namespace
}  // namespace kavro
