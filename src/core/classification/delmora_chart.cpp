/*
 * Turns a table of optional scores, one line per number of clusters and one entry per set, into a
 * line drawing, a ranking and a start position. The drawing and the ranking look scores up through
 * one helper that answers null for a missing score, so a gap is handled alike in both. The chart
 * function fixes the value span first, because the mapping to pixels depends on it, then draws
 * back to front: zero line, black curves, red curve, cursor. Two inverse functions convert between
 * cluster counts and x, so a click lands on the count drawn there.
 */
#include "core/classification/delmora_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/sorting/species_engines.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

const std::optional<double>* scoreAt(const DelmoraResult& r, std::int32_t clusters, std::size_t set) {
    if (clusters < 2 || clusters > r.largestClusterCount()) return nullptr;
    const auto& line = r.scores[ix(clusters - 2)];
    return set < line.size() && line[set] ? &line[set] : nullptr;
}

}  // namespace

std::int32_t delmoraStartClusterCount(const DelmoraResult& r) {
    std::int32_t start = 2;
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < r.scores.size(); ++i)
        for (const auto& score : r.scores[i])
            if (score && *score > best) {
                // The strict comparison keeps the first of equal scores: 0.4 at both 3 and 5
                // clusters gives 3.
                best = *score;
                start = static_cast<std::int32_t>(i) + 2;
            }
    return start;
}

bool delmoraHasCurve(const DelmoraResult& r) {
    for (std::size_t i = 1; i < r.scores.size(); ++i)
        for (std::size_t s = 0; s < r.scores[i].size() && s < r.scores[i - 1].size(); ++s)
            if (r.scores[i][s] && r.scores[i - 1][s]) return true;
    return false;
}

std::vector<std::int32_t> delmoraRanking(const DelmoraResult& r, std::int32_t clusters) {
    const auto n = static_cast<std::int32_t>(r.descriptions.size());
    // The sort counts from 1, so slot 0 stays unused and the order is shifted back to 0-based sets
    // below.
    std::vector<double> keys(ix(n) + 1, 0.0);
    for (std::int32_t s = 1; s <= n; ++s) {
        const auto* score = scoreAt(r, clusters, ix(s - 1));
        keys[ix(s)] = score ? **score : -std::numeric_limits<double>::infinity();
    }
    const sorting::Order order = sorting::valuesDescendingMiddlePivot(keys, n);
    std::vector<std::int32_t> ranking;
    ranking.reserve(ix(n));
    for (std::int32_t p = 1; p <= n; ++p) ranking.push_back(order[ix(p)] - 1);
    return ranking;
}

int delmoraClusterX(std::int32_t clusters, std::int32_t largest, int width) {
    if (largest <= 2) return 0;
    // With width 400 and largest 6, 3 clusters stand at 400 * 1 / 4 = 100.
    return static_cast<int>(std::lround(static_cast<double>(width) * (clusters - 2) / (largest - 2)));
}

std::int32_t delmoraClustersAt(int x, std::int32_t largest, int width) {
    if (largest <= 2 || width <= 0) return 2;
    const double c = 2.0 + static_cast<double>(x) / width * (largest - 2);
    // An x of 130 in width 400 with largest 6 gives 2 + 0.325 * 4 = 3.3, so 3; an x outside the
    // plot is held to the nearest end.
    return std::clamp(static_cast<std::int32_t>(std::lround(c)), 2, largest);
}

DelmoraChart delmoraChart(const DelmoraResult& r, std::int32_t clusters, std::int32_t highlighted, int width,
                          int height) {
    DelmoraChart chart;
    DisplayList& d = chart.plot;
    d.width = width;
    d.height = height;
    d.background = rgb(255, 255, 255);
    double highest = 0;
    double lowest = 0;
    for (const auto& line : r.scores)
        for (const auto& score : line)
            if (score) {
                highest = std::max(highest, *score);
                lowest = std::min(lowest, *score);
            }
    chart.top = highest * 1.1;
    chart.bottom = lowest * 1.1;
    // Both are 0 when no score differs from 0; without this the y mapping would divide by zero.
    if (chart.top == chart.bottom) chart.top = 1;
    chart.topLabel = formatNumber(chart.top, "0.00");
    chart.bottomLabel = formatNumber(chart.bottom, "0.00");
    const auto y = [&](double v) {
        return static_cast<int>(std::lround(height * (chart.top - v) / (chart.top - chart.bottom)));
    };
    const std::int32_t largest = r.largestClusterCount();
    if (chart.bottom < 0) d.line(0, y(0), width, y(0), kDelmoraZeroLine, LineStyle::Dot, DrawMode::Copy);

    const auto curve = [&](std::size_t set, bool red) {
        for (std::int32_t c = 2; c < largest; ++c) {
            const auto* from = scoreAt(r, c, set);
            const auto* to = scoreAt(r, c + 1, set);
            if (!from || !to) continue;  // a gap where a score is missing
            const int x1 = delmoraClusterX(c, largest, width);
            const int x2 = delmoraClusterX(c + 1, largest, width);
            d.line(x1, y(**from), x2, y(**to), red ? kDelmoraHighlight : rgb(0, 0, 0), LineStyle::Solid, DrawMode::Copy);
            // The same segment one pixel lower gives the double thickness.
            if (red) d.line(x1, y(**from) + 1, x2, y(**to) + 1, kDelmoraHighlight, LineStyle::Solid, DrawMode::Copy);
        }
    };
    for (std::size_t s = 0; s < r.descriptions.size(); ++s)
        if (static_cast<std::int32_t>(s) != highlighted) curve(s, false);
    if (highlighted >= 0 && ix(highlighted) < r.descriptions.size()) curve(ix(highlighted), true);

    // The inner max keeps the upper bound from falling below 2, which std::clamp requires.
    chart.cursorX = delmoraClusterX(std::clamp(clusters, 2, std::max(2, largest)), largest, width);
    d.line(chart.cursorX, 0, chart.cursorX, height, kDelmoraCursor, LineStyle::Dash, DrawMode::Copy);
    return chart;
}

}  // namespace kavro
