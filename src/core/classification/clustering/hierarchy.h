#pragma once
// Agglomerative hierarchical clustering by the Lance-Williams update, with
// the results R's hclust (and agnes) give, ties included: single linkage
// through a minimum spanning tree (no distance matrix, at any size) while
// no two merges share a height or the matrix would pass
// kSingleLinkageMatrixLimitBytes (then merges of one height come in the
// tree's order); otherwise single, complete, average,
// McQuitty, Ward (ward.D2), centroid and median by hclust's own algorithm
// (the closest pair each step, the first of equals, the merged cluster
// known by its lowest relevé); flexible beta (whose update depends on the
// order of the merges) by agnes's (the closest pair each step, the last of
// equals in its scan, the update summed in its order). Centroid and median
// run on the squared distances, as hclust(d^2, ...) does, and give their
// heights on that scale; their merges can come out of height order.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/classification/clustering/resemblance.h"

namespace kavro {

enum class Linkage { Single, Complete, Median, Average, Centroid, WardD2, FlexibleBeta, McQuitty };

// The tree as hclust gives it: merge step s joins merge[s] (a negative
// entry -k is relevé k, 1-based; a positive one the cluster of step k,
// 1-based) at height[s]; order lists the relevés (0-based) along the leaves.
struct Dendrogram {
    std::vector<std::pair<std::int32_t, std::int32_t>> merge;
    std::vector<double> height;
    std::vector<std::int32_t> order;
};

// Called now and then with the work done of the total; false cancels.
using ClusteringProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

struct ClusteringCancelled {};

// The distance matrix is held in doubles up to this size.
inline constexpr std::int64_t kDistanceMatrixLimitBytes = std::int64_t{2} << 30;
// Single linkage takes the matrix, for hclust's order among merges of one
// height, only up to this size: its spanning tree needs no matrix.
inline constexpr std::int64_t kSingleLinkageMatrixLimitBytes = std::int64_t{64} << 20;
// The most relevés whose distance matrix stays within the limit.
std::int64_t mostMatrixReleves(std::int64_t limitBytes = kDistanceMatrixLimitBytes);
// Empty when the linkage can cluster that many relevés, else the reason.
std::string clusteringRefusal(std::int64_t releves, Linkage linkage);

// Clusters the relevés of the measure. beta is the flexible linkage's (-1 <= beta < 1).
// Throws ClusteringCancelled when progress says so. threads 0: all cores.
// Single linkage with merges of one height, on no more than
// mostMatrixReleves(kSingleLinkageMatrixLimitBytes) relevés, takes the
// matrix after the spanning tree; progress runs once over both.
Dendrogram clusterReleves(const PairMeasure& measure, Linkage linkage, double beta = -0.25,
                          const ClusteringProgress& progress = {}, std::size_t threads = 0);

// The distances of all pairs, condensed: (0,1), (0,2), .., (0,n-1), (1,2), ...
std::vector<double> distanceMatrix(const PairMeasure& measure, const ClusteringProgress& progress = {},
                                   std::size_t threads = 0);
// Clusters a condensed matrix of n items (consumed: it holds the updates).
Dendrogram clusterMatrix(std::vector<double>& condensed, std::int32_t n, Linkage linkage, double beta = -0.25,
                         const ClusteringProgress& progress = {});

// The partitions after n - k merges for k = most, most - 1, .., 2: per item,
// line-major, its cluster at each level, clusters numbered 1.. along the
// leaf order.
std::vector<std::int32_t> clusterLevels(const Dendrogram& tree, std::int32_t most);

}  // namespace kavro
