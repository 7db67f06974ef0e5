// The species colour file: what Save writes, and what Load accepts and refuses.

#include <gtest/gtest.h>

#include "core/editing/species_colour_file.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

Table twoRows() {
    Table t(5, 10);
    fillTable(t, 3, 1, {}, {"Poa annua", "Carex", "Hidden"});
    t.speciesLayers[1] = 6;
    t.speciesLayers[2] = 6;
    t.speciesColours[1] = {255, 1};
    t.shownSpeciesCount = 2;
    return t;
}

TEST(SpeciesColourFile, SaveWritesFourLinesPerShownRow) {
    EXPECT_EQ(speciesColourFileText(twoRows()), "Poa annua\r\n 6 \r\n 255 \r\n 1 \r\nCarex\r\n 6 \r\n 0 \r\n 0 \r\n");
}

TEST(SpeciesColourFile, LoadColoursTheFirstRowOfEachNameAndLayer) {
    Table t = twoRows();
    t.speciesRecords[2].name = "Poa annua";
    const auto file = parseSpeciesColourFile("  Poa annua \r\n 6 \r\n 65280 \r\n 4 \r\nCarex\n 1\n 3\n 3\r\n\r\n\r\n");
    ASSERT_TRUE(file.problem.empty()) << file.problem;
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_TRUE(applySpeciesColourRecords(t, file.records));
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{65280, 4}));
    EXPECT_EQ(t.speciesColours[2], (ColourEntry{0, 0}));  // a later row of the same name and layer
    EXPECT_EQ(t.speciesColours[3], (ColourEntry{0, 0}));
}

// An editor may save the file as UTF-8 behind a byte order mark: its first
// record and its letters beyond ASCII still name the table's rows.
TEST(SpeciesColourFile, AFileSavedAsUtf8ReadsAsTheSameRecords) {
    Table t = twoRows();
    t.speciesRecords[2].name = "Carex b\xF8la";  // Windows-1250 ř
    const auto file = parseSpeciesColourFile("\xEF\xBB\xBFPoa annua\r\n 6 \r\n 65280 \r\n 4 \r\nCarex b\xC5\x99la\r\n 6 \r\n 3 \r\n 3 \r\n");
    ASSERT_TRUE(file.problem.empty()) << file.problem;
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].name, "Poa annua");
    EXPECT_TRUE(applySpeciesColourRecords(t, file.records));
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{65280, 4}));
    EXPECT_EQ(t.speciesColours[2], (ColourEntry{3, 3}));
    // Without the mark the bytes are the program's own, as before.
    EXPECT_EQ(parseSpeciesColourFile("Carex b\xC5\x99la\r\n 6 \r\n 3 \r\n 3 \r\n").records.at(0).name,
              "Carex b\xC5\x99la");
}

// Changed means a row ends with another colour than it had, however many
// records name it on the way.
TEST(SpeciesColourFile, LoadTellsAChangeOnlyWhenARowEndsInAnotherColour) {
    struct Case {
        const char* name;
        const char* text;
        bool changed;
        ColourEntry poa;
    } cases[] = {
        {"a second record gives back the colour", "Poa annua\n 6\n 65280\n 4\nPoa annua\n 6\n 255\n 1\n", false,
         {255, 1}},
        {"its own colour again", "Poa annua\n 6\n 255\n 1\n", false, {255, 1}},
        {"the second record changes it", "Poa annua\n 6\n 255\n 1\nPoa annua\n 6\n 65280\n 4\n", true,
         {65280, 4}},
        {"another row changes", "Poa annua\n 6\n 65280\n 4\nPoa annua\n 6\n 255\n 1\nCarex\n 6\n 3\n 3\n", true,
         {255, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t = twoRows();
        const auto file = parseSpeciesColourFile(c.text);
        ASSERT_TRUE(file.problem.empty()) << file.problem;
        EXPECT_EQ(applySpeciesColourRecords(t, file.records), c.changed);
        EXPECT_EQ(t.speciesColours[1], c.poa);
    }
}

// Layer and colour take any 32-bit whole number, the lowest too; one beyond
// either end is no number.
TEST(SpeciesColourFile, LoadTakesBothEndsOfThe32BitRange) {
    const auto file = parseSpeciesColourFile("Poa\n -2147483648\n 2147483647\n 1\n");
    ASSERT_TRUE(file.problem.empty()) << file.problem;
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].layer, -2147483647 - 1);
    EXPECT_EQ(file.records[0].rgb, 2147483647);
    for (const char* text : {"Poa\n -2147483649\n 1\n 1\n", "Poa\n 1\n 2147483648\n 1\n"})
        EXPECT_FALSE(parseSpeciesColourFile(text).problem.empty()) << text;
}

TEST(SpeciesColourFile, LoadRefusesTheWholeFileNamingTheLine) {
    struct Case {
        const char* text;
        std::int64_t line;
    } cases[] = {{"Poa\r\n 6 \r\n 1 \r\n", 3},
                 {"Poa\r\n 6 \r\n red \r\n 1 \r\n", 3},
                 {"Poa\r\n 6 \r\n 1 \r\n 8 \r\n", 4},
                 {"Poa\r\n 6 \r\n 99999999999 \r\n 1 \r\n", 3},
                 {"Poa\r\n 6 \r\n 1 \r\n 1 \r\n\r\nCarex\r\n 6 \r\n 1 \r\n 1 \r\n", 6}};
    for (const Case& c : cases) {
        const auto file = parseSpeciesColourFile(c.text);
        EXPECT_FALSE(file.problem.empty()) << c.text;
        EXPECT_EQ(file.problemLine, c.line) << c.text;
        EXPECT_TRUE(file.records.empty()) << c.text;
    }
}

}  // namespace
}  // namespace kavro
