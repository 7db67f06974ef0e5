/*
 * Changes letters byte by byte, so the length stays the same; a byte without a capital here, such
 * as 0xF7, is copied as it is.
 */
#include "core/util/text_case.h"

namespace kavro {

std::string toUpperCp1250(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) {
        // The ranges need unsigned values: where char is signed, 0xE1 would be negative.
        const auto c = static_cast<unsigned char>(ch);
        unsigned char u = c;
        if (c >= 'a' && c <= 'z') u = static_cast<unsigned char>(c - 32);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) u = static_cast<unsigned char>(c - 32);
        else if (c == 0x9A || c == 0x9C || c == 0x9D || c == 0x9E || c == 0x9F) u = static_cast<unsigned char>(c - 16);
        else if (c == 0xB3) u = 0xA3;
        else if (c == 0xB9) u = 0xA5;
        else if (c == 0xBE) u = 0xBC;
        else if (c == 0xBF) u = 0xAF;
        ch = static_cast<char>(u);
    }
    return upper;
}

}  // namespace kavro
