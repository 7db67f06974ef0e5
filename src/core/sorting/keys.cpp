/*
 * Turns texts into sort keys, either cut or filled to a fixed width, or read as a number. Numbers
 * with a radix prefix are parsed here digit by digit, and other texts go to readLeadingNumber.
 */
#include "core/sorting/keys.h"

#include "core/util/numtext.h"

namespace kavro::sorting {

std::string key50(std::string_view text) { return leftAlign(text, kKeyWidth); }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// "&H1F" and "&O17": the digits that follow, blanks skipped, as far as they go.
double radixNumber(std::string_view text, std::size_t i, int radix) {
    double value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) continue;
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // A digit too large for the radix ends the number like a foreign character: "&O18" gives
        // 1, while "&H1 F" gives 1 * 16 + 15 = 31.
        if (digit < 0 || digit >= radix) break;
        value = value * radix + digit;
    }
    return value;
}

}  // namespace

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    // A lone "&" at the end has no kind character to read, so it falls through to the ordinary
    // reader.
    if (i + 1 < text.size() && text[i] == '&') {
        const char kind = text[i + 1];
        if (kind == 'H' || kind == 'h') return radixNumber(text, i + 2, 16);
        if (kind == 'O' || kind == 'o') return radixNumber(text, i + 2, 8);
    }
    return readLeadingNumber(text);
}

}  // namespace kavro::sorting
