// The old text table file: read only, all or nothing.

#include "core/formats/binary_io.h"
#include "core/model/consistency.h"
#include "core/formats/native_table.h"
#include "core/formats/old_text_table.h"
#include "core/formats/tablefile_test_support.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

using OldTextTable = TableFileTest;

TEST_F(OldTextTable, WorkedExampleReadsIntoTheModel) {
    state.caption = "KAVRO - (previous)";
    state.table.editingLog = {"the previous table's step"};
    writeBytes(workFile("hlavicka.stc"), "old structure");
    const std::string path = tableFixture("old_text_example.zmb").string();
    ASSERT_FALSE(isNativeTableFile(path));
    ASSERT_EQ(openOldTextTableFile(state, ui, path), LoadStatus::Loaded);
    const Table& t = state.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.releveCount, 2);
    EXPECT_EQ(t.speciesRowCount, 2);
    EXPECT_EQ(t.releveNumbers[2], (ReleveNumber{2, 102}));
    EXPECT_EQ(t.releveOccurrences[1], cell(1, 163) + cell(2, 173));
    EXPECT_EQ(t.releveOccurrences[2], cell(1, 198));
    EXPECT_EQ(t.speciesOccurrences[1], cell(1, 163) + cell(2, 198));
    EXPECT_EQ(t.speciesOccurrences[2], cell(1, 173));
    EXPECT_EQ(t.speciesRecords[2], (SpeciesRecord{7, "(D) Species B", 2}));
    EXPECT_EQ(t.releveColours[1], (ColourEntry{16777215, 0}));
    EXPECT_EQ(t.speciesLayers[1], 6);
    EXPECT_EQ(t.speciesMarks[2], 'D');
    EXPECT_EQ(t.speciesMarks[1], ' ');
    EXPECT_EQ(t.speciesDataTexts[1], "   ");
    ASSERT_EQ(t.speciesGroups.size(), 1u);
    EXPECT_EQ(t.speciesGroups[0].name, "Group 1");
    EXPECT_EQ(t.speciesGroups[0].members[0], (SpeciesGroupMember{"Species A", 1}));
    // Log kept, caption left to the caller, side files (none) copied in.
    // The log belongs to the table it was made on.
    EXPECT_TRUE(t.editingLog.empty());
    EXPECT_FALSE(fs::exists(workFile("hlavicka.stc")));
    EXPECT_EQ(state.caption, "KAVRO - (previous)");
    EXPECT_EQ(state.currentTableFile, path);
    EXPECT_EQ(state.view.headerRows[6], "12");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OldTextTable, LineEndsQuotesAndIndicatorValues) {
    ASSERT_EQ(openOldTextTableFile(state, ui, tableFixture("old_text_ellenberg_lf.zmb").string()), LoadStatus::Loaded);
    const Table& t = state.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.speciesRecords[2].name, "Carex davalliana Sm. \x96 \xC8" "echy");
    EXPECT_EQ(t.speciesGroups[0].name, "Wet meadows, Bohemia");
    const IndicatorText expected[] = {{'7', ' ', ' ', ' '}, {'1', '0', ' ', ' '}, {'1', '2', ' ', ' '},
                                      {' ', ' ', ' ', ' '}, {'5', ' ', ' ', ' '}, {'x', ' ', ' ', ' '}};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.speciesIndicatorValues[1][k], expected[k - 1]) << k;
    EXPECT_EQ(t.releveIndicatorMeans[1][1], 1);
    EXPECT_EQ(t.releveIndicatorMeans[2][6], 12);
}

TEST_F(OldTextTable, BadFilesAreRefusedAndChangeNothing) {
    ASSERT_EQ(openNativeTableFile(state, ui, tableFixture("worked_example.zmb").string()), LoadStatus::Loaded);
    ByteWriter before;
    writeNativeTable(state.table, {}, before);
    const std::string good = readBytes(tableFixture("old_text_example.zmb"));
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::string path = at("bad.zmb");
    const Case cases[] = {
        {replaced("--- Soubor", "--- SOUBOR"), "File format is not correct!!!\n" + path + "."},
        {"", "File format is not correct!!!\n" + path + "."},
        {replaced("- Konec souboru -", "- KONEC SOUBORU -"),
         "File was incorrectly saved!!!\n" + path + ": its end line is missing (line 62)."},
        {good.substr(0, good.size() / 2), "File was incorrectly saved!!!\n" + path + ": it ends before its end line (line 39)."},
        {replaced("\xA3\r\n", "\xA3\xA3\r\n"),
         "File was incorrectly saved!!!\n" + path + ": a cover code line of relev\xE9 1 does not hold one character (line 16)."},
        {replaced("\r\n1\r\n101", "\r\n3\r\n101"),
         "File was incorrectly saved!!!\n" + path + ": the relev\xE9 ID of column 1 (3) is out of range (line 9)."},
        {replaced("- Pocet snimku -\r\n2\r\n2", "- Pocet snimku -\r\n2\r\n3"),
         "File was incorrectly saved!!!\n" + path + ": its second relev\xE9 count (3) differs from the first (2) (line 8)."},
        {replaced("- Ulozeni poctu skupin -\r\n1", "- Ulozeni poctu skupin -\r\n201"),
         "File was incorrectly saved!!!\n" + path + ": the species group count (201) is out of range (line 56)."},
        {replaced("Group 1\r\n1", "Group 1\r\nmany"),
         "File was incorrectly saved!!!\n" + path +
             ": the member count of the species group \"Group 1\" is not a whole number: \"many\" (line 59)."},
        // Counts are whole numbers as written; "2.4" or "2e0" is none.
        {replaced("Group 1\r\n1", "Group 1\r\n1.0"),
         "File was incorrectly saved!!!\n" + path +
             ": the member count of the species group \"Group 1\" is not a whole number: \"1.0\" (line 59)."},
        {replaced("- Pocet snimku -\r\n2\r\n2", "- Pocet snimku -\r\n2e0\r\n2"),
         "File was incorrectly saved!!!\n" + path + ": the relev\xE9 count is not a whole number: \"2e0\" (line 3)."},
        {replaced("- Pocet snimku -\r\n2\r\n2", "- Pocet snimku -\r\n2.4\r\n2"),
         "File was incorrectly saved!!!\n" + path + ": the relev\xE9 count is not a whole number: \"2.4\" (line 3)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        writeBytes(path, c.bytes);
        ui.messages.clear();
        EXPECT_EQ(openOldTextTableFile(state, ui, path), LoadStatus::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, "KAVRO");
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
        ByteWriter after;
        writeNativeTable(state.table, {}, after);
        EXPECT_EQ(after.buffer(), before.buffer());
    }
}

TEST_F(OldTextTable, OverTheLimitsAsksForLargerLimits) {
    state.table.maxSpecies = 1;
    state.table.recreateArrays();
    EXPECT_EQ(openOldTextTableFile(state, ui, tableFixture("old_text_example.zmb").string()), LoadStatus::LimitsExceeded);
    EXPECT_TRUE(ui.lastMessage().starts_with("The number of species (with formally deleted records) is  2."));
    EXPECT_EQ(state.table.speciesRowCount, 0);
}

}  // namespace
}  // namespace kavro::testing
