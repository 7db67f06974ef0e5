#pragma once
// Fidelity of the current species to one column of a synoptic table, with
// the group-size standardisation of the Options, and the cover weights of
// fidelity from cover data.

#include <cstdint>

namespace kavro {

class GroupCounting;

// The fidelity of the counted species to group j (1..G), 0 when the core
// gives no value. Needs steps C and D for the species and step E for j.
// With N within the higher-level unit (line 83) it first takes the unit's
// mean group size and totals into meanGroupSize and the species totals.
double Fidelity(GroupCounting& counting, std::int32_t j);

// Weight of an occurrence of cover coverWeightValue (1..95 %) under the cover
// transformation of settings line 89: 0 none (v / 100), 1 square root
// (sqrt v / 10), 2 logarithm (ln v / ln 100). A line that names no
// transformation counts as none.
double coverWeight(double coverWeightValue, double transformation);

}  // namespace kavro
