/*
 * Checks the two passes over Cornell condensed files. testCornellFile scans the text for its
 * highest numbers, distinct cover values and source numbers; the cover list it fills, with one
 * target percentage per value, can be handed on in CcImportOptions, and importCornellFile then
 * reads the same text again to build the Table. The importable inline files follow a fixed order:
 * kHead, records, an end mark, the names block, the relevé numbers. Refusals come back in problem,
 * with a line and a message, so tests look at problem before they use the result.
 */
#include "core/import/turboveg_cornell/cornell_condensed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/import/turboveg/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unpacks an occurrence string into (number, cover) pairs, four bytes to a cell; the loop
// condition leaves out an incomplete tail. The covers expected in these tests are codes of 160
// plus the percentage: 38 % is 198 and 95 % is 255.
std::vector<std::pair<int, int>> cellsOf(const std::string& s) {
    std::vector<std::pair<int, int>> cells;
    for (std::size_t p = 0; p + 4 <= s.size(); p += 4) cells.emplace_back(packedCellAt(s, p).number, packedCellAt(s, p).cover);
    return cells;
}

const std::string kHead = "title\r\n(I5,5(I5,F8.3))\r\n";

TEST(CornellTest, FindsCountsCoversLayersAndSourceNumbers) {
    const CcTestRead read = testCornellFile(fixture("cornell_multiline.cc!"), "t.cc!", CcLimits{});
    ASSERT_FALSE(read.problem) << read.problem->what;
    const CcFileTest& test = read.test;
    EXPECT_EQ(test.highestSpecies, 10);  // the eleventh pair of a line is not read
    EXPECT_EQ(test.lastReleve, 3);
    EXPECT_EQ(test.pairs, 18);
    // Each distinct value is listed once, in the order it is first met, and targets[i] belongs to
    // values[i].
    EXPECT_EQ(test.covers.values, (std::vector<double>{38, 3, 0.5, 13, 88, 2.5, 100, 5}));
    // Default targets go up to the next whole percent: 0.5 gives 1 and 2.5 gives 3. 100 stays 100
    // here; the limit of 95 applies only when cells are made.
    EXPECT_EQ(test.covers.targets, (std::vector<std::int32_t>{38, 3, 1, 13, 88, 3, 100, 5}));
    EXPECT_TRUE(test.layerCharacterWrong);
    EXPECT_EQ(test.sourceNumbers, (std::vector<std::int32_t>{101, 102, 103}));
    // 3 relevés by 10 species make 30 possible cells; 18 pairs fill some of them, and the other 12
    // are 40 %.
    EXPECT_EQ(test.zeroElements(), std::optional<std::string>("40.0 %"));
}

TEST(CornellTest, CoverListLinesAreSortedAndAligned) {
    CcCoverList list;
    list.values = {12.7, 0.5, 100, 3};
    list.setDefaultTargets();
    std::vector<std::string> lines;
    // sortedOrder gives positions in the unsorted list, and line takes such a position, so values
    // and targets keep their places. The value is padded to 7 characters and the target to 3,
    // which is why 100.000 and 100 follow the words without a blank.
    for (const int p : list.sortedOrder()) lines.push_back(list.line(p));
    EXPECT_EQ(lines, (std::vector<std::string>{"Cover value  0.500 will be saved as  1",
                                               "Cover value  3.000 will be saved as  3",
                                               "Cover value 12.700 will be saved as 13",
                                               "Cover value100.000 will be saved as100"}));
}

TEST(CornellTest, TargetAnswers) {
    struct Case {
        const char* answer;
        CcTargetAnswer result;
        int target;
    };
    // A whole number above 95 is lowered to 95, even 1e308, but 120.5 is refused: being whole is
    // required before the limit applies. Empty and 0 both mean keep the target, while a negative
    // number is an error. Blanks around the number are accepted, other trailing characters are
    // not.
    for (const Case c : {Case{"120", CcTargetAnswer::Changed, 95}, Case{"7", CcTargetAnswer::Changed, 7},
                         Case{"2.5", CcTargetAnswer::Incorrect, 4}, Case{"-3", CcTargetAnswer::Incorrect, 4},
                         Case{"", CcTargetAnswer::Unchanged, 4}, Case{"0", CcTargetAnswer::Unchanged, 4},
                         Case{"abc", CcTargetAnswer::Incorrect, 4}, Case{"nan", CcTargetAnswer::Incorrect, 4},
                         Case{"7x", CcTargetAnswer::Incorrect, 4}, Case{"1e308", CcTargetAnswer::Changed, 95},
                         Case{"inf", CcTargetAnswer::Incorrect, 4}, Case{"120.5", CcTargetAnswer::Incorrect, 4},
                         Case{" 12 ", CcTargetAnswer::Changed, 12}}) {
        // A new list for each case, so an answer that changes nothing must leave exactly the 4 set
        // here.
        CcCoverList list;
        list.values = {3.5};
        list.targets = {4};
        EXPECT_EQ(applyTargetAnswer(list, 0, c.answer), c.result) << c.answer;
        EXPECT_EQ(list.targets[0], c.target) << c.answer;
    }
}

TEST(CornellImport, ImportsRecordsNamesAndNumbers) {
    const CcTestRead test = testCornellFile(fixture("cornell_multiline.cc!"), "t.cc!", CcLimits{});
    ASSERT_FALSE(test.problem);
    // The import takes its percentages from the covers found by the test pass, so that pass has to
    // run first on the same text.
    CcImportOptions options{CcScale::Percentage, CcAbbreviations::SevenPlusLayer, test.test.covers};
    const CcImportRead read = importCornellFile(fixture("cornell_multiline.cc!"), "t.cc!", options, CcLimits{});
    ASSERT_FALSE(read.problem) << read.problem->what;
    const Table& t = read.table;
    // An empty string means that the check found nothing to report.
    EXPECT_EQ(checkTableConsistency(t), "");
    ASSERT_EQ(t.releveCount, 3);
    // A relevé keeps its own running number, 2, beside the number the source file gave it, 102.
    EXPECT_EQ(t.releveNumbers[2], (ReleveNumber{2, 102}));
    // Relevé 1 on two lines, in file order; 0.5 -> 1 %, 2.5 -> 3 %, 100 -> 95 %.
    EXPECT_EQ(cellsOf(t.releveOccurrences[1]),
              (std::vector<std::pair<int, int>>{{1, 198}, {2, 163}, {3, 161}, {4, 163}, {5, 255}}));
    // The short record line "2 6 5" is a record, not the end mark.
    EXPECT_EQ(cellsOf(t.releveOccurrences[2]), (std::vector<std::pair<int, int>>{{1, 173}, {4, 248}, {6, 165}}));
    EXPECT_EQ(t.releveSpeciesCounts[3], 10);

    ASSERT_EQ(t.speciesRowCount, 10);
    // The eighth character of the name field is split off as the layer, so the name keeps seven
    // characters and the 6 goes to speciesLayers.
    EXPECT_EQ(t.speciesRecords[1], (SpeciesRecord{1, "Carexda", 1}));
    EXPECT_EQ(t.speciesLayers[1], 6);
    EXPECT_EQ(t.speciesLayers[2], 0);
    EXPECT_EQ(t.speciesDataTexts[2], "");
    EXPECT_EQ(t.speciesDataTexts[5], "Wrong layer: x");  // above "9"
    EXPECT_EQ(t.speciesDataTexts[6], "");                // "-" is below "0": layer 0, no note
    // As a signed char, 0xC8 is -56 and would compare below "0", giving layer 0 without a note.
    // The note expected here needs the byte compared as 200.
    EXPECT_EQ(t.speciesDataTexts[7], "Wrong layer: \xC8");
}

TEST(CornellImport, EightCharacterAbbreviationsKeepTheirLastCharacter) {
    // The last name has only seven characters before the line end, so a short final field must be
    // read too. The first two names differ only in their eighth character.
    const std::string file = kHead + "    1    1   5.000    3   5.000\r\n0000\r\nCarexda6Carexda0Spec003\r\n       7\r\n";
    CcImportOptions options{CcScale::Percentage, CcAbbreviations::Eight, {}};
    const CcImportRead read = importCornellFile(file, "t", options, CcLimits{});
    ASSERT_FALSE(read.problem) << read.problem->what;
    EXPECT_EQ(read.table.speciesRecords[1].name, "Carexda6");
    EXPECT_EQ(read.table.speciesRecords[3].name, "Spec003");
    // With eight-character names the final 6 belongs to the name, so no layer is taken from it.
    EXPECT_EQ(read.table.speciesLayers[1], 0);
}

// Short names stand right-aligned in their fields, so a names line can begin
// with blanks; the names block still gives as many names as the records need.
TEST(CornellImport, ANamesLineBeginningWithBlanksIsRead) {
    // Species 11 makes a second names line necessary, since a line holds ten names of eight
    // characters.
    const std::string records = kHead + "    1    1   5.000    2   5.000\r\n    2   11   5.000\r\n0000\r\n";
    const std::string names = "   AbAb6Ccccccc0   Dddd0Eeeeeee0Fffffff0Ggggggg0Hhhhhhh0Iiiiiii0Jjjjjjj0Kkkkkkk0\r\n"
                              "    Zz 3\r\n";
    const CcImportRead read = importCornellFile(records + names + "       7       8\r\n", "t", CcImportOptions{}, CcLimits{});
    ASSERT_FALSE(read.problem) << read.problem->what;
    ASSERT_EQ(read.table.speciesRowCount, 11);
    EXPECT_EQ(read.table.speciesRecords[1].name, "AbAb");
    EXPECT_EQ(read.table.speciesLayers[1], 6);
    EXPECT_EQ(read.table.speciesRecords[3].name, "Dddd");
    // The field is "    Zz 3": the 3 in its eighth column is the layer, and the blank before it
    // may remain in the name, hence the trim.
    EXPECT_EQ(trim(read.table.speciesRecords[11].name), "Zz");
    EXPECT_EQ(read.table.speciesLayers[11], 3);
    EXPECT_EQ(read.table.releveNumbers[2].sourceNumber, 8);

    // A line of blanks alone still ends the block: too few names, told.
    const CcImportRead shortBlock = importCornellFile(records + names.substr(0, 82) + "        \r\n       7       8\r\n",
                                                      "t", CcImportOptions{}, CcLimits{});
    // The first 82 characters of names are ten fields of 8 and the line end, so species 11 is left
    // without a name.
    ASSERT_TRUE(shortBlock.problem);
    EXPECT_NE(shortBlock.problem->what.find("names block lists 10 species"), std::string::npos) << shortBlock.problem->what;
}

TEST(CornellImport, OrdinalValuesAndTheirRange) {
    // The pairs here are narrower than the format line says. Cut by its columns, the second
    // species number would be "2   6", so the reader has to split the record at blanks.
    const std::string ok = kHead + "    1    1   5    2   6    3   9\r\n0000\r\nAaaaaaa0Bbbbbbb0Ccccccc0\r\n       1\r\n";
    const CcImportRead read = importCornellFile(ok, "t", CcImportOptions{CcScale::Ordinal, {}, {}}, CcLimits{});
    ASSERT_FALSE(read.problem);
    // Ordinal values become percentages before they are coded: 5 gives 8 % (168), 6 gives 18 %
    // (178) and 9 gives 88 % (248).
    EXPECT_EQ(cellsOf(read.table.releveOccurrences[1]), (std::vector<std::pair<int, int>>{{1, 168}, {2, 178}, {3, 248}}));

    // Values outside 1 to 9 (0 among them, which has no percentage) are refused.
    for (const char* value : {"12", "0", "2.5", "10"}) {
        const std::string bad =
            kHead + "    1    1   5\r\n    1    2  " + value + "\r\n0000\r\nAaaaaaa0Bbbbbbb0\r\n       1\r\n";
        const CcImportRead refused = importCornellFile(bad, "t", CcImportOptions{CcScale::Ordinal, {}, {}}, CcLimits{});
        ASSERT_TRUE(refused.problem) << value;
        EXPECT_EQ(refused.problem->line, 4) << value;
        EXPECT_NE(refused.problem->what.find("ordinal value " + std::string(value) + " "), std::string::npos)
            << refused.problem->what;
    }
}

TEST(CornellImport, ASpeciesGivenTwiceInARelev\u00e9MakesOneCell) {
    const std::string file = kHead + "    1    1   5.000    1  20.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n";
    CcCoverList covers;
    covers.values = {5, 20};
    covers.setDefaultTargets();
    const CcImportRead read = importCornellFile(file, "t", CcImportOptions{CcScale::Percentage, {}, covers}, CcLimits{});
    ASSERT_FALSE(read.problem);
    // The cell holds 20 % (160 + 20), not the sum of 5 and 20, which would be 185. The species
    // counts once in its frequency, and the pair that was folded in is reported in mergedCells.
    EXPECT_EQ(cellsOf(read.table.releveOccurrences[1]), (std::vector<std::pair<int, int>>{{1, 180}}));
    EXPECT_EQ(read.table.speciesFrequencies[1], 1);
    EXPECT_EQ(read.mergedCells, 1);
}

TEST(CornellImport, MalformedFilesAreRefusedWithLineAndValue) {
    struct Case {
        const char* label;
        std::string body;  // after the two head lines
        std::int64_t line;
        const char* expected;
    };
    // When the names or relevé numbers are too few, the line reported is still 3: it is the record
    // that needs the missing entry, not the block that lacks it. The \xE9 in the expected texts is
    // a single-byte é, as the messages carry it.
    const std::vector<Case> cases = {
        {"negative cover", "    1    1  -5.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "negative"},
        {"relevé over the limit", "   41    1   5.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "relev\xE9 number 41"},
        {"species over the limit", "    1   77   5.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "species number 77"},
        {"value missing", "    1    1   5.000    2\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "has no cover value"},
        {"names too few", "    1    1   5.000    2   3.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "names block lists 1"},
        {"relevé numbers too few", "    2    1   5.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "lists 1 relev\xE9s"},
        {"relevé number not whole", "  1.5    1   5.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n", 3, "not a whole number"},
    };
    for (const Case& c : cases) {
        // The limits are 40 relevés and 50 species, so the numbers 41 and 77 in the cases lie just
        // past one and well past the other.
        const CcImportRead read =
            importCornellFile(kHead + c.body, "t.cc!", CcImportOptions{}, CcLimits{40, 50});
        ASSERT_TRUE(read.problem) << c.label;
        EXPECT_EQ(read.problem->line, c.line) << c.label;
        EXPECT_NE(read.problem->what.find(c.expected), std::string::npos) << c.label << ": " << read.problem->what;
        // A refused file must not leave a partly filled table behind.
        EXPECT_EQ(read.table.releveCount, 0) << c.label;
    }
}

TEST(CornellTest, FormatLineAndDistinctCoverLimit) {
    const CcTestRead noFormat = testCornellFile("title\r\n(F5)\r\n", "t", CcLimits{});
    ASSERT_TRUE(noFormat.problem);
    // A wrong format line sets a flag of its own, so a caller can tell it from other refusals
    // without comparing the message.
    EXPECT_TRUE(noFormat.formatLineWrong);
    EXPECT_EQ(noFormat.problem->what, "The file format is not correct!!!");
}

// Relevé i holds species i with the cover value(i); 8-character names and
// source numbers 1000 + i, ten a line.
std::string oneSpeciesPerReleve(int count, const std::function<std::string(int)>& value) {
    std::string file = kHead;
    // Four blanks stand before each number whatever its length, so larger numbers go beyond five
    // columns; the blanks, not the columns, separate the fields.
    for (int i = 1; i <= count; ++i) file += "    " + std::to_string(i) + "    " + std::to_string(i) + " " + value(i) + "\r\n";
    file += "0000\r\n";
    // Pads the number to three digits, giving "Spec007" and a layer character for i = 7. Count
    // must stay below 1000: with four digits the unsigned subtraction wraps round to a huge
    // length. The test on i == count ends a last line that has fewer than ten names.
    for (int i = 1; i <= count; ++i) file += "Spec" + std::string(3 - std::to_string(i).size(), '0') + std::to_string(i) + "0" + (i % 10 == 0 || i == count ? "\r\n" : "");
    for (int i = 1; i <= count; ++i) file += "    " + std::to_string(1000 + i) + (i % 10 == 0 || i == count ? "\r\n" : "");
    return file;
}

TEST(CornellImport, MoreThan200CoverValuesImportTheRestRounded) {
    // 0.01 .. 2.00 fill the list; 3.25 .. 17.25 come after it.
    const std::string file = oneSpeciesPerReleve(215, [](int i) {
        // i = 200 gives 2.00, the last value that fits the list; i = 201 gives 3.25 and i = 215
        // gives 17.25.
        return i <= 200 ? formatNumber(i / 100.0, "0.00") : std::to_string(i - 198) + ".25";
    });
    const CcTestRead test = testCornellFile(file, "t", CcLimits{});
    ASSERT_FALSE(test.problem) << test.problem->what;
    EXPECT_EQ(test.test.lastReleve, 215);
    EXPECT_EQ(test.test.highestSpecies, 215);
    // The list stops at 200 values, but the scan goes on: the highest relevé and species are still
    // 215.
    ASSERT_EQ(test.test.covers.values.size(), 200u);
    EXPECT_EQ(test.test.covers.values.back(), 2.0);

    const CcImportRead read =
        importCornellFile(file, "t", CcImportOptions{CcScale::Percentage, {}, test.test.covers}, CcLimits{});
    ASSERT_FALSE(read.problem) << read.problem->what;
    EXPECT_EQ(read.table.releveCount, 215);
    EXPECT_EQ(checkTableConsistency(read.table), "");
    // Listed values take their target; the others are rounded (3.25 gives
    // 3 %, where a target would have been 4 %).
    EXPECT_EQ(cellsOf(read.table.releveOccurrences[150]), (std::vector<std::pair<int, int>>{{150, 162}}));
    EXPECT_EQ(cellsOf(read.table.releveOccurrences[201]), (std::vector<std::pair<int, int>>{{201, 163}}));
    // 17.25 is not in the list and rounds to 17, coded as 177; a target would have been 18.
    EXPECT_EQ(cellsOf(read.table.releveOccurrences[215]), (std::vector<std::pair<int, int>>{{215, 177}}));
}

TEST(CornellTest, ACoverTooLargeForATargetIsRefusedWhereItStands) {
    // Its default target would be a whole number beyond the 32-bit range.
    for (const char* cover : {"1e10", "2147483648", "1e999"}) {
        const std::string file = kHead + "    1    1   5.000\r\n    2    1 " + cover + "\r\n0000\r\nAaaaaaa0\r\n     101     102\r\n";
        const CcTestRead read = testCornellFile(file, "t.cc!", CcLimits{});
        ASSERT_TRUE(read.problem) << cover;
        EXPECT_EQ(read.problem->line, 4) << cover;
        // The message has to repeat the cover as the file writes it, since 1e999 could not be
        // written back from a converted number.
        EXPECT_NE(read.problem->what.find(cover), std::string::npos) << read.problem->what;
    }
}

TEST(CornellTest, EveryEndMarkEndsTheRecords) {
    // A line of zeros, a single 0, an empty line and a line of blanks all close the records.
    for (const char* end : {"0000", "    0", "", "   "}) {
        const std::string file = kHead + "    1    1   5.000\r\n" + end + "\r\nAaaaaaa0\r\n     101\r\n";
        const CcTestRead read = testCornellFile(file, "t", CcLimits{});
        ASSERT_FALSE(read.problem) << "[" << end << "]";
        // Reading 101 shows that the end mark used up exactly one line: the names and the relevé
        // numbers after it were found in their places.
        EXPECT_EQ(read.test.sourceNumbers, std::vector<std::int32_t>{101}) << "[" << end << "]";
    }
}

}  // namespace
}  // namespace kavro
