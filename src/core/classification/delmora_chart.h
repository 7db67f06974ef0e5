#pragma once
// The DELMORA results viewer's picture: one curve per parameter set of its
// scores against the number of clusters (2 at the left edge, N at the
// right), the chosen set's curve in red, the cursor at the chosen number
// of clusters, and the sets ranked by their scores there.

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/delmora_files.h"
#include "core/view/display_list.h"

namespace kavro {

// The number of clusters at which the largest score first occurs (lines
// from the top, sets in order within a line); 2 when no score is above all
// others (no score at all).
std::int32_t delmoraStartClusterCount(const DelmoraResult& result);

// Whether some set has scores at two neighbouring numbers of clusters, so
// that the chart holds a curve.
bool delmoraHasCurve(const DelmoraResult& result);

// The sets (0-based) by their scores for that number of clusters, the
// highest first, by the key-and-index quicksort; sets without a score there
// come last.
std::vector<std::int32_t> delmoraRanking(const DelmoraResult& result, std::int32_t clusters);

struct DelmoraChart {
    DisplayList plot;         // the plot area: curves, zero line, cursor line
    double top = 0;           // the value at the top edge
    double bottom = 0;        // the value at the bottom edge (0, or below 0)
    std::string topLabel;     // both with two decimals
    std::string bottomLabel;
    int cursorX = 0;          // the cursor's x in the plot area
};

// The plot area of width x height pixels: the values span from 0 (or the
// lowest score below it) to 1.1 times the highest (or 0); a score a set does
// not have leaves a gap in its curve; the highlighted set (0-based) is
// drawn last, in red and twice as thick; a zero line where the span
// reaches below 0; the cursor as a dashed grey line at `clusters`.
DelmoraChart delmoraChart(const DelmoraResult& result, std::int32_t clusters, std::int32_t highlightedSet, int width,
                          int height);

// The x of a number of clusters in a plot area of that width.
int delmoraClusterX(std::int32_t clusters, std::int32_t largestClusters, int width);
// The number of clusters nearest to x, held within 2..N.
std::int32_t delmoraClustersAt(int x, std::int32_t largestClusters, int width);

inline constexpr std::int32_t kDelmoraHighlight = rgb(196, 0, 0);
inline constexpr std::int32_t kDelmoraCursor = rgb(128, 128, 128);
inline constexpr std::int32_t kDelmoraZeroLine = rgb(160, 160, 160);

}  // namespace kavro
