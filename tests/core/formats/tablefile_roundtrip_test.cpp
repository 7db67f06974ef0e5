// Writing and reading native table files: the worked example byte for byte,
// a table with every section filled, and occurrence strings beyond 65535 bytes.

#include "core/app/settings.h"
#include "core/formats/binary_io.h"
#include "core/formats/native_table.h"
#include "core/formats/old_text_table.h"
#include "core/util/numtext.h"
#include "core/model/consistency.h"
#include "core/formats/tablefile_test_support.h"

namespace kavro::testing {
namespace {

// Saves tables, opens them again and compares bytes, model and view. The golden tests hold the
// writer to a stored file and to a layout spelled out by hand, so an error shared by writer and
// reader cannot cancel itself out. The round-trip tests load into a second AppState or reopen in
// place, and check what is kept, cut, padded or reset on the way. The side files with header
// structure and header data travel with the table, and two tests make them the reason for a
// refusal. The last test checks the scroll ranges set after a load.
std::string serialized(const Table& t, const std::vector<std::string>& log = {}) {
    ByteWriter out;
    writeNativeTable(t, log, out);
    return out.buffer();
}

using GoldenFile = TableFileTest;

TEST_F(GoldenFile, WorkedExampleIsWrittenByteForByte) {
    buildWorkedExample(state.table);
    ASSERT_TRUE(saveTableFile(state, ui, at("example.zmb")));
    const std::string written = readBytes(at("example.zmb"));
    const std::string golden = readBytes(tableFixture("worked_example.zmb"));
    // Checks the stored file itself first, so a damaged fixture is not mistaken for a fault of the
    // writer.
    ASSERT_EQ(golden.size(), 578u);
    EXPECT_EQ(written, golden);
    EXPECT_EQ(state.currentTableFile, at("example.zmb"));
    EXPECT_EQ(state.tableFileVersion, "ve64");
    // The log lives in the table: no work file.
    EXPECT_FALSE(fs::exists(workFile("teacd.tmp")));
    // No header work files exist in this test, so the save puts no .str or .exp file beside the
    // table.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"example.zmb", "run"}));
}

TEST_F(GoldenFile, WorkedExampleReadsBackIntoTheModel) {
    // Set beforehand so that the load has something to clear; left at false, the check further
    // down would prove nothing.
    state.menus.undoEnabled = true;
    ASSERT_EQ(openNativeTableFile(state, ui, tableFixture("worked_example.zmb").string()), LoadStatus::Loaded);
    const Table& t = state.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.releveCount, 2);
    EXPECT_EQ(t.fileReleveCount, 2);
    EXPECT_EQ(t.shownSpeciesCount, 2);
    EXPECT_EQ(t.speciesRowCount, 2);
    EXPECT_EQ(t.releveNumbers[1], (ReleveNumber{1, 501}));
    EXPECT_EQ(t.releveNumbers[2], (ReleveNumber{2, 502}));
    // Species names keep the 50-byte width of their field, blanks included. Data texts are treated
    // differently: 50 blanks in the file come back as an empty string.
    EXPECT_EQ(t.speciesRecords[1], (SpeciesRecord{10, leftAlign("Abies alba", 50), 1}));
    EXPECT_EQ(t.speciesRecords[2], (SpeciesRecord{20, leftAlign("Carex nigra", 50), 2}));
    EXPECT_EQ(t.releveOccurrences[2], cell(1, coverCode(20)) + cell(2, coverCode(1)));
    EXPECT_EQ(t.speciesOccurrences[1], cell(1, coverCode(5)) + cell(2, coverCode(20)));
    EXPECT_EQ(t.releveColours[1], (ColourEntry{0xFFFFFF, 0}));
    EXPECT_EQ(t.speciesFrequencies[1], 2);
    EXPECT_EQ(t.speciesLayers[2], 6);
    EXPECT_TRUE(t.speciesGroups.empty());
    EXPECT_EQ(t.speciesDataTexts[1], "");
    EXPECT_EQ(t.speciesDataTexts[3], "   ");  // rows beyond the table keep three blanks
    // The file holds two of the four characters. Unset values are two zero bytes there and stay
    // zero, and the reader fills the other two places with blanks.
    EXPECT_EQ(t.speciesIndicatorValues[1][1], (IndicatorText{'\0', '\0', ' ', ' '}));
    EXPECT_TRUE(t.editingLog.empty());
    EXPECT_EQ(state.tableFileVersion, "ve64");
    EXPECT_EQ(state.currentTableFile, tableFixture("worked_example.zmb").string());
    EXPECT_FALSE(state.tableModified);
    EXPECT_FALSE(state.menus.undoEnabled);
    // Running numbers as the header, scroll bars at the start; the runner redraws.
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Running);
    // One digit for each column, so two relevés give the digits 1 and 2 side by side.
    EXPECT_EQ(state.view.headerRows[6], "12");
    EXPECT_EQ(state.view.releveScroll.Max, 0);
    EXPECT_EQ(state.view.speciesScroll.Max, 2);
    EXPECT_EQ(state.view.currentSpeciesRow, 1);
    EXPECT_TRUE(ui.messages.empty());

    // Written again, it is the same file.
    ASSERT_TRUE(saveTableFile(state, ui, at("again.zmb")));
    EXPECT_EQ(readBytes(at("again.zmb")), readBytes(tableFixture("worked_example.zmb")));
}

// The bytes of every section spelled out from the layout table, for a table
// whose columns and rows are not in ID order and in which every section
// holds something; written independently of the writer's own helpers.
struct LayoutBytes {
    std::string b;
    // Appends the bytes as they are. Like the other helpers it returns the object itself, so a
    // whole section can be written as one chain in file order.
    LayoutBytes& raw(std::string_view bytes) {
        b.append(bytes);
        return *this;
    }
    // Low byte first: 40000, which is 0x9C40, would give 40 9C.
    LayoutBytes& u16(unsigned v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    // The conversion to unsigned wraps, so -1 becomes FF FF FF FF, the four bytes of a signed
    // 32-bit -1.
    LayoutBytes& i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
        return *this;
    }
    // A fixed-width field: longer text is cut at the width, shorter text is filled with blanks.
    LayoutBytes& text(std::string_view t, std::size_t width) {
        b.append(t.substr(0, std::min(t.size(), width)));
        if (t.size() < width) b.append(width - t.size(), ' ');
        return *this;
    }
};

TEST_F(GoldenFile, StaleStoredFrequenciesAreRecounted) {
    std::string bytes = readBytes(tableFixture("worked_example.zmb"));
    // Anchors the offsets below. The tag ends at byte 456 and the counts follow as 4 bytes each,
    // so row 1 starts at 456 and row 2 at 460. Changing the low byte is enough, because the stored
    // counts, 2 and 1, have zeros above it.
    ASSERT_EQ(bytes.substr(452, 4), "0009");
    bytes[456] = 7;  // row 1 occurs in 2 relevés, not 7
    bytes[460] = 0;  // row 2 occurs in 1, not 0
    writeBytes(at("stale.zmb"), bytes);
    ASSERT_EQ(openNativeTableFile(state, ui, at("stale.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(state.table.speciesFrequencies[1], 2);
    EXPECT_EQ(state.table.speciesFrequencies[2], 1);
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(GoldenFile, EverySectionFollowsTheLayoutByteForByte) {
    Table& t = state.table;
    t.recreateArrays();
    // Species 1 in relevé 1 (5 %); species 2 in relevés 1 (10 %) and 2 (38 %); species 3 in relevé 2 (1 %).
    fillTable(t, 3, 2, std::vector<Occurrence>{{1, 1, 5}, {2, 1, 10}, {2, 2, 38}, {3, 2, 1}},
              {"(S) Abies alba", "Carex nigra", "Gone species"});
    // Row 3 is formally deleted. It is no longer shown but is still written, so the species
    // section holds the two counts 2 and 3.
    t.shownSpeciesCount = 2;
    // Column 1 shows relevé 2, column 2 relevé 1; row 1 species 2, row 2 species 1.
    t.releveNumbers[1] = {2, 702};
    t.releveNumbers[2] = {1, 701};
    t.releveColumnById[1] = 2;
    t.releveColumnById[2] = 1;
    // Records and frequencies run by row and move together. The occurrence strings run by ID and
    // stay where they are.
    std::swap(t.speciesRecords[1], t.speciesRecords[2]);
    std::swap(t.speciesFrequencies[1], t.speciesFrequencies[2]);
    t.speciesRowById[1] = 2;
    t.speciesRowById[2] = 1;
    t.speciesRecords[1].number = 22;
    t.speciesRecords[2].number = 11;
    t.speciesRecords[3].number = 33;
    t.speciesDataTexts[1] = "Cyperaceae";
    // Longer than its field: 55 characters against 50. The native name with 31 against 30 and the
    // log line with 61 against 60 are cut in the same way.
    t.speciesDataTexts[3] = std::string(55, 'd');
    t.speciesSeparatorLevels[1] = 2;
    t.speciesNativeNames[1] = "jedle b\xECloko\xF8\xE1";
    t.speciesNativeNames[3] = std::string(31, 'n');
    t.releveColours[1] = {0x0000FF, 1};
    t.speciesColours[1] = {0xFF0000, 2};
    t.speciesLayers[2] = 1;
    t.speciesLayers[3] = 9;
    // The two values need different types in the file. 1 fits 16 bits and takes type code 2, while
    // 40000 is above 32767 and takes type code 3 with four bytes.
    t.speciesGroups = {{"Wet", {{"Carex nigra", 1}, {"Abies alba", 40000}}}};
    t.releveSeparatorLevels[1] = 1;
    // The digit stands in the second place here and is written as "7 ", so leading blanks are
    // dropped before the value is cut to two characters.
    t.speciesIndicatorValues[1][1] = {' ', '7', ' ', ' '};
    // Four blanks are not the same as unset: they are written as two blanks, unset values as two
    // zero bytes.
    t.speciesIndicatorValues[1][2] = {' ', ' ', ' ', ' '};
    t.speciesIndicatorValues[2][6] = {'1', '2', ' ', ' '};
    // Slot 0 has no place in the file; the means written are those of slots 1 to 6.
    t.releveIndicatorMeans[1] = {0, 1, 2, 3, 4, 5, 6};
    t.releveIndicatorMeans[2] = {0, -1, 0, 100, 200, 300, 70000};
    // The columns and rows were permuted by hand, so the table is checked before its bytes are
    // compared. A mistake in the setup then shows up here.
    ASSERT_TRUE(assertTableConsistent(t));
    t.editingLog = {"step one", std::string(61, 'z')};
    ASSERT_TRUE(saveTableFile(state, ui, at("layout.zmb")));

    // The length is given because a zero byte would end a plain literal. These are cells without
    // their cover code: FF, then the ID with its high byte first, the reverse of the order used
    // for other numbers in the file.
    const std::string sp2("\xFF\x00\x02", 3), sp3("\xFF\x00\x03", 3);
    const std::string re1("\xFF\x00\x01", 3), re2("\xFF\x00\x02", 3);
    LayoutBytes e;
    e.raw("ve64").raw("0002").i32(2).i32(2).raw("0003").i32(2).i32(3);
    e.raw("0004").i32(2).i32(702).i32(1).i32(701);
    e.raw("0005");
    // Two cells of four bytes: the byte length 8 as 32 bits, type code 8, the length again as 16
    // bits, then the cells. The cover codes are 0xA0 plus the cover, so 5 gives A5 and 10 gives
    // AA.
    e.i32(8).u16(8).u16(8).raw(std::string("\xFF\x00\x01\xA5", 4)).raw(sp2 + "\xAA");  // relevé ID 1
    e.i32(8).u16(8).u16(8).raw(sp2 + "\xC6").raw(sp3 + "\xA1");                        // relevé ID 2
    e.i32(4).u16(8).u16(4).raw(re1 + "\xA5");                                          // species ID 1
    e.i32(8).u16(8).u16(8).raw(re1 + "\xAA").raw(re2 + "\xC6");                        // species ID 2
    e.i32(4).u16(8).u16(4).raw(re2 + "\xA1");                                          // species ID 3
    e.raw("A006");
    // The last number does not belong to this row's species. It is the row in which species ID 1
    // stands, with the row index used as an ID; for row 3 the two happen to agree.
    e.i32(22).text("Carex nigra", 50).i32(2).i32(2);     // row 1; species ID 1 is in row 2
    e.i32(11).text("(S) Abies alba", 50).i32(1).i32(1);  // row 2; species ID 2 is in row 1
    e.i32(33).text("Gone species", 50).i32(3).i32(3);
    e.raw("0006").text("Cyperaceae", 50).text("", 50).text(std::string(50, 'd'), 50);
    e.raw("0006").u16(2).u16(0).u16(0);
    e.raw("0006").text("jedle b\xECloko\xF8\xE1", 30).text("", 30).text(std::string(30, 'n'), 30);
    e.raw("0007").i32(0x0000FF).i32(1).i32(0xFFFFFF).i32(0);
    e.raw("0008").i32(0xFF0000).i32(2).i32(0).i32(0).i32(0).i32(0);
    e.raw("0009").i32(2).i32(1).i32(1);
    e.raw("0010").u16(6).u16(1).u16(9);
    e.raw("0011").u16(2).u16(1);
    e.raw("0012").text("Wet", 38).u16(2).u16(2);
    // A member takes 42 bytes with a 16-bit value and 44 with a 32-bit one, which is where the 38
    // + 4 and 38 + 6 of the size below come from.
    e.text("Carex nigra", 38).u16(2).u16(1);
    e.text("Abies alba", 38).u16(3).i32(40000);
    e.raw("0020").u16(1).u16(0);
    // Each species has six indicator values of two bytes, so every species line below adds up to
    // 12 bytes.
    const std::string unset(2, '\0');
    e.raw("0013");
    e.raw("7 ").raw("  ").raw(unset + unset + unset + unset);  // species ID 1
    e.raw(unset + unset + unset + unset + unset).raw("12");     // species ID 2
    for (int k = 0; k < 6; ++k) e.raw(unset);                    // species ID 3
    // The six means of relevé 1, then those of relevé 2, as 32-bit numbers. A negative mean and
    // one above 65535 are among them to show the full width.
    for (const int m : {1, 2, 3, 4, 5, 6, -1, 0, 100, 200, 300, 70000}) e.i32(m);
    e.raw("0021").i32(2).text("step one", 60).text(std::string(60, 'z'), 60);
    e.raw("0014");

    // The size the layout gives for R = 2, S = 3, L = 8 + 8 + 4 + 8 + 4, one group of two members, N = 2.
    const std::size_t R = 2, S = 3, N = 2;
    // Worked out, the sum is 1014 bytes. The occurrence section is its tag, 8 bytes of lengths and
    // type for each of the five strings, and the 32 bytes of cells.
    const std::size_t size = 4 + 12 + 12 + (4 + 8 * R) + (4 + 5 * 8 + 32) + (4 + 62 * S) + (4 + 50 * S) + (4 + 2 * S) +
                             (4 + 30 * S) + (4 + 8 * R) + (4 + 8 * S) + (4 + 4 * S) + (4 + 2 * S) + (4 + 4) +
                             (4 + 38 + 4 + 38 + 4 + 38 + 6) + (4 + 2 * R) + (4 + 12 * S + 24 * R) + (8 + 60 * N) + 4;
    // Compares the hand-made bytes with the size formula before looking at the file, so a slip in
    // the expectation is told apart from a wrong writer.
    ASSERT_EQ(e.b.size(), size);
    EXPECT_EQ(readBytes(at("layout.zmb")), e.b);
}

// A table in which every section of the file holds something.
void buildFullTable(AppState& state, const std::string& runFolder) {
    Table& t = state.table;
    t.recreateArrays();
    // Each entry is species ID, relevé ID and cover in percent. Species 4 and 5 occur only in
    // relevé 4 and are the two rows later counted as deleted.
    const std::vector<Occurrence> cells = {{1, 1, 5},  {1, 3, 95}, {2, 2, 20}, {3, 1, 1},
                                           {3, 2, 40}, {3, 3, 60}, {4, 4, 10}, {5, 4, 3}};
    // The first name is split in two literals because a hex escape takes in all hex digits that
    // follow: the e and c after \xC8 would become part of it. The last name is longer than 50
    // bytes, so it comes back cut.
    fillTable(t, 5, 4, cells,
              {"(S) Carex davalliana Sm. \x96 \xC8" "echy", "Ranunculus aconitifolius B\xECl\xE1", "Molinia caerulea",
               "Deleted species one", "A name that is much longer than the fifty bytes of its field"});
    t.shownSpeciesCount = 3;  // rows 4 and 5 are formally deleted
    // Numbered before the swap, so afterwards column 1 shows relevé ID 4 with source number 1004
    // and column 4 shows ID 1 with 1001.
    for (std::int32_t c = 1; c <= 4; ++c) t.releveNumbers[c].sourceNumber = 1000 + c;
    std::swap(t.releveNumbers[1], t.releveNumbers[4]);
    std::swap(t.releveSpeciesCounts[1], t.releveSpeciesCounts[4]);
    // Looks the ID up through the column after the swap, which keeps the index right whatever IDs
    // stand there.
    t.releveColumnById[t.releveNumbers[1].id] = 1;
    t.releveColumnById[t.releveNumbers[4].id] = 4;
    t.releveColours[2] = {0x0000FF, 1};
    t.releveSeparatorLevels[2] = 3;
    t.speciesColours[1] = {0xFF0000, 2};
    t.speciesSeparatorLevels[2] = 6;
    t.speciesDataTexts[1] = "7.5";
    t.speciesDataTexts[3] = "wet meadows";
    t.speciesNativeNames[2] = "pry\xB9skyn";
    t.speciesIndicatorValues[1][1] = {'7', ' ', ' ', ' '};
    // Comes back as '1', '2' and two blanks, because leading blanks are not kept by the file.
    t.speciesIndicatorValues[3][6] = {' ', '1', '2', ' '};
    // Slot 0 is not stored, so it must be zero here for the whole-array comparison after loading
    // to hold.
    t.releveIndicatorMeans[2] = {0, 512, 600, 312, 700, 650, 420};
    t.speciesGroups = {{"Wet meadow species", {{"Carex davalliana", 1}, {"Molinia caerulea", 40000}}},
                       {"Empty group", {}}};
    // Both rows lie within the three shown ones, so the swap does not move a deleted row into
    // view.
    std::swap(t.speciesRecords[1], t.speciesRecords[2]);
    std::swap(t.speciesFrequencies[1], t.speciesFrequencies[2]);
    t.speciesRowById[t.speciesRecords[1].id] = 1;
    t.speciesRowById[t.speciesRecords[2].id] = 2;
    t.editingLog = {"Merge species 3 and 7", "Delete species Molinia", std::string(70, 'x')};
    // Fields start at columns 1 and 7. The records below are 16 characters without their line end:
    // 6 for the number and 10 for the locality.
    writeBytes(fs::path(runFolder) / "hlavicka.stc", "   1  Relev\xE9 number\r\n   7  Locality\r\n");
    writeBytes(fs::path(runFolder) / "hlavicka.exc",
               "  1001Bohemia   \r\n  1002\xC8" "esk\xFD Krum\r\n  1003Brno      \r\n  1004          \r\n");
}

using TableRoundTrip = TableFileTest;

TEST_F(TableRoundTrip, EverySectionComesBack) {
    buildFullTable(state, state.runFolder);
    ASSERT_TRUE(assertTableConsistent(state.table));
    // A copy made before saving, so the comparison also holds if the save were to change the
    // table.
    const Table before = state.table;
    ASSERT_TRUE(saveTableFile(state, ui, at("full.zmb")));
    EXPECT_EQ(readBytes(at("full.str")), readBytes(workFile("hlavicka.stc")));
    EXPECT_EQ(readBytes(at("full.exp")), readBytes(workFile("hlavicka.exc")));
    EXPECT_EQ(state.headerBackupFile, at("full.exp"));

    // A second program state with its own run folder: nothing left from the writing side can make
    // the checks below pass.
    AppState other;
    other.runFolder = (dir / "other").string();
    ASSERT_EQ(openNativeTableFile(other, ui, at("full.zmb")), LoadStatus::Loaded);
    const Table& t = other.table;
    EXPECT_TRUE(assertTableConsistent(t));
    EXPECT_EQ(t.releveCount, 4);
    EXPECT_EQ(t.shownSpeciesCount, 3);
    EXPECT_EQ(t.speciesRowCount, 5);
    for (std::int32_t c = 1; c <= 4; ++c) {
        EXPECT_EQ(t.releveNumbers[c], before.releveNumbers[c]);
        EXPECT_EQ(t.releveColours[c], before.releveColours[c]);
        EXPECT_EQ(t.releveSeparatorLevels[c], before.releveSeparatorLevels[c]);
        EXPECT_EQ(t.releveOccurrences[c], before.releveOccurrences[c]);
        EXPECT_EQ(t.releveIndicatorMeans[c], before.releveIndicatorMeans[c]);
        EXPECT_EQ(t.releveColumnById[c], before.releveColumnById[c]);
        EXPECT_EQ(t.releveSpeciesCounts[c], before.releveSpeciesCounts[c]);
    }
    for (std::int32_t r = 1; r <= 5; ++r) {
        EXPECT_EQ(t.speciesRecords[r].number, before.speciesRecords[r].number);
        EXPECT_EQ(t.speciesRecords[r].id, before.speciesRecords[r].id);
        // Names return at the full width of 50, padded or cut. leftAlign does the same to the
        // original, so the overlong fifth name can be compared too.
        EXPECT_EQ(t.speciesRecords[r].name, leftAlign(before.speciesRecords[r].name, 50));
        EXPECT_EQ(t.speciesOccurrences[r], before.speciesOccurrences[r]);
        EXPECT_EQ(t.speciesFrequencies[r], before.speciesFrequencies[r]);
        EXPECT_EQ(t.speciesLayers[r], before.speciesLayers[r]);
        EXPECT_EQ(t.speciesSeparatorLevels[r], before.speciesSeparatorLevels[r]);
        EXPECT_EQ(t.speciesDataTexts[r], before.speciesDataTexts[r]);
        EXPECT_EQ(t.speciesNativeNames[r], before.speciesNativeNames[r]);
        EXPECT_EQ(t.speciesRowById[r], before.speciesRowById[r]);
    }
    EXPECT_EQ(t.speciesColours[1], before.speciesColours[1]);
    EXPECT_EQ(t.speciesIndicatorValues[1][1], (IndicatorText{'7', ' ', ' ', ' '}));
    EXPECT_EQ(t.speciesIndicatorValues[3][6], (IndicatorText{'1', '2', ' ', ' '}));
    EXPECT_EQ(t.speciesIndicatorValues[2][1], (IndicatorText{'\0', '\0', ' ', ' '}));
    ASSERT_EQ(t.speciesGroups.size(), 2u);
    EXPECT_EQ(t.speciesGroups[0].name, leftAlign("Wet meadow species", 38));
    EXPECT_EQ(t.speciesGroups[0].members[1].name, leftAlign("Molinia caerulea", 38));
    EXPECT_EQ(t.speciesGroups[0].members[1].value, 40000);
    EXPECT_TRUE(t.speciesGroups[1].members.empty());
    // The marked name keeps its prefix and gives the mark.
    EXPECT_EQ(t.speciesMarks[before.speciesRecords[2].id], 'S');
    EXPECT_TRUE(other.menus.highlightMarksChecked);
    // Two lines return without padding, and the third, 70 characters long, returns as 60.
    EXPECT_EQ(t.editingLog,
              (std::vector<std::string>{"Merge species 3 and 7", "Delete species Molinia", std::string(60, 'x')}));
    EXPECT_EQ(readBytes(dir / "other" / "hlavicka.exc"), readBytes(workFile("hlavicka.exc")));
    EXPECT_EQ(other.headerFieldTable.fieldCount, 2);
    EXPECT_EQ(other.headerFieldTable.recordLength, 16);
    EXPECT_EQ(other.headerFieldTable.fields[2].name, "Locality");

    // Saved again, the file is the same.
    ASSERT_TRUE(saveTableFile(other, ui, at("again.zmb")));
    // Cutting and padding happen on the first save. What was loaded fits its fields already, so a
    // second save changes nothing.
    EXPECT_EQ(readBytes(at("again.zmb")), readBytes(at("full.zmb")));
}

TEST_F(TableRoundTrip, AHeaderDataFileOfUnevenOrOverlongRecordsRefusesTheOpen) {
    buildFullTable(state, state.runFolder);
    ASSERT_TRUE(saveTableFile(state, ui, at("full.zmb")));
    // Kept because the loop overwrites full.exp with bad data again and again; each pass starts by
    // putting this back, and the pass over a table needs it for its first open.
    const std::string good = readBytes(at("full.exp"));
    const struct {
        const char* what;
        std::string data;
        std::string problem;
    } cases[] = {
        {"an empty line as relev\xE9 2's record", "  1001Bohemia   \r\n\r\n  1003Brno      \r\n  1004          \r\n",
         "line 2 is not a record like line 1 (16 characters and its line end)"},
        {"a 10 MB line", std::string(std::size_t{10} << 20, 'x') + "\r\n",
         "line 1 is longer than the longest header record allowed (65536 characters)"},
    };
    for (const auto& c : cases) {
        // Into an empty program (read once) and over a table (checked first).
        for (const bool overATable : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (overATable ? " over a table" : ""));
            AppState other;
            other.runFolder = (dir / (overATable ? "over" : "empty")).string();
            writeBytes(at("full.exp"), good);
            if (overATable) {
                ASSERT_EQ(openNativeTableFile(other, ui, at("full.zmb")), LoadStatus::Loaded);
            }
            const fs::path work = fs::path(other.runFolder) / "hlavicka.exc";
            const std::string before = overATable ? readBytes(work) : std::string();
            // Spoiled after the good open and after the work file was read, so both describe the
            // state that must survive.
            writeBytes(at("full.exp"), c.data);
            ui.messages.clear();
            EXPECT_EQ(openNativeTableFile(other, ui, at("full.zmb")), LoadStatus::Failed);
            EXPECT_EQ(ui.lastMessage(), "The table file " + at("full.zmb") + " cannot be read: the header data file " +
                                            at("full.exp") + " is refused: " + c.problem + ".");
            EXPECT_EQ(other.table.releveCount, overATable ? 4 : 0);
            // Into an empty program a refused open must leave no header work file behind; over a
            // table the earlier one must still be there, byte for byte.
            EXPECT_EQ(fs::exists(work), overATable);
            if (overATable) {
                EXPECT_EQ(readBytes(work), before);
            }
        }
    }
}

// The side files are held to the longest header record of the settings: a
// record and a field start of exactly the bound open, one past it refuses
// the open, naming the side file and its line, and the table stays.
TEST_F(TableRoundTrip, SideFilesPastTheHeaderRecordBoundRefuseTheOpen) {
    buildFullTable(state, state.runFolder);
    ASSERT_TRUE(saveTableFile(state, ui, at("full.zmb")));
    const std::string structure = readBytes(at("full.str"));
    ASSERT_EQ(structure, "   1  Relev\xE9 number\r\n   7  Locality\r\n");
    // The records are 16 characters long. A limit of 16 admits them and a limit of 15 does not.
    // For field starts the same bound counts separately: column 16 is allowed and column 17
    // refused, although the records themselves fit in both cases.
    const struct {
        const char* what;
        const char* limit;
        std::string structure;
        std::string refusal;  // "" when opened
    } cases[] = {
        {"records of the bound", "16", structure, ""},
        {"a field starting at the bound", "16", structure + "  16  Last\r\n", ""},
        {"records a byte over", "15", structure,
         "the header data file " + at("full.exp") +
             " is refused: line 1 is longer than the longest header record allowed (15 characters)"},
        {"a field starting past the bound", "16", structure + "  17  Beyond\r\n",
         "the header structure file " + at("full.str") +
             " is refused: the field of line 3 starts at column 17, past the longest header record allowed (16 "
             "characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState other;
        other.runFolder = (dir / "other").string();
        // Runs under the default limit and may meet the structure file left by the pass before,
        // for example the one with a field at column 16, which that limit allows. The lowered
        // limit is set only after this open.
        ASSERT_EQ(openNativeTableFile(other, ui, at("full.zmb")), LoadStatus::Loaded);
        // Read after the first open, so it is the work file that the refused second open has to
        // leave alone.
        const std::string work = readBytes(fs::path(other.runFolder) / "hlavicka.stc");
        other.table.speciesRecords[1].name = "In memory";  // told apart from the file's
        setSettingText(other, Setting::maxHeaderRecordBytes, c.limit);
        writeBytes(at("full.str"), c.structure);
        ui.messages.clear();
        const LoadStatus status = openNativeTableFile(other, ui, at("full.zmb"));
        if (c.refusal.empty()) {
            EXPECT_EQ(status, LoadStatus::Loaded);
            EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
            // The marker name must be gone: this shows that the second open really replaced the
            // table and did not just return a good status.
            EXPECT_NE(other.table.speciesRecords[1].name, "In memory");
            continue;
        }
        EXPECT_EQ(status, LoadStatus::Failed);
        EXPECT_EQ(ui.lastMessage(), "The table file " + at("full.zmb") + " cannot be read: " + c.refusal + ".");
        EXPECT_EQ(other.table.speciesRecords[1].name, "In memory");
        EXPECT_EQ(readBytes(fs::path(other.runFolder) / "hlavicka.stc"), work);
    }
    // Puts the structure file as saved back in place of the last refused one.
    writeBytes(at("full.str"), structure);
}

TEST_F(TableRoundTrip, FormallyDeletedRowsComeBackUncoloured) {
    buildFullTable(state, state.runFolder);
    // Row 5 lies beyond the three shown species, so its colour and index are both expected back as
    // zero, although they were set before the save.
    state.table.speciesColours[5] = {0x00FF00, 3};
    ASSERT_TRUE(saveTableFile(state, ui, at("deleted.zmb")));
    ASSERT_EQ(openNativeTableFile(state, ui, at("deleted.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(state.table.speciesColours[5], (ColourEntry{0, 0}));
}

TEST_F(TableRoundTrip, DoubledMarkLosesItsFirstCopy) {
    buildWorkedExample(state.table);
    // The first (S) is dropped and the second stays in the name and gives the mark. The other row,
    // with a single prefix, shows that one copy alone is left untouched.
    state.table.speciesRecords[1].name = "(S) (S) Abies alba";
    state.table.speciesRecords[2].name = "(S) Carex nigra";
    ASSERT_TRUE(saveTableFile(state, ui, at("marks.zmb")));
    ASSERT_EQ(openNativeTableFile(state, ui, at("marks.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(state.table.speciesRecords[1].name, leftAlign("(S) Abies alba", 50));
    EXPECT_EQ(state.table.speciesRecords[2].name, leftAlign("(S) Carex nigra", 50));
    EXPECT_EQ(state.table.speciesMarks[1], 'S');
    EXPECT_EQ(state.table.speciesMarks[2], 'S');
}

TEST_F(TableRoundTrip, EmptyTableWritesUnsetStrings) {
    state.table.recreateArrays();
    // Three species and two relevés without a cell: five occurrence strings, all empty.
    fillTable(state.table, 3, 2, {});
    ASSERT_TRUE(saveTableFile(state, ui, at("empty.zmb")));
    const std::string bytes = readBytes(at("empty.zmb"));
    // Section 5: five records of int32 0 and type code 0.
    const std::size_t at5 = bytes.find("0005");
    ASSERT_NE(at5, std::string::npos);
    // An unset string takes 6 bytes, since type code 0 is followed by no 16-bit length: 5 times 6
    // is 30. The next tag must therefore start 34 bytes after this one.
    EXPECT_EQ(bytes.substr(at5 + 4, 30), std::string(30, '\0'));
    EXPECT_EQ(bytes.substr(at5 + 34, 4), "A006");
    ASSERT_EQ(openNativeTableFile(state, ui, at("empty.zmb")), LoadStatus::Loaded);
    EXPECT_TRUE(assertTableConsistent(state.table));
    EXPECT_EQ(state.table.speciesRowCount, 3);
}

// A species found in 20000 relevés has an occurrence string of 80000 bytes,
// more than the 16-bit length of a typed text can say.
TEST_F(TableRoundTrip, OccurrenceStringsLongerThan65535BytesComeBack) {
    constexpr std::int32_t kReleves = 20000;
    std::vector<Occurrence> cells;
    // The covers run from 1 to 90 and repeat, so neighbouring cells differ and a shifted or
    // repeated stretch would show.
    for (std::int32_t r = 1; r <= kReleves; ++r) cells.push_back({1, r, 1 + r % 90});
    // A second species with one short string, to show that the reader is still in step beside a
    // very long one.
    cells.push_back({2, 7, 50});
    state.table.recreateArrays();
    fillTable(state.table, 2, kReleves, cells);
    // 20000 cells of 4 bytes.
    ASSERT_EQ(state.table.speciesOccurrences[1].size(), 80000u);
    ASSERT_TRUE(saveTableFile(state, ui, at("long.zmb")));

    const std::string bytes = readBytes(at("long.zmb"));
    const std::string& longString = state.table.speciesOccurrences[1];
    const std::size_t found = bytes.find(longString);
    ASSERT_NE(found, std::string::npos);
    // int32 80000, type code 8, 80000 mod 65536 in the 16-bit field.
    ByteReader in(std::string_view(bytes).substr(found - 8, 8));
    EXPECT_EQ(in.i32("x"), 80000);
    EXPECT_EQ(in.u16("x"), 8);
    // 80000 less 65536 is 14464. The 16-bit field cannot give the length alone; the 32-bit number
    // in front carries it in full.
    EXPECT_EQ(in.u16("x"), 80000 % 65536);

    AppState other;
    other.runFolder = (dir / "other").string();
    ASSERT_EQ(openNativeTableFile(other, ui, at("long.zmb")), LoadStatus::Loaded);
    EXPECT_EQ(other.table.speciesOccurrences[1], longString);
    EXPECT_EQ(other.table.speciesOccurrences[2], state.table.speciesOccurrences[2]);
    EXPECT_TRUE(assertTableConsistent(other.table));
    // Compares the remaining sections at once through the writer. The log is not part of these
    // bytes.
    EXPECT_EQ(serialized(other.table), serialized(state.table));
}

}  // namespace
}  // namespace kavro::testing

namespace kavro::testing {
namespace {

TEST(LoadedTableView, ScrollMaximaFollowTheCounts) {
    // The maxima are half the relevé count less one, with halves rounded to the even number: 3
    // gives 0.5 and so 0, 5 gives 1.5 and so 2, 7 gives 2.5 and so 2 again. No relevés give -1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, -1}, {1, 0}, {2, 0}, {3, 0}, {5, 2}, {7, 2}, {8, 3}};
    for (const auto& [releves, maximum] : cases) {
        AppState state;
        fillTable(state.table, 0, releves, {});
        // Moves the bar away from its start, so the value 1 checked below can only come from
        // showLoadedTable.
        state.view.speciesScroll.setValue(40);
        showLoadedTable(state);
        EXPECT_EQ(state.view.releveScroll.Max, maximum) << releves;
        EXPECT_EQ(state.view.releveScroll.value(), 1);
        EXPECT_EQ(state.view.speciesScroll.Max, 1);  // no rows shown still gives 1
        EXPECT_EQ(state.view.speciesScroll.value(), 1);
    }
}

}  // namespace
}  // namespace kavro::testing
