#include "core/indicators/fixed_number.h"

#include <charconv>
#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

std::string fixedNumber(double value, int decimals) {
    const char* pattern = decimals == 1 ? "0.0" : "0.00";
    const double scaled = value * (decimals == 1 ? 10.0 : 100.0);
    // Near a half the binary value decides which way the pattern rounds: leave those to it.
    if (!(scaled >= 0 && scaled < 1e15) || std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6)
        return formatNumber(value, pattern);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::llround(scaled)).ptr;
    std::string whole(digits, end);
    if (whole.size() <= static_cast<std::size_t>(decimals))
        whole.insert(0, static_cast<std::size_t>(decimals) + 1 - whole.size(), '0');
    whole.insert(whole.size() - static_cast<std::size_t>(decimals), 1, '.');
    return whole;
}

}  // namespace kavro
