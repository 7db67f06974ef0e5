// The Ellenberg table text file read by lines.

#include "core/formats/ellenberg_table.h"

#include <gtest/gtest.h>

#include "core/indicators/ellenberg_records.h"

namespace kavro {
namespace {

using test::ellenbergRecord;

// A record is 57 characters long: the number in the first five, the name from offset 5 and twelve
// value characters from offset 45. The tests below cut at these offsets, substr(5) to put another
// number field in front and substr(0, 50) to keep five value characters, so a change of the widths
// breaks them.
const std::string kAbies = ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 ");
const std::string kAcer = ellenbergRecord(34, "Acer campestre", "5 7 4 5 7 6 ");
const std::string kBetula = ellenbergRecord(56, "Betula pendula", "7 x x x x x ");

TEST(EllenbergTable, AnyLineEndAndALastLineWithout) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", kAbies + "\r\n" + kAcer + "\r\n" + kBetula + "\r\n"},
        {"LF", kAbies + "\n" + kAcer + "\n" + kBetula + "\n"},
        {"CR", kAbies + "\r" + kAcer + "\r" + kBetula + "\r"},
        {"59 x 3 - 2 bytes", kAbies + "\r\n" + kAcer + "\r\n" + kBetula},
        {"59 x 3 + 20 bytes", kAbies + "\r\n" + kAcer + "\r\n" + kBetula + "\r\n" + std::string(20, 'z')},
        {"empty lines", "\r\n" + kAbies + "\n\n" + kAcer + "\r\n\r\n" + kBetula + "\n\n"},
    };
    // 59 is a record of 57 characters with its CR LF: without the last line end 177 - 2 = 175
    // bytes remain, and the tail of z makes 197. Both checks pick their case by position, so a
    // case inserted before them shifts the indices.
    ASSERT_EQ(cases[3].bytes.size(), 59u * 3 - 2);
    ASSERT_EQ(cases[4].bytes.size(), 59u * 3 + 20);
    for (const auto& c : cases) {
        const auto read = readEllenbergTable(c.bytes);
        ASSERT_TRUE(read.ok()) << c.what << read.error->problem;
        const auto& r = read.staged->records;
        ASSERT_EQ(r.size(), 3u) << c.what;
        EXPECT_EQ(r[0].number, 12) << c.what;
        EXPECT_EQ(r[1].name(), "Acer campestre") << c.what;
        EXPECT_EQ(r[2].values, "7 x x x x x ") << c.what;
        // Values are counted from 1 and take two characters each, so value(1) is the "7 " at the
        // start of the field.
        EXPECT_EQ(r[2].value(1), "7 ") << c.what;
    }
}

TEST(EllenbergTable, MissingValueCharactersReadAsBlanks) {
    const std::string cut = kAbies.substr(0, 50);  // values of light, temperature and half continentality
    const auto read = readEllenbergTable(kAcer + "\r\n" + cut + "\r\n");
    ASSERT_TRUE(read.ok());
    // The 50 characters kept end in "3 5 4"; seven blanks fill the field up to its twelve.
    EXPECT_EQ(read.staged->records[1].values, "3 5 4       ");
}

TEST(EllenbergTable, ALineThatIsNoRecordRefusesTheFileNamingIt) {
    const struct {
        const char* what;
        std::string bytes;
        std::int64_t line;
    } cases[] = {
        {"two records on one line", kAbies + "\r\n" + kAcer + kBetula + "\r\n", 2},
        {"a letter in the number field", kAbies + "\r\n\r\n" + "12a45" + kAcer.substr(5) + "\r\n", 3},
        {"separated fields", "12;Abies alba;3;5;4;6;x;7;this is long enough to be a line\n" + kAcer + "\n", 1},
    };
    for (const auto& c : cases) {
        const auto read = readEllenbergTable(c.bytes);
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.error->line, c.line) << c.what;
        EXPECT_EQ(read.error->where(), " (line " + std::to_string(c.line) + ")");
    }
}

// Blanks are dropped wherever they stand and the remaining digits joined, so "1   0" is 10 and an
// empty field is 0. A tab or a minus sign is refused. The characters / and : are the neighbours of
// 0 and 9 in ASCII, and \xB1 is the digit 1 with its high bit set, so they catch a digit test that
// is slightly too wide.
TEST(EllenbergTable, TheNumberFieldReadsItsDigitsPassingOverBlanks) {
    const struct {
        const char* field;
        std::int64_t number;  // -1: the line is refused
    } cases[] = {
        {"    1", 1},  {"12345", 12345}, {"99999", 99999}, {"00012", 12}, {"     ", 0},
        {"12   ", 12}, {" 1 2 ", 12},    {"1   0", 10},    {"  7  ", 7},  {"12a45", -1},
        {" -12 ", -1}, {"1\t   ", -1},   {"/    ", -1},    {":    ", -1}, {"\xB1   1", -1},
    };
    for (const auto& c : cases) {
        // A full record and a short one: each line is read its own way.
        for (const std::string& rest : {kAbies.substr(5), kAbies.substr(5, 30)}) {
            const auto read = readEllenbergTable(kAcer + "\n" + c.field + rest + "\n");
            if (c.number < 0) {
                ASSERT_FALSE(read.ok()) << c.field;
                EXPECT_EQ(read.error->line, 2) << c.field;
                continue;
            }
            ASSERT_TRUE(read.ok()) << c.field;
            EXPECT_EQ(read.staged->records[1].number, c.number) << c.field << rest;
        }
        // Amid a run of full records, which are read two at a time: as the
        // first and as the second of two.
        for (const std::string end : {"\r\n", "\n"})
            for (const std::size_t at : {std::size_t{1}, std::size_t{2}}) {
                std::string bytes;
                for (std::size_t r = 0; r < 5; ++r) bytes += (r == at ? c.field + kAbies.substr(5) : kAcer) + end;
                const auto read = readEllenbergTable(bytes);
                if (c.number < 0) {
                    ASSERT_FALSE(read.ok()) << c.field;
                    EXPECT_EQ(read.error->line, static_cast<std::int64_t>(at) + 1) << c.field;
                    continue;
                }
                ASSERT_TRUE(read.ok()) << c.field;
                EXPECT_EQ(read.staged->records[at].number, c.number) << c.field << " record " << at;
                EXPECT_EQ(read.staged->records[at].name(), "Abies alba");
            }
    }
}

// The later record repeats both the number and the name with other values, so either lookup would
// show 9s if it replaced the first one. A lookup that finds nothing gives a null pointer, and
// names are compared with their case.
TEST(EllenbergTable, TheFirstRecordOfANumberOrNameWins) {
    const std::string later = ellenbergRecord(12, "Abies alba", "9 9 9 9 9 9 ");
    const std::string blank = ellenbergRecord(-1, "Nameless", "1 1 1 1 1 1 ");
    const auto read = readEllenbergTable(kAbies + "\n" + later + "\n" + blank + "\n");
    ASSERT_TRUE(read.ok());
    const EllenbergTable& e = *read.staged;
    EXPECT_EQ(e.findNumber(12)->values, "3 5 4 6 x 7 ");
    EXPECT_EQ(e.findName("Abies alba")->values, "3 5 4 6 x 7 ");
    EXPECT_EQ(e.findNumber(0)->name(), "Nameless");  // a blank number reads as 0
    EXPECT_EQ(e.findName("abies alba"), nullptr);
    EXPECT_EQ(e.findNumber(99), nullptr);
}

}  // namespace
}  // namespace kavro
