#pragma once
// Comparisons of computed values with a threshold the user set. A value that
// is exactly the threshold in exact arithmetic can come out of the square
// roots and divisions a few units in the last place off it (phi of 20 for
// N 20, Np 5, n 5, np 2 is 19.999999999999996); these count it as equal.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "core/platform/number_entry.h"

namespace kavro {

// Within a few units in the last place of each other.
inline bool equalBeyondRounding(double value, double threshold) {
    return std::abs(value - threshold) <= 4 * DBL_EPSILON * std::max(std::abs(value), std::abs(threshold));
}

// value >= threshold, a value rounded just below the threshold included.
inline bool reachesThreshold(double value, double threshold) {
    return value >= threshold || equalBeyondRounding(value, threshold);
}

// value > threshold, a value rounded just above the threshold excluded.
inline bool exceedsThreshold(double value, double threshold) {
    return value > threshold && !equalBeyondRounding(value, threshold);
}

// A box taking a threshold for fidelity values, named by its caption: any
// finite number, as the values it is compared with (u-values, G, -log10 P,
// phi x 100) go below 0 and above 100.
inline NumberField fidelityThresholdField(std::string caption) { return NumberField(std::move(caption)); }

}  // namespace kavro
