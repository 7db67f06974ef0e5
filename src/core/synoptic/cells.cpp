/*
 * Turns the percentage, fidelity or cover histogram of one cell into the class, score or text it
 * shows. The functions share no state; the two histogram functions rely on h[0] being the sum of
 * the classes 1 to 100.
 */
#include "core/synoptic/cells.h"

#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

std::string_view constancyClass(std::int32_t p) {
    if (p <= 0) return ".";
    if (p <= 20) return "I";
    if (p <= 40) return "II";
    if (p <= 60) return "III";
    if (p <= 80) return "IV";
    return "V";
}

std::string fidelityText(double f) {
    // The negated test sends NaN here too.
    if (!(f > 0)) return "  ---";
    std::string t = formatNumber(f, "0.0");
    // 12345.6 takes seven characters and becomes 12346.
    if (t.size() > 6) t = formatNumber(f, "0");
    return t;
}

double zlatnikScore(double q, double c) {
    // The lowest class has no column in the score table, only a token score for some cover. Above
    // it q must be whole up to 3: 1.5 finds no column and scores 0.
    if (q < 1) return c > 0 ? 0.1 : 0.0;
    int column = -1;
    if (q == 1) column = 0;
    else if (q == 2) column = 1;
    else if (q == 3) column = 2;
    else if (q > 3) column = 3;
    if (column < 0) return 0;
    static constexpr double bounds[6] = {75, 50, 25, 4, 2, 1};
    static constexpr double scores[6][4] = {{27, 67, 112, 157}, {21, 52, 87, 122}, {15, 37, 62, 87},
                                            {9, 22, 37, 58},    {3, 8, 13, 18},    {1, 2, 4, 6}};
    for (int row = 0; row < 6; ++row)
        if (c > bounds[row]) return scores[row][column];
    return 0;
}

std::string percentageSlot(std::string_view table, std::int32_t p) {
    if (p < 0) p = 0;
    const std::size_t at = static_cast<std::size_t>(p) * 6;
    if (at >= table.size()) return "";
    return trim(table.substr(at, 6));
}

double cellNumber(std::string_view text) { return readLeadingNumber(text); }

std::int32_t medianCover(const CoverHistogram& h) {
    const std::int32_t K = h[0];
    if (K <= 0) return 0;
    std::int32_t total = 0;
    if (K % 2 == 1) {
        for (std::int32_t k = 1; k <= 100; ++k) {
            total += h[k];
            if (total >= K / 2 + 1) return k;
        }
        return 100;
    }
    const std::int32_t m = K / 2;
    std::int32_t lowerMiddle = 0;
    for (std::int32_t c = 1; c <= 100; ++c) {
        // Empty classes must be skipped, or they would move lowerMiddle while total stays at m.
        // Covers 10, 10, 15, 20 give m 2, lowerMiddle 10, then (10 + 15) / 2 = 12.
        if (h[c] == 0) continue;
        total += h[c];
        if (total == m) lowerMiddle = c;
        if (total > m) return lowerMiddle == 0 ? c : (lowerMiddle + c) / 2;
    }
    return lowerMiddle;
}

std::int32_t modusCover(const CoverHistogram& h) {
    std::int32_t best = 0;
    // best == 0 must be tested first, as h[0] is the total, which no class exceeds.
    for (std::int32_t c = 1; c <= 100; ++c)
        if (h[c] > 0 && (best == 0 || h[c] > h[best])) best = c;
    return best;
}

std::array<char, 6> field6(std::string_view text) {
    std::array<char, 6> f;
    f.fill(' ');
    if (text.size() >= 6) {
        for (std::size_t i = 0; i < 6; ++i) f[i] = text[i];
    } else {
        const std::size_t pad = 6 - text.size();
        for (std::size_t i = 0; i < text.size(); ++i) f[pad + i] = text[i];
    }
    return f;
}

std::string fieldText(const std::array<char, 6>& f) { return std::string(f.data(), f.size()); }

}  // namespace kavro
