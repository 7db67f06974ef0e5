#pragma once
// The two nearest columns of a synoptic table: the pair of relevé groups
// whose union gives the highest average frequency (or average positive
// fidelity), or whose species frequencies lie nearest in Euclidean distance.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/stats/fidelity.h"
#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct Table;

struct MergeChoice {
    std::int32_t I = 0;  // 0 while no pair is chosen
    std::int32_t J = 0;
    double value = 0;
    // Euclidean criterion: the distance of every pair in the order tried (I < J).
    struct Pair {
        std::int32_t I, J;
        double distance;
    };
    std::vector<Pair> pairs;
    bool cancelled = false;
};

// Called once per pair tried; returning false cancels.
using PairStep = std::function<bool()>;

// counts: a model of every shown row and every group (cell counts are used).
// fidelity: the fidelity table is shown, so the average is of the positive
// fidelities (mode A, the measure chosen, no Fisher filter).
MergeChoice bestAveragePair(const SynopticModel& counts, bool fidelity, const FidelitySettings& settings,
                            std::int32_t releveCount, const PairStep& step);
MergeChoice nearestEuclideanPair(const SynopticModel& counts, const PairStep& step);

// The reorder keys of the merge of group I into group J, one per relevé
// column 1..releveCount (entry 0 unused): releveCount + 1 - the column's
// group, group I taking J's number. Sorted by falling key, the groups come
// in ascending order with the relevés of I inside the block of J.
std::vector<double> mergeKeys(const Table& table, std::int32_t I, std::int32_t J);

}  // namespace kavro
