#pragma once
// Random short headers: new random numbers, or the present values dealt
// out again over the relevés.

#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace kavro {

// Seeds the generator from the clock (seconds since midnight / divisor)
// mixed with a draw from its present state, so a second seeding within the
// same seconds goes on instead of repeating the last sequence.
void reseedFromClock(Clock& clock, double divisor);

// For relevé IDs 1..n: r * 1000000 - 1 rounded, -1..999999 ("0").
std::vector<std::string> randomNumberTexts(std::int32_t n, Clock& clock);
// Deals the values 1..n out again: each place draws from the values not yet dealt.
void shuffleValues(std::vector<std::string>& values, std::int32_t n, Clock& clock);

}  // namespace kavro
