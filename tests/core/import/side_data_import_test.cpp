/*
 * Tests the readers behind the side-data imports directly, without a program or platform: short
 * headers, header data from comma-separated files, species data lines, and the conversion to
 * fixed-length columns. They take file bytes or lines and return a value or an error with its
 * line; a second function then matches the lines to a small table built in memory. Nothing is
 * applied to the table, so the tests look at proposed changes and line indexes. The conversion
 * works in two passes, measuring first and then handing the output to a callback in pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/import/csv_fixed_length.h"
#include "core/import/turboveg_cornell/header_csv_import.h"
#include "core/import/short_header_import.h"
#include "core/import/species_data_import.h"
#include "core/model/table.h"

namespace kavro {
namespace {

// Opened in binary mode so that line ends and code-page bytes arrive unchanged. A file that cannot
// be opened gives an empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/import/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A table of relevés with these source numbers (IDs = columns).
Table tableOfReleves(const std::vector<std::int32_t>& numbers) {
    // Table columns count from 1 and the vector from 0, hence the shift by one. The header "xyz"
    // is there to show which characters a splice leaves alone.
    Table t;
    t.releveCount = static_cast<std::int32_t>(numbers.size());
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        t.releveNumbers[c] = ReleveNumber{c, numbers[static_cast<std::size_t>(c - 1)]};
        t.shortHeaderValues[c] = "xyz";
    }
    return t;
}

// ---- short headers ----

TEST(ShortHeaders, SplicesPiecesIntoTheHeaders) {
    struct Case {
        // The first pair picks characters from the new value, the second pair says where they go
        // in the old header. Both texts are first set to the right of six places. With {5, 6, 1,
        // 2}, characters 5 to 6 of "    ab" replace characters 1 to 2 of "   xyz", giving "ab
        // xyz"; with {1, 2, 1, 6} just two blanks are picked and the whole header becomes blank.
        ShortHeaderPositions positions;
        std::string line;
        std::string expected;
    };
    const Case cases[] = {
        {{1, 6, 1, 6}, "12;ab", "    ab"},
        {{1, 6, 1, 6}, "000012;   1.5;3; 0 ; 2 ", "   1.5"},
        {{5, 6, 1, 2}, "12;ab", "ab xyz"},
        {{1, 2, 1, 6}, "12;ab", "      "},
    };
    for (const Case& c : cases) {
        const auto lines = readShortHeaderFile(c.line + "\r\n", "f");
        ASSERT_TRUE(lines);
        // A colour of -1 takes relevés of every colour.
        const auto changes = matchShortHeaders(lines.value, c.positions, tableOfReleves({12}), -1);
        ASSERT_EQ(changes.size(), 1u) << c.line;
        EXPECT_EQ(changes[0].value, c.expected) << c.line;
    }
}

TEST(ShortHeaders, EachLineServesOneReleveInDisplayOrder) {
    Table t = tableOfReleves({12, 7, 12});
    // Marks the second relevé numbered 12, so the colour filter can tell the two apart.
    t.releveColours[3].index = 2;
    const auto lines = readShortHeaderFile("12;a\n12;b\n12;c\n1234567;d\n", "f");
    ASSERT_TRUE(lines);
    // Relevés are served in table order and use up their lines. The first 12 takes "a", relevé 7
    // finds nothing, the second 12 takes "b", and "c" is left over.
    const auto all = matchShortHeaders(lines.value, {}, t, -1);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].releveId, 1);
    EXPECT_EQ(all[0].value, "     a");
    EXPECT_EQ(all[1].releveId, 3);
    EXPECT_EQ(all[1].value, "     b");
    // Relevés outside the colour use up no line, so relevé 3 now gets "a" instead of "b".
    const auto blue = matchShortHeaders(lines.value, {}, t, 2);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(blue[0].releveId, 3);
    EXPECT_EQ(blue[0].value, "     a");
}

TEST(ShortHeaders, ALineWithoutSemicolonIsRefusedWithItsNumber) {
    std::string text;
    for (int i = 1; i <= 9; ++i) text += std::to_string(i) + ";v\r\n";
    text += "bad\r\n";
    const auto read = readShortHeaderFile(text, "short.txt");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error->line, 10);
    // A badLine of 0 means that none was found. The bad line is the tenth, which the preview does
    // not reach although the full reading refuses it.
    EXPECT_EQ(shortHeaderPreview(text, {}).badLine, 0);  // the preview sees nine lines
    EXPECT_EQ(shortHeaderPreview("1;a\nbad\n", {}).badLine, 2);
}

TEST(ShortHeaders, PreviewRulers) {
    const auto preview = shortHeaderPreview("12;ab\n", {5, 6, 1, 2});
    ASSERT_EQ(preview.lines.size(), 3u);
    // Three lines come out: the titles, a ruler marking the chosen characters with dashes, and the
    // sample. In the sample "ab" stands under places 5 to 6 of the value and places 1 to 2 of the
    // header.
    EXPECT_EQ(preview.lines[0], "!-rel.-!  !head 1!  !head 2! ");
    EXPECT_EQ(preview.lines[1], "!------!  !    --!  !--    !");
    EXPECT_EQ(preview.lines[2], " 12            ab    ab");
}

// ---- header data from a comma-separated file ----

TEST(HeaderCsv, WidthsStartColumnsAndRecords) {
    const auto read = readHeaderCsv("Releve number,Locality,Alt\r\n12,Bela,450\r\n5,Upper meadow,1200\r\n", "h.csv");
    ASSERT_TRUE(read);
    const HeaderCsv& csv = read.value;
    // A width is the longest value plus one blank, and the names do not count: "12" gives 3
    // although "Releve number" is longer, "Upper meadow" gives 13 and "1200" gives 5. Together
    // they make 21, and the fields start at 1, 4 and 17.
    EXPECT_EQ(csv.widths, (std::vector<std::int32_t>{3, 13, 5}));
    EXPECT_EQ(csv.recordLength, 21);
    EXPECT_EQ(headerCsvStructure(csv), "   1  Releve number\r\n   4  Locality\r\n  17  Alt\r\n");
    EXPECT_EQ(csv.records[0], "12 Bela         450  ");
}

TEST(HeaderCsv, ReadsTheHeaderFileRWrites) {
    const auto read = readHeaderCsv(fixture("r_header.csv"), "r_header.csv");
    ASSERT_TRUE(read) << describeImportError(*read.error);
    const HeaderCsv& csv = read.value;
    ASSERT_EQ(csv.names.size(), 4u);
    EXPECT_EQ(csv.names[0], "Field 1");
    EXPECT_EQ(csv.names[1], "Releve number");
    // The numbers come from the named field, not from R's row names.
    EXPECT_EQ(csv.releveNumbers, (std::vector<double>{15, 12}));
    // The comma inside the quotes belongs to the value and does not split it.
    EXPECT_NE(csv.records[0].find("Bel\xE1, upper meadow"), std::string::npos);
}

TEST(HeaderCsv, Refusals) {
    // The capital R is required, while blanks around the name and a capital N are accepted below.
    const auto noName = readHeaderCsv("releve number,a\n1,2\n", "f");
    ASSERT_FALSE(noName);
    EXPECT_EQ(noName.error->what, "The first line of the file must contain the 'Releve number' field name!");
    EXPECT_TRUE(readHeaderCsv(" Releve Number ,a\n1,2\n", "f"));
    const auto shortLine = readHeaderCsv("Releve number,a\n1,2\n3\n", "f");
    ASSERT_FALSE(shortLine);
    EXPECT_EQ(shortLine.error->line, 3);
    EXPECT_FALSE(readHeaderCsv("", "f"));
    // One value of 10,000 characters exceeds the default bound on the record length.
    EXPECT_FALSE(readHeaderCsv("Releve number,a\n1," + std::string(10000, 'x') + "\n", "f"));
    // A bound below 9999: the line whose value makes the records longer is named.
    const std::string widening = "Releve number,a\n1,2\n3,four\n";
    EXPECT_EQ(readHeaderCsv(widening, "f", {}, 7).value.recordLength, 7);
    const auto over = readHeaderCsv(widening, "f", {}, 6);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error->line, 3);
    EXPECT_EQ(over.error->what, "the records would be longer than 6 characters");
}

TEST(HeaderCsv, MatchingGoesOnFromTheLastMatch) {
    const auto read = readHeaderCsv("Releve number\n5\n7\n5\n", "f");
    ASSERT_TRUE(read);
    // The matcher remembers its last match and goes on from the row after it, so the results
    // depend on the order of the calls. The rows are 0: 5, 1: 7, 2: 5. After row 1 the next 5 is
    // row 2, and the one after that is found by starting again at row 0.
    HeaderCsvMatcher matcher(read.value);
    EXPECT_EQ(matcher.next(5), 0);
    EXPECT_EQ(matcher.next(5), 2);
    EXPECT_EQ(matcher.next(7), 1);
    EXPECT_EQ(matcher.next(5), 2);
    EXPECT_EQ(matcher.next(5), 0);  // round to the top
    EXPECT_EQ(matcher.next(9), -1);
}

TEST(HeaderCsv, BothEndsOfThe32BitRangeAreReleveNumbers) {
    const auto read = readHeaderCsv("Releve number\n-2147483649\n-2147483648\n2147483647\n2147483648\n", "f");
    ASSERT_TRUE(read);
    HeaderCsvMatcher matcher(read.value);
    // The lowest value is written as a difference because 2147483648 does not fit an int before
    // the minus is applied. Row 0 holds a number one below the range and must not be taken for it,
    // so the answer is row 1.
    EXPECT_EQ(matcher.next(-2147483647 - 1), 1);
    EXPECT_EQ(matcher.next(2147483647), 2);
}

// ---- species data ----

TEST(SpeciesData, SimilarityScores) {
    // Lower is closer, and 0 is a full match. The first text sets what is compared: more text
    // after "Carex nigra" costs nothing, and an empty first text matches anything. Case counts, as
    // the score of 100 for "carex" shows.
    EXPECT_EQ(similarityScore("Poa annua", "Poa annua"), 0);
    EXPECT_EQ(similarityScore("Poa annua", "Poa angustifolia"), 177);
    EXPECT_EQ(similarityScore("Poa annua", "Poa nemoralis"), 411);
    EXPECT_EQ(similarityScore("Carex nigra", "carex nigra"), 100);
    EXPECT_EQ(similarityScore("Carex nigra", "Carex nigra agg."), 0);
    EXPECT_EQ(similarityScore("Poa annua", ""), 900);
    EXPECT_EQ(similarityScore("", "anything"), 0);
}

TEST(SpeciesData, CutsRulerAndCandidates) {
    // Positions count from 1 and both ends belong to the cut. A line that ends inside the range
    // gives what is there, and one that ends before it gives an empty text.
    EXPECT_EQ(rangeCut("Poa annua  123", {12, 14}), "123");
    EXPECT_EQ(rangeCut("Poa annua  1", {12, 14}), "1");
    EXPECT_EQ(rangeCut("Poa", {12, 14}), "");
    EXPECT_EQ(nameCut(" Poa annua  123", {1, 11}), "Poa annua");
    EXPECT_EQ(rulerLine(35), "---------1---------2---------3-----");
    const std::vector<std::string> lines = {"Poa nemoralis   1", "Poa annua       2", "Poa angustifolia3"};
    // With priority the candidates are ordered by score, which is shown in front of the name.
    // Without it they come in alphabetical order, so "Poa angustifolia" leads. The line numbers
    // here count from 1.
    const auto priority = speciesCandidates(lines, {1, 16}, "Poa annua", true);
    ASSERT_EQ(priority.size(), 3u);
    EXPECT_EQ(priority[0].text, "    0 Poa annua");
    EXPECT_EQ(priority[1].text, "  177 Poa angustifolia");
    EXPECT_EQ(priority[1].line, 3);
    EXPECT_EQ(speciesCandidates(lines, {1, 16}, "Poa annua", false)[0].text, "Poa angustifolia");
}

TEST(SpeciesData, FirstLineOfANameCountsAndColoursSelect) {
    Table t;
    t.shownSpeciesCount = 3;
    t.speciesRecords[1].name = " Poa annua ";
    t.speciesRecords[2].name = "poa annua";
    t.speciesRecords[3].name = "Poa annua";
    t.speciesColours[3].index = 1;
    const std::vector<std::string> lines = {"Carex   1", " Poa annua 2", "Poa annua 3"};
    // Entry 0 is unused, as rows count from 1, while the entries hold line indexes from 0, with -1
    // for no line. Rows 1 and 3 both get index 1: blanks around names are ignored, several rows
    // may share a line, and the later "Poa annua 3" is not used. Row 2 differs in case and stays
    // without.
    EXPECT_EQ(matchSpeciesLines(lines, {1, 10}, t, -1), (std::vector<std::int64_t>{-1, 1, -1, 1}));
    EXPECT_EQ(matchSpeciesLines(lines, {1, 10}, t, 1), (std::vector<std::int64_t>{-1, -1, -1, 1}));
}

// ---- fixed length ----

// The whole output of a small text, gathered from its pieces.
std::string fixedLength(std::string_view bytes) {
    // Writing needs the widths from the measuring pass over the same bytes. EXPECT is used because
    // this helper returns a string, and a fatal ASSERT works just in functions that return void.
    const auto columns = measureCsvColumns(bytes, "f");
    EXPECT_TRUE(columns);
    std::string out;
    const auto written = writeFixedLengthLines(bytes, columns.value, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    EXPECT_EQ(written, FixedLengthWrite::Written);
    return out;
}

TEST(FixedLength, ConvertsColumns) {
    // The empty line ends the text, so the line after it is not converted.
    EXPECT_EQ(fixedLength("a,bb,c\r\ndddd,e,ff\r\n\r\n\tx,y\r\n"), "a   bbc  \r\ndddde ff \r\n");
    // The first line sets the number of columns: "extra" in a fourth field is dropped, and "q" is
    // filled up with blanks to the full 9 characters.
    EXPECT_EQ(fixedLength("a,bb,c\ndddd,e,ff,extra\nq\n"), "a   bbc  \r\ndddde ff \r\nq        \r\n");
    // Widths come from the lines after the first. With none there the first column is 0 wide and
    // the others have just their one blank's width, which cuts the line to "d" and "g".
    EXPECT_EQ(fixedLength("abc,def,gh\r\n"), "dg\r\n");
    EXPECT_FALSE(measureCsvColumns("", "f"));
}

TEST(FixedLength, AWideFirstLineIsWrittenInBoundedPieces) {
    // One line of 20,000 commas over 1,000 short lines: 20 MB of output.
    std::string bytes(20000, ',');
    bytes += "\r\n";
    for (int i = 0; i < 1000; ++i) bytes += "ab,c\r\n";
    const auto columns = measureCsvColumns(bytes, "f");
    ASSERT_TRUE(columns);
    std::size_t total = 0, largest = 0, pieces = 0;
    std::string last;
    const auto written = writeFixedLengthLines(bytes, columns.value, [&](std::string_view piece) {
        total += piece.size();
        largest = std::max(largest, piece.size());
        ++pieces;
        // Copied into a string because the view is promised for the call alone. The substr also
        // needs every piece to have at least 6 characters.
        last = piece.substr(piece.size() - 6);
        return true;
    });
    EXPECT_EQ(written, FixedLengthWrite::Written);
    const std::size_t lineLength = 2 + 2 + 20000 - 1 + 2;  // "ab", " c", 19,999 blank columns, CR LF
    // 20,005 characters a line, for the wide line and the 1,000 short ones, make 20,025,005 in
    // all.
    EXPECT_EQ(total, 1001 * lineLength);
    // The line end may go past the piece size, hence the 2 characters more.
    EXPECT_LE(largest, kFixedLengthPiece + 2);
    EXPECT_GE(pieces, total / kFixedLengthPiece);
    EXPECT_EQ(last, "    \r\n");
}

TEST(FixedLength, CancelAndAFailedWriteStopTheWriting) {
    std::string bytes = "a,b\r\n";
    for (int i = 0; i < 600000; ++i) bytes += "xx,y\r\n";
    const auto columns = measureCsvColumns(bytes, "f");
    ASSERT_TRUE(columns);
    int polls = 0, handed = 0;
    auto count = [&](std::string_view) { return ++handed > 0; };
    // The fifth ask is the first to be answered with false. The count stays at 5, so nothing is
    // asked again after the cancel.
    EXPECT_EQ(writeFixedLengthLines(bytes, columns.value, count, [&](std::int64_t, std::int64_t) { return ++polls < 5; }),
              FixedLengthWrite::Cancelled);
    EXPECT_EQ(polls, 5);
    // A callback that returns false stands for a failed write, and it is reported apart from a
    // cancel.
    EXPECT_EQ(writeFixedLengthLines(bytes, columns.value, [](std::string_view) { return false; }),
              FixedLengthWrite::WriteFailed);
}

}  // namespace
}  // namespace kavro
