#pragma once
// The synoptic column test: how alike two scores order the relevés of one
// relevé group. Score A is the share of the group's total species frequency
// that a relevé's species carry, score B their share of the group's total
// positive fidelity; the result is 100 x (sum of absolute rank differences) / m^2.

#include <cstdint>
#include <optional>

#include "core/stats/fidelity.h"
#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct Table;

// counts: a model of every shown row and every group. Nothing when the group
// holds no relevé (q is no group number). Counts are kept in memory.
std::optional<double> synopticColumnTest(const Table& table, const SynopticModel& counts, std::int32_t q,
                                         const FidelitySettings& settings);

}  // namespace kavro
