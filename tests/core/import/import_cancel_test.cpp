// Every import of an outside file reads it in the progress box with Cancel.
// Cancel during the read tells nothing and leaves the table, its undo
// backup, the header work files and the settings as they were; without
// Cancel the same import completes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/shell/shell_test_support.h"
#include "core/app/app_state.h"
#include "core/app/table/header_commands.h"
#include "core/app/import/import_manager.h"
#include "core/app/import/import_table_commands.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "core/app/shell/startup.h"
#include "core/app/table/table_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeBytes;

std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

// n lines made by line(i), i from 1, each ended by CR LF.
std::string lines(int n, const std::function<std::string(int)>& line) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += line(i) + "\r\n";
    return text;
}

// A started program in a folder of its own with a loaded, saved table of
// 3 species and 4 relevés (source numbers 11..14), header work files and an
// undo backup.
class Scene {
public:
    // The process number and the case name make the folder unique, so test processes running side
    // by side do not touch each other's files.
    explicit Scene(const std::string& name)
        : dir_(fs::temp_directory_path() / ("kavro-import-cancel-" + std::to_string(::getpid()) + "-" + name)) {
        // A folder left behind by a broken run under the same name would bring old files into the
        // scene.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        StartupInputs inputs;
        inputs.programFolder = file("data");
        inputs.programFile = file("kavro");
        inputs.currentFolder = dir_.string();
        startKavro(state, platform, inputs);
        EXPECT_FALSE(makeEmptyTable(state, 3, 4).has_value());
        Table& t = state.table;
        t.speciesRecords[1].name = "Old species";
        // The imports below find their relevé by these numbers: a record for 11 reaches column 1,
        // one for 12 column 2, while 555 and 999 match nothing.
        for (std::int32_t c = 1; c <= 4; ++c) t.releveNumbers[c].sourceNumber = 10 + c;
        writeBytes(headerStructureWorkFile(state), "   1  Releve number\r\n");
        writeBytes(headerDataWorkFile(state), "11\r\n12\r\n13\r\n14\r\n");
        // The backup comes after the table and both work files are filled. The modified flag and
        // the messages are reset last, because the steps before may have set them, and a later
        // change must stand out.
        takeUndoBackup(state);
        state.tableModified = false;
        platform.messages.clear();
    }
    ~Scene() { fs::remove_all(dir_); }
    // The destructor deletes the folder, so a copy would remove it while the other scene still
    // uses it.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // Returning the full path lets a case write a file and hand it over as a dialog answer in one
    // expression.
    std::string write(const std::string& name, const std::string& bytes) const {
        writeBytes(file(name), bytes);
        return file(name);
    }

    AppState state;
    ScriptedPlatform platform;
    // What the windows keep between their buttons.
    ImportManager manager;
    // These live in the scene because a case's prepare, run and completed functions are separate
    // calls that share one dialog state.
    HeaderImportDialog dialog;
    XmlImportSession session;

private:
    fs::path dir_;
};

// What a cancel must leave alone.
struct Snapshot {
    // The values are copied and the files read at once, so a snapshot does not change with the
    // scene it was taken from.
    explicit Snapshot(const Scene& s)
        : releveCount(s.state.table.releveCount),
          speciesRowCount(s.state.table.speciesRowCount),
          speciesName(s.state.table.speciesRecords[1].name),
          shortHeader(s.state.table.shortHeaderValues[1]),
          speciesData(s.state.table.speciesDataTexts[1]),
          modified(s.state.tableModified),
          undoEnabled(s.state.menus.undoEnabled),
          settings(s.state.settings),
          settingsFile(readBytes(settingsFilePath(s.state))),
          structure(readBytes(headerStructureWorkFile(s.state))),
          data(readBytes(headerDataWorkFile(s.state))) {}
    // The comparison covers each member, so a new field is compared without further work as soon
    // as the constructor fills it.
    bool operator==(const Snapshot&) const = default;

    std::int32_t releveCount;
    std::int32_t speciesRowCount;
    std::string speciesName;
    std::string shortHeader;
    std::string speciesData;
    bool modified;
    bool undoEnabled;
    // Settings are held both as in memory and as on disk, so a change that reaches only one of
    // them is noticed too.
    std::vector<std::string> settings;
    std::string settingsFile;
    std::string structure;
    std::string data;
};

// A Cornell condensed file taken to the last step of the import manager,
// the header pair beside it (its data file of `records` records) when asked.
void managerAtLastStep(Scene& s, int records) {
    // The manager gets only the path of the table file and has to find the header pair by its
    // place and name, here written in a different letter case.
    const std::string table = s.write("tab.cc!", readBytes(fixturePath("turboveg/cornell_multiline.cc!")));
    if (records > 0) {
        s.write("TAB.STR", "   1  Code\r\n   5  Releve Number\r\n");
        // Each record is the code in columns 1 to 4 and the number from column 5, as the structure
        // file says. Odd records carry 101 and even ones 102, so the first record reads "xxxx
        // 101".
        s.write("tab.exp", lines(records, [](int i) { return "xxxx" + std::string(i % 2 ? "   101" : "   102"); }));
    }
    s.platform.fileAnswers = {table};
    openImportManager(s.manager, s.state, s.platform);
    s.platform.messageAnswers = {MsgResult::Yes};  // the abbreviations carry a layer
    // Three steps stop just short of the import. The next call of importManagerNext, made by the
    // case itself, reads the files for good.
    for (int step = 1; step <= 3; ++step) importManagerNext(s.manager, s.state, s.platform);
    // A failed assertion leaves only this helper, not the test that called it. That is why both
    // tests ask for fatal failures after prepare.
    ASSERT_EQ(s.manager.step, 3);
    ASSERT_EQ(s.manager.headerNumberFieldFound(), records > 0);
}

// Header pair of HeaderDataImportDialog with `records` records; the dialog has its files.
void headerDialogWithFiles(Scene& s, int records) {
    s.write("h.str", "   5  Relev\xE9 number\r\n");
    const std::string exp =
        s.write("H.EXP", lines(records, [](int i) { return "xxxx" + std::string(i == 2 ? "    12" : "   555"); }));
    s.platform.fileAnswers = {exp};
    // The first call only tests the chosen pair and returns false. A further call on the same
    // dialog does the import, and the case makes that one.
    ASSERT_FALSE(continueHeaderImport(s.state, s.platform, s.dialog));
    ASSERT_TRUE(s.dialog.test && s.dialog.test->readable);
}

// Prepare runs before the snapshot and run after it, so whatever an import legitimately needs
// changed beforehand belongs in prepare. Completed must be false after a cancel and true after a
// full run, so it has to look at something that the prepared scene does not show yet.
struct CancelCase {
    std::string name;
    std::string caption;
    // With 0 the first poll already cancels. A higher number lets earlier reads of the same run
    // pass.
    int cancelAfter;  // polls of the box before Cancel is pressed
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> run;
    std::function<bool(const Scene&)> completed;
};

// Both tests walk through this list, so a new import added here is checked with and without
// Cancel. An input must be long enough for its reader to poll at least once, or Cancel would never
// be noticed.
std::vector<CancelCase> cancelCases() {
    const auto nothing = [](Scene&) {};
    return {
        {"CommaSeparatedTable", "Import Table from Comma Separated File", 0, nothing,
         [](Scene& s) {
             // The 1500 lines pass the 1024 mark once. A shorter file would be read without a
             // single poll.
             CsvImportParams p;
             // The reader asks every 1024 lines.
             p.path = s.write("big.csv", "\"\",\"releve\",\"species\",\"layer\",\"cover\"\r\n" + lines(1500, [](int i) {
                                             // The remainder runs through relevés 1 to 30, so a
                                             // completed import has 30 relevés against the 4 of
                                             // the scene.
                                             return "\"" + std::to_string(i) + "\"," + std::to_string(i % 30 + 1) +
                                                    ",\"Species " + std::to_string(i % 200) + "\",6,5";
                                         }));
             // Columns count from 1. The first one, the running line number under an empty
             // heading, is not assigned to anything.
             p.options.releveColumn = 2;
             p.options.speciesColumn = 3;
             p.options.layerColumn = 4;
             p.options.coverColumn = 5;
             p.fieldCount = 5;
             importCsvTable(s.state, s.platform, p);
         },
         [](const Scene& s) { return s.state.table.releveCount == 30; }},
        {"SpreadsheetTable", "Import Table from Spreadsheet File", 0, nothing,
         [](Scene& s) {
             SpreadsheetImportParams p;
             // The reader asks every 256 lines.
             p.path = s.write("big.txt",
                              "Big meadow\r\nNumber of relev\xE9s: 3\r\n;; 12 ; 15 ; 17 \r\n" + lines(300, [](int i) {
                                  // Each line is a name, a layer and one cover for each of the
                                  // relevés 12, 15 and 17. The names all differ, so 300 shown
                                  // species also prove that the lines after "Table head:" added
                                  // none.
                                  return "Species " + std::to_string(i) + ";6;+;r;1";
                              }) + "\r\nTable head:\r\nignored;line\r\n");
             // The counts and the cover list are worked out from the bytes without the platform,
             // so the import itself is the one call here that can open the box.
             const std::string bytes = readBytes(p.path);
             p.counts = countSpreadsheet(bytes, p.path, p.options).value;
             p.covers = buildCoverCodeList(previewSpreadsheet(bytes, p.path, p.options).value.coverCodes,
                                           CoverValueMode::BraunBlanquet);
             importSpreadsheetTable(s.state, s.platform, p);
         },
         [](const Scene& s) { return s.state.table.shownSpeciesCount == 300; }},
        {"TextTable", "Import Table from Text File", 0,
         [](Scene& s) {
             // Only the .TXT file is given as an answer; the .tab file beside it supplies three
             // relevé numbers for the three cover characters "+r1".
             s.write("big.tab", "12\r\n15\r\n17\r\n");
             s.platform.fileAnswers = {s.write(
                 "big.TXT", lines(600, [](int i) { return "Species " + std::to_string(i) + "     6     +r1"; }))};
         },
         [](Scene& s) {
             // Cancel during the read gives an empty result, and the import proper is then
             // skipped.
             if (const auto text = readTextTableSet(s.state, s.platform))
                 importTextTable(s.state, s.platform, *text, text->pending.coverValues);
         },
         [](const Scene& s) { return s.state.table.shownSpeciesCount == 600; }},
        {"ShortHeaders", "Import Short Headers", 0, nothing,
         [](Scene& s) {
             ShortHeaderParams p;
             // The one line that matches, for relevé 11, is the last but one, so the result
             // depends on reading nearly the whole file. The value is stored right-aligned: "ab"
             // becomes "    ab".
             p.path = s.write("short.txt", lines(600, [](int i) { return i == 599 ? "11;ab" : "999;zz"; }));
             importShortHeaders(s.state, s.platform, p);
         },
         [](const Scene& s) { return s.state.table.shortHeaderValues[1] == "    ab"; }},
        {"HeaderDataFromCommaSeparatedFile", "Import Header Data from Comma Separated File", 0,
         [](Scene& s) {
             s.platform.fileAnswers = {s.write("head.csv", "Releve number,Altitude\r\n" + lines(600, [](int i) {
                                                               return std::to_string(i) + "," + std::to_string(400 + i);
                                                           }))};
         },
         [](Scene& s) { importHeaderCsv(s.state, s.platform); },
         [](const Scene& s) { return readBytes(headerDataWorkFile(s.state)).find("411") != std::string::npos; }},
        {"SpeciesData", "Import Species Data", 0, nothing,
         [](Scene& s) {
             SpeciesDataParams p;
             p.path =
                 s.write("info.txt", lines(600, [](int i) {
                             return i == 590 ? std::string("Old species  42") : "Filler " + std::to_string(i) + "  1";
                         }));
             p.nameRange = {1, 12};
             p.valueRange = {14, 15};
             importSpeciesData(s.state, s.platform, p);
         },
         [](const Scene& s) { return s.state.table.speciesDataTexts[1] == "42"; }},
        {"TurbovegXml", "Import Table from TURBOVEG XML File", 0,
         [](Scene& s) { s.platform.fileAnswers = {fixturePath("turboveg/turboveg_two_plots.xml")}; },
         [](Scene& s) { s.session = importTurbovegXml(s.state, s.platform); },
         [](const Scene& s) { return s.session.imported && s.state.table.releveCount == 2; }},
        {"TurbovegXmlHeaderFields", "Import Header Data from TURBOVEG XML File", 0,
         [](Scene& s) {
             s.platform.fileAnswers = {fixturePath("turboveg/turboveg_two_plots.xml")};
             // The table import belongs to prepare, because the header step continues its session.
             // The snapshot is thus taken of the imported table, and a cancelled header step must
             // leave that one alone.
             s.session = importTurbovegXml(s.state, s.platform);
             ASSERT_TRUE(s.session.imported);
         },
         [](Scene& s) { finishXmlHeaders(s.state, s.platform, s.session); },
         [](const Scene& s) { return fs::exists(headerDataWorkFile(s.state)); }},
        {"CornellFileTest", "Test TURBOVEG or Cornell Condensed File", 0,
         [](Scene& s) {
             s.platform.fileAnswers = {s.write("tab.cc!", readBytes(fixturePath("turboveg/cornell_multiline.cc!")))};
             openImportManager(s.manager, s.state, s.platform);
             s.platform.messageAnswers = {MsgResult::Yes};
         },
         [](Scene& s) { importManagerNext(s.manager, s.state, s.platform); },
         [](const Scene& s) { return s.manager.test.has_value() && s.manager.step == 1; }},
        {"CornellTable", "Import Table from TURBOVEG or Cornell Condensed File", 0,
         [](Scene& s) { managerAtLastStep(s, 0); }, [](Scene& s) { importManagerNext(s.manager, s.state, s.platform); },
         [](const Scene& s) { return s.manager.finished && s.state.table.releveCount == 3; }},
        // The table file is read in a few polls; Cancel comes in the header pair's read.
        {"CornellTableHeaderPair", "Import Table from TURBOVEG or Cornell Condensed File", 40,
         [](Scene& s) { managerAtLastStep(s, 3000); },
         [](Scene& s) { importManagerNext(s.manager, s.state, s.platform); },
         [](const Scene& s) {
             // The scene's own work file begins with "11", so the first record at its head shows
             // that the header pair replaced it.
             return s.manager.finished && readBytes(headerDataWorkFile(s.state)).starts_with("xxxx   101");
         }},
        {"FullSpeciesNames", "Import Full Species Names", 0,
         [](Scene& s) {
             // The check list is set in prepare because the snapshot compares the settings, and a
             // change made during run would look like damage done by the cancel.
             setSettingText(s.state, Setting::checkListFile,
                            s.write("list.txt", readBytes(fixturePath("turboveg/checklist_fixed3.txt"))));
             storeCheckListLayout(s.state, CheckListLayout{false, true, 5, 7, 26, false});
         },
         [](Scene& s) { expandAbbreviations(s.state, s.platform); },
         [](const Scene& s) { return s.state.table.speciesDataTexts[1] == "Abbreviation: Unknown"; }},
        {"HeaderDataFromTurbovegFiles", kHeaderImportCaption, 0, [](Scene& s) { headerDialogWithFiles(s, 600); },
         [](Scene& s) { continueHeaderImport(s.state, s.platform, s.dialog); },
         [](const Scene& s) { return readBytes(headerDataWorkFile(s.state)).find("xxxx    12") != std::string::npos; }},
        {"HeaderPairTest", kTestHeaderCaption, 0, [](Scene& s) { headerDialogWithFiles(s, 600); },
         [](Scene& s) { testHeaderDialog(s.state, s.platform, s.dialog); },
         [](const Scene& s) { return s.dialog.connection.has_value() && s.dialog.connection->correct == 1; }},
        {"ConversionToFixedLength", "Conversion of Comma Separated File to Fixed Length", 0,
         [](Scene& s) {
             // The answers are used in order: first the file to read, then the file to write.
             // After a cancel the output file must not exist.
             s.platform.fileAnswers = {s.write("in.csv", lines(600, [](int i) { return "a," + std::to_string(i); })),
                                       s.file("out.txt")};
         },
         [](Scene& s) { convertCsvFile(s.state, s.platform); },
         [](const Scene& s) { return fs::exists(s.file("out.txt")); }},
    };
}

TEST(ImportCancel, CancelDuringTheReadChangesNothingAndTellsNothing) {
    for (const CancelCase& c : cancelCases()) {
        SCOPED_TRACE(c.name);
        Scene s(c.name + "-cancelled");
        c.prepare(s);
        // A fatal failure inside prepare returns from that function only. Going on would test a
        // half-built scene and hide the real cause.
        if (::testing::Test::HasFatalFailure()) return;
        // Taken after prepare, so the changes made there count as the state to keep.
        const Snapshot before(s);
        s.platform.messages.clear();
        s.platform.longWorkCaptions.clear();
        // Set last, so that the reads done by prepare run to their end and only those of the case
        // are cancelled.
        s.platform.cancelLongWorkAfterPolls = c.cancelAfter;

        c.run(s);

        // This has to be fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(s.platform.longWorkCaptions.empty());
        // The cancelled box is the last one opened, since nothing may start after it.
        EXPECT_EQ(s.platform.longWorkCaptions.back(), c.caption);
        // Without this an input too short to be polled would pass unnoticed. For the case with 40,
        // at least 41 polls are needed.
        EXPECT_GT(s.platform.longWorkPolls, c.cancelAfter);  // Cancel was pressed during the read
        EXPECT_FALSE(s.platform.longWorkOpen);
        EXPECT_FALSE(s.platform.hourglass);
        EXPECT_TRUE(s.platform.messages.empty()) << s.platform.lastMessage();
        EXPECT_FALSE(c.completed(s));
        // The same scene is read again, files included, and compared with the state before the
        // run.
        EXPECT_TRUE(Snapshot(s) == before);
    }
}

TEST(ImportCancel, WithoutCancelEachImportCompletesUnderTheBox) {
    for (const CancelCase& c : cancelCases()) {
        SCOPED_TRACE(c.name);
        // Its own suffix keeps this scene apart from the folder of the cancelled run.
        Scene s(c.name + "-completed");
        c.prepare(s);
        if (::testing::Test::HasFatalFailure()) return;
        s.platform.longWorkCaptions.clear();

        c.run(s);

        EXPECT_TRUE(c.completed(s));
        // The caption may stand anywhere in the list, because a run that goes to its end can open
        // further boxes after the one looked for.
        EXPECT_NE(std::find(s.platform.longWorkCaptions.begin(), s.platform.longWorkCaptions.end(), c.caption),
                  s.platform.longWorkCaptions.end());
        // The box and the hourglass must also be gone after a normal end, not only after Cancel.
        EXPECT_FALSE(s.platform.longWorkOpen);
        EXPECT_FALSE(s.platform.hourglass);
    }
}

}  // namespace
}  // namespace kavro
