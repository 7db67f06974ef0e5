// Every import installs its table as File > Open does: the old table's
// species groups, header layout, layer view and undo backup go.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/app/shell/shell_test_support.h"
#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/file/table_install.h"
#include "core/app/import/import_manager.h"
#include "core/app/import/import_table_commands.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeBytes;

// The name may hold a subfolder, as in "turboveg/turboveg_two_plots.xml". Nothing here checks that
// the file exists; a wrong name shows only when the caller copies or imports it.
std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

class ImportInstall : public testing::StartedProgramTest {
protected:
    // A table saved as ref.zmb (no groups, no header files), then given
    // everything a new table must not keep.
    void SetUp() override {
        // The copy must be taken before loadOldTable, which assigns it back to state; the other
        // way round, the state set up by the base class would be lost to a default AppState.
        started = state;
        loadOldTable();
        ASSERT_TRUE(saveTableFile(state, platform, folder.file("ref.zmb")));
    }

    // Takes state back to the copy made in SetUp and fills it with 3 species and 2 relevés, so
    // nothing an import changed in state reaches the next case. A cell is species, relevé and
    // value: {3, 2, 9} puts 9 for species 3 in relevé 2. The tests use the name "Old a" of species
    // 1 to tell whether this table is still loaded.
    void loadOldTable() {
        state = started;
        const Occurrence cells[] = {{1, 1, 5}, {2, 1, 7}, {3, 2, 9}};
        fillTable(state.table, 3, 2, cells, {"Old a", "Old b", "Old c"});
        // The header work files lie on disk, where the assignment to state does not reach them, so
        // they are removed separately. A test that needs them has to write them after this call.
        fs::remove(headerStructureWorkFile(state));
        fs::remove(headerDataWorkFile(state));
    }

    // Loads the old table and gives it leftovers for look() to find. The order matters:
    // loadOldTable resets the state and removes the work files, so it runs first, and
    // loadHeaderLayout can read the header files only once both are written.
    void makeOldState() {
        loadOldTable();
        state.table.speciesGroups = {SpeciesGroup{"Old group", {{"Old a", 1}}}};
        // Two fields, starting in columns 1 and 5, over records of 10 characters, one for each of
        // the 2 relevés. The assertion on fieldCount below makes sure that a layout really is
        // loaded and there is something to replace.
        writeBytes(headerStructureWorkFile(state), "   1  Old field\r\n   5  Other\r\n");
        writeBytes(headerDataWorkFile(state), "old 1     \r\nold 2     \r\n");
        loadHeaderLayout(state, platform);
        ASSERT_EQ(state.headerFieldTable.fieldCount, 2);
        // Taken while the old table is loaded, so a backup that outlives an import would belong to
        // the wrong table; look() would report it as "backup 1".
        takeUndoBackup(state);
        state.view.layerViewMode = 1;
        state.view.synopticTableType = 2;
        state.menus.highlightMarksChecked = false;
        state.view.currentSpeciesRow = 3;
        state.view.speciesScroll.Max = 3;
        state.view.speciesScroll.setValue(3);
        state.view.headNumbering = HeadNumbering::SourceNumber;
        // With the table marked unmodified, no save question comes up, and the import cases script
        // no answer meant for one.
        state.tableModified = false;
        platform.messages.clear();
    }

    // What Open and the imports must leave alike.
    std::string look() {
        // The header layout depends on the imported file, so its field count cannot be compared
        // between imports. Instead the work files are read again into a copy of the state, and
        // only their agreement with the layout in memory is reported; a leftover layout gives 0 as
        // soon as its field count or record length differs from theirs.
        AppState fresh = state;
        fresh.headerFieldTable = HeaderFieldTable{};
        loadHeaderLayout(fresh, platform);
        const bool layoutOfTheWorkFiles = fresh.headerFieldTable.fieldCount == state.headerFieldTable.fieldCount &&
                                          fresh.headerFieldTable.recordLength == state.headerFieldTable.recordLength;
        // A single text lets a failed comparison print all items side by side. The end of the
        // species bar is given as a yes or no against shownSpeciesCount, because the number itself
        // depends on the table.
        return "groups " + std::to_string(state.table.speciesGroups.size()) +                     //
               ", header layout of the work files " + std::to_string(layoutOfTheWorkFiles) +     //
               ", layer view " + std::to_string(state.view.layerViewMode) +                      //
               ", synoptic " + std::to_string(state.view.synopticTableType) +                     //
               ", undo " + std::to_string(state.menus.undoEnabled) +                              //
               ", backup " + std::to_string(!state.undo.undoSpeciesRecords.empty()) +            //
               ", marks " + std::to_string(state.menus.highlightMarksChecked) +                   //
               ", current row " + std::to_string(state.view.currentSpeciesRow) +                  //
               ", species bar " + std::to_string(state.view.speciesScroll.value()) + "/" +
               std::to_string(state.view.speciesScroll.Max == state.table.shownSpeciesCount) +  //
               ", head " + std::to_string(static_cast<int>(state.view.headNumbering));
    }

    AppState started;

    struct Case {
        const char* name;
        std::string source;  // the file imported
        // Queues the dialog answers, runs the import and asserts its success. A failed ASSERT ends
        // only this function, not the test that called it, so the loops also check that species 1
        // is no longer "Old a".
        std::function<void(AppState&, ScriptedPlatform&)> run;
    };

    // One case per import of a whole table; each runs to the end.
    std::vector<Case> importCases() {
        // The four files share a stem but not its spelling. Only plots.TXT is ever given as the
        // dialog's answer; the import has to find the others beside it without regard to case.
        const std::string set = folder.file("set");
        fs::create_directories(set);
        for (const char* name : {"plots.TXT", "plots.tab", "PLOTS.STR", "plots.Exp"})
            fs::copy_file(fixturePath(name), set + "/" + name, fs::copy_options::overwrite_existing);
        // No header files are put beside this copy, so the manager runs through its header step
        // without any.
        const std::string cornell = folder.file("tab.cc!");
        fs::copy_file(fixturePath("turboveg/cornell_multiline.cc!"), cornell, fs::copy_options::overwrite_existing);
        return {
            {"TURBOVEG XML", fixturePath("turboveg/turboveg_two_plots.xml"),
             [](AppState& s, ScriptedPlatform& p) {
                 p.fileAnswers = {fixturePath("turboveg/turboveg_two_plots.xml")};
                 ASSERT_TRUE(importTurbovegXml(s, p).imported);
             }},
            {"Cornell condensed", cornell,
             [cornell](AppState& s, ScriptedPlatform& p) {
                 ImportManager m;
                 p.fileAnswers = {cornell};
                 openImportManager(m, s, p);
                 p.messageAnswers = {MsgResult::Yes};
                 // The first three calls move through the steps and the fourth imports. The Yes
                 // queued above answers the question whether the abbreviations carry a layer.
                 for (int step = 0; step < 4; ++step) importManagerNext(m, s, p);
                 ASSERT_TRUE(m.finished);
             }},
            {"comma-separated", fixturePath("r_write_csv.csv"),
             [](AppState& s, ScriptedPlatform& p) {
                 CsvImportParams params;
                 params.path = fixturePath("r_write_csv.csv");
                 // Columns count from 1: the cover is in column 5 of the 5 fields, and column 1 is
                 // given no role.
                 params.options.releveColumn = 2;
                 params.options.speciesColumn = 3;
                 params.options.layerColumn = 4;
                 params.options.coverColumn = 5;
                 params.fieldCount = 5;
                 ASSERT_EQ(importCsvTable(s, p, params), ImportOutcome::Imported);
             }},
            {"spreadsheet", fixturePath("meadow_spreadsheet.txt"),
             [](AppState& s, ScriptedPlatform& p) {
                 SpreadsheetImportParams params;
                 params.path = fixturePath("meadow_spreadsheet.txt");
                 // The counts and the cover code list are worked out from the same bytes and
                 // options before the import, which takes both through params.
                 const std::string bytes = readBytes(params.path);
                 params.counts = countSpreadsheet(bytes, params.path, params.options).value;
                 const auto preview = previewSpreadsheet(bytes, params.path, params.options);
                 params.covers = buildCoverCodeList(preview.value.coverCodes, CoverValueMode::BraunBlanquet);
                 ASSERT_EQ(importSpreadsheetTable(s, p, params), ImportOutcome::Imported);
             }},
            {"text set", set + "/plots.TXT",
             [set](AppState& s, ScriptedPlatform& p) {
                 p.fileAnswers = {set + "/plots.TXT"};
                 // Reading and importing are separate calls. The cover values that the reading
                 // leaves in pending are passed on unchanged.
                 const auto text = readTextTableSet(s, p);
                 ASSERT_TRUE(text);
                 ASSERT_EQ(importTextTable(s, p, *text, text->pending.coverValues), ImportOutcome::Imported);
             }},
        };
    }
};

// Opens ref.zmb over the old state and keeps what look() says as the yardstick, then runs each
// import over the same old state. Comparing with a real Open, not with fixed values, keeps the two
// in step when Open changes.
TEST_F(ImportInstall, EveryImportLeavesTheStateOpenLeaves) {
    makeOldState();
    platform.fileAnswers = {folder.file("ref.zmb")};
    runMenuEntry("file(0)", state, platform);
    ASSERT_EQ(trim(state.table.speciesRecords[1].name), "Old a");
    const std::string opened = look();

    for (const Case& c : importCases()) {
        SCOPED_TRACE(c.name);
        makeOldState();
        c.run(state, platform);
        ASSERT_NE(trim(state.table.speciesRecords[1].name), "Old a");
        EXPECT_EQ(look(), opened);
    }
}

// The header files beside an imported text table are held to the longest
// header record of the settings: records and a field start of exactly the
// bound are taken, one past it refuses the import, naming the file and its
// line, and the table and its header work files stay as they were.
TEST_F(ImportInstall, HeaderFilesBesideAnImportedTablePastTheBoundRefuseIt) {
    const std::string set = folder.file("set");
    fs::create_directories(set);
    for (const char* name : {"plots.TXT", "plots.tab", "PLOTS.STR", "plots.Exp"})
        fs::copy_file(fixturePath(name), set + "/" + name, fs::copy_options::overwrite_existing);
    // Kept in memory because each case below overwrites PLOTS.STR, and three of them start from
    // the original text.
    const std::string structure = readBytes(set + "/PLOTS.STR");
    ASSERT_EQ(readBytes(set + "/plots.Exp").substr(0, 12), "12    450 \r\n");  // records of 10
    struct Case {
        const char* what;
        const char* limit;
        std::string structure;
        std::string refusal;  // "" when imported
    };
    const Case cases[] = {
        {"records of the bound", "10", structure, ""},
        {"a field starting at the bound", "10", structure + "  10  Last\r\n", ""},
        {"records a byte over", "9", structure,
         "the header data file " + set + "/plots.Exp is refused: line 1 is longer than the longest header record "
                                        "allowed (9 characters)"},
        {"a field starting past the bound", "10", structure + "  11  Beyond\r\n",
         "the header structure file " + set + "/PLOTS.STR is refused: the field of line 3 starts at column 11, past "
                                             "the longest header record allowed (10 characters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This comes first because it replaces the whole state and removes the work files; the
        // files and the limit set before it would be gone.
        loadOldTable();
        writeBytes(headerStructureWorkFile(state), "   1  Old field\r\n");
        writeBytes(headerDataWorkFile(state), "old 1\r\nold 2\r\n");
        setSettingText(state, Setting::maxHeaderRecordBytes, c.limit);
        writeBytes(set + "/PLOTS.STR", c.structure);
        platform.messages.clear();
        platform.fileAnswers = {set + "/plots.TXT"};
        // Reading the set succeeds in all four cases, also with header files past the bound; the
        // refusal comes from importTextTable.
        const auto text = readTextTableSet(state, platform);
        ASSERT_TRUE(text);
        const ImportOutcome outcome = importTextTable(state, platform, *text, text->pending.coverValues);
        if (c.refusal.empty()) {
            EXPECT_EQ(outcome, ImportOutcome::Imported);
            EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
            EXPECT_EQ(state.headerFieldTable.recordLength, 10);
            continue;
        }
        EXPECT_EQ(outcome, ImportOutcome::Refused);
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_NE(platform.lastMessage().find(c.refusal), std::string::npos) << platform.lastMessage();
        EXPECT_EQ(trim(state.table.speciesRecords[1].name), "Old a");
        EXPECT_EQ(readBytes(headerStructureWorkFile(state)), "   1  Old field\r\n");
        EXPECT_EQ(readBytes(headerDataWorkFile(state)), "old 1\r\nold 2\r\n");
    }
}

// An imported table has no table file: the caption says so and names the
// file it came from as it is spelt, and Save proposes that file's stem as a
// table file in its folder, never the table that was open before.
TEST_F(ImportInstall, AnImportedTableHasNoTableFileAndSaveProposesItsSource) {
    for (const Case& c : importCases()) {
        SCOPED_TRACE(c.name);
        makeOldState();
        // Opening ref.zmb gives the state a table file for the import to clear, and the assertion
        // below makes sure it is set.
        platform.fileAnswers = {folder.file("ref.zmb")};
        runMenuEntry("file(0)", state, platform);
        ASSERT_EQ(state.currentTableFile, folder.file("ref.zmb"));
        c.run(state, platform);
        ASSERT_NE(trim(state.table.speciesRecords[1].name), "Old a");
        ASSERT_TRUE(fs::exists(c.source));

        EXPECT_EQ(state.currentTableFile, "");
        EXPECT_EQ(state.caption, "KAVRO - (no table file; imported from " + c.source + ")");
        EXPECT_TRUE(state.tableModified);

        // Cleared so that entry 0 is the dialog of Save and not one of the import. The empty
        // answer then cancels Save: the proposal is recorded and no file is written.
        platform.fileDialogs.clear();
        platform.fileAnswers = {std::nullopt};
        runMenuEntry("file(3)", state, platform);
        ASSERT_EQ(platform.fileDialogs.size(), 1u);
        const fs::path source(c.source);
        // For the text set, plots.TXT in folder set gives plots.zmb in the same folder; tab.cc!
        // gives tab.zmb.
        EXPECT_EQ(platform.fileDialogs[0].fileName, (source.parent_path() / source.stem()).string() + ".zmb");
    }
}

// Make Empty Table leaves no table file either; Save asks for a name in the
// working folder. A save gives the table its file back.
TEST_F(ImportInstall, AnEmptyTableHasNoTableFileUntilItIsSaved) {
    platform.fileAnswers = {folder.file("ref.zmb")};
    runMenuEntry("file(0)", state, platform);
    ASSERT_EQ(state.currentTableFile, folder.file("ref.zmb"));
    // The command asks for two numbers in turn; the first, 3, becomes the species row count.
    platform.inputAnswers = {std::string("3"), std::string("2")};
    runMenuEntry("maketabl", state, platform);
    ASSERT_EQ(state.table.speciesRowCount, 3);
    EXPECT_EQ(state.currentTableFile, "");
    EXPECT_EQ(state.caption, "KAVRO - (no table file)");

    platform.fileDialogs.clear();
    // The answer has no extension, and the save adds .ZMB; currentTableFile and the caption both
    // show the name with it.
    platform.fileAnswers = {folder.file("empty")};
    runMenuEntry("file(3)", state, platform);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].fileName, state.workingFolder + "/");
    EXPECT_EQ(state.currentTableFile, folder.file("empty.ZMB"));
    EXPECT_EQ(state.caption, "KAVRO - (" + folder.file("empty.ZMB") + ")");

    // A cancelled Make Empty Table keeps the file.
    platform.inputAnswers = {std::nullopt};
    runMenuEntry("maketabl", state, platform);
    EXPECT_EQ(state.currentTableFile, folder.file("empty.ZMB"));
}

}  // namespace
}  // namespace kavro
