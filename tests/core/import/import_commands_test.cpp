/*
 * Runs the import commands inside a started program and checks the outcome, the table, the header
 * work files and the messages. Answers to questions and file choices are queued on the scripted
 * platform before a command runs, and the command takes them from there. Commands that build a new
 * table ask about saving when the current one is modified, so tests that load a modified table and
 * expect a finished import queue an answer first. Short headers, header data and species data are
 * added to the table in place without that question. Several tests run a refused or cancelled
 * import first, to show that the old state survives it.
 */
#include "core/app/import/import_table_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/shell/shell_test_support.h"
#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/startup.h"
#include "core/app/table/table_commands.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "support/scripted_platform.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// KAVRO_FIXTURES comes from the build and names the fixtures' root folder; the import samples lie
// in its "import" subfolder.
std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

class ImportCommands : public testing::StartedProgramTest {
protected:
    // Must return void, because a failing ASSERT leaves this helper by a plain return. It ends the
    // helper and not the calling test, which would go on with a half-made table.
    void loadTable() {
        ASSERT_FALSE(makeEmptyTable(state, 3, 4).has_value());
        // The returned optional holds a value when making the table failed, so an empty one is the
        // good case.
        state.table.speciesRecords[1].name = "Old species";
        // The modified mark is what brings up "Save current file?" in the imports that replace the
        // table. "Old species", set just above, is the marker by which tests tell the old table
        // from an imported one.
        state.tableModified = true;
        // Header data lives in two work files beside the table: the structure gives a field's
        // start column and name, the data has one record per relevé. Both are written here so that
        // tests can see whether an import removes, replaces or keeps them.
        writeBytes(headerStructureWorkFile(state), "   1  Releve number\r\n");
        writeBytes(headerDataWorkFile(state), "1\r\n2\r\n3\r\n4\r\n");
    }
    // Column numbers count from 1. Column 1 holds the row names R writes, so relevé, species,
    // layer and cover stand in columns 2 to 5, and the field count of 5 just covers the highest of
    // them.
    CsvImportParams rCsv() const {
        CsvImportParams p;
        p.path = fixturePath("r_write_csv.csv");
        p.options.releveColumn = 2;
        p.options.speciesColumn = 3;
        p.options.layerColumn = 4;
        p.options.coverColumn = 5;
        p.fieldCount = 5;
        return p;
    }
    // The meadow spreadsheet as its window would pass it, the cover codes valued by `mode`.
    static SpreadsheetImportParams meadowSpreadsheet(CoverValueMode mode) {
        SpreadsheetImportParams p;
        p.path = fixturePath("meadow_spreadsheet.txt");
        const std::string bytes = readBytes(p.path);
        // Follows the order of the window's own steps: the counts give the table's size, the
        // preview gathers the cover codes in use, and the code list values those codes. With
        // UserDefined the codes stay without percentages, which the import refuses.
        p.counts = countSpreadsheet(bytes, p.path, p.options).value;
        const auto preview = previewSpreadsheet(bytes, p.path, p.options);
        p.covers = buildCoverCodeList(preview.value.coverCodes, mode);
        return p;
    }
};

TEST_F(ImportCommands, CsvImportAsksToSaveAndCancelKeepsTheTable) {
    loadTable();
    // Queued before the call, since the command asks while it runs and nothing can answer it from
    // outside.
    platform.messageAnswers.push_back(MsgResult::Cancel);
    EXPECT_EQ(importCsvTable(state, platform, rCsv()), ImportOutcome::Cancelled);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "Save current file?");
    EXPECT_EQ(state.table.speciesRecords[1].name, "Old species");
    // The header work file is still there, so a cancelled question comes before anything of the
    // old table is cleared away.
    EXPECT_TRUE(std::filesystem::exists(headerDataWorkFile(state)));
}

TEST_F(ImportCommands, CsvImportReplacesTheTableWhole) {
    loadTable();
    platform.messageAnswers.push_back(MsgResult::No);
    ASSERT_EQ(importCsvTable(state, platform, rCsv()), ImportOutcome::Imported);
    const Table& t = state.table;
    EXPECT_EQ(t.releveCount, 2);
    EXPECT_EQ(t.shownSpeciesCount, 5);
    // Relevé arrays are indexed by position from 1, while sourceNumber keeps the number from the
    // file: position 2 is relevé 15.
    EXPECT_EQ(t.releveNumbers[2].sourceNumber, 15);
    EXPECT_EQ(t.speciesFrequencies[2], 2);  // Oxalis acetosella in both relevés
    EXPECT_EQ(t.releveSpeciesCounts[1], 3);
    // A row's occurrences are packed cells joined in relevé order: relevé 1 with cover code 3,
    // then relevé 2 with cover code 1. Two cells agree with the frequency of 2 checked above.
    EXPECT_EQ(t.speciesOccurrences[2], cell(1, coverCode(3)) + cell(2, coverCode(1)));
    // New short headers hold the relevé's position and not its number: the second relevé shows "2"
    // although its source number is 15. The value is padded, hence the trim.
    EXPECT_EQ(trim(t.shortHeaderValues[2]), "2");
    EXPECT_FALSE(std::filesystem::exists(headerDataWorkFile(state)));
    // No undo leads back across an import, and the new table counts as modified at once because it
    // has not been saved anywhere.
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(state.tableModified);
}

TEST_F(ImportCommands, ARefusedCsvFileChangesNothing) {
    loadTable();
    const std::string path = folder.file("short.csv");
    writeBytes(path, "r,s,l,c\n1,Poa,6,5\n2,Poa\n");
    CsvImportParams p;
    p.path = path;
    EXPECT_EQ(importCsvTable(state, platform, p), ImportOutcome::Refused);
    // Exactly one message, the refusal itself. The table is modified, yet no save question was
    // asked, so the file is read and checked before the user is troubled with saving.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("line 3"), std::string::npos);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Old species");
    p.fieldCount = 3;
    // Messages pile up over calls; clearing them makes messages[0] belong to the second call.
    platform.messages.clear();
    EXPECT_EQ(importCsvTable(state, platform, p), ImportOutcome::Refused);
    EXPECT_EQ(platform.messages[0].text, "References on some columns are incorrect!");
}

TEST_F(ImportCommands, SpreadsheetImportRefusesUndefinedCodesThenBuilds) {
    // No table is loaded first, so no save question comes up and no answer is queued. The refusal
    // leaves the program ready for the second call, which differs from the first in the cover mode
    // alone.
    EXPECT_EQ(importSpreadsheetTable(state, platform, meadowSpreadsheet(CoverValueMode::UserDefined)),
              ImportOutcome::Refused);
    EXPECT_EQ(platform.messages.back().text, "Some percentage value for used cover code was not filled correctly!");
    ASSERT_EQ(importSpreadsheetTable(state, platform, meadowSpreadsheet(CoverValueMode::BraunBlanquet)),
              ImportOutcome::Imported);
    EXPECT_EQ(state.table.releveCount, 3);
    EXPECT_EQ(state.table.releveNumbers[3].sourceNumber, 17);
    // Names keep the bytes of the file's one-byte code page and are not turned into UTF-8. The
    // escape \xEC ends before "l" because that is no hexadecimal digit.
    EXPECT_EQ(state.table.speciesRecords[3].name, "Ranunculus aconitifolius B\xECl\xE1");
    EXPECT_EQ(state.table.speciesFrequencies[2], 3);
}

TEST_F(ImportCommands, SpreadsheetImportAsksToSaveAndDropsTheOldHeader) {
    loadTable();
    const SpreadsheetImportParams p = meadowSpreadsheet(CoverValueMode::BraunBlanquet);
    platform.messageAnswers.push_back(MsgResult::Cancel);
    // The same parameters serve both calls: cancelling leaves the table modified, so the second
    // call asks again and needs an answer of its own.
    EXPECT_EQ(importSpreadsheetTable(state, platform, p), ImportOutcome::Cancelled);
    EXPECT_EQ(platform.lastMessage(), "Save current file?");
    EXPECT_EQ(state.table.speciesRecords[1].name, "Old species");
    EXPECT_TRUE(std::filesystem::exists(headerDataWorkFile(state)));

    platform.messageAnswers.push_back(MsgResult::No);
    ASSERT_EQ(importSpreadsheetTable(state, platform, p), ImportOutcome::Imported);
    EXPECT_EQ(state.table.releveCount, 3);
    // Both header files go together. Their records belong to the old table's relevés and would be
    // read against the three new ones if they stayed.
    EXPECT_FALSE(std::filesystem::exists(headerStructureWorkFile(state)));
    EXPECT_FALSE(std::filesystem::exists(headerDataWorkFile(state)));
    EXPECT_TRUE(state.tableModified);
}

TEST_F(ImportCommands, TextImportTakesTheSetsHeaderFiles) {
    loadTable();
    // The set is copied to a temporary folder because the path proposed for saving lies beside it.
    // The copies keep their mixed-case names, so the side files must be found whatever the case of
    // their extensions.
    const std::string copy = folder.file("set");
    std::filesystem::create_directories(copy);
    for (const char* name : {"plots.TXT", "plots.tab", "PLOTS.STR", "plots.Exp"})
        std::filesystem::copy_file(fixturePath(name), copy + "/" + name);
    platform.fileAnswers.push_back(copy + "/plots.TXT");
    // Text import has two steps: reading the chosen set yields pending data and leaves the table
    // alone, and importTextTable later builds the table with the cover values settled in between.
    const auto text = readTextTableSet(state, platform);
    ASSERT_TRUE(text);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Old species");  // nothing replaced yet
    platform.messageAnswers.push_back(MsgResult::No);
    // The values are passed on just as they were read. The save question belongs to this step,
    // which is why its answer is queued after the reading.
    ASSERT_EQ(importTextTable(state, platform, *text, text->pending.coverValues), ImportOutcome::Imported);
    EXPECT_EQ(state.table.shownSpeciesCount, 3);
    EXPECT_EQ(state.table.releveNumbers[1].sourceNumber, 12);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 2);
    // The data file of the set becomes the work file byte for byte, and the two fields counted
    // above come from its structure file.
    EXPECT_EQ(readBytes(headerDataWorkFile(state)), readBytes(copy + "/plots.Exp"));
    // The set is no table file: Save proposes one beside it.
    EXPECT_EQ(state.currentTableFile, "");
    EXPECT_EQ(state.proposedTableFile, copy + "/plots.zmb");
}

TEST_F(ImportCommands, ShortHeadersFromAFile) {
    loadTable();
    // Source numbers 11 to 14 differ from positions 1 to 4, so a match by position instead of by
    // number would show up below.
    for (std::int32_t c = 1; c <= 4; ++c) state.table.releveNumbers[c].sourceNumber = 10 + c;
    const std::string path = folder.file("short.txt");
    // "000012" is compared as a number and finds relevé 12 at position 2, and the fields after the
    // second are ignored. The second line finds relevé 13 at position 3; its "cd" is set to the
    // right of six places. Relevés 11 and 14 have no line.
    writeBytes(path, "000012;    ab;0; 0 ; 0 \r\n13;cd\r\n");
    ShortHeaderParams p;
    p.path = path;
    ASSERT_EQ(importShortHeaders(state, platform, p), ImportOutcome::Imported);
    EXPECT_EQ(state.table.shortHeaderValues[2], "    ab");
    EXPECT_EQ(state.table.shortHeaderValues[3], "    cd");
    EXPECT_EQ(trim(state.table.shortHeaderValues[1]), "1");
    // The first line alone would be good and would give "zz" to relevé 12. The second has no
    // semicolon, so the file is refused before the first line is applied.
    writeBytes(path, "12;zz\r\nbroken\r\n");
    EXPECT_EQ(importShortHeaders(state, platform, p), ImportOutcome::Refused);
    EXPECT_EQ(state.table.shortHeaderValues[2], "    ab");  // all or nothing
}

TEST_F(ImportCommands, HeaderDataFromRsCsv) {
    loadTable();
    state.table.releveNumbers[1].sourceNumber = 12;
    state.table.releveNumbers[2].sourceNumber = 15;
    platform.fileAnswers.push_back(fixturePath("r_header.csv"));
    ASSERT_EQ(importHeaderCsv(state, platform), ImportOutcome::Imported);
    const auto records = testing::crlfLines(readBytes(headerDataWorkFile(state)));
    ASSERT_EQ(records.size(), 4u);
    // Records follow the table's relevé order and not the file's. The file lists 15 before 12, but
    // position 1 is relevé 12, so its row, named 2 by R, is written first.
    EXPECT_EQ(records[0].substr(0, 9), "2 12 450 ");
    EXPECT_EQ(records[1].substr(0, 9), "1 15 460 ");
    // Positions 3 and 4 find no row in the file. They get blank records of full length, so that
    // record n still belongs to relevé n.
    EXPECT_EQ(records[2], std::string(records[0].size(), ' '));
    EXPECT_EQ(state.headerFieldTable.fieldCount, 4);
    // The heading of R's row-name column gives no usable name, so the field is called after its
    // place.
    EXPECT_EQ(state.headerFieldTable.fields[1].name, "Field 1");
}

TEST(SpeciesDataRanges, CharacterPositionsAreWholeNumbersWithTheLastAtOrAfterTheFirst) {
    struct Case {
        // Four boxes in order: first and last character of the name, first and last character of
        // the value.
        std::array<std::string, 4> texts;
        const char* refusal;  // the box refused, or none
    };
    // Blanks around a number are accepted and a range may be one character wide, as " 3 " and "3"
    // show. Zero is refused since positions count from 1. In "5", "4" it is the last character
    // that is named as wrong, and a fraction or an empty box is no whole number.
    const Case cases[] = {{{"1", "7", "25", "30"}, nullptr},
                          {{" 3 ", "3", "9", "12"}, nullptr},
                          {{"abc", "7", "25", "30"}, "Species name: first character"},
                          {{"0", "7", "25", "30"}, "Species name: first character"},
                          {{"5", "4", "25", "30"}, "Species name: last character"},
                          {{"1", "7", "2.5", "30"}, "Value: first character"},
                          {{"1", "7", "25", ""}, "Value: last character"}};
    for (const Case& c : cases) {
        ScriptedPlatform platform;
        SpeciesDataParams p;
        const bool accepted = acceptCharRanges(platform, c.texts, p);
        EXPECT_EQ(accepted, c.refusal == nullptr) << c.texts[0] << "," << c.texts[1] << "," << c.texts[2];
        if (c.refusal) {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_NE(platform.messages[0].text.find(c.refusal), std::string::npos) << platform.messages[0].text;
        } else {
            EXPECT_TRUE(platform.messages.empty());
            // std::stoi skips leading blanks and stops at trailing ones, so " 3 " gives 3 here as
            // well.
            EXPECT_EQ(p.nameRange.first, std::stoi(c.texts[0]));
            EXPECT_EQ(p.valueRange.last, std::stoi(c.texts[3]));
        }
    }
}

TEST_F(ImportCommands, ColourModeKeepsSpeciesDataAndDataModeFillsIt) {
    loadTable();
    state.table.speciesRecords[1].name = "Poa annua";
    state.table.speciesRecords[2].name = "Carex nigra";
    state.table.speciesDataTexts[1] = "kept";
    state.table.speciesDataTexts[3] = "also kept";
    const std::string path = folder.file("info.txt");
    // Counted from 1, the name stands in characters 1 to 12 and the value in 14 to 15. "Carex
    // nigra  7" ends at character 14, so its value range runs past the end of the line and still
    // yields "7".
    writeBytes(path, "Poa annua    12\nCarex nigra  7\n");
    SpeciesDataParams p;
    p.path = path;
    p.nameRange = {1, 12};
    p.valueRange = {14, 15};
    p.colourMode = true;
    // Colour mode paints the rows whose value equals this one, with blanks around it ignored: "12"
    // on the line for Poa annua matches and gets colour 2, while the "7" for Carex nigra leaves
    // row 2 at colour 0.
    p.value = " 12 ";
    p.paintColour = 2;
    ASSERT_EQ(importSpeciesData(state, platform, p), ImportOutcome::Imported);
    EXPECT_EQ(state.table.speciesColours[1].index, 2);
    EXPECT_EQ(state.table.speciesColours[2].index, 0);
    EXPECT_EQ(state.table.speciesDataTexts[1], "kept");
    EXPECT_EQ(state.table.speciesDataTexts[3], "also kept");

    // The same parameters now run in data mode, where the value from the line goes into the row's
    // text; the earlier "kept" is overwritten.
    p.colourMode = false;
    ASSERT_EQ(importSpeciesData(state, platform, p), ImportOutcome::Imported);
    EXPECT_EQ(state.table.speciesDataTexts[1], "12");
    EXPECT_EQ(state.table.speciesDataTexts[2], "7");
    EXPECT_EQ(state.table.speciesDataTexts[3], "also kept");  // no line for it: nothing to fill
    EXPECT_EQ(speciesDataItem(state, 2), "Carex nigra7");
    takeSpeciesDataLine(state, p, 3, 1);
    EXPECT_EQ(state.table.speciesDataTexts[3], "12");
    // The ranges of the last import stay with the state, from where they can be read back.
    EXPECT_EQ(storedSpeciesDataParams(state).valueRange.first, 14);
}

TEST_F(ImportCommands, HeaderCsvNamesAndValuesReadBackAsWritten) {
    loadTable();
    state.table.releveNumbers[1].sourceNumber = 12;
    const std::string path = folder.file("tabs.csv");
    // A field named by a tab, one with blanks around its name, a value holding a tab.
    writeBytes(path, "Releve number,\t, Area \r\n12,a\tb,16\r\n");
    platform.fileAnswers.push_back(path);
    ASSERT_EQ(importHeaderCsv(state, platform), ImportOutcome::Imported);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    // A name that is just a tab counts as empty and becomes "Field 2", and the blanks around
    // "Area" are cut. Each field is as wide as its longest value plus one blank: "12" takes 3, "a
    // b" takes 4, so the fields start at 1, 4 and 8.
    EXPECT_EQ(readBytes(headerStructureWorkFile(state)), "   1  Releve number\r\n   4  Field 2\r\n   8  Area\r\n");
    ASSERT_EQ(state.headerFieldTable.fieldCount, 3);
    EXPECT_EQ(state.headerFieldTable.fields[2].name, "Field 2");
    EXPECT_EQ(state.headerFieldTable.fields[3].name, "Area");
    // The tab inside the value is written as one blank, which keeps the later fields in their
    // columns.
    EXPECT_EQ(testing::crlfLines(readBytes(headerDataWorkFile(state)))[0], "12 a b 16 ");
}

TEST_F(ImportCommands, DataModeWithAColourFillsOnlyRowsOfThatColour) {
    loadTable();
    // The empty first entry makes the index fit the rows, which count from 1.
    const char* names[] = {"", "Poa annua", "Carex nigra", "Briza media", "Old species"};
    for (std::int32_t r = 1; r <= 4; ++r) {
        state.table.speciesRecords[r].name = names[r];
        state.table.speciesDataTexts[r] = "own " + std::to_string(r);
    }
    state.table.speciesColours[1].index = 2;
    state.table.speciesColours[2].index = 5;
    state.table.speciesColours[3].index = 2;
    const std::string path = folder.file("info.txt");
    writeBytes(path, "Poa annua    12\nCarex nigra  7\nBriza media  3\n");
    SpeciesDataParams p;
    p.path = path;
    p.nameRange = {1, 12};
    p.valueRange = {14, 15};
    // Restricts data mode to rows whose colour index is 2. In the test above this is left at its
    // default, which fills rows whatever their colour.
    p.dataChoice = 2;
    ASSERT_EQ(importSpeciesData(state, platform, p), ImportOutcome::Imported);
    // Rows 1 and 3 are of the chosen colour and have a line; row 2 is of
    // another colour although the file names it; row 4 has no line.
    EXPECT_EQ(state.table.speciesDataTexts[1], "12");
    EXPECT_EQ(state.table.speciesDataTexts[2], "own 2");
    EXPECT_EQ(state.table.speciesDataTexts[3], "3");
    EXPECT_EQ(state.table.speciesDataTexts[4], "own 4");
    // Undo gives the texts back as they were.
    ASSERT_TRUE(state.menus.undoEnabled);
    runMenuEntry("display(0)", state, platform);
    EXPECT_EQ(state.table.speciesDataTexts[1], "own 1");
}

TEST_F(ImportCommands, ConversionMayOverwriteItsInput) {
    const std::string path = folder.file("in.csv");
    writeBytes(path, "a,bb,c\ndddd,e,ff\n");
    // Two answers are taken, first for the file to read and then for the file to write; here both
    // name the same file.
    platform.fileAnswers.push_back(path);
    platform.fileAnswers.push_back(path);
    ASSERT_EQ(convertCsvFile(state, platform), ImportOutcome::Imported);
    // The right result shows that the input was still readable during the whole conversion
    // although the output has the same name. The widths are 4, 2 and 3: "dddd", then "e" and "ff"
    // with one blank more.
    EXPECT_EQ(readBytes(path), "a   bbc  \r\ndddde ff \r\n");
}

TEST_F(ImportCommands, ConversionCancelledWhileWritingLeavesTheOutputAsItWas) {
    std::string csv = "a,b\r\n";
    for (int i = 0; i < 3000; ++i) csv += std::to_string(i) + ",x\r\n";
    const std::string input = folder.file("in.csv");
    const std::string output = folder.file("out.txt");
    writeBytes(input, csv);
    // A whole run tells how often the two passes ask for Cancel; the last ask is the writing's.
    platform.fileAnswers = {input, output};
    ASSERT_EQ(convertCsvFile(state, platform), ImportOutcome::Imported);
    // Two captions stand for the two passes, measuring the columns and writing the lines.
    ASSERT_EQ(platform.longWorkCaptions.size(), 2u);
    const int polls = platform.longWorkPolls;

    writeBytes(output, "kept");
    platform.fileAnswers = {input, output};
    platform.longWorkPolls = 0;
    // All asks but the last are answered with "go on". The last one falls into the writing, when
    // part of the output has already been produced.
    platform.cancelLongWorkAfterPolls = polls - 1;
    platform.messages.clear();
    EXPECT_EQ(convertCsvFile(state, platform), ImportOutcome::Cancelled);
    // Reaching the same number of asks proves that the run was stopped at the last one and not
    // earlier.
    EXPECT_EQ(platform.longWorkPolls, polls);
    // A cancel is the user's own choice and is not reported as an error.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(output), "kept");
    // No temporary file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.str()))
        EXPECT_EQ(entry.path().filename().string().find("out.txt."), std::string::npos) << entry.path();
}

TEST_F(ImportCommands, ImportMenuOpensTheWindowsAndLeavesTheLayerView) {
    EXPECT_EQ(runMenuEntry("cocofile(2)", state, platform).dialog, "SpreadsheetImportDialog");
    EXPECT_EQ(runMenuEntry("cocofile(4)", state, platform).dialog, "TextImportDialog");
    EXPECT_EQ(runMenuEntry("cocofile(5)", state, platform).dialog, "CsvImportDialog");
    EXPECT_EQ(runMenuEntry("THF(5)", state, platform).dialog, "ShortHeaderImportDialog");
    loadTable();
    // In a layer view the species data texts show layer information while the user's own data
    // waits in savedSpeciesDataById, keyed by the species record's id and not by its row.
    state.view.layerViewMode = 2;
    state.table.speciesDataTexts[1] = "6 Herb";
    state.table.savedSpeciesDataById[state.table.speciesRecords[1].id] = "own data";
    // Opening the species data window first ends the layer view and puts the saved texts back.
    // Otherwise an import would write into the layer texts, and "own data" would be missing from
    // the table.
    EXPECT_EQ(runMenuEntry("THF(10)", state, platform).dialog, "SpeciesDataImportDialog");
    EXPECT_EQ(state.view.layerViewMode, 0);
    EXPECT_EQ(state.table.speciesDataTexts[1], "own data");
}

}  // namespace
}  // namespace kavro
