#pragma once
// The orders in which the group analyses rank species rows by a value, and
// the lines of the fidelity-to-group lists. Ties keep the order these
// partition sorts give them (values compared in single precision), so the
// lists come out as the users of the program know them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavro::groups {

// Fidelity to a group: rows 1..S by value, highest first. values[r] is the
// value of row r (entry 0 unused); the result holds the row at each place
// 1..S (entry 0 is 0).
std::vector<std::int32_t> groupFidelityOrder(std::span<const double> values);

// Association ranking of the INI groups: the same, but two places whose
// values are equal at full precision are never exchanged.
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
