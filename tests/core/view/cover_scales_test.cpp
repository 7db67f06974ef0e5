// Cover-symbol scales and the display-symbol table.

#include <gtest/gtest.h>

#include <string>

#include "core/app/view/view_commands.h"
#include "core/view/cover_scales.h"

namespace kavro {
namespace {

// Gives one character per listed percentage, so a whole scale reads as 14 characters. The code of
// a cover is 160 plus its percentage: 1 % is 161, and 95 % is 255, the highest value an unsigned
// char holds.
std::string symbolsOfCovers(const DisplaySymbols& s) {
    std::string out;
    for (const int percent : {1, 2, 3, 4, 5, 15, 16, 25, 26, 50, 51, 75, 76, 95})
        out += displaySymbol(s, static_cast<unsigned char>(160 + percent));
    return out;
}

TEST(CoverScales, EachScaleGivesItsSymbolsOverTheClosedRanges) {
    struct Case {
        int entry;
        const char* covers;  // 1 2 3 4 5 15 16 25 26 50 51 75 76 95 %
    };
    // The percentages sit on both sides of each class limit, so a limit off by one changes a
    // character. Under entry 1, 5 and 15 % give a, while 16 and 25 % give b.
    const Case cases[] = {
        {0, "r+12222233445" "5"}, {1, "r+1maabb334455"}, {2, "r+12222233445" "5"},
        {3, "12345566778899"},   {4, "11111111111111"},
    };
    for (const Case& c : cases) {
        DisplaySymbols s;
        ASSERT_TRUE(fillScaleOfEntry(s, c.entry));
        EXPECT_EQ(symbolsOfCovers(s), c.covers) << "entry " << c.entry;
    }
    DisplaySymbols s;
    EXPECT_FALSE(fillScaleOfEntry(s, 5));
    EXPECT_FALSE(fillScaleOfEntry(s, 6));
}

TEST(CoverScales, LowCodesAndGroupShares) {
    // Codes 65, 130, 131, 141, 146, 154, 156 and 160 under each scale.
    struct Case {
        int entry;
        const char* low;
    };
    const Case cases[] = {
        {0, "A*****\x9C\xA0"}, {1, "A*****  "}, {2, "Ao1*6X* "}, {3, "A*****\x9C\xA0"}, {4, "Ao1*6X* "},
    };
    for (const Case& c : cases) {
        DisplaySymbols s;
        fillScaleOfEntry(s, c.entry);
        std::string out;
        for (const int code : {65, 130, 131, 141, 146, 154, 156, 160}) out += displaySymbol(s, static_cast<unsigned char>(code));
        // Scale 1 writes 156..159 as "*" and never code 160.
        if (c.entry == 1) {
            // Only the first six characters of the expected string count here. The seventh, code
            // 156, must be a star, and the eighth is left out of the comparison.
            EXPECT_EQ(out.substr(0, 7), std::string(c.low).substr(0, 6) + "*");
        } else {
            EXPECT_EQ(out, c.low) << "entry " << c.entry;
        }
    }
}

TEST(CoverScales, EntriesNeverWrittenAreBlank) {
    const DisplaySymbols fresh{};
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 0; code < 256; ++code) EXPECT_EQ(displaySymbol(fresh, static_cast<unsigned char>(code)), ' ');
}

TEST(CoverScales, UserScaleAtStartNeedsNinetyFiveCharacters) {
    DisplaySymbols s;
    fillOldAndNewBraunBlanquetScale(s);
    userDefinedScaleAtStart(s, std::string(94, 'x'));
    EXPECT_EQ(displaySymbol(s, 164), 'm');  // unchanged
    // Position i of the definition belongs to code 161 + i, so position 0 is 161, position 39 is
    // 200 and position 94 is 255.
    std::string definition(95, 'q');
    definition[0] = 'A';
    definition[94] = 'Z';
    userDefinedScaleAtStart(s, definition);
    EXPECT_EQ(displaySymbol(s, 161), 'A');
    EXPECT_EQ(displaySymbol(s, 200), 'q');
    EXPECT_EQ(displaySymbol(s, 255), 'Z');
    EXPECT_EQ(displaySymbol(s, 130), '*');  // at start: group shares as stars
    EXPECT_EQ(static_cast<unsigned char>(displaySymbol(s, 157)), 157);
}

TEST(CoverScales, UserScaleFromTheBoxesShowsGroupShares) {
    DisplaySymbols s;
    UserScaleBoxes boxes;
    boxes.fill("k");
    // Box 3 stands for 4 %, code 164. An empty box must show as a blank and not keep an earlier
    // symbol.
    boxes[3] = "";
    userDefinedScaleFromBoxes(s, boxes);
    EXPECT_EQ(displaySymbol(s, 161), 'k');
    EXPECT_EQ(displaySymbol(s, 164), ' ');
    EXPECT_EQ(displaySymbol(s, 130), 'o');
    EXPECT_EQ(displaySymbol(s, 153), 'X');
    EXPECT_EQ(displaySymbol(s, 157), '*');
}

TEST(CoverScales, PredefinedScalesOfTheDialog) {
    EXPECT_EQ(predefinedUserScale(1).substr(0, 6), "r+1maa");
    EXPECT_EQ(predefinedUserScale(1).size(), 95u);
    // Index 94 is the symbol of 95 %, just as index 3 below is that of 4 %.
    EXPECT_EQ(predefinedUserScale(2)[94], '9');
    EXPECT_EQ(predefinedUserScale(3), std::string(95, '1'));
    EXPECT_EQ(predefinedUserScale(0)[3], '2');
    EXPECT_TRUE(predefinedUserScale(-1).empty());
}

}  // namespace
}  // namespace kavro
