/*
 * Searches, for each shown species, the interval of a numeric header factor in which the species
 * reaches its highest fidelity. findFactorRange supplies the limits that findOptimalIntervals
 * scans, so it has to run first on the same table. The relevé columns are sorted by factor once;
 * after that each candidate interval is a run of ranks, and its counts come from binary searches
 * instead of a pass over the table. Every width tried also leaves one curve for the plot, which
 * holds the curves of one species at a time.
 */
#include "core/stats/optimal_interval.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/model/table.h"
#include "core/model/packed.h"
#include "core/stats/fidelity.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// A column whose ID has no header value counts as factor 0, so it still takes part in the range
// and in the group sizes.
double factorOf(const Table& t, std::int32_t column) {
    const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(column)].id;
    if (id < 0 || static_cast<std::size_t>(id) >= t.shortHeaderValues.size()) return 0;
    return readLeadingNumber(t.shortHeaderValues[static_cast<std::size_t>(id)]);
}

// Columns are numbered from 1, so the last usable index is one less than the size of
// releveNumbers.
std::int32_t columnCount(const Table& t) {
    return std::clamp<std::int32_t>(t.releveCount, 0, static_cast<std::int32_t>(t.releveNumbers.size()) - 1);
}

}  // namespace

FactorRange findFactorRange(const Table& t) {
    FactorRange r;
    for (std::int32_t c = 1; c <= columnCount(t); ++c) {
        const double x = factorOf(t, c);
        if (x < r.factorMin) r.factorMin = x;
        if (x > r.factorMax) r.factorMax = x;
    }
    return r;
}

OptimalIntervalResult findOptimalIntervals(const Table& t, const FactorRange& range,
                                           const OptimalIntervalParams& params, const IntervalSteps& steps,
                                           const FidelitySettings& settings, const ProgressReport& report,
                                           const std::function<void(std::int32_t row)>& onSpecies) {
    OptimalIntervalResult result;
    const double w0 = steps.lowestInterval;
    const double ds = steps.startStep;
    const double dw = steps.widthStep;
    result.ran = true;
    const std::int32_t columns = columnCount(t);
    const double R = range.factorMax - range.factorMin;

    // Relevé columns in factor order, so that the relevés of an interval are
    // one run of that order and the counts come from two binary searches.
    std::vector<std::int32_t> order(static_cast<std::size_t>(columns));
    std::iota(order.begin(), order.end(), 1);
    std::vector<double> factorByColumn(static_cast<std::size_t>(columns) + 1, 0.0);
    for (std::int32_t c = 1; c <= columns; ++c) factorByColumn[static_cast<std::size_t>(c)] = factorOf(t, c);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return factorByColumn[static_cast<std::size_t>(a)] < factorByColumn[static_cast<std::size_t>(b)];
    });
    std::vector<double> sortedFactors(order.size());
    // Maps relevé ID to position in factor order; -1 marks IDs that are in none of the counted
    // columns, and their occurrences are skipped below.
    std::vector<std::int32_t> rankById(t.releveOccurrences.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        sortedFactors[i] = factorByColumn[static_cast<std::size_t>(order[i])];
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(order[i])].id;
        if (id >= 0 && static_cast<std::size_t>(id) < rankById.size()) rankById[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(i);
    }

    const double h = params.plotHeight;
    FidelityWork work;
    // Progress counts widths: with the steps of the boxes one species alone
    // may take seconds.
    const double widthsPerSpecies = std::floor(R / dw) + 1;
    const std::int64_t speciesCount = std::max<std::int32_t>(t.shownSpeciesCount, 0);
    // The comparison is also false for an infinite or NaN width count, as a zero dw gives, so the
    // cast only sees values that fit. With R = 10, dw = 2.5 and 4 species the total is 5 x 4 = 20.
    const std::int64_t totalWidths =
        widthsPerSpecies < 1e15 / std::max<std::int64_t>(speciesCount, 1)
            ? static_cast<std::int64_t>(widthsPerSpecies) * speciesCount
            : std::int64_t{1} << 50;
    std::int64_t widthsDone = 0;
    double lastFidelity = 0;
    std::vector<std::int32_t> ranks;
    std::vector<char> seen(order.size(), 0);

    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        if (onSpecies) onSpecies(row);
        const std::int32_t speciesId = t.speciesRecords[static_cast<std::size_t>(row)].id;

        // Factor ranks of the relevé columns that hold the species, each once.
        ranks.clear();
        if (speciesId >= 0 && static_cast<std::size_t>(speciesId) < t.speciesOccurrences.size()) {
            const std::string& cells = t.speciesOccurrences[static_cast<std::size_t>(speciesId)];
            for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
                const std::int32_t id = packedCellAt(cells, pos).number;
                if (id < 0 || static_cast<std::size_t>(id) >= rankById.size()) continue;
                const std::int32_t rank = rankById[static_cast<std::size_t>(id)];
                if (rank < 0 || seen[static_cast<std::size_t>(rank)]) continue;
                seen[static_cast<std::size_t>(rank)] = 1;
                ranks.push_back(rank);
            }
        }
        // Resets just the marks that were set, which spares clearing the whole array for each
        // species.
        for (std::int32_t rank : ranks) seen[static_cast<std::size_t>(rank)] = 0;
        std::sort(ranks.begin(), ranks.end());
        const auto n = static_cast<double>(ranks.size());

        SpeciesOptimum best;
        best.row = row;
        result.plot.clear();
        for (double w = w0; w <= w0 + R; w += dw) {
            std::vector<PlotPoint> line{{0, h - h * lastFidelity / 100}};
            const double scale = params.plotWidth / (R + w);
            // Starts a full width below the minimum, so that the window enters the data from the
            // left and leaves it at the maximum.
            for (double s = range.factorMin - w; s <= range.factorMax; s += ds) {
                // Both interval ends are inclusive: lower_bound keeps factors equal to s,
                // upper_bound those equal to s + w. With factors 1, 2, 2, 5, s = 2 and w = 1, lo =
                // 1 and hi = 3, so Np = 2; a species at ranks 0 and 2 then has np = 1.
                const auto lo = std::lower_bound(sortedFactors.begin(), sortedFactors.end(), s) - sortedFactors.begin();
                const auto hi = std::upper_bound(sortedFactors.begin(), sortedFactors.end(), s + w) - sortedFactors.begin();
                const auto Np = static_cast<double>(hi - lo);
                const auto np = static_cast<double>(std::lower_bound(ranks.begin(), ranks.end(), hi) -
                                                    std::lower_bound(ranks.begin(), ranks.end(), lo));
                double f = fidelityValue(columns, Np, n, np, kStandardisationA, settings, work).value_or(0.0);
                if (f < 0) f = 0;
                lastFidelity = f;
                // x runs from 0 at s = factorMin - w to plotWidth at s = factorMax; y is measured
                // downwards, so fidelity 100 lies at 0 and fidelity 0 at h.
                line.push_back({scale * (s - range.factorMin + w), h - h * f / 100});
                // Strictly greater, so among equal values the interval scanned first stays: the
                // earlier width, then the earlier start.
                if (f > best.bestFidelity) {
                    best.bestFidelity = f;
                    best.found = true;
                    best.intervalStart = s;
                    best.intervalEnd = s + w;
                }
                // A step too small to move s on would never end the scan.
                if (s + ds == s) break;
            }
            result.plot.push_back(std::move(line));
            // Stopping returns a fresh result with only the cancelled mark set; the species
            // finished so far are dropped.
            if (!reportProgress(report, ++widthsDone, totalWidths)) {
                OptimalIntervalResult stopped;
                stopped.cancelled = true;
                return stopped;
            }
            if (w + dw == w) break;
        }
        if (best.found) {
            // A window may overhang the data. With factors from 2 to 10, w = 3 and s = -1, the
            // interval -1 to 2 is reported as 2 to 2.
            best.intervalStart = std::max(best.intervalStart, range.factorMin);
            best.intervalEnd = std::min(best.intervalEnd, range.factorMax);
        }
        // Overwritten for each species, so after the loop both texts, like the plot, belong to the
        // last row.
        result.maxFidelityText = formatNumber(best.bestFidelity, "0.00");
        result.intervalText = best.found ? formatNumber(best.intervalStart, "0.00") + " - " +
                                               formatNumber(best.intervalEnd, "0.00")
                                         : kNoOptimalInterval;
        result.species.push_back(best);
    }
    return result;
}

}  // namespace kavro
