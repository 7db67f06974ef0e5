#pragma once
// The contrast of two colours as WCAG 2 defines it: the relative luminance
// of each sRGB colour, and the ratio (L1 + 0.05) / (L2 + 0.05) of the
// lighter to the darker, from 1 (equal) to 21 (black on white). Normal text
// needs at least 4.5 (level AA).

#include <algorithm>
#include <cmath>

namespace kavro::test {

inline constexpr double kReadableContrast = 4.5;

// Relative luminance of an sRGB colour with channels 0..255.
inline double relativeLuminance(int red, int green, int blue) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

inline double contrastRatio(double luminanceA, double luminanceB) {
    const double lighter = std::max(luminanceA, luminanceB);
    const double darker = std::min(luminanceA, luminanceB);
    return (lighter + 0.05) / (darker + 0.05);
}

}  // namespace kavro::test
