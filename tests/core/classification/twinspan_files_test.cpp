/*
 * Checks the files a table exchanges with a TWINSPAN program, in the order of a run: the input
 * file and answers are written, the classification is read back, and an origin file ties that
 * output to its table. What is written is compared as exact text, because columns and line ends
 * are part of the format. The readers return either a staged result or an error with a line, so
 * ok() is asserted before one of the two is used. Relevé IDs serve as sample names in the input,
 * which the output and origin files can state in turn.
 */
#include <gtest/gtest.h>

#include "core/classification/twinspan_input.h"
#include "core/formats/twinspan_output.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/export/exchange_fixture.h"

namespace kavro {
namespace {

using test::ExchangeTable;

const std::string kHead = "Temporary source file" + std::string(49, ' ') + "T\r\n" + "(I5,7(I5,F5.1))" +
                          std::string(54, ' ') + "7\r\n";

// Returns the text written for one colour; the status and the ID lists are copied out only when a
// caller passes result.
std::string inputFile(const Table& t, std::int32_t colour, TwinspanInputFile* result = nullptr) {
    TextSink out;
    TwinspanInputFile r = writeTwinspanInput(t, colour, out);
    if (result) *result = r;
    return out.text();
}

TEST(TwinspanInputFile, RelevesOfOneColourWithIdsAsNames) {
    ExchangeTable f;
    TwinspanInputFile result;
    // Red columns 1, 2 and 4 hold relevés 2, 1 and 4; the deleted species
    // and the group row are left out, species numbered as first met.
    EXPECT_EQ(inputFile(f.state.table, 1, &result),
              kHead +
                  "    1    1  1.0    2 95.0\r\n"
                  "    2    3 25.0    1  5.0    4  3.0\r\n"
                  "    3    2 75.0    3  1.0    1 40.0\r\n"
                  "0000\r\n"
                  "2       4       1       6       \r\n"
                  "       2       1       4\r\n");
    EXPECT_EQ(result.status, TwinspanInputFileStatus::Written);
    // Both lists are indexed by the numbers used in the file, which start at 1, so entry 0 is a
    // filler. Sample 3 is relevé 4, and species 2 is the species with ID 4.
    EXPECT_EQ(result.sampleIds, (std::vector<std::int32_t>{0, 2, 1, 4}));
    EXPECT_EQ(result.speciesIds, (std::vector<std::int32_t>{0, 2, 4, 1, 6}));
}

TEST(TwinspanInputFile, CoverZeroIsWrittenAsOnePercent) {
    // Species numbers start afresh for each file: number 1 is species 1 here, but species 2 in the
    // file of the red relevés.
    ExchangeTable f;
    // The white relevé 3 holds Poa annua (species 3 here) with a cover-0 cell.
    EXPECT_EQ(inputFile(f.state.table, 0), kHead + "    1    1 50.0    2  2.0    3  1.0\r\n0000\r\n" +
                                               "1       6       2       \r\n       3\r\n");
}

TEST(TwinspanInputFile, RecordsOfSevenPairsAndTenNamesALine) {
    Table t;
    t.recreateArrays();
    // Relevé 1 holds eight species, one more than a line takes, so its eighth pair goes on a
    // second line that repeats the sample number. Relevés 2 to 10 hold species 1 alone.
    std::vector<Occurrence> cells;
    for (std::int32_t s = 1; s <= 8; ++s) cells.push_back({s, 1, s});
    for (std::int32_t r = 2; r <= 10; ++r) cells.push_back({1, r, 5});
    fillTable(t, 8, 11, cells);  // relevé 11 has no species
    const std::string file = inputFile(t, 0);
    EXPECT_NE(file.find("\r\n    1    1  1.0    2  2.0    3  3.0    4  4.0    5  5.0    6  6.0    7  7.0\r\n"
                        "    1    8  8.0\r\n    2    1  5.0\r\n"),
              std::string::npos)
        << file;
    // Eleven samples, the last without a record: ten names, then one.
    EXPECT_NE(file.find("   10    1  5.0\r\n0000\r\n"), std::string::npos);
    EXPECT_NE(file.find("       9      10\r\n      11\r\n"), std::string::npos) << file;
}

TEST(TwinspanInputFile, RefusedBeforeAnythingIsWritten) {
    Table t;
    // The room is raised before recreateArrays, because the entry of relevé 100,000 is written
    // directly further down. A sample number has five columns in the file, so 99,999 is the last
    // that fits.
    t.maxReleves = 100'000;
    t.recreateArrays();
    fillTable(t, 1, 99'999, std::vector<Occurrence>{{1, 1, 5}});
    TextSink out;
    EXPECT_EQ(writeTwinspanInput(t, 0, out).status, TwinspanInputFileStatus::Written);
    t.releveCount = 100'000;
    t.releveNumbers[100'000].id = 100'000;
    TextSink refused;
    EXPECT_EQ(writeTwinspanInput(t, 0, refused).status, TwinspanInputFileStatus::TooManyReleves);
    EXPECT_EQ(refused.text(), "");
    TextSink none;
    // No relevé has colour 5, so the answer is NoReleves although the table is over the limit: the
    // relevés of the colour are what is counted. twinspanInputLimits must give the same answers
    // without a sink.
    EXPECT_EQ(writeTwinspanInput(t, 5, none).status, TwinspanInputFileStatus::NoReleves);
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(twinspanInputLimits(t, 0), TwinspanInputFileStatus::TooManyReleves);
    EXPECT_EQ(twinspanInputLimits(t, 5), TwinspanInputFileStatus::NoReleves);
}

// The limits are those of the relevés sent: an ID too long for the names
// block counts only in a relevé of the colour.
TEST(TwinspanInputFile, OnlyTheRelevesOfTheColourMeetTheLimits) {
    Table t;
    t.recreateArrays();
    fillTable(t, 2, 3, std::vector<Occurrence>{{1, 1, 5}, {2, 2, 5}, {1, 3, 5}});
    t.releveColours[3].index = 1;
    t.releveNumbers[3].id = 100'000'000;
    // Written here means only that no limit stands in the way, as this call gets no sink. Relevé 3
    // has colour 1, so its nine-digit ID does not matter for colour 0.
    EXPECT_EQ(twinspanInputLimits(t, 0), TwinspanInputFileStatus::Written);
    EXPECT_EQ(twinspanInputLimits(t, 1), TwinspanInputFileStatus::IdTooLong);
    TextSink refused;
    EXPECT_EQ(writeTwinspanInput(t, 1, refused).status, TwinspanInputFileStatus::IdTooLong);
    EXPECT_EQ(refused.text(), "");
    // Names are eight columns wide, so the largest ID with eight digits still passes.
    t.releveNumbers[3].id = 99'999'999;
    EXPECT_EQ(twinspanInputLimits(t, 1), TwinspanInputFileStatus::Written);
}

TEST(TwinspanRunAnswers, SixteenLinesWithTheBoxesAsTyped) {
    // The boxes are texts and go out unchanged: the count as answer 3, the cut levels as answer 4
    // and the maximum level as answer 8. The answers not set here keep their defaults.
    TwinspanRunAnswers a;
    a.cutLevels = "0 2 5 25";
    a.cutLevelCount = "4";
    a.maximumLevel = "2";
    EXPECT_EQ(twinspanAnswerText(a),
              "TWTWTW.CC!\r\n-1\r\n4\r\n0 2 5 25\r\n5\r\n7\r\n100\r\n2\r\n1\r\n-1\r\n1\r\n-1\r\n-1\r\n-1\r\n-1\r\n-1\r\n");
}

TEST(TwinspanOutputReader, BothSectionsReadWhole) {
    const std::string file =
        "TWINSPAN output\r\n"
        "  SPECIES CLASSIFICATION  \r\n"
        "      2ITEMS\r\n"
        "    1 17 1 011\r\n"
        "    2\t4   2   1\r\n"
        "other text\n"
        "SAMPLE CLASSIFICATION\n"
        "     24ITEMS\n" +
        [] {
            std::string entries;
            // The names 101 to 124 differ from the running numbers 1 to 24, so a reader that took
            // the wrong field would show.
            for (int k = 1; k <= 24; ++k) entries += "  " + std::to_string(k) + " " + std::to_string(100 + k) + " 1 10\n";
            return entries;
        }() +
        "species classification\n      3ITEMS\n";
    // The last heading promises three entries and none follow, yet the read succeeds and keeps the
    // two species of the first section. The code is the fourth field of an entry; the third is not
    // matched against it, as "1 011" shows.
    const auto read = readTwinspanOutput(file);
    ASSERT_TRUE(read.ok()) << read.error->problem;
    const TwinspanOutput& out = *read.staged;
    EXPECT_TRUE(out.hasSpecies && out.hasSamples);
    ASSERT_EQ(out.species.size(), 2u);
    EXPECT_EQ(out.species[0].name, 17);
    EXPECT_EQ(out.species[0].code, "011");
    EXPECT_EQ(out.species[1].name, 4);
    EXPECT_EQ(out.species[1].code, "1");
    ASSERT_EQ(out.samples.size(), 24u);
    EXPECT_EQ(out.samples[23].name, 124);
    EXPECT_EQ(out.samples[23].line, 32);
}

TEST(TwinspanOutputReader, FaultsNameTheLine) {
    struct Case {
        const char* text;
        const char* problem;
        std::int64_t line;
    } cases[] = {
        {"SAMPLE CLASSIFICATION\n   2 ITEMS\n", "no item count", 2},
        {"SAMPLE CLASSIFICATION\n     3ITEMS\n", "no item count", 2},  // "ITEM" at column 7: six characters before it
        {"SAMPLE CLASSIFICATION\n  ITEMS 3\n", "no item count", 2},
        {"SAMPLE CLASSIFICATION\n      xITEMS\n", "no item count", 2},
        {"SAMPLE CLASSIFICATION\n      3ITEMS\n 1 5 1 10\n 2 6 1 11\n", "ends after 2 of the 3 sample entries", 4},
        {"SPECIES CLASSIFICATION\n      1ITEMS\n 1 5 1\n", "species entry", 3},
        {"SPECIES CLASSIFICATION\n      1ITEMS\n 1 Poa 1 10\n", "species entry", 3},
        {"SAMPLE CLASSIFICATION\n      1ITEMS\n 1 5 1 102\n", "sample entry", 3},
        {"SAMPLE CLASSIFICATION", "ends before the count", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readTwinspanOutput(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error->problem.find(c.problem), std::string::npos) << read.error->problem;
        EXPECT_EQ(read.error->line, c.line);
    }
    // A count of 0 reads no entry; a file without sections is read as empty.
    const auto empty = readTwinspanOutput("SAMPLE CLASSIFICATION\n      0ITEMS\n 1 5 1 10\n");
    ASSERT_TRUE(empty.ok());
    // hasSamples tells a section with no entries from a section that is absent; the entry after
    // the count of 0 is passed over.
    EXPECT_TRUE(empty.staged->hasSamples);
    EXPECT_TRUE(empty.staged->samples.empty());
    EXPECT_FALSE(readTwinspanOutput("nothing here\n").staged->hasSpecies);
    EXPECT_FALSE(empty.staged->namesReleveIds);
    EXPECT_TRUE(readTwinspanOutput(std::string(kTwinspanReleveIdMark) + "\r\n").staged->namesReleveIds);
}


TEST(TwinspanOriginFile, WrittenAndReadBack) {
    TwinspanOrigin o;
    o.outputBytes = 1234;
    // Checksums are written as sixteen lower-case hex digits with leading zeros, which is why one
    // of the two values is small.
    o.outputChecksum = 0x0123456789abcdef;
    o.tablePath = "/home/u/M\xC3\xA4hwiesen.zmb";
    o.releves = 60;
    o.relevesChecksum = 0x00ab;
    const std::string text = twinspanOriginText(o);
    EXPECT_EQ(text, "KAVRO TWINSPAN OUTPUT\r\nsamples=releve IDs\r\noutput=1234 0123456789abcdef"
                    "\r\ntable=/home/u/M\xC3\xA4hwiesen.zmb\r\nreleves=60 00000000000000ab\r\n");
    const auto read = readTwinspanOrigin(text);
    ASSERT_TRUE(read.ok()) << read.error->problem;
    EXPECT_EQ(read.staged->outputBytes, 1234u);
    EXPECT_EQ(read.staged->outputChecksum, o.outputChecksum);
    EXPECT_EQ(read.staged->tablePath, o.tablePath);
    EXPECT_EQ(read.staged->releves, 60);
    EXPECT_EQ(read.staged->relevesChecksum, 0xabu);
    // A table not saved has no path; FNV-1a of nothing is its start.
    o.tablePath.clear();
    EXPECT_EQ(readTwinspanOrigin(twinspanOriginText(o)).staged->tablePath, "");
    EXPECT_EQ(checksumOf(""), kChecksumStart);
    // This is the published 64-bit FNV-1a value of "a". The second argument carries on from an
    // earlier sum, so data summed in pieces gives the same result as in one go.
    EXPECT_EQ(checksumOf("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(checksumOf("b", checksumOf("a")), checksumOf("ab"));
}

// A path that holds a line break cannot stand on its line as it is; any
// other path is written as before, so files of earlier runs read the same.
TEST(TwinspanOriginFile, AnyTablePathReadsBack) {
    TwinspanOrigin o;
    o.outputBytes = 12;
    // Some of these paths only look encoded: "table hex=41" and "%0a" are plain characters in a
    // name and must come back untouched. A path may also be nothing but a line break.
    for (const std::string path : {"/home/u/a\nb.zmb", "/home/u/a\rb.zmb", "/home/u/a\r\nb\r.zmb", "\n", "\r",
                                   "/home/u/table hex=41.zmb",
                                   "/home/u/%0a.zmb", "/home/u/M\xC3\xA4hwiesen.zmb"}) {
        SCOPED_TRACE(path);
        o.tablePath = path;
        const auto read = readTwinspanOrigin(twinspanOriginText(o));
        ASSERT_TRUE(read.ok()) << read.error->problem << read.error->where();
        EXPECT_EQ(read.staged->tablePath, path);
        EXPECT_EQ(read.staged->outputBytes, 12u);
    }
    // A carriage return ends a line as a line feed does, and is written alike.
    for (const auto& [path, line] : {std::pair{"/a\nb", "\r\ntable hex=2f610a62\r\nreleves="},
                                     std::pair{"/a\rb", "\r\ntable hex=2f610d62\r\nreleves="}}) {
        o.tablePath = path;
        EXPECT_NE(twinspanOriginText(o).find(line), std::string::npos) << twinspanOriginText(o);
    }
    o.tablePath = "/home/u/t.zmb";
    EXPECT_NE(twinspanOriginText(o).find("\r\ntable=/home/u/t.zmb\r\n"), std::string::npos);
}

TEST(TwinspanOriginFile, FaultsNameTheLine) {
    const std::string good = "KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 00000000000000ff\ntable=t.zmb\n";
    struct Case {
        std::string text;
        std::int64_t line;
    } cases[] = {
        {"", 1},
        {"SAMPLE NAMES ARE RELEVE IDS\n", 1},
        {"KAVRO TWINSPAN OUTPUT\nsamples=source numbers\n", 2},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 ff\n", 3},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=-12 00000000000000ff\n", 3},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 00000000000000FF\n", 3},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 00000000000000ff\n", 4},
        {good, 5},
        {good + "releves=60\n", 5},
        {good + "releves=6x 00000000000000ff\n", 5},
        {good + "releves=60 0000000000000ffff\n", 5},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 00000000000000ff\ntable hex=2f6\n", 4},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 00000000000000ff\ntable hex=2F61\n", 4},
        {"KAVRO TWINSPAN OUTPUT\nsamples=releve IDs\noutput=12 00000000000000ff\ntable hex=2f6x\n", 4},
        // Nothing may follow the five lines: a path broken over two lines is no path.
        {good + "releves=60 00000000000000ff\nb.zmb\n", 6},
        {good + "releves=60 00000000000000ff\r\n\r\n", 6},
    };
    // The forms are strict: a checksum has exactly sixteen lower-case digits, a hex path an even
    // number of them, and even an empty sixth line is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readTwinspanOrigin(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error->line, c.line);
    }
    // The last line may lack its line end.
    EXPECT_TRUE(readTwinspanOrigin(good + "releves=60 00000000000000ff").ok());
}

}  // namespace
}  // namespace kavro
