#pragma once
// The synoptic column test: how alike two scores order the relevés of one
// relevé group. Score A is the share of the group's total species frequency
// that a relevé's species carry, score B their share of the group's total
// positive fidelity; the result is 100 x (sum of absolute rank differences) / m^2.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/stats/fidelity.h"
#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct Table;

// The scores of one relevé of the group.
struct ColumnScores {
    double A = 0, B = 0;
};

// 100 x S / m^2 for the relevés' scores in table order: the relevés are put
// in order of falling A, and then of falling B, each by the exchange
// procedure (for each place i, every later relevé whose score is larger
// takes place i, its holder going to the later place; equal scores are never
// exchanged), and S sums over the places the distance between a relevé's
// place by A and its place by B. Nothing when there is no relevé. The
// procedure compares every pair of relevés of the group.
std::optional<double> rankDisagreement(std::vector<ColumnScores> scores);

// counts: a model of every shown row and every group. Nothing when the group
// holds no relevé (q is no group number). Counts are kept in memory.
std::optional<double> synopticColumnTest(const Table& table, const SynopticModel& counts, std::int32_t q,
                                         const FidelitySettings& settings);

}  // namespace kavro
