/*
 * Turns a scroll range, a value and a track length into thumb pixels and back, and works out
 * single steps. The two conversions share clampThumbOffset, and an inverted or single-value range
 * makes each function fall back to a neutral result instead of dividing by zero.
 */
#include "core/view/scroll_model.h"

#include <algorithm>
#include <cmath>

namespace kavro {

std::int32_t clampScrollValue(std::int32_t min, std::int32_t max, std::int32_t v) {
    if (!(min < max)) return v;
    return std::clamp(v, min, max);
}

int scrollTrackLength(int barLength, const ScrollMetrics& m) {
    return std::max(0, barLength - 2 * m.arrowLength - m.thumbLength);
}

int thumbOffsetOfValue(std::int32_t min, std::int32_t max, std::int32_t value, int track) {
    if (!(min < max) || track <= 0) return 0;
    // Taken in double, since max - min can exceed 32 bits when min is far below zero.
    const double range = static_cast<double>(max) - static_cast<double>(min);
    const double above = static_cast<double>(clampScrollValue(min, max, value)) - min;
    return clampThumbOffset(static_cast<int>(std::lround(track / range * above)), track);
}

int clampThumbOffset(int offset, int track) { return std::clamp(offset, 0, std::max(0, track)); }

std::int32_t valueOfThumbOffset(std::int32_t min, std::int32_t max, int offset, int track,
                                std::int32_t current) {
    if (!(min < max) || track <= 0) return current;
    const double ratio = static_cast<double>(clampThumbOffset(offset, track)) / track;
    const double range = static_cast<double>(max) - static_cast<double>(min);
    // Adding a half before floor rounds halves up: range 1..11, track 100, offset 25 gives 10 *
    // 0.25 = 2.5, floor(3.0) = 3, so value 4.
    const double v = static_cast<double>(min) + std::floor(0.5 + range * ratio);
    return clampScrollValue(min, max, static_cast<std::int32_t>(std::clamp(
                                              v, static_cast<double>(min), static_cast<double>(max))));
}

bool scrollStepCanMove(std::int32_t min, std::int32_t max, std::int32_t value, std::int32_t step,
                       bool towardMax) {
    if (!(min < max) || step <= 0) return false;
    return towardMax ? value < max : value > min;
}

std::int32_t stepScrollValue(std::int32_t min, std::int32_t max, std::int32_t value,
                             std::int32_t step, bool towardMax) {
    if (!scrollStepCanMove(min, max, value, step, towardMax)) return value;
    // Widened to 64 bits so that a large step near the limit cannot overflow before the clamp.
    const std::int64_t next = static_cast<std::int64_t>(value) + (towardMax ? step : -std::int64_t{step});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, min, max));
}

}  // namespace kavro
