/*
 * Checks two text exports with fixed columns: the species data (name, layer and source) and the
 * short headers (number, value, group, separator level and colour of a relevé). Both are written
 * in display order, while the short header values are stored by relevé ID, so the tests go from
 * column to ID before they compare. The species file is also read by R, and the short headers by
 * the program's own import.
 */
#include <gtest/gtest.h>

#include "core/export/side_data_files.h"
#include "core/import/short_header_import.h"
#include "core/synoptic/groups.h"
#include "core/util/numtext.h"
#include "exchange_fixture.h"
#include "r_script.h"

namespace kavro {
namespace {

using test::ExchangeTable;
using test::saved;
using test::written;

TEST(SideDataFiles, SpeciesDataInFixedColumns) {
    ExchangeTable f;
    Table& t = f.state.table;
    // Ten characters longer than the name field, which cuts it; otherwise the layer and source
    // behind it would shift.
    t.speciesRecords[2].name = std::string(60, 'x');
    const std::vector<std::string> lines = splitTextLines(written([&](TextSink& o) { writeSpeciesDataFile(t, o); }));
    ASSERT_EQ(lines.size(), 5u);  // the deleted species is not written
    for (const std::string& l : lines) EXPECT_EQ(l.size(), 106u);
    EXPECT_EQ(lines[0], leftAlign("Quercus robur", 50) + "1     " + leftAlign("imported", 50));
    EXPECT_EQ(lines[1].substr(0, 56), std::string(50, 'x') + "6     ");
    EXPECT_EQ(lines[2].substr(50), "6     " + std::string(50, ' '));
}

TEST(SideDataFiles, SpeciesDataReadByRFixedWidths) {
    ExchangeTable f;
    test::ExchangeFolder folder;
    const std::string path = saved(folder, "sp.txt", written([&](TextSink& o) { writeSpeciesDataFile(f.state.table, o); }));
    // The widths repeat the layout of 50, 6 and 50 characters. The group row begins with "###", so
    // R's default comment character would drop it. Names are cut to ten characters before
    // printing, which keeps the accented letters out of the compared output.
    const auto out = test::runRscript(folder.file("s.R"),
                                      "d <- read.fwf('" + path +
                                          "', widths = c(50, 6, 50), strip.white = TRUE, comment.char = '', fileEncoding = 'CP1250')\n"
                                          "for (i in seq_len(nrow(d))) cat(substr(d[i, 1], 1, 10), d[i, 2], "
                                          "d[i, 3], '\\n')\n");
    if (!out) GTEST_SKIP() << "Rscript is not installed";
    EXPECT_EQ(*out, "Quercus ro 1 imported \nPoa annua 6  \n(S) Carex  6  \nRanunculus 6  \n### Group  0  \n");
}

TEST(SideDataFiles, ProposedSpeciesDataName) {
    // The folder is dropped and the file name is cut at its first dot, not its last; dots in
    // folder names do not count.
    EXPECT_EQ(proposedSpeciesDataFile("/data/forest.zmb"), "forest_SPDAT.txt");
    EXPECT_EQ(proposedSpeciesDataFile("/data/v1.2/forest.old.zmb"), "forest_SPDAT.txt");
    EXPECT_EQ(proposedSpeciesDataFile(""), "species_data.txt");
}

TEST(SideDataFiles, ShortHeadersComeBackThroughTheImport) {
    ExchangeTable f;
    Table& t = f.state.table;
    t.shortHeaderValues[2] = "ab";
    t.shortHeaderValues[1] = "1234567";
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    const std::string file = written([&](TextSink& o) { writeShortHeaderFile(t, groups, o); });
    // The first column shows relevé 2, so "ab" from index 2 comes first. The value "1234567" loses
    // its last digit to the six-character field. Level 2 after the second column starts group 2
    // with the third.
    EXPECT_EQ(file,
              "000102;    ab; 1 ; 0 ; 1 \r\n"
              "000101;123456; 1 ; 2 ; 1 \r\n"
              "000815;      ; 2 ; 0 ; 0 \r\n"
              "000999;      ; 2 ; 0 ; 1 \r\n");
    const auto read = readShortHeaderFile(file, "sh_expo");
    ASSERT_TRUE(read);
    const std::vector<ShortHeaderLine>& lines = read.value;
    ASSERT_EQ(lines.size(), 4u);
    for (std::int32_t c = 1; c <= 4; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        // stoi reads in base 10, so the leading zeros do no harm: "000102" gives 102.
        EXPECT_EQ(std::stoi(lines[c - 1].numberText), t.releveNumbers[c].sourceNumber);
        EXPECT_EQ(lines[c - 1].sourceField, rightAlign(t.shortHeaderValues[id], 6));
    }
}

// The source number field is seven characters: six digits and ";" where it
// fits, else cut, the sign in front.
TEST(SideDataFiles, ShortHeaderSourceNumbersAtTheEdgesOfTheirField) {
    ExchangeTable f;
    Table& t = f.state.table;
    // The sign comes on top of the six digits, so -5 fills all seven places and leaves none for
    // the ";", just as 1000000 does.
    const std::int32_t numbers[] = {-5, 999999, 1000000, 0};
    for (std::int32_t c = 1; c <= 4; ++c) t.releveNumbers[c].sourceNumber = numbers[c - 1];
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    const std::vector<std::string> lines =
        splitTextLines(written([&](TextSink& o) { writeShortHeaderFile(t, groups, o); }));
    ASSERT_GE(lines.size(), 4u);
    const char* fields[] = {"-000005", "999999;", "1000000", "000000;"};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[k].substr(0, 7), fields[k]) << numbers[k];
}

// Group, separator level and colour in print form, small and large,
// negative, and at the edges of the forms kept ready (0..999; 0..7).
TEST(SideDataFiles, ShortHeaderGroupLevelAndColourInPrintForm) {
    ExchangeTable f;
    Table& t = f.state.table;
    const struct {
        std::int32_t group;
        std::int16_t level;
        std::int32_t colour;
        const char* end;
    } cases[] = {{999, 7, 7, " 999 ; 7 ; 7 "}, {1000, 8, 0, " 1000 ; 8 ; 0 "}, {0, -1, 8, " 0 ;-1 ; 8 "}, {-12, 0, 0, "-12 ; 0 ; 0 "}};
    // Columns count from 1, so four relevés need five entries and entry 0 stays unused.
    std::vector<std::int32_t> groups(5, 0);
    for (std::int32_t c = 1; c <= 4; ++c) {
        groups[static_cast<std::size_t>(c)] = cases[c - 1].group;
        t.releveSeparatorLevels[c] = cases[c - 1].level;
        t.releveColours[c].index = cases[c - 1].colour;
    }
    const std::vector<std::string> lines =
        splitTextLines(written([&](TextSink& o) { writeShortHeaderFile(t, groups, o); }));
    ASSERT_GE(lines.size(), 4u);
    // The number field takes 7 characters, the value 6 and its ";" one, so the group begins at 14.
    // A minus sign takes the place of the leading blank.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[k].substr(14), cases[k].end) << k;
}

}  // namespace
}  // namespace kavro
