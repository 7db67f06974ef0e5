#pragma once
// The dendrogram of a cluster table over the table canvas: the levels from
// the coarsest (top) down to the current one, one slot per relevé column in
// display order, then a strip of the relevé colours and a band of numbered
// boxes, one per cluster of the current level.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/view/display_list.h"

namespace kavro {

struct DendrogramInput {
    const ClusterTable* clusters = nullptr;
    std::vector<std::int32_t> lines;         // per column 1..n, kNoClusterLine for none
    std::vector<std::int32_t> colourIndexes; // per column 1..n
    std::vector<std::int32_t> colourRgb;     // per column 1..n, the colour drawn
    std::int32_t listedLevels = 0;           // E: the levels of the list
    std::int32_t currentLevel = 1;           // 1..E, the bottom row
    std::string title;
    CanvasMetrics metrics;
};

// Nothing when no column has a cluster number above 0 at the current level.
// The list starts from `base` (size, font) and draws in black.
std::optional<DisplayList> clusterDendrogram(const DendrogramInput& in, DisplayList base);

}  // namespace kavro
