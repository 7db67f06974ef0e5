#pragma once
// The association ranking of the INI groups and the lines of the
// fidelity-to-group lists.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavro::groups {

// Association ranking of the INI groups: rows 1..S by value, highest first,
// through the program's quicksort (values compared in single precision, two
// places of equal value never exchanged). values[r] is the value of row r
// (entry 0 unused); the result holds the row at each rank 1..S (entry 0 is 0).
std::vector<std::int32_t> associationRanking(std::span<const double> values);

// "  34:12  ": n right-aligned in 4, ":", np left-aligned in 4; wider counts whole.
std::string fidelityCountsText(std::int64_t n, std::int64_t np);
// " [6]": the layer code in brackets, right-aligned in 4.
std::string fidelityLayerText(int layer);
// A line of the positive (width 8) or negative (width 9) list: the value
// in brackets, two blanks, the name cut or filled to 28, the layer and
// counts texts.
std::string fidelityListLine(double value, const std::string& name, const std::string& layerText,
                             const std::string& countsText, bool negative);

}  // namespace kavro::groups
