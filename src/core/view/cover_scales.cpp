/*
 * Fills the table that turns a cover code into the character drawn. A scale is made of two halves
 * written one after the other: fillLowCodes sets the codes up to 159 or 160, and fillCovers the
 * codes 161 to 255 from a text of 95 symbols. The predefined scales build that text with
 * coverSymbols, which also serves the dialog, so both show the same symbols.
 */
#include "core/view/cover_scales.h"


namespace kavro {

namespace {

enum class Low { OwnAbove155, Stars, GroupShares };

std::string own(int code) { return std::string(1, static_cast<char>(code)); }

std::string& at(DisplaySymbols& s, int code) { return s[static_cast<std::size_t>(code)]; }

// Codes 0..160 as the scale has them; code 160 only where the scale writes it.
void fillLowCodes(DisplaySymbols& s, Low low) {
    // The later steps overwrite parts of the earlier ones, so their order matters. Code 160 is
    // written for OwnAbove155 alone; with the other two kinds it keeps what the table held before.
    for (int c = 0; c <= 129; ++c) at(s, c) = own(c);
    for (int c = 130; c <= 159; ++c) at(s, c) = "*";
    if (low == Low::OwnAbove155)
        for (int c = 156; c <= 160; ++c) at(s, c) = own(c);
    if (low == Low::GroupShares) {
        // Shares of species-group rows: pairs of codes per symbol, 141..144 unused.
        at(s, 130) = "o";
        const std::string_view low10 = "1122334455";
        const std::string_view high10 = "66778899XX";
        // Code 131 and 132 become 1, 133 and 134 become 2, and so on to 140; 145 and 146 become 6,
        // up to X at 153 and 154. The codes 141 to 144 keep their star.
        for (std::size_t i = 0; i < 10; ++i) {
            at(s, 131 + static_cast<int>(i)) = std::string(1, low10[i]);
            at(s, 145 + static_cast<int>(i)) = std::string(1, high10[i]);
        }
    }
}

// The nine symbols of a scale for the cover ranges 1, 2, 3, 4, 5..15,
// 16..25, 26..50, 51..75 and 76..95 %.
using RangeSymbols = std::array<char, 9>;
constexpr RangeSymbols kOld{'r', '+', '1', '2', '2', '2', '3', '4', '5'};
constexpr RangeSymbols kOldAndNew{'r', '+', '1', 'm', 'a', 'b', '3', '4', '5'};
constexpr RangeSymbols kOrdinal{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
constexpr RangeSymbols kPresence{'1', '1', '1', '1', '1', '1', '1', '1', '1'};

// The 95 symbols of covers 1..95 %, the ranges closed on both ends.
std::string coverSymbols(const RangeSymbols& symbols) {
    // The last limit must equal kUserScaleLength, or the search would run past the array. With
    // kOldAndNew, 15 % still gives a, while 16 % moves on to the range up to 25 and gives b.
    static constexpr std::array<int, 9> kUpper = {1, 2, 3, 4, 15, 25, 50, 75, 95};
    std::string out;
    std::size_t range = 0;
    for (int percent = 1; percent <= kUserScaleLength; ++percent) {
        while (percent > kUpper[range]) ++range;
        out += symbols[range];
    }
    return out;
}

void fillCovers(DisplaySymbols& s, std::string_view definition) {
    // The text must hold at least 95 characters; the first goes to code 161, the last to 255.
    for (int i = 1; i <= kUserScaleLength; ++i) at(s, 160 + i) = std::string(1, definition[static_cast<std::size_t>(i - 1)]);
}

}  // namespace

char displaySymbol(const DisplaySymbols& symbols, unsigned char code) {
    const std::string& s = symbols[code];
    return s.empty() ? ' ' : s[0];
}

void fillOldBraunBlanquetScale(DisplaySymbols& s) {
    fillLowCodes(s, Low::OwnAbove155);
    fillCovers(s, coverSymbols(kOld));
}

void fillOldAndNewBraunBlanquetScale(DisplaySymbols& s) {
    fillLowCodes(s, Low::Stars);
    fillCovers(s, coverSymbols(kOldAndNew));
}

void fillAdvancedBraunBlanquetScale(DisplaySymbols& s) {
    fillLowCodes(s, Low::GroupShares);
    fillCovers(s, coverSymbols(kOld));
}

void fillPresenceAbsenceScale(DisplaySymbols& s) {
    fillLowCodes(s, Low::GroupShares);
    fillCovers(s, coverSymbols(kPresence));
}

void fillOrdinalScale(DisplaySymbols& s) {
    fillLowCodes(s, Low::OwnAbove155);
    fillCovers(s, coverSymbols(kOrdinal));
}


bool fillScaleOfEntry(DisplaySymbols& symbols, int entry) {
    switch (entry) {
        case 0: fillOldBraunBlanquetScale(symbols); return true;
        case 1: fillOldAndNewBraunBlanquetScale(symbols); return true;
        case 2: fillAdvancedBraunBlanquetScale(symbols); return true;
        case 3: fillOrdinalScale(symbols); return true;
        case 4: fillPresenceAbsenceScale(symbols); return true;
        default: return false;
    }
}

void userDefinedScaleAtStart(DisplaySymbols& symbols, std::string_view definition) {
    // A text of another length leaves the whole table as it was, low codes included.
    if (definition.size() != kUserScaleLength) return;
    fillLowCodes(symbols, Low::OwnAbove155);
    fillCovers(symbols, definition);
}

void userDefinedScaleFromBoxes(DisplaySymbols& symbols, const UserScaleBoxes& boxes) {
    fillLowCodes(symbols, Low::GroupShares);
    for (int i = 1; i <= kUserScaleLength; ++i) {
        const std::string& box = boxes[static_cast<std::size_t>(i - 1)];
        at(symbols, 160 + i) = box.empty() ? " " : box.substr(0, 1);
    }
}

std::string predefinedUserScale(int choice) {
    switch (choice) {
        case 0: return coverSymbols(kOld);
        case 1: return coverSymbols(kOldAndNew);
        case 2: return coverSymbols(kOrdinal);
        case 3: return coverSymbols(kPresence);
        default: return {};
    }
}

}  // namespace kavro
