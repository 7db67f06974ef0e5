#pragma once
// The one test of whether a number read fits a 32-bit whole number, so that
// every reader takes the same values: -2147483648 to 2147483647, both ends
// included.

#include <cstdint>
#include <optional>

namespace kavro {

// Whether the value lies within -2147483648 .. 2147483647 (nan and the
// infinities do not); a value that does rounds to one that does too.
constexpr bool inInt32Range(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

// The value itself when it is a whole number in that range; nothing for 2.5,
// nan or 2147483648. By a cast, not std::floor: without the processor's
// rounding instruction that is a library call, and long lists ask it per number.
constexpr std::optional<std::int32_t> wholeInt32(double value) {
    if (!inInt32Range(value)) return std::nullopt;
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) != value) return std::nullopt;
    return whole;
}

}  // namespace kavro
