// The header structure and data work files: the field layout and the import
// of an outside header data file by relevé number.

#include "core/app/settings.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/side_files.h"

#include "core/formats/tablefile_test_support.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

using HeaderFiles = TableFileTest;

// The extension replaces whatever follows the last dot of the file name, whatever its case:
// "a.b.zmb" keeps "a.b", and "a.zm" loses "zm". A dot in a folder name does not count, so
// "/d/my.data/plots" gains ".exp" at its end instead of being cut after "my".
TEST_F(HeaderFiles, SideFileNamesComeFromTheFilesOwnStem) {
    EXPECT_EQ(sideFilePath("/d/plots.zmb", "str"), "/d/plots.str");
    EXPECT_EQ(sideFilePath("/d/plots.ZMB", "exp"), "/d/plots.exp");
    EXPECT_EQ(sideFilePath("/d/my.data/plots", "exp"), "/d/my.data/plots.exp");
    EXPECT_EQ(sideFilePath("/d/a.b.zmb", "str"), "/d/a.b.str");
    EXPECT_EQ(sideFilePath("/d/a.zm", "str"), "/d/a.str");
}

// The structure work file gives the start column and name of each field, the data work file gives
// the record length, and the end of the last field follows from both. The test takes one file away
// before each reload to show what a missing file leaves behind.
TEST_F(HeaderFiles, FieldLayoutAndRecordLength) {
    writeBytes(workFile("hlavicka.stc"), "   1  Table number\r\n   7  Relev\xE9 number\r\n  13  Locality, hill\r\n");
    writeBytes(workFile("hlavicka.exc"), std::string(20, 'a') + "\r\n" + std::string(20, 'b') + "\r\n");
    loadHeaderLayout(state, ui);
    const HeaderFieldTable& h = state.headerFieldTable;
    EXPECT_EQ(h.fieldCount, 3);
    EXPECT_EQ(h.recordLength, 20);
    // Fields count from 1, as start columns do. The comma in the third name shows that a name runs
    // to the end of its line.
    EXPECT_EQ(h.fields[1].start, 1);
    EXPECT_EQ(h.fields[1].name, "Table number");
    EXPECT_EQ(h.fields[3].name, "Locality, hill");
    // A field runs up to the start of the next one, here 7 - 1 = 6 characters. The last field has
    // no next one and runs to the end of the record: 20 - 13 + 1 = 8.
    EXPECT_EQ(h.fieldLength(1), 6);
    EXPECT_EQ(h.fieldLength(3), 8);

    // The record length drops to 0 instead of keeping the 20 of the load before. A missing data
    // file is no error: the message list is still empty at the end.
    fs::remove(workFile("hlavicka.exc"));
    loadHeaderLayout(state, ui);
    EXPECT_EQ(state.headerFieldTable.recordLength, 0);

    // No structure work file: the layout stays as it was.
    fs::remove(workFile("hlavicka.stc"));
    loadHeaderLayout(state, ui);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 3);
    EXPECT_TRUE(ui.messages.empty());
}

// A field that starts at the bound loads; one past it gives no layout and a
// message naming the work file and the line.
TEST_F(HeaderFiles, AFieldPastTheBoundGivesNoLayoutAndNamesItsLine) {
    // The bound of 11 is exactly the length of the record below, 6 characters of number and the 5
    // of "Brno ".
    setSettingText(state, Setting::maxHeaderRecordBytes, "11");
    writeBytes(workFile("hlavicka.exc"), "     9Brno \r\n");
    writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n  11  Locality\r\n");
    loadHeaderLayout(state, ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(state.headerFieldTable.fieldCount, 2);

    // One column further and the whole layout is refused. The two fields of the load before must
    // go as well, since they describe a structure that is no longer in the work file.
    writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n  12  Locality\r\n");
    loadHeaderLayout(state, ui);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 0);
    EXPECT_EQ(ui.lastMessage(), "The header structure file " + workFile("hlavicka.stc") +
                                    " cannot be read: the field of line 2 starts at column 12, past the longest "
                                    "header record allowed (11 characters).");
}

TEST_F(HeaderFiles, AThousandFieldsAtMost) {
    std::string lines;
    for (int k = 1; k <= 1000; ++k) lines += rightAlign(std::to_string(k), 4) + "  Field " + std::to_string(k) + "\r\n";
    writeBytes(workFile("hlavicka.stc"), lines);
    loadHeaderLayout(state, ui);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 1000);
    EXPECT_TRUE(ui.messages.empty());

    writeBytes(workFile("hlavicka.stc"), lines + "1001  One too many\r\n");
    loadHeaderLayout(state, ui);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 0);
    EXPECT_EQ(ui.lastMessage(), "The STR file has incorrect format! Please see STR file and check the problem.");

    // The field count is already 0 from the refusal before, so it is the second message that shows
    // this structure was refused too: its second line has no start column.
    writeBytes(workFile("hlavicka.stc"), "   1  Table number\r\nLocality\r\n");
    loadHeaderLayout(state, ui);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 0);
    EXPECT_EQ(ui.messages.size(), 2u);
}

// Gives the tests a table whose column order differs from its ID order, so that a mix-up of
// column, relevé ID and source number shows in the written file. The structure in.str is ready for
// use, while the data file is left to each test.
class ImportHeader : public TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        state.table.recreateArrays();
        const std::vector<Occurrence> cells = {{1, 1, 5}};
        fillTable(state.table, 1, 3, cells);
        // Columns show relevés 3, 1, 2 with the source numbers 5, 7, 9.
        state.table.releveNumbers[1] = {3, 5};
        state.table.releveNumbers[2] = {1, 7};
        state.table.releveNumbers[3] = {2, 9};
        writeBytes(at("in.str"), "   1  Relev\xE9 number\r\n   7  Locality\r\n");
        // No import in these tests writes these two texts, so finding them again proves that the
        // work files were left alone.
        writeBytes(workFile("hlavicka.stc"), "old structure\r\n");
        writeBytes(workFile("hlavicka.exc"), "old data\r\n");
    }
};

TEST_F(ImportHeader, RecordsGoToTheRelevesOfTheirNumbers) {
    // Records for 9, 5, 12, one with a blank number, the last without CR LF.
    writeBytes(at("in.exp"), "     9Brno \r\n     5Praha\r\n    12Zlin \r\n      Nowhe\r\n     5Again");
    // Records are matched by source number but written in order of relevé ID: 9 belongs to column
    // 3, which shows ID 2, so Brno becomes the second line. The number 12 and the blank number
    // match no relevé and are dropped without a message. Relevé 1 gets 11 blanks, which keeps the
    // lines after it at the places of their IDs.
    ASSERT_TRUE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    // By relevé ID: 1 has number 7 (no record), 2 has 9, 3 has 5.
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "           \r\n     9Brno \r\n     5Praha\r\n");
    EXPECT_EQ(readBytes(workFile("hlavicka.stc")), readBytes(at("in.str")));
    // The layout is reloaded at once.
    EXPECT_EQ(state.headerFieldTable.fieldCount, 2);
    EXPECT_EQ(state.headerFieldTable.recordLength, 11);
    // The second record for 5 is reported, not written over the first.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The header data file " + at("in.exp") +
                                       " holds more than one record for the relev\xE9 number(s) 5. Only the first "
                                       "record of each was imported.");
}

// Records are split at CR LF, LF or CR, and the last one may lack its line end. The work file gets
// CR LF throughout, after that last record too.
TEST_F(ImportHeader, DataFilesWithAnyLineEndGiveCrLfRecords) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // The trace shows the length of the line end: 2 for CR LF, 1 for both LF and CR.
        SCOPED_TRACE(static_cast<int>(std::string(end).size()));
        const std::string e = end;
        writeBytes(at("in.exp"), "     9Brno " + e + "     5Praha" + e + "    12Zlin " + e + "     7Lom  ");
        ASSERT_TRUE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
        EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "     7Lom  \r\n     9Brno \r\n     5Praha\r\n");
    }
    EXPECT_TRUE(ui.messages.empty());
}

// Two relevés with the number 5 use up both records for 5, so none is left over and no duplicate
// is reported. The first record goes to column 1 (ID 3) and the second to column 3 (ID 2), which
// is why "Secnd" stands above "First" in a file ordered by ID.
TEST_F(ImportHeader, ReleveSharingANumberEachGetOneRecord) {
    state.table.releveNumbers[3].sourceNumber = 5;
    writeBytes(at("in.exp"), "     5First\r\n     5Secnd\r\n");
    ASSERT_TRUE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "           \r\n     5Secnd\r\n     5First\r\n");
    EXPECT_TRUE(ui.messages.empty());
}

// "Table number" does not pass for the relevé number field. Without that field no record can be
// given to a relevé, so the pair is refused before either work file is touched.
TEST_F(ImportHeader, WithoutAReleveNumberFieldNoWorkFileChanges) {
    writeBytes(at("nonum.str"), "   1  Table number\r\n   7  Locality\r\n");
    writeBytes(at("in.exp"), "     9Brno \r\n");
    EXPECT_FALSE(importHeaderData(state, ui, at("nonum.str"), at("in.exp")));
    EXPECT_EQ(ui.lastMessage(), "Header has no information about Turboveg number!!!\rPlease export the table once more.");
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::None);
    EXPECT_EQ(readBytes(workFile("hlavicka.stc")), "old structure\r\n");
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "old data\r\n");
}

// The byte 0x82 is é in DOS code pages such as 437 and 852, as 0xE9 is in the Windows ones. The
// check takes "abcde" as well, so it is wider than a list of spellings, yet it refuses a name that
// begins with a small "releve".
TEST_F(ImportHeader, DosAndOtherSpellingsOfTheNumberField) {
    for (const char* name : {"Relev\x82 number", "Releve Number", "Releve number", "abcde"}) {
        writeBytes(at("alt.str"), std::string("   1  ") + name + "\r\n");
        // The number field is the sole field here and runs to the end of the record, so the
        // relevés without a record get 6 blanks.
        writeBytes(at("in.exp"), "     7\r\n");
        EXPECT_TRUE(importHeaderData(state, ui, at("alt.str"), at("in.exp"))) << name;
        EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "     7\r\n      \r\n      \r\n") << name;
    }
    EXPECT_FALSE(isReleveNumberField("   1  releve number"));
}

TEST_F(ImportHeader, ARefusedPairChangesNothing) {
    struct Case {
        const char* what;
        std::string structure;
        std::string data;
        std::string message;
    };
    const std::string good = "   1  Relev\xE9 number\r\n   7  Locality\r\n";
    const Case cases[] = {
        {"a structure line without a start column", "   1  Relev\xE9 number\r\nLocality\r\n", "     9Brno \r\n",
         "The STR file has incorrect format! Please see STR file and check the problem."},
        {"a start column beyond any record", "9e99  Relev\xE9 number\r\n", "     9Brno \r\n",
         "The header structure file " + at("in.str") +
             " cannot be read: the start column of the relev\xE9 number field is not a column number (line 1)."},
        {"an empty data file", good, "",
         "The header data file " + at("in.exp") + " cannot be read: it is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(at("in.str"), c.structure);
        writeBytes(at("in.exp"), c.data);
        ui.messages.clear();
        // None of these structures has five fields, so a 5 afterwards shows that the layout in
        // memory was neither reloaded nor cleared. loadHeaderLayout would set the count to 0 for a
        // bad structure; a refused import must stop before that.
        state.headerFieldTable.fieldCount = 5;
        EXPECT_FALSE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
        EXPECT_EQ(ui.lastMessage(), c.message);
        EXPECT_EQ(readBytes(workFile("hlavicka.stc")), "old structure\r\n");
        EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "old data\r\n");
        EXPECT_EQ(state.headerFieldTable.fieldCount, 5);
    }
}

TEST_F(ImportHeader, RecordsPastTheBoundOrOfAnotherLengthAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        const char* limit;  // the setting; "" its default
        std::string structure;
        std::string data;
        std::string message;  // "" when the pair is taken
    };
    const std::string good = "   1  Relev\xE9 number\r\n   7  Locality\r\n";
    const std::string records = "     9Brno \r\n     5Praha\r\n";
    const std::string dataFile = "The header data file " + at("in.exp") + " cannot be read: ";
    const Case cases[] = {
        {"a record at the bound", "11", good, records, ""},
        {"a field starting at the bound", "11", "   1  Relev\xE9 number\r\n  11  Locality\r\n", records, ""},
        {"a record one byte over", "10", good, records,
         dataFile + "line 1 is longer than the longest header record allowed (10 characters)."},
        {"a 10 MB line", "", good, "     9" + std::string(std::size_t{10} << 20, 'x') + "\r\n",
         dataFile + "line 1 is longer than the longest header record allowed (65536 characters)."},
        {"a later line past the bound", "11", good, "     9Brno \r\n     5Praha, Old Town\r\n",
         dataFile + "line 2 is not a record like line 1 (11 characters and its line end)."},
        {"an empty line as the second record", "", good, "     9Brno \r\n\r\n     5Praha\r\n",
         dataFile + "line 2 is not a record like line 1 (11 characters and its line end)."},
        {"a structure whose field ends past the bound", "11", "   1  Relev\xE9 number\r\n  12  Locality\r\n", records,
         "The header structure file " + at("in.str") +
             " cannot be read: the field of line 2 starts at column 12, past the longest header record allowed (11 "
             "characters)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old work files are put back in each round, because a pair that is taken overwrites
        // them.
        writeBytes(workFile("hlavicka.stc"), "old structure\r\n");
        writeBytes(workFile("hlavicka.exc"), "old data\r\n");
        writeBytes(at("in.str"), c.structure);
        writeBytes(at("in.exp"), c.data);
        // The cases share one state, so the bound is set anew each time; "" brings back the
        // default of 65536 after a case with 10 or 11.
        setSettingText(state, Setting::maxHeaderRecordBytes, c.limit);
        state.headerFieldTable.fieldCount = 5;
        ui.messages.clear();
        const bool taken = importHeaderData(state, ui, at("in.str"), at("in.exp"));
        if (c.message.empty()) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "           \r\n     9Brno \r\n     5Praha\r\n");
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_EQ(ui.lastMessage(), c.message);
        EXPECT_EQ(readBytes(workFile("hlavicka.stc")), "old structure\r\n");
        EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "old data\r\n");
        // The run folder must hold just the two work files: a refused import leaves no temporary
        // file behind.
        EXPECT_EQ(filesIn(dir / "run"), (std::vector<std::string>{"hlavicka.exc", "hlavicka.stc"}));
        EXPECT_EQ(state.headerFieldTable.fieldCount, 5);
    }
}

TEST_F(ImportHeader, TooLittleRoomIsToldAndNothingWritten) {
    // The source has one record, but the size is reckoned from the three relevés: 3 x (11 + 2) =
    // 39 bytes. With 38 free it is one byte short, and exactly 39 is enough.
    writeBytes(at("in.exp"), "     9Brno \r\n");
    // Three records of 11 characters and CR LF.
    std::int64_t free = 38;
    // The hook refers to the local variable, so it must be taken out before the test returns.
    // EXPECT carries on after a failure and reaches that line; an ASSERT here would leave the hook
    // in place.
    setFreeSpaceHook([&](const std::string&) { return std::optional<std::int64_t>(free); });
    EXPECT_FALSE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    setFreeSpaceHook({});
    EXPECT_EQ(ui.lastMessage(), "The header data cannot be imported: the header data file would take 39 bytes, and only "
                                "38 bytes are free in " + (dir / "run").string() + ". Nothing was changed.");
    EXPECT_EQ(readBytes(workFile("hlavicka.stc")), "old structure\r\n");
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "old data\r\n");

    free = 39;
    setFreeSpaceHook([&](const std::string&) { return std::optional<std::int64_t>(free); });
    EXPECT_TRUE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    setFreeSpaceHook({});
}

TEST_F(ImportHeader, ALargeWriteShowsProgressAndCancelLeavesTheOldWorkFiles) {
    // One record of 3 MB for each of the three relevés: 9 MB to write.
    setSettingText(state, Setting::maxHeaderRecordBytes, "4000000");
    // This line has 3,000,006 characters, which the default bound would refuse before any writing
    // began.
    writeBytes(at("in.exp"), "     5" + std::string(3000000, 'x') + "\r\n");
    // At 0 the scripted user cancels the write, and at -1 it runs to its end. A cancel shows in
    // the return value and gives no message.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    EXPECT_EQ(ui.longWorkCaptions, std::vector<std::string>{"Writing the header data"});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(readBytes(workFile("hlavicka.stc")), "old structure\r\n");
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "old data\r\n");
    EXPECT_EQ(filesIn(dir / "run"), (std::vector<std::string>{"hlavicka.exc", "hlavicka.stc"}));

    ui.cancelLongWorkAfterPolls = -1;
    EXPECT_TRUE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    // Each line takes 6 + 3,000,000 + 2 = 3,000,008 bytes. The two relevés without a record get
    // blanks of that same length.
    EXPECT_EQ(fs::file_size(workFile("hlavicka.exc")), 3u * 3000008u);
}

// A path that exists but is a folder is refused with its name, before the old data work file is
// replaced.
TEST_F(ImportHeader, AFolderOrAFifoIsNoDataFile) {
    fs::create_directories(dir / "folder.exp");
    EXPECT_FALSE(importHeaderData(state, ui, at("in.str"), at("folder.exp")));
    EXPECT_EQ(ui.lastMessage(), "The header data file " + at("folder.exp") + " cannot be read: it cannot be opened or is no regular file.");
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "old data\r\n");
}

// An empty source file is refused, but a table without relevés is not: the import succeeds, and
// the old data gives way to a file of zero bytes, as the record for 9 has no relevé to go to.
TEST_F(ImportHeader, ATableWithoutRelevesGetsAnEmptyDataFile) {
    state.table.releveCount = 0;
    writeBytes(at("in.exp"), "     9Brno \r\n");
    EXPECT_TRUE(importHeaderData(state, ui, at("in.str"), at("in.exp")));
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "");
}

}  // namespace
}  // namespace kavro::testing
