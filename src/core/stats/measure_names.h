#pragma once
// The texts by which the user knows the fidelity measures: full names for
// the Options list and the synoptic titles, short names for the main
// window's measure button.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

inline constexpr std::int32_t kFidelityMeasureCount = 16;

// Full name of measure 1..16 (3 is a line of 102 hyphens); "" otherwise.
std::string fidelityMeasureName(std::int32_t index);
// Short name of measure 1..16 for the button; "" for 3 and outside 1..16.
std::string fidelityMeasureShortName(std::int32_t index);

// Caption of the fidelity-measure button: short name of the measure, then
// " A", " B " or " C " with the standard size where it applies (mode 1, or
// the size also taken for the target group); nothing for index 3 or an index
// outside 1..16.
std::optional<std::string> fidelityButtonCaption(std::int32_t index, std::int32_t standardisationMode,
                                                 bool sizeForTargetGroup, std::string_view standardSizeLine);

}  // namespace kavro
