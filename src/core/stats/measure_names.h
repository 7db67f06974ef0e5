#pragma once
// The texts by which the user knows the fidelity measures: full names for
// the Options list and the synoptic titles, short names for the main
// window's measure button.

#include <cstdint>
#include <string>

namespace kavro {

struct AppState;

inline constexpr std::int32_t kFidelityMeasureCount = 16;

// Full name of measure 1..16 (3 is a line of 102 hyphens); "" otherwise.
std::string fidelityMeasureName(std::int32_t index);
// Short name of measure 1..16 for the button; "" for 3 and outside 1..16.
std::string fidelityMeasureShortName(std::int32_t index);

// Fills positions 1..16 of state.fidelityMeasureNames (0 and 17..20 stay empty).
void statistica(AppState& state);

// Sets the caption of the fidelity-measure button: short name of the
// measure, then " A", " B " or " C " with the standard size where it
// applies. Leaves it as it was for index 3 or an index outside 1..16.
void nazevpole(AppState& state);

}  // namespace kavro
