#pragma once
// Cell rules of the synoptic tables: what one species shows in one relevé
// group, from its counts there. Pure functions, tested as tables of cases.

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/stats/thresholds.h"

namespace kavro {

// Whole percentage of n occurrences in a group of N relevés: halves to
// even, but a species present in the group never comes out as 0 (0.5 % and
// less show 1).
inline std::int32_t groupPercentage(std::int32_t n, std::int32_t N) {
    if (n <= 0 || N <= 0) return 0;
    // A quotient of whole numbers is a half only when it is exactly one, so
    // rounding the double to nearest, halves to even (adding and taking away
    // 2^52 does that without a library call), is the rule's rounding.
    constexpr double kTwo52 = 4503599627370496.0;
    const double p = static_cast<double>(n) * 100.0 / N;
    const double whole = p < kTwo52 ? (p + kTwo52) - kTwo52 : p;
    return whole < 1 ? 1 : static_cast<std::int32_t>(whole);
}

// Constancy class of a whole percentage: ".", "I" (up to 20) .. "V".
std::string_view constancyClass(std::int32_t percent);

// Highlight level of the simple synoptic table: 0 below the lower limit,
// 1 at or above it, 3 at or above the higher limit as well.
inline std::int8_t highlightLevel(double value, double lower, double higher) {
    if (!reachesThreshold(value, lower)) return 0;
    return reachesThreshold(value, higher) ? 3 : 1;
}
// The same on the combined table's scale (0, 1, 2).
inline std::int8_t combinedLevel(double value, double lower, double higher) {
    if (!reachesThreshold(value, lower)) return 0;
    return reachesThreshold(value, higher) ? 2 : 1;
}

// Fidelity as the simple table writes it: "  ---" for 0 or less, else one
// decimal. A value too long for the field is shown whole.
std::string fidelityText(double f);

// Score of Zlatnik's combined scale from the constancy class number q
// (0 = class I .. 4 = class V) and the average cover in percent.
double zlatnikScore(double q, double averageCover);

// Display text of whole percentage p (0..100) in the percentage display table
// (settings line 31: 101 slots of six characters), blanks removed.
std::string percentageSlot(std::string_view table, std::int32_t p);

// Numeric value of a cell text: its leading number, 0 for "." or a symbol.
double cellNumber(std::string_view text);

// Cover histogram of one group: h[c] occurrences with cover c (1..100),
// h[0] their number K.
using CoverHistogram = std::array<std::int32_t, 101>;

// The median class of a histogram (K > 0): the whole percentage shown. For
// an even K whose two middle covers have an odd sum the lower whole
// percentage is taken.
std::int32_t medianCover(const CoverHistogram& h);
// The most frequent cover; on a tie the lowest.
std::int32_t modusCover(const CoverHistogram& h);

// A text right-set into a six-character field (a longer text keeps its first six).
std::array<char, 6> field6(std::string_view text);
std::string fieldText(const std::array<char, 6>& f);

}  // namespace kavro
