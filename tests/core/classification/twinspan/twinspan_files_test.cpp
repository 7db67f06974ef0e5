/*
 * Checks the texts around a TWINSPAN run: the condensed Cornell data file and the answers that go
 * in, and the punched file that comes out. A reader returns either its result or an error that
 * names a place, and the tests look at which of the two they hold before using it. The refusal
 * cases for the answers each change one line of a valid set, so the fault can only be theirs. Cut
 * levels and the punched listing are tested on values set by hand, without running the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/classification/twinspan/cornell_input.h"
#include "core/classification/twinspan/twinspan_files.h"
#include "core/export/cornell_condensed_writer.h"
#include "core/export/text_sink.h"

namespace kavro {
namespace {

// The T stands in column 71 of the title line (21 characters and 49 blanks before it), the 7 in
// column 70 of the format line (15 and 54).
const std::string kTitle = "Temporary source file" + std::string(49, ' ') + "T";
const std::string kFormat = "(I5,7(I5,F5.1))" + std::string(54, ' ') + "7";

// ADD_FAILURE records the problem but does not leave the function; std::get then throws on the
// wrong alternative, so a refused file ends the test here.
TwinspanInput readOk(const std::string& text) {
    auto r = readTwinspanInput(text);
    if (const auto* e = std::get_if<TwinspanInputError>(&r)) ADD_FAILURE() << e->problem << " line " << e->line;
    return std::get<TwinspanInput>(std::move(r));
}

TEST(TwinspanInput, ReadsTheFixedFieldsOfTheFormatLine) {
    // Eight-digit names touch; sample 2 has no record; "   13" without a
    // point is 13, not 1.3; species 3 given twice keeps the larger value.
    const std::string text = kTitle + "\r\n" + kFormat + "\r\n" +
                             "    1    1 13.0    2  2.0    3  1.0    3  4.0\r\n"
                             "    3    2   13    1 12.5\r\n"
                             "0000\r\n"
                             "1111111122222222333     \r\n"
                             "    1234567887654321     777\r\n";
    const TwinspanInput in = readOk(text);
    EXPECT_EQ(in.speciesNames, (std::vector<std::string>{"11111111", "22222222", "333"}));
    EXPECT_EQ(in.sampleNames, (std::vector<std::string>{"1234", "56788765", "4321", "777"}));
    ASSERT_EQ(in.data.samples, 4);
    ASSERT_EQ(in.data.species, 3);
    // Sample i owns the cells from start[i] up to, but not including, start[i + 1], so equal
    // neighbours mark samples 2 and 4 as empty. Cells keep the order of the record: sample 3 gives
    // species 2 before species 1.
    EXPECT_EQ(in.data.start, (std::vector<std::int64_t>{0, 3, 3, 5, 5}));
    EXPECT_EQ(in.data.cellSpecies, (std::vector<std::int32_t>{0, 1, 2, 1, 0}));
    EXPECT_EQ(in.data.cellValue, (std::vector<double>{13, 2, 4, 13, 12.5}));
    EXPECT_EQ(in.duplicateCells, 1);
}

TEST(TwinspanInput, ReadsWhatTheCornellWriterWrites) {
    TextSink sink;
    {
        CornellWriter writer(sink, CornellLayout{"Temporary source file", "(I5,7(I5,F8.1))", 7, 1});
        // Nine pairs at seven a line need a second line for sample 1, which the reader must join
        // to the first: start[1] is 9.
        for (int species = 1; species <= 9; ++species) writer.addPair(1, species, species * 10);
        writer.endSample();
        writer.addPair(2, 3, 95);
        writer.endSample();
        writer.endRecords();
        CornellNameLines speciesNames(sink);
        for (int id = 1; id <= 9; ++id) speciesNames.addNumber(10000000 + id);
        speciesNames.end();
    }
    sink.line("    1001    1002");
    const TwinspanInput in = readOk(sink.text());
    ASSERT_EQ(in.data.samples, 2);
    ASSERT_EQ(in.speciesNames.size(), 9u);
    EXPECT_EQ(in.speciesNames[8], "10000009");
    EXPECT_EQ(in.sampleNames[1], "1002");
    EXPECT_EQ(in.data.start[1], 9);
    EXPECT_EQ(in.data.cellValue[8], 90);
    EXPECT_EQ(in.data.cellSpecies[9], 2);
}

TEST(TwinspanInput, RefusesBadFilesSayingWhere) {
    struct Case {
        std::string text;
        std::int64_t line;
    };
    const std::string head = kTitle + "\n" + kFormat + "\n";
    const std::vector<Case> cases{
        {"", 0},
        {kTitle + "\nno format here\n", 2},
        {kTitle + "\n(I5,7(F5.1,I5))\n", 2},
        {head + "    1    1  3.0\n", 3},                              // no end line
        {head + "    1    x  3.0\n0000\nA\n       1\n", 3},            // species not a number
        {head + "    1    1 -3.0\n0000\nA\n       1\n", 3},            // negative value
        {head + "    1    1  3.0\n    2    2  1.0\n0000\nA       B\n       1\n", 0},  // sample 2 unnamed
        {head + "   11    1  3.0    2  1.0    3  1.0    4  1.0    5  1.0    6  1.0    7  1.0\n"
                "   11    8  3.0    9  1.0   10  1.0   11  1.0\n0000\nA B C D E F G H I J\n", 6},  // species names end
        {head + "0000\n", 3},                                           // no species at all
        {kTitle + "\n(I5,1(I5,F20.1))\n    1    1  10000000000000000.0\n0000\nA\n       1\n", 3},  // beyond the grid
    };
    for (const auto& c : cases) {
        const auto r = readTwinspanInput(c.text);
        const auto* e = std::get_if<TwinspanInputError>(&r);
        ASSERT_NE(e, nullptr) << c.text;
        EXPECT_FALSE(e->problem.empty());
        EXPECT_EQ(e->line, c.line) << c.text << e->problem;
    }
}

// Answer 3 counts the cut levels listed in answer 4, so a test that changes the number of levels
// must change both.
std::vector<std::string> defaultAnswers() {
    return {"TWTWTW.CC!", "-1", "3", "0 5 25", "5", "7", "100", "6", "1", "-1", "1", "-1", "-1", "-1", "-1", "-1"};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

TEST(TwinspanAnswers, MapOntoTheOptions) {
    auto lines = defaultAnswers();
    lines[3] = "0 2.5  25";
    lines[7] = "3";
    const auto r = parseTwinspanAnswers(joined(lines));
    ASSERT_TRUE(std::holds_alternative<TwinspanAnswers>(r));
    const auto& a = std::get<TwinspanAnswers>(r);
    EXPECT_EQ(a.inputFile, "TWTWTW.CC!");
    EXPECT_EQ(a.options.cutLevels, (std::vector<double>{0, 2.5, 25}));
    EXPECT_EQ(a.options.minGroupSize, 5);
    EXPECT_EQ(a.options.maxIndicators, 7);
    EXPECT_EQ(a.tableSpecies, 100);
    EXPECT_EQ(a.options.maxLevel, 3);
}

TEST(TwinspanAnswers, RefusesAnswersOutOfRangeNamingTheAnswer) {
    struct Case {
        int line;  // 1-based answer changed
        std::string text;
    };
    // Answer 4 needs as many numbers as answer 3 says, in rising order: "0 5" is one short of
    // three, and "0 25 5" falls at the end.
    const std::vector<Case> cases{
        {1, ""},       {1, "../x.cc"}, {2, "x"},     {3, "0"},      {3, "10"},   {4, "0 5"},
        {4, "0 5 a"},  {4, "0 25 5"},  {4, "-1 5 25"}, {4, "0 5 1e300"}, {4, "0 5 2e15"}, {5, "1"},
        {5, "10001"},  {6, "0"},
        {6, "16"},     {7, "-1"},      {8, "0"},     {8, "16"},     {16, "1.5"},
    };
    for (const auto& c : cases) {
        auto lines = defaultAnswers();
        lines[c.line - 1] = c.text;
        const auto r = parseTwinspanAnswers(joined(lines));
        const auto* e = std::get_if<TwinspanAnswersError>(&r);
        ASSERT_NE(e, nullptr) << c.line << " " << c.text;
        EXPECT_EQ(e->answer, c.line) << c.text;
    }
    // A missing answer is reported under the number it would have had.
    auto short15 = defaultAnswers();
    short15.pop_back();
    const auto r = parseTwinspanAnswers(joined(short15));
    ASSERT_TRUE(std::holds_alternative<TwinspanAnswersError>(r));
    EXPECT_EQ(std::get<TwinspanAnswersError>(r).answer, 16);
}

TEST(TwinspanCuts, LevelsOnTheGridOfAThousandth) {
    // Values are compared in whole thousandths: 1.9995 counts as 2.000 and reaches the second cut,
    // 1.999 stays below it. A value of 0 has no level although the first cut is 0.
    const PseudospeciesCuts cuts({0, 2, 5});
    EXPECT_EQ(cuts.levels(0), 0);
    EXPECT_EQ(cuts.levels(1.999), 1);
    EXPECT_EQ(cuts.levels(1.9995), 2);
    EXPECT_EQ(cuts.levels(kLargestTwinspanValue), 3);
    // A cut level beyond what the readers take is never reached.
    EXPECT_EQ(PseudospeciesCuts({0, 5, 1e300}).levels(10), 2);
}

TEST(TwinspanFiles, PunchedFileListsSpeciesThenSamplesWithCodes) {
    TwinspanInput in;
    in.speciesNames = {"17", "4"};
    in.sampleNames = {"12345678", "9"};
    TwinspanResult r;
    r.speciesGroup = {3, 2};
    // Species are listed in speciesOrder, so index 1 comes first, as number 2. Samples follow
    // their input order; sampleOrder is left empty here. The code is the group in binary: 22 = 16
    // + 4 + 2 gives 10110.
    r.speciesOrder = {1, 0};
    r.sampleGroup = {22, 0};
    EXPECT_EQ(twinspanPunText(in, r),
              "SPECIES CLASSIFICATION\r\n"
              "       2ITEMS\r\n"
              "     2 4             2 10\r\n"
              "     1 17            3 11\r\n"
              "SAMPLE CLASSIFICATION\r\n"
              "       2ITEMS\r\n"
              "     1 12345678     22 10110\r\n"
              "     2 9             0 0\r\n");
    EXPECT_EQ(eigenvalueText(0.38433296092154001), "0.38433296092154001");
    EXPECT_EQ(eigenvalueText(0.5106162259621092), "0.5106162259621092");
}

}  // namespace
}  // namespace kavro
