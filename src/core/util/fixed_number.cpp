#include "core/util/fixed_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/util/numtext.h"

namespace kavro {

namespace {

template <class Unsigned>
char* writeDigits(char* out, Unsigned n, int decimals) {
    int digits = 1;
    for (Unsigned m = n; m >= 10; m /= 10) ++digits;
    const int length = std::max(digits, decimals + 1) + 1;
    char* p = out + length;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return out + length;
}

}  // namespace

char* writeFixedNumber(char* out, double value, int decimals) {
    const double scaled = value * (decimals == 1 ? 10.0 : 100.0);
    if (!(scaled >= 0 && scaled < 1e15)) return nullptr;
    // Below 2^52 the part after the point is exact.
    const auto whole = static_cast<std::int64_t>(scaled);
    const double rest = scaled - static_cast<double>(whole);
    // Near a half the binary value decides which way the pattern rounds: leave those to it.
    if (std::fabs(rest - 0.5) < 1e-6) return nullptr;
    // Digits written from the end backwards, straight into out; in 32 bits
    // where they fit, as the figures of a table nearly always do.
    const std::uint64_t n = static_cast<std::uint64_t>(whole) + (rest > 0.5 ? 1 : 0);
    // The usual figure, below 10 with two decimals or below 100 with one,
    // without a loop.
    if (n < 1000) {
        const auto d = static_cast<unsigned>(n);
        const char hundreds = static_cast<char>('0' + d / 100), tens = static_cast<char>('0' + d / 10 % 10),
                   ones = static_cast<char>('0' + d % 10);
        if (decimals == 2) {
            out[0] = hundreds, out[1] = '.', out[2] = tens, out[3] = ones;
            return out + 4;
        }
        if (d < 100) {
            out[0] = tens, out[1] = '.', out[2] = ones;
            return out + 3;
        }
        out[0] = hundreds, out[1] = tens, out[2] = '.', out[3] = ones;
        return out + 4;
    }
    return n <= 0xFFFFFFFFU ? writeDigits(out, static_cast<std::uint32_t>(n), decimals) : writeDigits(out, n, decimals);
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
