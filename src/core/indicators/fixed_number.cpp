/*
 * Formats a non-negative number with one or two decimals by rounding it to a scaled integer and
 * placing the point among its digits. writeFixedNumber returns nullptr, before writing anything,
 * for values it leaves to formatNumber, and appendFixedNumber makes that switch.
 */
#include "core/indicators/fixed_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/util/numtext.h"

namespace kavro {

char* writeFixedNumber(char* out, double value, int decimals) {
    const double scaled = value * (decimals == 1 ? 10.0 : 100.0);
    // Written as a negated range so that NaN fails it too, along with negative and very large
    // values.
    if (!(scaled >= 0 && scaled < 1e15)) return nullptr;
    // Below 2^52 the part after the point is exact.
    const auto whole = static_cast<std::int64_t>(scaled);
    const double rest = scaled - static_cast<double>(whole);
    // Near a half the binary value decides which way the pattern rounds: leave those to it.
    if (std::fabs(rest - 0.5) < 1e-6) return nullptr;
    char digits[20];
    // Rounding up may carry into a new digit: 0.999 with two decimals scales to 99.9, becomes 100
    // and is written as "1.00".
    const char* end = std::to_chars(digits, digits + sizeof digits, whole + (rest > 0.5 ? 1 : 0)).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    const auto places = static_cast<std::size_t>(decimals);
    // Too few digits for a whole part: 0.05 with two decimals gives the digit "5", padded to
    // "0.05".
    if (length <= places) {
        *out++ = '0';
        *out++ = '.';
        for (std::size_t i = length; i < places; ++i) *out++ = '0';
        std::memcpy(out, digits, length);
        return out + length;
    }
    std::memcpy(out, digits, length - places);
    out += length - places;
    *out++ = '.';
    std::memcpy(out, digits + length - places, places);
    return out + places;
}

void appendFixedNumber(std::string& out, double value, int decimals) {
    char text[kFixedNumberRoom];
    if (const char* end = writeFixedNumber(text, value, decimals)) {
        out.append(text, static_cast<std::size_t>(end - text));
        return;
    }
    out += formatNumber(value, decimals == 1 ? "0.0" : "0.00");
}

std::string fixedNumber(double value, int decimals) {
    std::string out;
    appendFixedNumber(out, value, decimals);
    return out;
}

}  // namespace kavro
