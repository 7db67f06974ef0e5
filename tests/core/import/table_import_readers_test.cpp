/*
 * Tests the three table readers, for comma-separated files, spreadsheet-format files and text file
 * sets, from bytes to a staged table that no program state depends on yet. The comma-separated
 * reader works in one step. The spreadsheet reader needs the counts and a list that values the
 * cover codes, which is built from the codes its preview finds. The text reader returns pending
 * data whose cover values may be changed before the staged table is built. Refusals carry the file
 * name and the line, counted from 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/import/csv_table.h"
#include "core/import/spreadsheet_table.h"
#include "core/import/text_table.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

// Binary mode keeps the CR LF pairs and code-page bytes that these tests depend on.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/import/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expects bare LF in the text; a CR already there would be kept and doubled.
std::string withLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += end;
        else out += c;
    }
    return out;
}

// Cover percentage of species row s in relevé k, 0 when absent.
int coverOf(const StagedTable& t, std::int32_t s, std::int32_t k) {
    // Cells number species and relevés from 1, while speciesNames and releveNumbers count from 0:
    // cell species 3 is speciesNames[2].
    for (const auto& c : t.cells)
        if (c.species == s && c.releve == k) return coverPercent(c.cover);
    return 0;
}

// ---- comma-separated table ----

TEST(CsvTable, ReadsTheFileRWrites) {
    // R writes its row names into column 1, so the four columns in use start at 2.
    CsvTableOptions o;
    o.releveColumn = 2;
    o.speciesColumn = 3;
    o.layerColumn = 4;
    o.coverColumn = 5;
    const auto read = readCsvTable(fixture("r_write_csv.csv"), "r.csv", o);
    ASSERT_TRUE(read) << describeImportError(*read.error);
    const StagedTable& t = read.value;
    EXPECT_EQ(t.releveNumbers, (std::vector<std::int32_t>{12, 15}));
    ASSERT_EQ(t.speciesCount(), 5);
    EXPECT_EQ(t.speciesNames[0], "Abies alba");
    // The literal is split after \xC8 because "e" and "c" are hexadecimal digits and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(t.speciesNames[2], "Carex davalliana Sm. \x96 \xC8" "echy");
    // The quoted comma stays inside the name.
    EXPECT_EQ(t.speciesNames[3], "Rubus fruticosus agg., s.l.");
    EXPECT_EQ(t.speciesLayers[4], 6);  // Abies alba in layer 6 is its own row
    EXPECT_EQ(coverOf(t, 1, 1), 20);
    // Covers are kept as whole percentages up to 95, so both 95.5 and 100 end at 95.
    EXPECT_EQ(coverOf(t, 3, 2), 95);  // 95.5
    EXPECT_EQ(coverOf(t, 4, 2), 95);  // 100
    EXPECT_EQ(coverOf(t, 5, 1), 2);   // 2.5, halves to even
    EXPECT_EQ(coverOf(t, 2, 2), 1);
}

TEST(CsvTable, EveryLineEndGivesTheSameTable) {
    const std::string lf = "rel,sp,layer,cover\n1,Poa,6,5\n2,Poa,6,7\n2,Carex,6,3.5\n";
    CsvTableOptions o;
    const auto reference = readCsvTable(lf, "f", o);
    ASSERT_TRUE(reference);
    // LF, CR LF and a lone CR must all end a line. The text is the same otherwise, so any
    // difference comes from the splitting.
    for (const std::string end : {"\r\n", "\r"}) {
        const auto read = readCsvTable(withLineEnds(lf, end), "f", o);
        ASSERT_TRUE(read);
        EXPECT_EQ(read.value.speciesNames, reference.value.speciesNames);
        EXPECT_EQ(read.value.releveNumbers, reference.value.releveNumbers);
        EXPECT_EQ(read.value.cells.size(), reference.value.cells.size());
    }
    // Halves go to the even neighbour: 3.5 rises to 4, while 2.5 in the R file falls to 2.
    EXPECT_EQ(coverOf(reference.value, 2, 2), 4);  // 3.5 gives 4
}

TEST(CsvTable, CoversAndKeys) {
    const std::string text =
        "h\n5,Poa,6,0\n7,poa,6,\n5, Poa,6,-3\n012,Poa,6,100\n12,012,6,50\n12,12,6,50\n";
    CsvTableOptions o;
    const auto read = readCsvTable(text, "f", o);
    // Relevé numbers are compared as numbers and species names as text: "012" and "12" are one
    // relevé but two species.
    ASSERT_TRUE(read);
    const StagedTable& t = read.value;
    // Relevés 5, 7, 12 (012 and 12 are one relevé); species differ by case, blank and text.
    EXPECT_EQ(t.releveNumbers, (std::vector<std::int32_t>{5, 7, 12}));
    EXPECT_EQ(t.speciesNames, (std::vector<std::string>{"Poa", "poa", " Poa", "012", "12"}));
    // A cover that is zero, empty or negative becomes 1 %, because the line itself says that the
    // species was found. At the other end 100 is held at 95.
    EXPECT_EQ(coverOf(t, 1, 1), 1);
    EXPECT_EQ(coverOf(t, 2, 2), 1);
    EXPECT_EQ(coverOf(t, 3, 1), 1);
    EXPECT_EQ(coverOf(t, 1, 3), 95);
}

TEST(CsvTable, ARepeatedPairKeepsOneCellWithTheHigherCover) {
    CsvTableOptions o;
    // Without layers the layer field is no part of the key, so the lines with layers 1 and 6
    // describe the same species in the same relevé. The row then gets layer 0.
    o.useLayer = false;
    // The higher cover wins whether it comes first or last.
    for (const char* lines : {"h\n1,Poa,1,5\n1,Poa,6,30\n", "h\n1,Poa,6,30\n1,Poa,1,5\n"}) {
        const auto read = readCsvTable(lines, "f", o);
        ASSERT_TRUE(read);
        ASSERT_EQ(read.value.cells.size(), 1u);
        EXPECT_EQ(coverOf(read.value, 1, 1), 30) << lines;
        EXPECT_EQ(read.value.speciesLayers[0], 0);
    }
}

TEST(CsvTable, AShortLineIsRefusedWithItsLineNumber) {
    CsvTableOptions o;
    const auto read = readCsvTable("h\r\n1,Poa,6,5\r\n\r\n2,Carex,6\r\n", "plots.csv", o);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error->line, 4);
    EXPECT_EQ(read.error->file, "plots.csv");
}

// A relevé number beyond 32 bits is refused at its line instead of being
// kept within, where it would merge with the relevé numbered 2147483647.
TEST(CsvTable, AReleveNumberBeyond32BitsIsRefusedAtItsLine) {
    struct Case {
        const char* number;
        std::optional<std::int32_t> read;  // nothing: refused
    };
    // A fraction is rounded before the range counts, so 2147483647.4 still fits. Text without a
    // number reads as 0 and is accepted, while 1e999, which is beyond even a double, is refused
    // like any other number outside the range.
    const Case cases[] = {{"2147483647", 2147483647},   {"-2147483648", -2147483647 - 1}, {"2147483647.4", 2147483647},
                          {"abc", 0},                   {"2147483648", std::nullopt},     {"1e12", std::nullopt},
                          {"-2147483649", std::nullopt}, {" 1e999 ", std::nullopt}};
    for (const Case& c : cases) {
        CsvTableOptions o;
        const auto read = readCsvTable("h\n1,Poa,6,5\n" + std::string(c.number) + ",Carex,6,5\n", "plots.csv", o);
        if (c.read) {
            ASSERT_TRUE(read) << c.number;
            EXPECT_EQ(read.value.releveNumbers, (std::vector<std::int32_t>{1, *c.read})) << c.number;
        } else {
            ASSERT_FALSE(read) << c.number;
            // The message quotes the number as it stands in the file, with the blanks around it
            // cut. The \xE9 is the code-page byte of the accented letter.
            EXPECT_EQ(describeImportError(*read.error), "plots.csv, line 3: the relev\xE9 number \"" +
                                                            trim(c.number) +
                                                            "\" lies outside -2147483648 to 2147483647");
        }
    }
}

TEST(CsvTable, MoreRelevesOrSpeciesThanTheLimitsAreRefused) {
    CsvTableOptions o;
    o.maxReleves = 2;
    const auto releves = readCsvTable("h\n1,a,6,5\n2,a,6,5\n3,a,6,5\n", "f", o);
    ASSERT_FALSE(releves);
    EXPECT_EQ(releves.error->line, 4);
    // Raised again so that the second species alone can be the reason for the next refusal.
    o.maxReleves = 10;
    o.maxSpecies = 1;
    EXPECT_FALSE(readCsvTable("h\n1,a,6,5\n1,b,6,5\n", "f", o));
}

TEST(CsvTable, PreviewAndColumnCheck) {
    const CsvPreview p = previewCsvTable("a,b\n1,2,3\n4,5\n", true);
    // The field count is that of the longest line shown: the heading has 2 fields, but "1,2,3" has
    // 3. With the flag set the heading is left out, so a file with nothing else previews no lines.
    EXPECT_EQ(p.fieldCount, 3);
    EXPECT_EQ(p.lines, (std::vector<std::string>{"1,2,3", "4,5"}));
    EXPECT_EQ(previewCsvTable("only\n", true).lines.size(), 0u);
    CsvTableOptions o;
    // The defaults use columns 1 to 4. A column must lie between 1 and the field count, so both 5
    // and 0 fail for the cover.
    EXPECT_TRUE(csvColumnsValid(o, 4));
    o.coverColumn = 5;
    EXPECT_FALSE(csvColumnsValid(o, 4));
    o.coverColumn = 0;
    EXPECT_FALSE(csvColumnsValid(o, 4));
    o.coverColumn = 2;
    o.layerColumn = 9;
    // With layers off the layer column is not looked at, so its 9 does no harm. The cover column 2
    // is also the species column, and that is accepted.
    o.useLayer = false;
    EXPECT_TRUE(csvColumnsValid(o, 4));
}

// ---- spreadsheet-format file ----

TEST(Spreadsheet, FindsTitleSeparatorSizeAndCodes) {
    const std::string file = fixture("meadow_spreadsheet.txt");
    EXPECT_EQ(spreadsheetTitle(file), "Meadow relev\xE9s");
    EXPECT_EQ(detectSpreadsheetSeparator(file), ';');
    SpreadsheetOptions o;
    const auto counts = countSpreadsheet(file, "f", o);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts.value.releves, 3);
    EXPECT_EQ(counts.value.species, 3);
    // The identifiers 12 and so on are plain numbers, so they can serve as relevé numbers.
    EXPECT_FALSE(counts.value.identifiersNotNumeric);
    const auto preview = previewSpreadsheet(file, "f", o);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview.value.coverCodes, (std::vector<std::string>{"2", "+", "r", "1", "5"}));
    // Twelve characters are the ten of "Abies alba" and its CR LF.
    EXPECT_EQ(preview.value.speciesText.substr(0, 12), "Abies alba\r\n");
}

TEST(Spreadsheet, BuildsTheTableWithBraunBlanquetCodes) {
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        // The file starts with an empty line before the title. The two separators ahead of 12 pass
        // over the species and layer columns. The last row breaks off after its layer, which makes
        // its cells absences and not an error.
        const std::string file = withLineEnds(
            "\nMeadow\n;;12;15\nAbies alba;1;2;.\nOxalis acetosella;6;+;r\nRanunculus aconitifolius B\xECl\xE1;6\n",
            end);
        SpreadsheetOptions o;
        const auto counts = countSpreadsheet(file, "f", o);
        const auto preview = previewSpreadsheet(file, "f", o);
        ASSERT_TRUE(counts && preview);
        // Code "2" is valued at 13 %, "+" at 2 % and "r" at 1 %. The "." is an absence and not a
        // code.
        const CoverCodeList covers = buildCoverCodeList(preview.value.coverCodes, CoverValueMode::BraunBlanquet);
        EXPECT_FALSE(covers.refusedCode);
        const auto read = readSpreadsheetTable(file, "f", o, counts.value, covers);
        ASSERT_TRUE(read);
        const StagedTable& t = read.value;
        EXPECT_EQ(t.releveNumbers, (std::vector<std::int32_t>{12, 15}));
        EXPECT_EQ(t.speciesNames[2], "Ranunculus aconitifolius B\xECl\xE1");
        EXPECT_EQ(t.speciesLayers, (std::vector<std::int16_t>{1, 6, 6}));
        EXPECT_EQ(coverOf(t, 1, 1), 13);
        EXPECT_EQ(coverOf(t, 1, 2), 0);
        EXPECT_EQ(coverOf(t, 2, 2), 1);
        // One cell for Abies alba and two for Oxalis acetosella. Ranunculus has none but still
        // keeps its row.
        EXPECT_EQ(t.cells.size(), 3u);
    }
}

TEST(Spreadsheet, ATitleHoldingTheSeparatorIsNotTheIdentifierLine) {
    const std::string file = "Plots;2024\n;12;15\nPoa;5;7\n";
    SpreadsheetOptions o;
    // Without a layer column the covers start right after the species name, so one separator
    // stands ahead of the identifiers.
    o.layerColumn = false;
    EXPECT_EQ(spreadsheetTitle(file), "Plots");
    const auto counts = countSpreadsheet(file, "f", o);
    ASSERT_TRUE(counts);
    // Taking "Plots;2024" for the identifier line would give one relevé here; the two come from
    // ";12;15".
    EXPECT_EQ(counts.value.releves, 2);
    EXPECT_EQ(counts.value.species, 1);
}

TEST(Spreadsheet, TextIdentifiersAreRenumbered) {
    // The empty cell between 5 and 7 is an absence that still holds its place, so 7 belongs to the
    // third relevé.
    const std::string file = "T\n;;A1;A2;A3\nPoa;6;5;;7\n";
    SpreadsheetOptions o;
    const auto counts = countSpreadsheet(file, "f", o);
    ASSERT_TRUE(counts);
    // A single flag covers the whole line: the identifiers are then dropped together and the
    // relevés numbered by position.
    EXPECT_TRUE(counts.value.identifiersNotNumeric);
    const CoverCodeList covers = buildCoverCodeList({"5", "7"}, CoverValueMode::Percentages);
    const auto read = readSpreadsheetTable(file, "f", o, counts.value, covers);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value.releveNumbers, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(coverOf(read.value, 1, 3), 7);
}

// An identifier beyond 32 bits is no relevé number of 1..999999: the
// relevés are numbered by position.
TEST(Spreadsheet, AnIdentifierBeyond32BitsIsRenumbered) {
    const std::string file = "T\n;;1;1e12;2147483648\nPoa;6;5;5;5\n";
    SpreadsheetOptions o;
    const auto counts = countSpreadsheet(file, "f", o);
    ASSERT_TRUE(counts);
    // The first identifier would be usable by itself, but the others are not, so all three relevés
    // are renumbered. Mixing both kinds could give the same number twice.
    EXPECT_TRUE(counts.value.identifiersNotNumeric);
    const auto read = readSpreadsheetTable(file, "f", o, counts.value,
                                           buildCoverCodeList({"5"}, CoverValueMode::Percentages));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value.releveNumbers, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(Spreadsheet, CoverCodeLists) {
    auto bb = buildCoverCodeList({"r", "+", "2m", "5"}, CoverValueMode::BraunBlanquet);
    EXPECT_EQ(bb.lines[0], "      r -   1 % (r)");
    // One percentage per code, in the order of the codes passed in.
    EXPECT_EQ(bb.percentages, (std::vector<double>{1, 2, 4, 88}));
    // Codes are compared with their case, so "R" is not "r". An unknown code turns the list to
    // UserDefined and names the code that caused it.
    auto upper = buildCoverCodeList({"r", "R"}, CoverValueMode::BraunBlanquet);
    EXPECT_EQ(upper.refusedCode, "R");
    EXPECT_EQ(upper.mode, CoverValueMode::UserDefined);
    EXPECT_EQ(upper.lines[1], "      R - ???");
    // The line shows 100 % as in the file, while the value kept for the table is held at 95.
    // Fractions stay in the list and are rounded later, when the table is built.
    auto percent = buildCoverCodeList({"100", "12.5"}, CoverValueMode::Percentages);
    EXPECT_EQ(percent.lines[0], "    100 - 100 %");
    EXPECT_EQ(percent.percentages, (std::vector<double>{95, 12.5}));
    EXPECT_EQ(buildCoverCodeList({"5", "0"}, CoverValueMode::Percentages).refusedCode, "0");
    // The answer is an index, so 0 means the first code and an empty optional means that none is
    // missing. Index 0 is "r": falling back to UserDefined leaves the known codes without a value
    // too.
    EXPECT_EQ(firstUndefinedCover(upper), 0u);
    EXPECT_FALSE(firstUndefinedCover(percent));
}

TEST(Spreadsheet, APercentageBelowOneHalfKeepsTheSpeciesAtOnePercent) {
    const std::string file = "T\n;12\nPoa;x\nCarex;y\n";
    SpreadsheetOptions o;
    o.layerColumn = false;
    const auto counts = countSpreadsheet(file, "f", o);
    ASSERT_TRUE(counts);
    CoverCodeList covers = buildCoverCodeList({"x", "y"}, CoverValueMode::UserDefined);
    // Set in the order of the codes, as if typed by the user. Plain rounding would turn 0.4 into 0
    // and lose a species that was found, so values above zero are raised to 1 %, while a true 0
    // makes no cell.
    covers.percentages = {0.4, 0};
    const auto read = readSpreadsheetTable(file, "f", o, counts.value, covers);
    ASSERT_TRUE(read);
    EXPECT_EQ(coverOf(read.value, 1, 1), 1);
    EXPECT_EQ(coverOf(read.value, 2, 1), 0);  // 0 % is an absence
}

TEST(Spreadsheet, SixRelevesPreviewFourCellsAndTheLast) {
    const std::string file = "T\n;1;2;3;4;5;6\nPoa;a;b;c;d;e;f\n";
    SpreadsheetOptions o;
    o.layerColumn = false;
    const auto preview = previewSpreadsheet(file, "f", o);
    ASSERT_TRUE(preview);
    // The first four cells and the last are shown, and the fifth, "e", is replaced by "...".
    EXPECT_EQ(preview.value.tableText, "      1      2      3      4      6\r\n"
                                       "      a      b      c      d    ...      f\r\n");
}

TEST(Spreadsheet, RefusesMoreRelevesThanTheLimit) {
    const std::string file = "T\n;1;2;3\nPoa;5;5;5\n";
    SpreadsheetOptions o;
    o.layerColumn = false;
    o.maxReleves = 2;
    // Counting does not apply the limit and reports the three relevés; the refusal comes from the
    // reading.
    const auto counts = countSpreadsheet(file, "f", o);
    ASSERT_TRUE(counts);
    EXPECT_FALSE(readSpreadsheetTable(file, "f", o, counts.value, buildCoverCodeList({"5"}, CoverValueMode::Percentages)));
}

TEST(Spreadsheet, NoSeparatorInTheSampleLine) {
    // Without any known separator the result is empty. In the second text blanks divide the
    // fields, so the blank itself is the answer.
    EXPECT_FALSE(detectSpreadsheetSeparator("Title\nab\ncd\n\n"));
    EXPECT_EQ(detectSpreadsheetSeparator("Title\n 1 2\nPoa 5 7\n"), ' ');
}

// ---- text file set ----

TEST(TextTable, ReadsTheSetWithSideFilesInAnyCase) {
    const std::string folder = std::string(KAVRO_FIXTURES) + "/import/";
    // The chosen file fixes folder and stem; the others are found by that stem whatever their
    // case. The paths returned keep the spelling on disk, which a case-sensitive file system needs
    // to open them.
    const TextTableFiles files = findTextTableFiles(folder + "plots.TXT");
    ASSERT_TRUE(files.text && files.releveNumbers && files.structure && files.data);
    EXPECT_EQ(*files.structure, folder + "PLOTS.STR");
    EXPECT_EQ(*files.data, folder + "plots.Exp");
    EXPECT_EQ(files.stem, folder + "plots");

    const auto read = readTextTable(fixture("plots.TXT"), fixture("plots.tab"), "plots.TXT", "plots.tab", 100, 100);
    ASSERT_TRUE(read);
    const PendingTextTable& p = read.value;
    // The names still end in a blank, just as the pending data holds them.
    EXPECT_EQ(p.names, (std::vector<std::string>{"Abies alba ", "Oxalis acetosella ", "Carex nigra "}));
    EXPECT_EQ(p.layers, (std::vector<std::int16_t>{1, 6, 6}));
    EXPECT_EQ(p.releveNumbers, (std::vector<std::int32_t>{12, 15, 17}));
    ASSERT_EQ(p.coverValues.size(), 7u);
    EXPECT_EQ(coverValueItem(p.coverValues[0]), " 13 %     2");
    // A character without a known percentage is listed at 0, ready to be given one before the
    // table is built.
    EXPECT_EQ(p.coverValues[5].character, 'R');
    EXPECT_EQ(p.coverValues[5].percent, 0);

    // Changes a copy: buildTextTable takes the covers from the values passed to it, and the
    // pending data keeps those it was read with.
    auto values = p.coverValues;
    values[5].percent = 0.3;  // "R" below one half
    const StagedTable t = buildTextTable(p, values);
    EXPECT_EQ(coverOf(t, 1, 1), 13);
    EXPECT_EQ(coverOf(t, 1, 2), 0);  // "."
    EXPECT_EQ(coverOf(t, 3, 2), 1);  // "R" at 0.3 %
    EXPECT_EQ(coverOf(t, 3, 3), 4);  // "m"
}

TEST(TextTable, RefusalsAndTheReleveNumberWarning) {
    // ".r" describes two relevés but the number file has one line. That is no refusal: the relevés
    // are numbered by position, and a flag lets the caller warn about it.
    const auto mismatch = readTextTable("Poa     6     .r\r\n", "1\r\n", "f", "f.TAB", 100, 100);
    ASSERT_TRUE(mismatch);
    EXPECT_TRUE(mismatch.value.releveNumbersByPosition);
    EXPECT_EQ(mismatch.value.releveNumbers, (std::vector<std::int32_t>{1, 2}));

    const auto uneven = readTextTable("Poa     6     .r\nCarex     6     .rr\n", "1\n2\n", "f", "f.TAB", 100, 100);
    ASSERT_FALSE(uneven);
    EXPECT_EQ(uneven.error->line, 2);
    EXPECT_FALSE(readTextTable("Poa annua 6 rr\n", "", "f", "f.TAB", 100, 100));
    // Three relevés against a limit of 2, which is the first of the two limits; the number file
    // fits, so it cannot be the reason.
    EXPECT_FALSE(readTextTable("Poa     6     rrr\n", "1\n2\n3\n", "f", "f.TAB", 2, 100));
    // A fitting .TAB file's numbers are taken to both ends of 32 bits; one
    // beyond is refused naming the .TAB file and its line.
    const auto ends = readTextTable("Poa     6     rr\n", "-2147483648\n2147483647\n", "f", "f.TAB", 100, 100);
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends.value.releveNumbers, (std::vector<std::int32_t>{-2147483647 - 1, 2147483647}));
    const auto beyond = readTextTable("Poa     6     rr\n", "1\r\n1e12\r\n", "f", "f.TAB", 100, 100);
    ASSERT_FALSE(beyond);
    EXPECT_EQ(describeImportError(*beyond.error),
              "f.TAB, line 2: the relev\xE9 number \"1e12\" lies outside -2147483648 to 2147483647");
    // A first line shorter than five characters ends the rows at once.
    const auto none = readTextTable("abc\nPoa     6     r\n", "", "f", "f.TAB", 100, 100);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value.names.empty());
}

}  // namespace
}  // namespace kavro
