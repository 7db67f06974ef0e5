#pragma once
// The two scores of a partition of the relevés that the DELMORA partition
// optimisation compares: the external criterion (the share of a numeric
// variable's sum of squares between the clusters) and the internal one
// (the share of the presence/absence matrix's sum of squares between the
// clusters, about one overall frequency), each less k / (n - 1). Only the
// classified relevés count; a score that cannot be computed (fewer than two
// of them, or no spread at all) is empty.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavro {

struct Table;

// clusters[i] and values[i] of relevé i (any indexing, both alike); a
// cluster number of 0 or below is a relevé without a cluster.
std::optional<double> externalPartitionScore(std::span<const std::int32_t> clusters, std::span<const double> values);

// clusterById[id] for the relevé IDs 1..releveCount (index 0 unused), 0
// for a relevé without a cluster. The species are those of the shown rows.
std::optional<double> internalPartitionScore(const Table& table, std::span<const std::int32_t> clusterById);

// internalPartitionScore of several partitions at once, in one pass over the
// cells: partitions[k] is a clusterById of releveCount + 1 entries.
std::vector<std::optional<double>> internalPartitionScores(const Table& table,
                                                           std::span<const std::vector<std::int32_t>> partitions);

}  // namespace kavro
