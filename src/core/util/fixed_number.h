#pragma once
// The patterns "0.0" and "0.00" for the many figures of a whole-table pass:
// the same text as formatNumber, without its decimal expansion of each value.

#include <string>

namespace kavro {

// value with `decimals` (1 or 2) decimals, halves away from zero, as
// formatNumber(value, "0.0") or "0.00" writes it.
std::string fixedNumber(double value, int decimals);
// The same text appended to out, without a string of its own.
void appendFixedNumber(std::string& out, double value, int decimals);
// The same text written at out (at most kFixedNumberRoom characters), returning
// its end; nullptr, with nothing written, for a value that needs the pattern
// itself (negative, huge, or within a hair of a half).
inline constexpr std::size_t kFixedNumberRoom = 24;
char* writeFixedNumber(char* out, double value, int decimals);

}  // namespace kavro
