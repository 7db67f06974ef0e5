#pragma once
// How heterogeneous a cluster of relevés is: the Soerensen dissimilarity of
// every pair of its relevés on pseudospecies (a species of a shown row is a
// pseudospecies k in a relevé when its cover exceeds the k-th cut level),
// summarised as the largest pair value, the mean over all pairs, or both
// added. The weighted TWINSPAN loop divides the cluster that scores highest.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kavro {

struct Table;

enum class HeterogeneitySummary { Maximum = 0, Average = 1, MaxPlusAverage = 2 };

struct HeterogeneityOptions {
    std::vector<int> cutLevels;  // whole percentages, non-decreasing
    HeterogeneitySummary summary = HeterogeneitySummary::Average;
    std::size_t threads = 0;     // parts the pairs are split into; 0: every core
};

// The cluster's value over the relevés given (IDs; their order does not
// change the value). A pair in which neither relevé has a pseudospecies
// counts in the mean with 0; fewer than two relevés give 0. The value is
// that of one thread to the last bit, whatever the number of threads.
double clusterHeterogeneity(const Table& table, std::span<const std::int32_t> releveIds,
                            const HeterogeneityOptions& options);

// Cluster number of every display column 1..releveCount (index 0 unused):
// 1 + the separators of any level before the column.
std::vector<std::int32_t> clusterNumbersOfColumns(const Table& table);

// The cluster with the largest value above 0 (the lower number on a tie);
// 0 when no value is above 0. values[0] is not a cluster.
std::int32_t mostHeterogeneousCluster(std::span<const double> values);

}  // namespace kavro
