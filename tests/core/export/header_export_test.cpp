/*
 * Checks writeHeaderExport, which writes one line for each relevé of a chosen colour: its column,
 * source number, group and the picked header fields, joined by semicolons. Small fixture tables
 * give exact texts, two of which R reads back where Rscript is installed. The larger random tests
 * build the expected text themselves with decimalDegrees, trim and separatedField, so those
 * helpers are the reference there and DecimalDegrees pins down the first of them. In all of them
 * the header rows must be cut with the same layout and options that the writer then gets.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/export/header_export.h"
#include "core/export/separated_fields.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"
#include "core/synoptic/groups.h"
#include "exchange_fixture.h"
#include "r_script.h"

namespace kavro {
namespace {

using test::ExchangeTable;
using test::saved;
using test::written;

// The export of the fixture's header records, read as the command reads them.
HeaderExportResult exportHeader(const Table& t, const std::vector<std::int32_t>& groups, const HeaderExportOptions& options,
                           TextSink& out) {
    // headerExportRanges picks the parts of a record by the options, so passing other options to
    // the writer would make it look for fields the rows were not cut for.
    const HeaderRecordRows rows = test::headerRows(headerExportRanges(test::headerLayout(), options));
    return writeHeaderExport(t, test::headerLayout(), rows, groups, options, out);
}

TEST(HeaderExport, DecimalDegrees) {
    // Degrees plus minutes / 60 plus seconds / 3600, to at most four decimals: 491236 is 49 +
    // 12/60 + 36/3600 = 49.21, and 1234530 is 123.7583. A positive result has a blank where the
    // minus would stand, a zero before the point is left out, and a fraction of a second is
    // ignored.
    const std::pair<const char*, const char*> converted[] = {
        {"491236", " 49.21"},     {"-491236", "-49.21"},   {"+491236", " 49.21"}, {"1234530", " 123.7583"},
        {"0163000", " 16.5"},     {"003000", " .5"},       {"491236.5", " 49.21"}, {" 491236 ", " 49.21"},
        {"0000000", " 0"},
    };
    for (const auto& [text, degrees] : converted) EXPECT_EQ(decimalDegrees(text), std::string(degrees)) << text;
    // Texts without six or seven digits give no value, and the export then writes them as stored.
    for (const char* stored : {"4900", "49.21", "", "49123a", "12345678", "-"})
        EXPECT_EQ(decimalDegrees(stored), std::nullopt) << stored;
}

TEST(HeaderExport, RedRelevesWithCoordinates) {
    ExchangeTable f;
    const Table& t = f.state.table;
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    TextSink out;
    // Colour index 1 leaves out column 3. The first number is the column, not a running count, so
    // the lines read 1, 2, 4.
    const HeaderExportResult r = exportHeader(t, groups, {1, {2, 3, 4}, true}, out);
    EXPECT_EQ(out.text(),
              "Sequence No;Turboveg No;Group No;Latitude;LONGITUDE;Syntaxon;\r\n"
              " 1 ; 102 ; 1 ;4900; 16.5;Arrhenat;\r\n"
              " 2 ; 101 ; 1 ; 49.21; 16.4194;Molinion;\r\n"
              " 4 ; 999 ; 2 ;49.21;-16.4194;Nardion;\r\n");
    // "4900" and "49.21" could not be converted and stay as they are; the caller learns how many
    // there were.
    EXPECT_EQ(r.coordinatesAsStored, 2);
    TextSink stored;
    // With conversion off the same longitude goes out as its digits, 0162510 instead of 16.4194.
    exportHeader(t, groups, {1, {3}, false}, stored);
    EXPECT_EQ(splitTextLines(stored.text())[2], " 2 ; 101 ; 1 ;0162510;");
    TextSink none;
    // No relevé has colour 7, which leaves the heading line alone.
    exportHeader(t, groups, {7, {1}, true}, none);
    EXPECT_EQ(none.text(), "Sequence No;Turboveg No;Group No;RELEVE_NR;\r\n");
}

TEST(HeaderExport, ReadByRTableWithSemicolons) {
    ExchangeTable f;
    test::ExchangeFolder folder;
    const Table& t = f.state.table;
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    const std::string path = saved(folder, "hlava.txt", written([&](TextSink& o) {
                                       exportHeader(t, groups, {1, {2, 4}, true}, o);
                                   }));
    const auto out = test::runRscript(folder.file("h.R"), "d <- read.table('" + path +
                                                              "', sep = ';', header = TRUE, strip.white = TRUE)\n"
                                                              "cat(dim(d), '\\n'); cat(d$Turboveg.No, '\\n'); "
                                                              "cat(d$Group.No, '\\n'); cat(d$Syntaxon, '\\n')\n");
    if (!out) GTEST_SKIP() << "Rscript is not installed";
    // R counts 6 columns for 5 headings because the semicolon at the end of each line opens an
    // empty last one. It also turns the blank in "Turboveg No" into a point.
    EXPECT_EQ(*out, "3 6 \n102 101 999 \n1 1 2 \nArrhenat Molinion Nardion \n");
}

TEST(HeaderExport, ATextWithTheSeparatorIsQuotedAndReadBackByR) {
    ExchangeTable f;
    test::ExchangeFolder folder;
    const Table& t = f.state.table;
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    const HeaderExportOptions options{1, {4}, true};
    HeaderRecordRows rows(headerExportRanges(test::headerLayout(), options));
    // The replaced record keeps the full length of 27 characters, with the text padded to fill the
    // last field.
    for (std::int32_t id = 1; id <= 4; ++id) rows.add(id == 2 ? "0001024900  0163000Ar;\"x\"  " : test::headerRecord(id));
    TextSink text;
    writeHeaderExport(t, test::headerLayout(), rows, groups, options, text);
    const auto lines = splitTextLines(text.text());
    ASSERT_EQ(lines.size(), 4u);
    // The text is put in quotes and its own quotes are doubled, so its semicolon does not end the
    // field; the next line shows that a plain text stays unquoted.
    EXPECT_EQ(lines[1], " 1 ; 102 ; 1 ;\"Ar;\"\"x\"\"\";");
    EXPECT_EQ(lines[2], " 2 ; 101 ; 1 ;Molinion;");
    const std::string path = saved(folder, "hlava.txt", text.text());
    const auto out = test::runRscript(folder.file("h.R"), "d <- read.table('" + path +
                                                              "', sep = ';', header = TRUE, strip.white = TRUE)\n"
                                                              "cat(dim(d), '\\n'); cat(d$Syntaxon, sep = '|')\n");
    if (!out) GTEST_SKIP() << "Rscript is not installed";
    // R gives back the text as it stood in the record. The "|" between the values keeps them apart
    // where a text holds a semicolon itself.
    EXPECT_EQ(*out, "3 5 \nAr;\"x\"|Molinion|Nardion");
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// Coordinates of every kind in fields of 5 to 8 characters, and numbers of
// every length and sign: each line as decimalDegrees and the print form give it.
TEST(HeaderExport, EveryCoordinateAsDecimalDegreesGivesIt) {
    std::mt19937 random(9);
    const std::string characters = "0123456789 .-+";
    Table t;
    t.recreateArrays();
    const std::int32_t releves = 600;
    fillTable(t, 1, releves, {});
    // Covers both signs, the step from six to seven digits and both ends of the 32-bit range. The
    // lowest value is written as a difference because 2147483648 does not fit a 32-bit int.
    const std::int32_t sources[] = {0, 7, -5, 99, 100, 999999, 1000000, -2147483647 - 1, 2147483647, 12345};
    for (std::int32_t c = 1; c <= releves; ++c) t.releveNumbers[c].sourceNumber = sources[c % 10] + (c % 10 == 9 ? c : 0);
    std::vector<std::int32_t> groups(static_cast<std::size_t>(releves) + 1);
    // Seven neighbouring columns share a group, and the numbers rise by 13: column 20 gets 20 / 7
    // * 13 = 26. Columns 1 to 6 get group 0, which must be printed too.
    for (std::int32_t c = 1; c <= releves; ++c) groups[static_cast<std::size_t>(c)] = c / 7 * 13 % 1200;
    // A number has a blank or its minus in front and a blank behind: 7 gives " 7 " and -5 gives
    // "-5 ". 64 bits hold the lowest 32-bit value as well.
    auto print = [](std::int64_t n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; };
    // Widths 6 and 7 can be filled by a coordinate that converts, while eight digits are one too
    // many and stay as stored.
    for (std::int32_t width = 5; width <= 8; ++width) {
        HeaderFieldTable layout;
        layout.fieldCount = 2;
        layout.recordLength = 2 * width;
        layout.fields = {{}, {1, "LATITUDE"}, {width + 1, "Longitude"}};
        const HeaderExportOptions options{0, {1, 2}, true};
        HeaderRecordRows rows(headerExportRanges(layout, options));
        std::string expected = "Sequence No;Turboveg No;Group No;LATITUDE;Longitude;\r\n";
        std::int64_t asStored = 0;
        // The ID serves as the column number too, because fillTable leaves relevé c in column c.
        for (std::int32_t id = 1; id <= releves; ++id) {
            std::string record;
            std::string line = print(id) + ";" + print(t.releveNumbers[id].sourceNumber) + ";" +
                               print(groups[static_cast<std::size_t>(id)]) + ";";
            for (int f = 0; f < 2; ++f) {
                std::string s(static_cast<std::size_t>(width), ' ');
                const bool digits = random() % 3 != 0;
                // A digit is forced to 0 in about a quarter of the draws, so leading zeros and
                // zero minutes or seconds come up often.
                for (char& c : s) c = digits ? static_cast<char>('0' + random() % (random() % 4 == 0 ? 1 : 10))
                                             : characters[random() % characters.size()];
                record += s;
                const auto degrees = decimalDegrees(s);
                const std::string stored(trim(s));
                line += (degrees ? *degrees : stored) + ";";
                // A blank field is written empty and not counted; the count is for texts that are
                // present but did not convert.
                if (!degrees && !stored.empty()) ++asStored;
            }
            rows.add(record);
            expected += line + "\r\n";
        }
        TextSink out;
        EXPECT_EQ(writeHeaderExport(t, layout, rows, groups, options, out).coordinatesAsStored, asStored);
        EXPECT_EQ(out.text(), expected) << width;
    }
}


// Lines of 0 to 11 fields of every kind in varied order, other colours
// between, and a group vector shorter than the table: each field in its
// place as trimmed or as decimalDegrees gives it. With quotes, some texts
// of three fields (narrow, wide, a coordinate) hold ";" and '"'.
void expectEveryFieldInItsPlace(bool quotes) {
    std::mt19937 random(4);
    Table t;
    t.recreateArrays();
    const std::int32_t releves = 1200;
    fillTable(t, 1, releves, {});
    for (std::int32_t c = 1; c <= releves; ++c) {
        t.releveNumbers[c].sourceNumber = static_cast<std::int32_t>(random() % 2000000) - 1000;
        // About one relevé in five has colour 2 and must be missing from the output, which asks
        // for colour 0.
        t.releveColours[c].index = random() % 5 == 0 ? 2 : 0;
    }
    // Holds 600 entries for 1200 columns. Columns 1 to 599 are in group 3, and from column 600 on
    // the writer must print 0 instead of reading past the end.
    const std::vector<std::int32_t> groups(releves / 2, 3);
    HeaderFieldTable layout;
    layout.fieldCount = 5;
    layout.recordLength = 4 + 6 + 7 + 40 + 8;
    layout.fields = {{}, {1, "Plot"}, {5, "LATITUDE"}, {11, "LONGITUDE"}, {18, "Remark"}, {58, "latitude"}};
    // Marks by field number which fields are converted. Field 5 is a second latitude, in small
    // letters, so its name must be recognised a second time.
    const bool coordinate[] = {false, false, true, true, false, true};
    std::vector<std::string> records;
    for (std::int32_t id = 1; id <= releves; ++id) {
        std::string record;
        for (std::int32_t f = 1; f <= 5; ++f) {
            const std::size_t width = static_cast<std::size_t>(layout.fieldLength(f));
            std::string text = std::to_string(random() % 1000000000);
            if (random() % 4 == 0) text = " A b ";
            if (quotes && (f == 1 || f == 4 || f == 5) && random() % 5 == 0) text = "a;\"b\" c";
            // The cut must come before the next line, where a text longer than the field would
            // make the unsigned difference wrap. In the field of 4 characters, the text with
            // quotes becomes a;"b and keeps a single quote.
            text.resize(std::min(text.size(), width));
            // The + 1 keeps the divisor above 0 when the text fills the whole field.
            const std::size_t left = random() % 3 == 0 ? random() % (width - text.size() + 1) : 0;
            // Blanks left, text and blanks right add up to the width, so the next field starts
            // where the layout says.
            record += std::string(left, ' ') + text + std::string(width - left - text.size(), ' ');
        }
        records.push_back(record);
    }
    auto print = [](std::int64_t n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; };
    for (std::size_t count = 0; count <= 11; ++count) {
        HeaderExportOptions options{0, {}, true};
        // Steps of 3 modulo 5 pass through all five fields before one repeats, and count moves the
        // starting point. With 7 fields the order is 3, 1, 4, 2, 5, 3, 1, so fields come out of
        // record order and twice in a line.
        for (std::size_t k = 0; k < count; ++k) options.fields.push_back(static_cast<std::int32_t>((k * 3 + count) % 5 + 1));
        HeaderRecordRows rows(headerExportRanges(layout, options));
        for (const std::string& record : records) rows.add(record);
        std::string expected = "Sequence No;Turboveg No;Group No;";
        for (const std::int32_t f : options.fields) expected += layout.fields[static_cast<std::size_t>(f)].name + ";";
        expected += "\r\n";
        for (std::int32_t c = 1; c <= releves; ++c) {
            // A skipped column still uses up its number, as c goes on counting.
            if (t.releveColours[c].index != 0) continue;
            expected += print(c) + ";" + print(t.releveNumbers[c].sourceNumber) + ";" +
                        print(static_cast<std::size_t>(c) < groups.size() ? 3 : 0) + ";";
            // The records are stored from 0 by ID, hence the ID less 1.
            const std::string& record = records[static_cast<std::size_t>(t.releveNumbers[c].id - 1)];
            for (const std::int32_t f : options.fields) {
                const std::string text(trim(std::string_view(record).substr(
                    static_cast<std::size_t>(layout.fields[static_cast<std::size_t>(f)].start - 1),
                    static_cast<std::size_t>(layout.fieldLength(f)))));
                // Only fields marked as coordinates are tried. A text of six digits in "Remark"
                // must stay as it is.
                const auto degrees = coordinate[f] ? decimalDegrees(text) : std::nullopt;
                expected += (degrees ? *degrees : separatedField(text)) + ";";
            }
            expected += "\r\n";
        }
        // The loops chosen for the processor and the plain ones must give the same bytes. Running
        // both here keeps the plain ones tested on machines that would not pick them.
        for (const HeaderLineLoops loops : {HeaderLineLoops::ForThisProcessor, HeaderLineLoops::Plain}) {
            TextSink out;
            writeHeaderExport(t, layout, rows, groups, options, out, {}, loops);
            EXPECT_EQ(out.text(), expected) << count << " fields" << (loops == HeaderLineLoops::Plain ? ", plain loops" : "");
        }
    }
}

// Without quotes no text holds ";" or '"', so separatedField is expected to leave the texts
// unchanged.
TEST(HeaderExport, LinesOfAnyNumberOfFieldsKeepEachFieldInItsPlace) { expectEveryFieldInItsPlace(false); }

// A text that holds ";" or '"' goes out quoted, its quotes doubled; the other
// texts of the same field and the other fields as they are.
TEST(HeaderExport, TextsHoldingTheSeparatorOrAQuoteAreQuoted) { expectEveryFieldInItsPlace(true); }

}  // namespace
}  // namespace kavro
