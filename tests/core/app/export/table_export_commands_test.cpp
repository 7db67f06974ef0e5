/*
 * Runs the Continue step of the table export dialog and checks what reaches the disk and the user.
 * A test adjusts the fixture's table, queues file names and message answers on the scripted
 * platform, calls continueTableExport, and then compares file bytes, the last message and whether
 * the dialog closes. The answers have to be queued before the call, because the export asks for
 * them while it runs. Some tests go further and feed the written file to the program's own import,
 * to unrtf or to R, so that the layout is judged by a reader and not only by expected strings.
 */
#include "core/app/export/table_export_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/app/import/import_table_commands.h"
#include "core/app/settings.h"
#include "core/export/r_script.h"
#include "core/export/rtf_export_file.h"
#include "core/import/spreadsheet_table.h"
#include "core/app/export/export_fixture.h"
#include "support/scripted_platform.h"
#include "support/unrtf.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

using testing::crlfLines;
using testing::readBytes;
using testing::writeBytes;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Adds shorthands to the fixture, which supplies the table state, the scripted platform and a
// folder for the files. The expectations below rest on its four relevés, 101 to 104, and its four
// shown species rows, the last being a group row without covers.
class TableExport : public testing::ExportFixture {
protected:
    // The parameters come by value, so setting the kind here does not reach the caller's copy. One
    // parameter object can therefore be run through several kinds in turn, and any kind the caller
    // had set is overwritten.
    TableExportOutcome run(TableExportKind kind, TableExportParams p = {}) {
        p.kind = kind;
        return continueTableExport(state, platform, p);
    }
    // Writes the smallest document the RTF export accepts: the header and a closing line. Exported
    // text goes in ahead of that closing line, so the file must exist first. The bytes are read
    // back and returned so that a test can later show that the file did not change.
    std::string freshRtf() {
        writeBytes(state.shell.rtfExportFile, rtfExportHeader() + "\r\n     \\par}\r\n");
        return readBytes(state.shell.rtfExportFile);
    }
    // Runs R on a script; its standard output.
    std::string rscript(const std::string& script) {
        // A script that gives no result yields an empty string, so the caller's check on the
        // output fails instead of reading an empty optional.
        return test::runRscript(folder.file("script.R"), script).value_or("");
    }
};

TEST_F(TableExport, RtfTableAppendsHeadRowsSpeciesRareSpeciesAndHeaderData) {
    freshRtf();
    TableExportParams p;
    p.nameLengthText = "8";
    const auto outcome = run(TableExportKind::Rtf, p);
    EXPECT_TRUE(outcome.closeDialog);
    EXPECT_TRUE(platform.messages.empty());
    const std::string rtf = readBytes(state.shell.rtfExportFile);
    // The title names the table's own file, not the first recent file.
    EXPECT_TRUE(contains(rtf, "{\\b\\fs16\\ul Table from  relev\\'e9s of the file: meadow plots.zmb \\par}"));
    EXPECT_TRUE(contains(rtf, "Number of relev\\'e9s: 4\\par}"));
    // The 16 blanks match the width in front of the symbols in a species row: a name field of 8 +
    // 2 characters and the six of "[0]   ". That puts the digits of the head above their columns.
    const std::string indent(16, ' ');
    // Short headers are written downwards, one digit a row. Reading the first column from top to
    // bottom gives 000012, the second 000007 and the third 000305; the fourth relevé has none and
    // shows dots. The bar stands between the second and third columns.
    for (const char* row : {"00|0.", "00|0.", "00|0.", "00|3.", "10|0.", "27|5."})
        EXPECT_TRUE(contains(rtf, "{\\fs16\\f4 " + indent + row + " \\par}")) << row;
    // Names cut to 8, escaped, padded to 10 visible characters.
    EXPECT_TRUE(contains(rtf, "{\\fs16\\i\\f4 Carex \\{n  }{\\fs16\\f4\\ [0]   2.|2. \\par}"));
    // The covers 1, 25, 50 and 80 % appear as the symbols r, 3, 4 and 5, and the number in
    // brackets is the layer.
    EXPECT_TRUE(contains(rtf, "{\\fs16\\i\\f4 Ranuncul  }{\\fs16\\f4\\ [6]   r3|45 \\par}"));
    // Group-share cells count as occurrences but have no symbol.
    EXPECT_TRUE(contains(rtf, "{\\fs16\\i\\f4 Group of  }{\\fs16\\f4\\ [0]   ..|.. \\par}"));
    // Poa annua occurs in one relevé only, so it is listed below the table as short header and
    // symbol: 7 is the relevé numbered 102.
    EXPECT_TRUE(contains(rtf, "{\\fs16\\f4 }{\\fs16\\i\\f4 Poa annu }{\\fs16\\f4\\ [0] 7: +;  \\par}"));
    EXPECT_FALSE(contains(rtf, "Deleted"));
    EXPECT_TRUE(contains(rtf, "{\\fs16\\f4 Short header, Releve number, Locality  \\par}"));
    EXPECT_TRUE(contains(rtf, "{\\fs16\\f4 12, 101, B\\'ecl\\'e1 \\{x\\}  \\par}"));
    // The document's closing line must still come last, otherwise the next export would find no
    // proper end to append before.
    EXPECT_TRUE(rtf.ends_with("     \\par}\r\n"));
    EXPECT_EQ(rtf.find('\x08'), std::string::npos);
    // This part runs only where unrtf is installed. It shows that the escaped brace is read back
    // as a plain one.
    if (testing::hasUnrtf()) {
        const auto text = testing::unrtfText(state.shell.rtfExportFile);
        ASSERT_TRUE(text);
        EXPECT_TRUE(contains(*text, "Ranuncul"));
        EXPECT_TRUE(contains(*text, "Carex {n"));
    }
}

// Carex {nigra} grows in two relevés (short headers 12 and 305): at a
// threshold of two or more it is rare, listed below and not in the table.
TEST_F(TableExport, RtfSpeciesAtTheRareThresholdGoBelowTheTable) {
    // The default name length is 35, plus 2 blanks. "Carex {nigra}" has 13 visible characters,
    // which leaves 24 blanks; the backslashes of the escaped braces are not counted.
    const std::string row = "{\\fs16\\i\\f4 Carex \\{nigra\\}" + std::string(35 + 2 - 13, ' ') + "}";
    // In the list of rare species the name is followed by one blank instead of padding, which is
    // what tells the two forms apart in the file.
    const std::string rare = "{\\fs16\\i\\f4 Carex \\{nigra\\} }{\\fs16\\f4\\ [0] 12: 2, 305: 2; ";
    struct Case {
        int threshold;
        bool rare;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
        // The export appends, so each case needs a new file. Otherwise the row written for
        // threshold 1 would still be found when threshold 2 is checked.
        freshRtf();
        TableExportParams p;
        p.rareThreshold = c.threshold;
        ASSERT_TRUE(run(TableExportKind::Rtf, p).closeDialog) << c.threshold;
        const std::string rtf = readBytes(state.shell.rtfExportFile);
        EXPECT_EQ(contains(rtf, row), !c.rare) << c.threshold;
        EXPECT_EQ(contains(rtf, rare), c.rare) << c.threshold;
    }
}

TEST_F(TableExport, RtfNameLengthIsForcedIntoItsRange) {
    // The text typed into the box, and the text the outcome hands back for it.
    struct Case {
        std::string box, corrected;
    };
    // Numbers outside 5 to 60 are moved to the nearer limit and the export goes on: -7 becomes 5
    // and 1e9 becomes 60. A number within the range comes back as it was typed.
    for (const Case& c : {Case{"3", "5"}, Case{"-7", "5"}, Case{"75", "60"}, Case{"1e9", "60"}, Case{"35", "35"}}) {
        freshRtf();
        TableExportParams p;
        p.nameLengthText = c.box;
        EXPECT_EQ(run(TableExportKind::Rtf, p).nameLengthText, c.corrected) << c.box;
    }
}

// A box that holds no number is refused by name before anything is written
// or stored, and the box keeps what was typed.
TEST_F(TableExport, ANameLengthThatIsNoNumberIsRefused) {
    // The whole text has to be a finite number. "2abc" only begins with one, "nan" is a word that
    // common number parsers accept, and "1e999" is too large for a double.
    for (const char* box : {"abc", "nan", "", "2abc", "1e999"}) {
        const std::string before = freshRtf();
        // A successful Continue stores the symbols in this setting, so it is emptied first; any
        // text found in it afterwards would mean that a refused run had stored something.
        setSettingText(state, Setting::exportRtfCodes, "");
        platform.messages.clear();
        TableExportParams p;
        p.nameLengthText = box;
        for (const TableExportKind kind :
             {TableExportKind::Rtf, TableExportKind::Spreadsheet, TableExportKind::SpreadsheetSecond}) {
            const TableExportOutcome outcome = run(kind, p);
            EXPECT_FALSE(outcome.closeDialog) << box;
            // An empty text in the outcome means there is no correction, so the box is left alone.
            EXPECT_TRUE(outcome.nameLengthText.empty()) << box;
        }
        // One message for each of the three kinds run above.
        ASSERT_EQ(platform.messages.size(), 3u) << box;
        // An empty box gets its own wording, while other text is quoted: abc gives "abc" is not
        // accepted, followed by the permitted range after a carriage return.
        EXPECT_EQ(platform.lastMessage(),
                  "Species name length: " + std::string(*box ? std::string("\"") + box + "\" is not accepted"
                                                              : std::string("nothing was typed")) +
                      ".\rType a number from 5 to 60.")
            << box;
        EXPECT_EQ(readBytes(state.shell.rtfExportFile), before) << box;
        EXPECT_EQ(settingText(state, Setting::exportRtfCodes), "") << box;
    }
}

TEST_F(TableExport, RtfWithOneRelevéOfTheColourSaysSoAndStaysOpen) {
    freshRtf();
    TableExportParams p;
    // Only one relevé in the fixture has this colour, which is too few for a table.
    p.releveColour = 1;
    const auto outcome = run(TableExportKind::Rtf, p);
    EXPECT_FALSE(outcome.closeDialog);
    EXPECT_EQ(platform.lastMessage(), "Expected table must have more than one selected relev\xE9!!!");
    const std::string rtf = readBytes(state.shell.rtfExportFile);
    // The title is already in the document when the relevés turn out to be too few. The refusal is
    // therefore recorded in the file as well, and unlike a cancelled export it does change the
    // file.
    EXPECT_TRUE(contains(rtf, "Table from red relev\\'e9s"));
    EXPECT_TRUE(contains(rtf, "Export terminated!!!"));
    EXPECT_FALSE(contains(rtf, "Poa"));
}

TEST_F(TableExport, RtfRefusesAFileThatIsNoRtfDocumentAndKeepsTheDialog) {
    // The text ends in a closing brace on purpose: finding the brace is not enough to take a file
    // for RTF.
    writeBytes(state.shell.rtfExportFile, "notes of mine\r\n}");
    const auto outcome = run(TableExportKind::Rtf);
    EXPECT_FALSE(outcome.closeDialog);
    EXPECT_TRUE(contains(platform.lastMessage(), "is not an RTF document"));
    EXPECT_EQ(readBytes(state.shell.rtfExportFile), "notes of mine\r\n}");
}

TEST_F(TableExport, CancelledRtfExportLeavesTheFileAsItWas) {
    const std::string before = freshRtf();
    // Zero polls makes the scripted cancel come as early as it can.
    platform.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(run(TableExportKind::Rtf).closeDialog);
    EXPECT_EQ(readBytes(state.shell.rtfExportFile), before);
}

TEST_F(TableExport, ContinueKeepsTheSymbolsInTheSettings) {
    freshRtf();
    TableExportParams p;
    p.symbols = defaultExportSymbols();
    // The symbols are indexed by cover in percent less one, so position 4 is the symbol for 5 %.
    // Carex has 5 % in the first and third relevés, hence the row "m.|m." expected below.
    p.symbols[4] = 'm';
    run(TableExportKind::Rtf, p);
    EXPECT_EQ(settingText(state, Setting::exportRtfCodes), p.symbols);
    EXPECT_EQ(tableExportSymbols(state)[4], 'm');
    EXPECT_TRUE(contains(readBytes(state.shell.rtfExportFile), "[0]   m.|m."));
}

TEST_F(TableExport, SpreadsheetLayout) {
    const std::string path = folder.file("sheet.txt");
    platform.fileAnswers.push_back(path);
    TableExportParams p;
    // With this set, cells hold the percentages and a missing species is 0. Without it they hold
    // symbols, and a missing species is a dot.
    p.coversInPercent = true;
    ASSERT_TRUE(run(TableExportKind::Spreadsheet, p).closeDialog);
    const auto lines = crlfLines(readBytes(path));
    ASSERT_GE(lines.size(), 12u);
    // The two blanks after "from" surround the place of the colour word, which is empty when
    // relevés of all colours are exported. With a colour chosen it reads "Table from red relevés".
    EXPECT_EQ(lines[0], "Table from  relev\xE9s of the file: meadow plots.zmb");
    EXPECT_EQ(lines[2], "Number of relev\xE9s: 4");
    // The two empty fields at the start stand above the name and layer columns.
    EXPECT_EQ(lines[4], ";; 101 ; 102 ; 103 ; 104 ");
    EXPECT_EQ(lines[7], "Carex {nigra};0; 5 ; 0 ; 5 ; 0 ");
    EXPECT_EQ(lines[8], "Ranunculus aconitifolius B\xECl\xE1;6; 1 ; 25 ; 50 ; 80 ");
    EXPECT_EQ(lines[10], "Group of meadows;0; 0 ; 0 ; 0 ; 0 ");
    EXPECT_EQ(lines[14], "Table head:");
    EXPECT_EQ(lines[16], "Releve number;Locality");
    EXPECT_EQ(lines[17], " 101;B\xECl\xE1 {x}");
    EXPECT_EQ(lines[20], " 104;");
}

TEST_F(TableExport, SpreadsheetComesBackThroughTheSpreadsheetImport) {
    const std::string path = folder.file("Excl_exp.txt");
    platform.fileAnswers.push_back(path);
    TableExportParams p;
    p.coversInPercent = true;
    // Without the header data the file ends with the species rows, so the import meets nothing
    // else below them.
    p.headerData = false;
    // The longest permitted name length, so that no name is cut and the names can be compared as a
    // whole.
    p.nameLengthText = "60";
    ASSERT_TRUE(run(TableExportKind::Spreadsheet, p).closeDialog);
    // A copy is needed because the import replaces state.table.
    const Table before = state.table;

    SpreadsheetImportParams in;
    in.path = path;
    const std::string bytes = readBytes(path);
    in.counts = countSpreadsheet(bytes, path, in.options).value;
    // Every code is its own percentage; " 0 " marks no cover.
    in.covers = buildCoverCodeList(previewSpreadsheet(bytes, path, in.options).value.coverCodes,
                                   CoverValueMode::UserDefined);
    for (std::size_t k = 0; k < in.covers.codes.size(); ++k)
        in.covers.percentages[k] = readLeadingNumber(in.covers.codes[k]);
    platform.messageAnswers.push_back(MsgResult::No);
    ASSERT_EQ(importSpreadsheetTable(state, platform, in), ImportOutcome::Imported) << platform.lastMessage();
    const Table& after = state.table;
    ASSERT_EQ(after.releveCount, 4);
    for (std::int32_t c = 1; c <= 4; ++c) EXPECT_EQ(after.releveNumbers[c].sourceNumber, 100 + c);
    // The group row has no cover to write: it comes back with none.
    ASSERT_EQ(after.shownSpeciesCount, 4);
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(after.speciesRecords[i].name, before.speciesRecords[i].name);
        EXPECT_EQ(after.speciesLayers[i], before.speciesLayers[i]);
        // Records and layers are indexed by row, but occurrences by the species' ID. The ID may
        // differ after the import, so each table is looked up with its own.
        EXPECT_EQ(after.speciesOccurrences[static_cast<std::size_t>(after.speciesRecords[i].id)],
                  before.speciesOccurrences[static_cast<std::size_t>(before.speciesRecords[i].id)])
            << before.speciesRecords[i].name;
    }
}

TEST_F(TableExport, SpreadsheetThatCannotBeWrittenIsToldAndLeavesNoFile) {
    // The folder does not exist, so the file cannot be created.
    const std::string path = folder.file("no such folder/sheet.txt");
    platform.fileAnswers.push_back(path);
    EXPECT_FALSE(run(TableExportKind::Spreadsheet).closeDialog);
    EXPECT_TRUE(contains(platform.lastMessage(), "was not written"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TableExport, CancelledSpreadsheetLeavesTheOldFile) {
    const std::string path = folder.file("sheet.txt");
    writeBytes(path, "old\r\n");
    platform.fileAnswers.push_back(path);
    platform.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(run(TableExportKind::Spreadsheet).closeDialog);
    EXPECT_EQ(readBytes(path), "old\r\n");
    // A default-made iterator is the end position, so this shows that the folder is not empty and
    // that the loop below has entries to look at.
    EXPECT_EQ(std::filesystem::directory_iterator(folder.str()) == std::filesystem::directory_iterator(), false);
    // No partly written file may stay beside the target. The dot at the end of the prefix keeps
    // sheet.txt itself from matching.
    for (const auto& e : std::filesystem::directory_iterator(folder.str()))
        EXPECT_FALSE(e.path().filename().string().starts_with("sheet.txt.")) << e.path();
}

TEST_F(TableExport, SecondLayoutValuesByKind) {
    struct Case {
        ExportValueKind kind;
        std::string ranunculus, carex;
    };
    // The same cells in three forms. Ranunculus with 1, 25, 50 and 80 % is written as those
    // numbers, as r, 3, 4, 5, or as four times 1. Where Carex is missing, the cell is 0, a dot and
    // 0 in turn.
    for (const Case& c : {Case{ExportValueKind::Percentage, "Ranunculus aconitifolius B\xECl\xE1;6;1;25;50;80",
                                "Carex {nigra};0;5;0;5;0"},
                          Case{ExportValueKind::CoverCode, "Ranunculus aconitifolius B\xECl\xE1;6;r;3;4;5",
                               "Carex {nigra};0;2;.;2;."},
                          Case{ExportValueKind::Presence, "Ranunculus aconitifolius B\xECl\xE1;6;1;1;1;1",
                               "Carex {nigra};0;1;0;1;0"}}) {
        const std::string path = folder.file("second.txt");
        platform.fileAnswers.push_back(path);
        TableExportParams p;
        p.valueKind = c.kind;
        ASSERT_TRUE(run(TableExportKind::SpreadsheetSecond, p).closeDialog);
        const auto lines = crlfLines(readBytes(path));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], "Relev\xE9 number ; ; 101 ; 102 ; 103 ; 104 ");
        // In this layout the header data lies on its side: one line for each header field, with
        // the relevés as columns, placed before the species.
        EXPECT_EQ(lines[1], "Releve number; ;101;102;103;104");
        EXPECT_EQ(lines[2], "Locality; ;B\xECl\xE1 {x};Hill;Brook;");
        EXPECT_EQ(lines[3], c.carex);
        EXPECT_EQ(lines[4], c.ranunculus);
    }
}

// A species' cells lie in relevé ID order; the columns need not.
TEST_F(TableExport, SpreadsheetCellsFollowTheColumnOrder) {
    std::swap(state.table.releveNumbers[1], state.table.releveNumbers[4]);
    const std::string second = folder.file("second.txt");
    platform.fileAnswers.push_back(second);
    ASSERT_TRUE(run(TableExportKind::SpreadsheetSecond).closeDialog);
    const auto lines = crlfLines(readBytes(second));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Relev\xE9 number ; ; 104 ; 102 ; 103 ; 101 ");
    // Carex has 5 % in relevés 101 and 103. With the columns now 104, 102, 103, 101, its cells
    // after the layer must be 0, 0, 5, 5; written in ID order they would be 5, 0, 5, 0 and stand
    // under the wrong relevés.
    EXPECT_EQ(lines[3], "Carex {nigra};0;0;0;5;5");
    EXPECT_EQ(lines[4], "Ranunculus aconitifolius B\xECl\xE1;6;80;25;50;1");
    const std::string first = folder.file("sheet.txt");
    platform.fileAnswers.push_back(first);
    TableExportParams p;
    p.coversInPercent = true;
    ASSERT_TRUE(run(TableExportKind::Spreadsheet, p).closeDialog);
    const auto sheet = crlfLines(readBytes(first));
    ASSERT_GE(sheet.size(), 9u);
    EXPECT_EQ(sheet[7], "Carex {nigra};0; 0 ; 0 ; 5 ; 5 ");
    EXPECT_EQ(sheet[8], "Ranunculus aconitifolius B\xECl\xE1;6; 80 ; 25 ; 50 ; 1 ");
}

TEST_F(TableExport, SecondLayoutReadsInRAsTheCoverMatrix) {
    if (!test::rscriptInstalled()) GTEST_SKIP() << "R is not installed";
    const std::string path = folder.file("second.txt");
    platform.fileAnswers.push_back(path);
    TableExportParams p;
    // Without the layer column the relevés are columns 2 to 5 of the file, which is the range the
    // R script takes.
    p.layerColumn = false;
    ASSERT_TRUE(run(TableExportKind::SpreadsheetSecond, p).closeDialog);
    // Rows 1 to 3 hold the relevé numbers and the header fields, so the species are rows 4 to 7.
    // Those first rows contain text, which makes R read the columns as text; as.integer turns the
    // cells back into numbers. The group row is left out of the printed values.
    const std::string out = rscript(
        "d <- read.table(\"" + path +
        "\", sep = \";\", strip.white = TRUE, encoding = \"latin1\", quote = \"\", comment.char = \"\"); "
        "m <- as.matrix(d[4:7, 2:5]); cat(dim(m), \"\\n\"); cat(as.integer(m[1:3, ]), \"\\n\")");
    EXPECT_TRUE(contains(out, "4 4 \n")) << out;
    // Column by column: Carex, Ranunculus, Poa in each relevé.
    EXPECT_TRUE(contains(out, "5 1 0 0 25 2 5 50 0 0 80 0")) << out;
}

TEST_F(TableExport, DatabaseFiles) {
    const std::string species = folder.file("species.txt"), table = folder.file("table.txt"),
                      head = folder.file("head.txt");
    // The names are asked for in this order: species, table, header data.
    platform.fileAnswers = {species, table, head};
    state.table.speciesRecords[2].number = 123;
    EXPECT_TRUE(run(TableExportKind::Database).closeDialog);
    const auto sp = crlfLines(readBytes(species));
    ASSERT_EQ(sp.size(), 5u);  // the header line and the four shown rows
    EXPECT_EQ(sp[0].size(), 111u);
    EXPECT_EQ(sp[2].substr(0, 16), "0000123 0000002 ");
    // The name field is 45 characters wide: 29 for this name and 16 blanks. It starts after two
    // seven-digit numbers, each followed by a blank, and so the layer field begins at 16 + 45 =
    // 61.
    EXPECT_EQ(sp[2].substr(16, 45), std::string("Ranunculus aconitifolius B\xECl\xE1") + std::string(16, ' '));
    EXPECT_EQ(sp[2].substr(61, 7), "     6 ");
    // One line for each cell with a cover: two for Carex, four for Ranunculus and one for Poa,
    // seven in all.
    const auto occ = crlfLines(readBytes(table));
    // Group-share cells and the deleted species give no line.
    EXPECT_EQ(occ.size(), 7u);
    EXPECT_EQ(occ[0], " 101 " + std::string(7, ' ') + " 1 " + std::string(9, ' ') + "0" + std::string(9, ' ') +
                          " 5 " + std::string(9, ' ') + state.displaySymbols[165].substr(0, 1));
    EXPECT_EQ(readBytes(head), readBytes(headerDataWorkFile(state)));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(TableExport, DatabaseWithoutHeaderDataSaysSoAtTheHeaderStep) {
    std::filesystem::remove(headerDataWorkFile(state));
    std::filesystem::remove(headerStructureWorkFile(state));
    // The layout in the state has to be loaded again, or it would still describe the files just
    // removed.
    loadHeaderLayout(state, platform);
    platform.fileAnswers = {folder.file("species.txt"), folder.file("table.txt")};
    EXPECT_TRUE(run(TableExportKind::Database).closeDialog);
    // The third dialog is not opened when there is no header data. The species and table files are
    // still written, and the dialog closes.
    EXPECT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_TRUE(contains(platform.lastMessage(), "no header data"));
}

TEST_F(TableExport, DatabaseTableFileReadsInRAsTheOccurrenceList) {
    if (!test::rscriptInstalled()) GTEST_SKIP() << "R is not installed";
    const std::string table = folder.file("table.txt");
    // The table file is the second one asked for, so the check needs no name for the header data
    // file.
    platform.fileAnswers = {folder.file("species.txt"), table};
    run(TableExportKind::Database);
    const std::string out = rscript("d <- read.table(\"" + table +
                                    "\", quote = \"\", comment.char = \"\"); cat(nrow(d), ncol(d), \"\\n\"); "
                                    "cat(d[[1]], \"\\n\"); cat(d[[4]], \"\\n\")");
    EXPECT_TRUE(contains(out, "7 5 \n")) << out;
    // The lines run by relevé and then by species: 5 and 1 for relevé 101, 25 and 2 for 102, 5 and
    // 50 for 103, and 80 for 104.
    EXPECT_TRUE(contains(out, "101 101 102 102 103 103 104 \n5 1 25 2 5 50 80 ")) << out;
}

TEST_F(TableExport, TextFileSetComesBackThroughTheTextImport) {
    // A name without an extension gets .TXT for the table file, and the other three files share
    // its stem.
    const std::string chosen = folder.file("results");
    platform.fileAnswers.push_back(chosen);
    ASSERT_TRUE(run(TableExportKind::TextFiles).closeDialog);
    for (const char* ext : {".TXT", ".TAB", ".STR", ".EXP"})
        EXPECT_TRUE(std::filesystem::exists(chosen + ext)) << ext;
    EXPECT_EQ(readBytes(chosen + ".TAB"), " 101 \r\n 102 \r\n 103 \r\n 104 \r\n");
    EXPECT_EQ(readBytes(chosen + ".EXP"), readBytes(headerDataWorkFile(state)));
    const Table before = state.table;

    platform.fileAnswers.push_back(chosen + ".TXT");
    const auto text = readTextTableSet(state, platform);
    ASSERT_TRUE(text);
    platform.messageAnswers.push_back(MsgResult::No);
    ASSERT_EQ(importTextTable(state, platform, *text, text->pending.coverValues), ImportOutcome::Imported);
    const Table& after = state.table;
    ASSERT_EQ(after.releveCount, 4);
    ASSERT_EQ(after.shownSpeciesCount, 3);  // the group row has no cover above 0
    for (std::int32_t i = 1; i <= 3; ++i) {
        // The names come back from the text file with blanks at the end, which are trimmed before
        // comparing.
        EXPECT_EQ(trimRight(after.speciesRecords[i].name), before.speciesRecords[i].name);
        EXPECT_EQ(after.speciesLayers[i], before.speciesLayers[i]);
        // The same cells (covers are symbols in between).
        const std::string& a = after.speciesOccurrences[static_cast<std::size_t>(after.speciesRecords[i].id)];
        const std::string& b = before.speciesOccurrences[static_cast<std::size_t>(before.speciesRecords[i].id)];
        ASSERT_EQ(a.size(), b.size());
        // A cell takes four characters. The first three must be the same on both sides; the fourth
        // is left out, because a cover that went out as a symbol need not come back as the same
        // percentage.
        for (std::size_t pos = 0; pos < a.size(); pos += 4) EXPECT_EQ(a.substr(pos, 3), b.substr(pos, 3));
    }
    EXPECT_EQ(readBytes(headerDataWorkFile(state)), readBytes(chosen + ".EXP"));
}

TEST_F(TableExport, TextFileSetNamesAndTheSideFileQuestion) {
    const std::string chosen = folder.file("plots.txt");
    writeBytes(folder.file("plots.TAB"), "keep\r\n");
    platform.fileAnswers.push_back(chosen);
    // Answering No for one side file stops the whole set: the table file is not written either,
    // yet the dialog closes.
    platform.messageAnswers.push_back(MsgResult::No);
    EXPECT_TRUE(run(TableExportKind::TextFiles).closeDialog);
    EXPECT_TRUE(contains(platform.lastMessage(), "plots.TAB already exists"));
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(readBytes(folder.file("plots.TAB")), "keep\r\n");

    platform.fileAnswers.push_back(chosen);
    platform.messageAnswers.push_back(MsgResult::Yes);
    run(TableExportKind::TextFiles);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    // The chosen name already had an extension, so none is added; the side files replace it
    // instead, giving plots.TAB.
    EXPECT_FALSE(std::filesystem::exists(chosen + ".TXT"));
    EXPECT_EQ(readBytes(folder.file("plots.TAB")).substr(0, 5), " 101 ");
}

// A name, a header value or a symbol holding ";" or '"' goes out quoted with
// its quotes doubled; every other field as it is.
TEST_F(TableExport, SpreadsheetFieldsHoldingTheSeparatorOrAQuoteAreQuoted) {
    state.table.speciesRecords[1].name = "Carex; \"nigra\"";
    // The lines keep the fixed widths of the header layout, 6 characters for the number and 12 for
    // the locality, so "Hill; top" is padded to 12.
    writeBytes(headerDataWorkFile(state),
               "101   B\xECl\xE1 {x}    \r\n102   Hill; top   \r\n103   Brook       \r\n104               \r\n");
    std::string symbols = defaultExportSymbols();
    symbols[4] = ';';  // 5 %
    symbols[24] = '"';  // 25 %
    // The expected lines are pairs of line index and text, since only the lines affected by
    // quoting are of interest.
    struct Case {
        TableExportKind kind;
        ExportValueKind value;
        std::vector<std::pair<std::size_t, std::string>> lines;
    };
    const std::string carex = "\"Carex; \"\"nigra\"\"\"";
    // A symbol that is itself a quote becomes four quotes: one to open, two for the doubled quote
    // and one to close. In the last case the cells are plain numbers, so only the name is quoted.
    const Case cases[] = {
        {TableExportKind::Spreadsheet, ExportValueKind::Percentage,
         {{7, carex + ";0;\";\";.;\";\";."},
          {8, "Ranunculus aconitifolius B\xECl\xE1;6;r;\"\"\"\";4;5"},
          {16, "Releve number;Locality"},
          {18, " 102;\"Hill; top\""}}},
        {TableExportKind::SpreadsheetSecond, ExportValueKind::CoverCode,
         {{2, "Locality; ;B\xECl\xE1 {x};\"Hill; top\";Brook;"},
          {3, carex + ";0;\";\";.;\";\";."},
          {4, "Ranunculus aconitifolius B\xECl\xE1;6;r;\"\"\"\";4;5"}}},
        {TableExportKind::SpreadsheetSecond, ExportValueKind::Percentage, {{3, carex + ";0;5;0;5;0"}}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("sheet.txt");
        platform.fileAnswers.push_back(path);
        TableExportParams p;
        p.symbols = symbols;
        p.valueKind = c.value;
        ASSERT_TRUE(run(c.kind, p).closeDialog);
        const auto lines = crlfLines(readBytes(path));
        for (const auto& [at, expected] : c.lines) {
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at], expected) << static_cast<int>(c.kind) << " line " << at;
        }
    }
    // Returning here instead of skipping lets the checks above count as passed. The file R reads
    // is the one left by the last case, the second layout with percentages.
    if (!test::rscriptInstalled()) return;
    const std::string out = rscript("d <- read.table(\"" + folder.file("sheet.txt") +
                                    "\", sep = \";\", strip.white = TRUE, encoding = \"latin1\", comment.char = \"\"); "
                                    "cat(dim(d), \"\\n\"); cat(d[4, 1], d[3, 4], d[4, 3], sep = \"|\")");
    // Three heading lines and four species make 7 rows; name, layer and four relevés make 6
    // columns. The separator and the quotes inside the fields come back as they were in the table.
    EXPECT_EQ(out, "7 6 \nCarex; \"nigra\"|Hill; top|5");
}

TEST_F(TableExport, TextFileSetAsksBeforeReplacingTheTableFileNamedWithoutExtension) {
    // "plots" becomes plots.TXT after the save dialog, which asked about "plots" only.
    writeBytes(folder.file("plots.TXT"), "keep\r\n");
    platform.fileAnswers.push_back(folder.file("plots"));
    platform.messageAnswers.push_back(MsgResult::No);
    EXPECT_TRUE(run(TableExportKind::TextFiles).closeDialog);
    EXPECT_TRUE(contains(platform.lastMessage(), "plots.TXT already exists"));
    EXPECT_EQ(readBytes(folder.file("plots.TXT")), "keep\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("plots.TAB")));

    platform.fileAnswers.push_back(folder.file("plots"));
    // One answer is enough, because the refused run left no side files to ask about.
    platform.messageAnswers.push_back(MsgResult::Yes);
    run(TableExportKind::TextFiles);
    EXPECT_NE(readBytes(folder.file("plots.TXT")), "keep\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder.file("plots.TAB")));
}

TEST_F(TableExport, TextFileSetOfOneRelevéWritesNothing) {
    platform.fileAnswers.push_back(folder.file("red"));
    TableExportParams p;
    p.releveColour = 1;
    // Unlike the RTF export, this kind closes the dialog after the same message.
    EXPECT_TRUE(run(TableExportKind::TextFiles, p).closeDialog);
    EXPECT_EQ(platform.lastMessage(), "Expected table must have more than one selected relev\xE9!!!");
    EXPECT_FALSE(std::filesystem::exists(folder.file("red.TXT")));
}

TEST_F(TableExport, CodeListSaveAndLoad) {
    std::string symbols = defaultExportSymbols();
    // A byte above 127 has to survive saving and loading unchanged.
    symbols[9] = '\xE9';
    const std::string path = folder.file("main.cod");
    platform.fileAnswers.push_back(path);
    ASSERT_TRUE(saveCodeList(state, platform, symbols));
    const std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 99u);
    // The length is given because the expected bytes include zeros, at which a plain literal would
    // end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x08\x00\x5F\x00", 4));
    platform.fileAnswers.push_back(path);
    EXPECT_EQ(loadCodeList(state, platform), symbols);
    EXPECT_EQ(settingText(state, Setting::exportRtfCodes), symbols);

    // One byte short is enough for the file to be refused, and the symbols stored by the earlier
    // load stay in the settings.
    writeBytes(path, bytes.substr(0, 98));
    platform.fileAnswers.push_back(path);
    EXPECT_FALSE(loadCodeList(state, platform));
    EXPECT_TRUE(contains(platform.lastMessage(), "too short"));
    EXPECT_EQ(settingText(state, Setting::exportRtfCodes), symbols);

    platform.fileAnswers.push_back(folder.file("gone/main.cod"));
    EXPECT_FALSE(saveCodeList(state, platform, symbols));
    EXPECT_TRUE(contains(platform.lastMessage(), "was not written"));
}

}  // namespace
}  // namespace kavro
