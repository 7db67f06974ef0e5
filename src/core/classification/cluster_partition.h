#pragma once
// What a cluster table does to the relevé columns: which data line each
// column takes, the order of the hierarchy, and the cut of the table at one
// level. Values are compared as numbers throughout.

#include <cstdint>
#include <string>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/sorting/keys.h"

namespace kavro {

struct Table;

inline constexpr std::int32_t kNoClusterLine = -1;

// For each display column 1..n (entry 0 unused) the data line whose relevé
// number is the column's source number, or kNoClusterLine.
std::vector<std::int32_t> clusterLinesOfColumns(const ClusterTable& clusters, const Table& table);

// The hierarchy keys of the columns: from the coarsest level to the finest,
// each run of equal values as its value and M minus its length, then the
// column, so that every cluster of every level forms one block whether a
// producer keeps a cluster's number when it splits or numbers each level
// afresh. Columns without a data line keep their order behind the others.
std::vector<std::string> clusterHierarchyKeys(const ClusterTable& clusters, const std::vector<std::int32_t>& lines);

// The new column order by those keys (the classified columns first).
sorting::Order clusterHierarchyOrder(const ClusterTable& clusters, const std::vector<std::int32_t>& lines);

// The cut of the columns at level t (1..M): separatorAfter[c] is true where
// column c + 1 holds a classified relevé of another cluster than the last
// classified column before it, or when only unclassified columns stand
// before it; columns without a line never cause one.
struct ClusterLevelCut {
    std::vector<bool> separatorAfter;  // 1..n
    std::vector<std::int32_t> values;  // 1..n, the column's cluster number
    std::vector<bool> classified;      // 1..n
};
ClusterLevelCut cutAtClusterLevel(const ClusterTable& clusters, const std::vector<std::int32_t>& lines,
                                  std::int32_t level);

}  // namespace kavro
