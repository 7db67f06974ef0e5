// Where a table is saved: its name, its side files, and what a failed save leaves.

#include "core/formats/tablefile_test_support.h"

namespace kavro::testing {
namespace {

// Saves start from the worked example, two relevés and two species, so each test only sets up the
// files around the table. No header work files exist until withHeaderData writes them.
class SaveTable : public TableFileTest {
protected:
    // The base class goes first: it empties the test folder, makes its "run" folder and points the
    // state at it. withHeaderData needs that folder to write into.
    void SetUp() override {
        TableFileTest::SetUp();
        buildWorkedExample(state.table);
    }
    // Puts header data where a save looks for it, in the work files of the run folder. A save
    // copies hlavicka.stc to the .str side file and hlavicka.exc to the .exp side file; opening a
    // table copies them back.
    void withHeaderData() {
        writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n");
        writeBytes(workFile("hlavicka.exc"), "   501\r\n   502\r\n");
    }
};

TEST_F(SaveTable, ExtensionOnlyWhenTheFileNameHasNone) {
    withHeaderData();
    fs::create_directories(dir / "my.data");
    struct Case {
        const char* chosen;
        const char* folder;
        std::vector<std::string> files;
    };
    // The dot in my.data belongs to the folder, so plots still gets .ZMB, while a.b.zmb already
    // has an extension and keeps it. The lists follow byte order, in which capitals sort before
    // small letters: plots.ZMB comes before plots.exp, but plots.zmb comes last.
    const Case cases[] = {
        {"a/plots", "a", {"plots.ZMB", "plots.exp", "plots.str"}},
        {"b/plots.zmb", "b", {"plots.exp", "plots.str", "plots.zmb"}},
        {"my.data/plots", "my.data", {"plots.ZMB", "plots.exp", "plots.str"}},
        {"c/a.b.zmb", "c", {"a.b.exp", "a.b.str", "a.b.zmb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        fs::create_directories(dir / c.folder);
        ASSERT_TRUE(saveTableFile(state, ui, at(c.chosen)));
        EXPECT_EQ(filesIn(dir / c.folder), c.files);
        EXPECT_EQ(state.currentTableFile, withTableExtension(at(c.chosen)));
    }
    EXPECT_EQ(withTableExtension("/x/my.data/plots"), "/x/my.data/plots.ZMB");
    EXPECT_EQ(readBytes(dir / "a" / "plots.exp"), "   501\r\n   502\r\n");
}

TEST_F(SaveTable, StaleSideFilesOfTheTargetAreRemoved) {
    fs::create_directories(dir / "t");
    // PLOTS.EXP and plots.exp are separate files only on a case-sensitive file system, and both
    // must go. other.str has a different stem and stays. With no work files yet, the save has no
    // new side files to write.
    for (const char* name : {"plots.str", "PLOTS.EXP", "plots.exp", "other.str"}) writeBytes(dir / "t" / name, "old");
    ASSERT_TRUE(saveTableFile(state, ui, at("t/plots.zmb")));
    EXPECT_EQ(filesIn(dir / "t"), (std::vector<std::string>{"other.str", "plots.zmb"}));

    // Only a structure work file: the old data side file goes, the new structure comes.
    writeBytes(dir / "t" / "plots.exp", "old");
    writeBytes(workFile("hlavicka.stc"), "   1  Relev\xE9 number\r\n");
    ASSERT_TRUE(saveTableFile(state, ui, at("t/plots.zmb")));
    EXPECT_EQ(filesIn(dir / "t"), (std::vector<std::string>{"other.str", "plots.str", "plots.zmb"}));
}

TEST_F(SaveTable, SideFilesAreFoundWithoutRegardToCase) {
    withHeaderData();
    ASSERT_TRUE(saveTableFile(state, ui, at("T.ZMB")));
    // Stem and extension both change case, so a lookup by exact name would miss these files.
    fs::rename(at("T.str"), at("t.STR"));
    fs::rename(at("T.exp"), at("t.Exp"));
    // Without this the work files of the save would still be there, and the checks below would
    // pass even if the side files were never found.
    fs::remove(workFile("hlavicka.stc"));
    fs::remove(workFile("hlavicka.exc"));
    ASSERT_EQ(openNativeTableFile(state, ui, at("T.ZMB")), LoadStatus::Loaded);
    EXPECT_EQ(readBytes(workFile("hlavicka.stc")), "   1  Relev\xE9 number\r\n");
    EXPECT_EQ(readBytes(workFile("hlavicka.exc")), "   501\r\n   502\r\n");
    EXPECT_EQ(state.headerFieldTable.fieldCount, 1);
    // The record length agrees with the data lines: "   501" is six characters without its line
    // end.
    EXPECT_EQ(state.headerFieldTable.recordLength, 6);

    // A table without side files leaves no work files and no field layout behind.
    ASSERT_TRUE(saveTableFile(state, ui, at("bare.zmb")));
    fs::remove(at("bare.str"));
    fs::remove(at("bare.exp"));
    ASSERT_EQ(openNativeTableFile(state, ui, at("bare.zmb")), LoadStatus::Loaded);
    EXPECT_FALSE(fs::exists(workFile("hlavicka.stc")));
    EXPECT_FALSE(fs::exists(workFile("hlavicka.exc")));
    EXPECT_EQ(state.headerFieldTable.fieldCount, 0);
    // The backup name is set from the table's name even though no such file exists.
    EXPECT_EQ(state.headerBackupFile, at("bare.exp"));
}

TEST_F(SaveTable, FailedSaveIsReportedAndLeavesTheTableUnsaved) {
    state.currentTableFile = at("current.zmb");
    // Starting from false shows that the failed save itself sets the flag, so unsaved work is
    // still known as such.
    state.tableModified = false;
    EXPECT_FALSE(saveTableFile(state, ui, at("missing-folder/plots.zmb")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.starts_with("The table could not be saved to " + at("missing-folder/plots.zmb") +
                                                 ": cannot create a file in its folder"));
    EXPECT_EQ(ui.messages[0].title, "Program Info");
    EXPECT_TRUE(state.tableModified);
    EXPECT_EQ(state.currentTableFile, at("current.zmb"));
    EXPECT_FALSE(ui.progressVisible);

    // A folder in the way: nothing is left behind, not even the temporary file.
    fs::create_directories(dir / "out" / "plots.zmb" / "inside");
    EXPECT_FALSE(saveTableFile(state, ui, at("out/plots.zmb")));
    EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"plots.zmb"}));
    EXPECT_TRUE(fs::is_directory(dir / "out" / "plots.zmb"));
    EXPECT_EQ(state.currentTableFile, at("current.zmb"));

    // A folder name with no file name in it.
    EXPECT_FALSE(saveTableFile(state, ui, at("out") + "/"));
    EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"plots.zmb"}));
}

// A table named like its own side file would be overwritten by the header
// data, or removed as a stale side file right after it was written.
TEST_F(SaveTable, ATableIsNeverItsOwnSideFile) {
    for (const char* name : {"plots.exp", "PLOTS.STR"}) {
        SCOPED_TRACE(name);
        for (const bool headerData : {false, true}) {
            // A new folder for each round keeps files of the round before out of the listing
            // below.
            fs::remove_all(dir / "t");
            fs::create_directories(dir / "t");
            if (headerData) withHeaderData();
            writeBytes(dir / "t" / name, "earlier content");
            state.tableModified = true;
            // Messages pile up over saves, so they are cleared for the count of one to mean this
            // save alone.
            ui.messages.clear();
            EXPECT_FALSE(saveTableFile(state, ui, at(std::string("t/") + name)));
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, "The table could not be saved to " + at(std::string("t/") + name) +
                                               ": a table file cannot have the extension of its header side files "
                                               "(.str, .exp).");
            EXPECT_EQ(filesIn(dir / "t"), (std::vector<std::string>{name}));
            EXPECT_EQ(readBytes(dir / "t" / name), "earlier content");
            EXPECT_TRUE(state.tableModified);
        }
    }

    // Opened, such a file is not taken as its own header data.
    withHeaderData();
    writeBytes(at("old.exp"), readBytes(tableFixture("worked_example.zmb")));
    ASSERT_EQ(openNativeTableFile(state, ui, at("old.exp")), LoadStatus::Loaded);
    EXPECT_FALSE(fs::exists(workFile("hlavicka.exc")));
}

TEST_F(SaveTable, SavingOverAFileReplacesItWhole) {
    // Any x left over from the earlier content would break the byte comparison with the fixture.
    writeBytes(at("plots.zmb"), std::string(5000, 'x'));
    ASSERT_TRUE(saveTableFile(state, ui, at("plots.zmb")));
    EXPECT_EQ(readBytes(at("plots.zmb")), readBytes(tableFixture("worked_example.zmb")));
    // The listing includes folders, hence "run". It also shows that no temporary file stays
    // behind.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"plots.zmb", "run"}));
    EXPECT_FALSE(state.tableModified);
    EXPECT_EQ(state.table.fileReleveCount, 2);
}

TEST_F(SaveTable, LogLinesAreCutToSixtyAndAnEmptyLogIsStoredEmpty) {
    // The second line is one character too long and loses its last y. The third loses its trailing
    // blanks but keeps the leading ones.
    state.table.editingLog = {"short", std::string(61, 'y'), "     name   ", "last"};
    ASSERT_TRUE(saveTableFile(state, ui, at("log.zmb")));
    ASSERT_EQ(openNativeTableFile(state, ui, at("log.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(state.table.editingLog, (std::vector<std::string>{"short", std::string(60, 'y'), "     name", "last"}));
    EXPECT_FALSE(fs::exists(workFile("teacd.tmp")));

    state.table.editingLog.clear();
    ASSERT_TRUE(saveTableFile(state, ui, at("nolog.zmb")));
    const std::string bytes = readBytes(at("nolog.zmb"));
    // The last 12 bytes are the tag 0021, a 32-bit count of zero and the closing tag 0014. The
    // literal is split because "\0" followed by digits would be read as one octal escape, and the
    // length is given because the text contains zero bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), std::string("0021\0\0\0\0" "0014", 12));
}

}  // namespace
}  // namespace kavro::testing
