/*
 * Fills short headers with random numbers or shuffles the present ones in place, reseeding from
 * the clock before each run; index 0 is left alone.
 */
#include "core/header/random_headers.h"

#include <cmath>
#include <utility>


namespace kavro {

void reseedFromClock(Clock& clock, double divisor) {
    const auto base = static_cast<std::uint64_t>(std::floor(clock.secondsSinceMidnight() / divisor));
    // This draw must come before seedRandom, which replaces the state it carries over.
    const auto carried = static_cast<std::uint64_t>(clock.random() * 9007199254740992.0);
    clock.seedRandom(base ^ (carried * 0x9E3779B97F4A7C15ULL));
}

std::vector<std::string> randomNumberTexts(std::int32_t n, Clock& clock) {
    reseedFromClock(clock, 4);
    std::vector<std::string> out(static_cast<std::size_t>(std::max(0, n)) + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        out[static_cast<std::size_t>(i)] = std::to_string(std::llround(clock.random() * 1000000 - 1));
    return out;
}

void shuffleValues(std::vector<std::string>& values, std::int32_t n, Clock& clock) {
    reseedFromClock(clock, 4);
    for (std::int32_t i = 1; i < n; ++i) {
        // With n = 5 and i = 2 the draw covers places 2 to 5, so a value may stay put.
        auto j = i + static_cast<std::int32_t>(clock.random() * (n - i + 1));
        if (j > n) j = n;
        std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(j)]);
    }
}

}  // namespace kavro
