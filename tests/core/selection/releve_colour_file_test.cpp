/*
 * Checks the relevé colour file in both directions: releveColourFileText writes one record a line
 * from a table, and readReleveColourFile turns such text back into records. A record is four
 * numbers: relevé ID, source number, RGB value and colour index. A refused file gives an error and
 * no records, while an empty text gives neither, so the error tells the two apart.
 */
#include "core/selection/releve_colour_file.h"

#include <gtest/gtest.h>

#include "core/model/table.h"

namespace kavro {
namespace {

TEST(ReleveColourFile, RecordsStandInReleveIdOrder) {
    Table t(10, 10);
    t.releveCount = 2;
    // Column 1 holds relevé 2, so the colour of column 1 has to come out in the second record.
    t.releveNumbers[1] = {2, 4410};
    t.releveNumbers[2] = {1, 317};
    t.releveColours[1] = {16777215, 0};
    t.releveColours[2] = {255, 1};
    EXPECT_EQ(releveColourFileText(t), " 1  317  255  1 \r\n 2  4410  16777215  0 \r\n");
    EXPECT_EQ(releveColourFileText(Table(5, 5)), "");
}

TEST(ReleveColourFile, ReadsAnySpacingAndOnlyTheRecordsWanted) {
    // The third record, 3 9 99 2, is complete and valid; only the limit of 2 keeps it out.
    const auto read = readReleveColourFile(" 1  317  255  1 \r\n2,4410,16777215,0\n3 9\n 99 2 \r\n", 2);
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].releveId, 1);
    EXPECT_EQ(read.records[0].sourceNumber, 317);
    EXPECT_EQ(read.records[0].rgb, 255);
    EXPECT_EQ(read.records[0].index, 1);
    EXPECT_EQ(read.records[1].rgb, 16777215);
    const auto spanning = readReleveColourFile("1 317\n255 1\n", 5);
    ASSERT_EQ(spanning.records.size(), 1u);
    EXPECT_EQ(spanning.records[0].index, 1);
    EXPECT_TRUE(readReleveColourFile("", 5).records.empty());
}

TEST(ReleveColourFile, ABadRecordRefusesTheFileNamingItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {" 1 317 255 1\r\n 2 x 255 1\r\n", "A field is not a number (line 2)"},
        {" 1 317 255 1\r\n 2 318 255 8\r\n", "A colour index is not one of 0..7 (line 2)"},
        {" 1 317 255 -1\r\n", "A colour index is not one of 0..7 (line 1)"},
        {" 1 317 -5 1\r\n", "An RGB value is not one of 0..16777215 (line 1)"},
        {" 1 317 255 1\r\n\r\n 2 318\r\n", "A record has fewer than four numbers (line 3)"},
        {" 1 317 255 1e999\r\n", "A field is not a number (line 1)"},
    };
    for (const Case& c : cases) {
        const auto read = readReleveColourFile(c.text, 10);
        EXPECT_EQ(read.error, c.error) << c.text;
        EXPECT_TRUE(read.records.empty());
    }
}

}  // namespace
}  // namespace kavro
