#include <gtest/gtest.h>

#include <cstring>

#include "core/export/cornell_condensed_writer.h"
#include "core/export/releve_cornell.h"
#include "core/export/species_labels.h"
#include "core/import/turboveg_cornell/cornell_condensed.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "exchange_fixture.h"
#include "r_script.h"

namespace kavro {
namespace {

using test::ExchangeTable;

// Without CR LF the title is 21 + 49 characters with the T in column 71; the format line is 15 +
// 54 characters with the 5, the pairs per record, in column 70.
const std::string kTitle = "Temporary source file" + std::string(49, ' ') + "T\r\n";
const std::string kFormat = "(I5,5(I5,F8.3))" + std::string(54, ' ') + "5\r\n";

std::string releveFile(const Table& t, ReleveCornellOptions options, ReleveCornellResult* result = nullptr) {
    TextSink out;
    ReleveCornellResult r = writeReleveCornell(t, options, out);
    if (result) *result = r;
    return out.text();
}

TEST(ReleveCornell, RedRelevesOfTheFixture) {
    ExchangeTable f;
    ReleveCornellResult result;
    // Columns 1, 2 and 4 are red: relevés 2, 1 and 4. The deleted species
    // and the group row are left out; species are numbered as first met.
    EXPECT_EQ(releveFile(f.state.table, {1, 1.0}, &result),
              kTitle + kFormat +
                  "    1    1   1.000    2  95.000\r\n"
                  "    2    3  25.000    1   5.000    4   3.000\r\n"
                  "    3    2  75.000    3   1.000    1  40.000\r\n"
                  "0000\r\n"
                  "Poa ann6Ranuaco6Querrob1S/Canig6\r\n"
                  "102     101     999     \r\n");
    // rows turns a species number of the file back into a table row: species 1 is row 2, Poa
    // annua, and species 2 is row 4, Ranunculus.
    EXPECT_EQ(result.rows, (std::vector<std::int32_t>{2, 4, 1, 3}));
}

TEST(ReleveCornell, CoverZeroCountsAsOnePercent) {
    ExchangeTable f;
    // The white relevé 3 holds Poa annua with a cover-0 cell.
    struct Case {
        double power;
        const char* record;
    } cases[] = {
        {1.0, "    1    1  50.000    2   2.000    3   1.000"},
        {0.5, "    1    1   7.071    2   1.414    3   1.000"},
        {0.0, "    1    1   1.000    2   1.000    3   1.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        const std::string file = releveFile(f.state.table, {0, c.power});
        // With the line end before it and 0000 after it, the match covers the whole record, so an
        // additional pair or a further record would fail.
        EXPECT_NE(file.find(std::string("\r\n") + c.record + "\r\n0000"), std::string::npos) << file;
    }
}

TEST(ReleveCornell, PowerValues) {
    struct Case {
        int cover;
        double power;
        const char* text;
    } cases[] = {{25, 1, "  25.000"}, {5, 0.5, "   2.236"}, {7, 0, "   1.000"}, {0, 1, "   1.000"}, {95, 1, "  95.000"}};
    for (const Case& c : cases) {
        TextSink out;
        CornellWriter w(out, {"t", "(I5,5(I5,F8.3))", 5, 3});
        w.addPair(1, 1, cornellCoverValue(c.cover, c.power));
        // This closes the record of a single pair and adds the end line. Counted from the end, CR
        // LF, 0000, CR LF and the value take 2 + 4 + 2 + 8 = 16 characters, which is where the
        // value starts.
        w.endRecords();
        // The record's value, before CR LF and the end line "0000".
        EXPECT_EQ(out.text().substr(out.text().size() - 16, 8), c.text) << c.cover << " ^ " << c.power;
    }
}

ReleveCornellOptions transformed(CornellTransformation how, double power = 1.0, std::vector<double> levels = {}) {
    ReleveCornellOptions o;
    o.transformation = how;
    o.power = power;
    o.cutLevels = std::move(levels);
    return o;
}

// The logarithm is log10(cover + 1): 95 gives log10(96) = 1.982. Cut levels give the number of
// levels strictly below the cover: against 0, 5 and 25 a cover of 5 scores 1 and 6 scores 2. A
// cover of 0 % is raised to 1 % first, hence 0.301 and 1.000.
TEST(ReleveCornell, TransformedValues) {
    using T = CornellTransformation;
    struct Case {
        T how;
        double power;
        std::vector<double> levels;
        int cover;
        const char* text;
    } cases[] = {
        {T::Power, 0.5, {}, 1, "   1.000"},
        {T::Power, 0.5, {}, 95, "   9.747"},
        {T::Power, 0.5, {}, 0, "   1.000"},  // a cover of 0 % counts as 1 %
        {T::Power, 0.0, {}, 40, "   1.000"},
        {T::Logarithm, 0, {}, 1, "   0.301"},
        {T::Logarithm, 0, {}, 95, "   1.982"},
        {T::Logarithm, 0, {}, 0, "   0.301"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 1, "   1.000"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 5, "   1.000"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 6, "   2.000"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 25, "   2.000"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 26, "   3.000"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 95, "   3.000"},
        {T::PseudospeciesCutLevels, 0, {0, 5, 25}, 0, "   1.000"},
        {T::PseudospeciesCutLevels, 0, {2, 5, 25}, 2, "   0.000"},
        {T::PseudospeciesCutLevels, 0, {2, 5, 25}, 3, "   1.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.how)) + " cover " + std::to_string(c.cover));
        TextSink out;
        const CornellWriter w(out, {"t", "(I5,5(I5,F8.3))", 5, 3});
        EXPECT_EQ(w.valueText(cornellTransformedValue(c.cover, transformed(c.how, c.power, c.levels))), c.text);
    }
}

// A cell gets 2 when its cover reaches the species' number and 1 when it stays below. Reaching
// includes equality, unlike the cut levels above: Poa annua, set to 5, gets 2 for a cover of 5;
// Ranunculus, at 80.5, gets 1 for 75 and 2 for 95.
TEST(ReleveCornell, FloatingCutLevelComparesWithEachSpeciesDataNumber) {
    ExchangeTable f;
    Table& t = f.state.table;
    t.speciesDataTexts[2] = "5";        // Poa annua
    t.speciesDataTexts[4] = "80.5abc";  // Ranunculus: its leading number
    // Quercus ("imported") and Carex (empty) read 0: all their cells reach it.
    ReleveCornellOptions o = transformed(CornellTransformation::FloatingCutLevel);
    o.colourIndex = 1;
    const std::string file = releveFile(t, o);
    EXPECT_NE(file.find("    1    1   1.000    2   2.000\r\n"
                        "    2    3   2.000    1   2.000    4   2.000\r\n"
                        "    3    2   1.000    3   2.000    1   2.000\r\n0000\r\n"),
              std::string::npos)
        << file;
}

// F8.3 leaves four digits before the point. 95 squared is 9025.000, eight characters; 95 to the
// power 2.1 is over 14000 and needs nine.
TEST(ReleveCornell, ValuesThatDoNotFitAreRefusedBeforeWriting) {
    ExchangeTable f;
    // The red relevés hold covers up to 95: 95^2 = 9025 fits, 95^2.1 does not.
    ReleveCornellOptions o = transformed(CornellTransformation::Power, 2.0);
    o.colourIndex = 1;
    EXPECT_EQ(checkReleveCornell(f.state.table, o), ReleveCornellStatus::Written);
    o.power = 2.1;
    TextSink out;
    EXPECT_EQ(writeReleveCornell(f.state.table, o, out).status, ReleveCornellStatus::ValueTooLarge);
    EXPECT_TRUE(out.text().empty());
    // The white relevé's largest cover is 50: 50^2.1 fits.
    o.colourIndex = 0;
    // 50 to the power 2.1 is about 3697, and the covers of the red relevés no longer count.
    EXPECT_EQ(checkReleveCornell(f.state.table, o), ReleveCornellStatus::Written);
    // Pseudospecies without a level.
    o = transformed(CornellTransformation::PseudospeciesCutLevels, 1);
    EXPECT_EQ(checkReleveCornell(f.state.table, o), ReleveCornellStatus::NoCutLevels);
}

// A table of one colour whose relevés hold n species each.
Table tableOfSizes(std::initializer_list<int> sizes) {
    Table t;
    std::vector<Occurrence> cells;
    int releve = 0, most = 0;
    // Relevé k gets species 1 to n, with the species number as cover; the table has as many
    // species rows as the largest relevé needs.
    for (int n : sizes) {
        ++releve;
        most = std::max(most, n);
        for (int s = 1; s <= n; ++s) cells.push_back({s, releve, s});
    }
    fillTable(t, most, releve, cells);
    return t;
}

TEST(ReleveCornell, RecordsHoldFivePairsAndRepeatTheReleveNumber) {
    struct Case {
        int species;
        std::vector<int> pairsPerRecord;
    } cases[] = {{12, {5, 5, 2}}, {5, {5}}, {10, {5, 5}}, {1, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        const std::string file = releveFile(tableOfSizes({c.species}), {0, 1.0});
        const std::vector<std::string> lines = splitTextLines(file);
        std::size_t k = 2;
        for (const int pairs : c.pairsPerRecord) {
            ASSERT_LT(k, lines.size());
            EXPECT_EQ(lines[k].size(), 5u + 13u * static_cast<std::size_t>(pairs)) << lines[k];
            EXPECT_EQ(lines[k].substr(0, 5), "    1");
            ++k;
        }
        EXPECT_EQ(lines[k], "0000");
    }
}

// Ten names of eight characters make exactly 80, and the relevé names must follow on the next line
// without an empty one between.
TEST(ReleveCornell, TenSpeciesFillOneNameLineBeforeTheReleveNames) {
    const std::string file = releveFile(tableOfSizes({10}), {0, 1.0});
    const std::vector<std::string> lines = splitTextLines(file);
    ASSERT_EQ(lines.size(), 7u);  // title, format, two records, end, species names, relevé names
    EXPECT_EQ(lines[5].size(), 80u);
    EXPECT_EQ(lines[6], "1       ");
}

// The emptied relevé yields no record, so the first one bears number 2. Its name 102 has to stay
// all the same, or the names would shift against the relevé numbers. Species numbering starts with
// the first exported cell, here the cover of 25.
TEST(ReleveCornell, AReleveWithoutExportedSpeciesKeepsItsNumberAndName) {
    ExchangeTable f;
    Table& t = f.state.table;
    // Relevé 2 (column 1) holds only the deleted species now.
    t.releveOccurrences[2] = cell(3, coverCode(10));
    const std::string file = releveFile(t, {1, 1.0});
    const std::vector<std::string> lines = splitTextLines(file);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[2].substr(0, 18), "    2    1  25.000");
    EXPECT_NE(file.find("102     101     999     \r\n"), std::string::npos);
}

TEST(ReleveCornell, NumbersThatDoNotFitAreRefusedBeforeWriting) {
    // The relevé number has five characters, so a hundred thousand relevés of one colour are one
    // too many.
    Table big(100000, 10);
    big.releveCount = 100000;
    for (std::int32_t c = 1; c <= big.releveCount; ++c) big.releveNumbers[c] = {c, c};
    TextSink out;
    EXPECT_EQ(writeReleveCornell(big, {0, 1.0}, out).status, ReleveCornellStatus::TooManyReleves);
    EXPECT_TRUE(out.text().empty());
    big.releveColours[1].index = 1;  // 99999 white relevés fit
    EXPECT_EQ(checkReleveCornell(big, {0, 1.0}), ReleveCornellStatus::Written);

    // A name holds eight characters of the source number, a sign included.
    const std::pair<std::int32_t, ReleveCornellStatus> sources[] = {
        {99999999, ReleveCornellStatus::Written},           {100000000, ReleveCornellStatus::SourceNumberTooLong},
        {-9999999, ReleveCornellStatus::Written},           {-10000000, ReleveCornellStatus::SourceNumberTooLong},
        {123456789, ReleveCornellStatus::SourceNumberTooLong}};
    for (const auto& [source, status] : sources) {
        ExchangeTable f;
        // Column 2 is red and so exported; a minus takes one of the eight characters and leaves
        // seven digits.
        f.state.table.releveNumbers[2].sourceNumber = source;
        EXPECT_EQ(checkReleveCornell(f.state.table, {1, 1.0}), status) << source;
    }
}

// The text fills the first five bytes of the word as they lie in memory; the other three are not
// compared. A longer number is cut to its first five characters, 100000 to 10000, so its refusal
// has to come before the writer.
TEST(CornellWriter, NumbersRightAlignedInFiveCharacters) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "    0"},     {7, "    7"},     {10, "   10"},    {99, "   99"},   {100, "  100"},
        {999, "  999"},   {1000, " 1000"},  {9999, " 9999"},  {10000, "10000"}, {99999, "99999"},
        {100000, "10000"}, {-5, "   -5"}};
    for (const auto& [number, text] : cases) {
        const std::uint64_t word = CornellWriter::numberWord(number);
        char chars[8];
        std::memcpy(chars, &word, 8);
        EXPECT_EQ(std::string(chars, 5), text) << number;
    }
}

TEST(ReleveCornell, ReadBackByTheCornellImport) {
    ExchangeTable f;
    const std::string file = releveFile(f.state.table, {1, 1.0});
    CcImportOptions options;
    // The trial read has to come first: it supplies the covers of the file, which get their
    // default targets before the import uses them.
    const CcTestRead tested = testCornellFile(file, "red.cc!", {});
    ASSERT_FALSE(tested.problem);
    options.covers = tested.test.covers;
    options.covers.setDefaultTargets();
    const CcImportRead read = importCornellFile(file, "red.cc!", options, {});
    ASSERT_FALSE(read.problem) << read.problem->what;
    const Table& back = read.table;
    ASSERT_EQ(back.releveCount, 3);
    ASSERT_EQ(back.speciesRowCount, 4);
    // Relevé k of the file is the k-th red column; its species and covers are the table's.
    const Table& t = f.state.table;
    const std::int32_t columns[] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t id = t.releveNumbers[columns[k]].id;
        EXPECT_EQ(back.releveNumbers[k + 1].sourceNumber, t.releveNumbers[columns[k]].sourceNumber);
        std::map<std::string, int> expected, got;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(id)];
        // Packed cells lie kCellSize apart and hold a species id, not a row, so speciesRowById
        // comes between. Rows past the shown count and group rows starting with # are skipped, as
        // the export leaves them out.
        for (std::size_t p = 0; p < s.size(); p += kCellSize) {
            const std::int32_t row = t.speciesRowById[packedCellAt(s, p).number];
            if (row > t.shownSpeciesCount || t.speciesRecords[row].name[0] == '#') continue;
            expected[trim(cornellShortName(t.speciesRecords[row].name, t.speciesLayers[row]))] =
                coverPercent(packedCellAt(s, p).cover);
        }
        const std::string& b = back.releveOccurrences[static_cast<std::size_t>(back.releveNumbers[k + 1].id)];
        for (std::size_t p = 0; p < b.size(); p += kCellSize) {
            const std::int32_t row = back.speciesRowById[packedCellAt(b, p).number];
            got[trim(back.speciesRecords[row].name)] = coverPercent(packedCellAt(b, p).cover);
        }
        EXPECT_EQ(got.size(), expected.size());
        for (const auto& [name, cover] : expected) {
            bool found = false;
            // A partner needs the same cover and either the whole short name or its first four
            // characters. Together with the equal sizes above, this shows up a lost or an
            // additional species.
            for (const auto& [gotName, gotCover] : got)
                if (gotCover == cover && (gotName == name || name.find(gotName.substr(0, 4)) == 0)) found = true;
            EXPECT_TRUE(found) << name << " " << cover;
        }
    }
}

TEST(ReleveCornell, ReadBackByRFixedWidthReader) {
    ExchangeTable f;
    test::ExchangeFolder folder;
    const std::string path = folder.file("red.cc!");
    {
        // The block ends the writer before R opens the file, and a failed finish or commit stops
        // the test here.
        SafeFileWriter w(path);
        w.write(releveFile(f.state.table, {1, 1.0}));
        ASSERT_TRUE(w.finish() && w.commit());
    }
    // The widths come from the format line (I5,5(I5,F8.3)).
    const auto out = test::runRscript(folder.file("read.R"), R"(
lines <- readLines(")" + path + R"(")
fmt <- lines[2]
n <- as.integer(sub(".*\\(I5,([0-9])\\(I5,F([0-9]).*", "\\1", fmt))
w <- as.integer(sub(".*\\(I5,([0-9])\\(I5,F([0-9]).*", "\\2", fmt))
end <- which(trimws(lines) == "0000")[1]
recs <- read.fwf(textConnection(lines[3:(end - 1)]), widths = c(5, rep(c(5, w), n)))
for (i in seq_len(nrow(recs))) for (k in seq_len(n)) {
  sp <- recs[i, 2 * k]; v <- recs[i, 2 * k + 1]
  if (!is.na(sp)) cat(recs[i, 1], sp, sprintf("%.3f", v), "\n")
}
)");
    // R splits a record into the widths 5 and then five times 5 and 8; pairs missing from a short
    // record come out as NA, which the script passes over. Without Rscript the test is skipped,
    // not failed.
    if (!out) GTEST_SKIP() << "Rscript is not installed";
    EXPECT_EQ(*out,
              "1 1 1.000 \n1 2 95.000 \n2 3 25.000 \n2 1 5.000 \n2 4 3.000 \n3 2 75.000 \n3 3 1.000 \n3 1 40.000 \n");
}

}  // namespace
}  // namespace kavro
