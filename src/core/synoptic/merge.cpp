#include "core/synoptic/merge.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/model/table.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// Occurrences of every row in the whole table: the sum over its groups.
std::vector<std::int32_t> rowTotals(const SynopticModel& m) {
    std::vector<std::int32_t> n;
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r) {
        std::int32_t sum = 0;
        for (std::int32_t g = 1; g <= m.lastGroup; ++g) sum += m.at(r, g).count;
        n.push_back(sum);
    }
    return n;
}

__extension__ using Wide = __int128;

// What the union of groups I and J takes from the sum of the frequencies of
// the trial table, over 100: O_I / s_I + O_J / s_J - (O_I + O_J) / (s_I + s_J)
// = (O_I s_J^2 + O_J s_I^2) / (s_I s_J (s_I + s_J)), O the occurrences of a
// group over all rows and s its size. Kept as whole part and remainder of
// the fraction, so two losses compare exactly without overflow.
struct UnionLoss {
    Wide whole = 0, rest = 0, denominator = 1;

    UnionLoss(std::int64_t oI, std::int64_t sI, std::int64_t oJ, std::int64_t sJ) {
        const Wide numerator = Wide{oI} * sJ * sJ + Wide{oJ} * sI * sI;
        denominator = Wide{sI} * sJ * (sI + sJ);
        whole = numerator / denominator;
        rest = numerator % denominator;
    }
    // The remainders are below their denominators (at most n^3 / 4), so the
    // cross products stay far inside 127 bits.
    bool operator<(const UnionLoss& o) const {
        if (whole != o.whole) return whole < o.whole;
        return rest * o.denominator < o.rest * denominator;
    }
};

// The average frequency criterion. Every trial table counts rows x (G - 1)
// columns and the same sum but for the union's loss, so the pair with the
// smallest loss has the highest average, and pairs of exactly equal averages
// have exactly equal losses: the first of them in the order tried is kept.
MergeChoice bestAverageFrequencyPair(const SynopticModel& m, const PairStep& step) {
    MergeChoice best;
    const std::int32_t G = m.lastGroup;
    const std::vector<std::int32_t>& size = m.setup.groupSizes;
    std::vector<std::int64_t> occurrences(ix(G) + 1, 0);
    std::int64_t total = 0;
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r)
        for (std::int32_t g = 1; g <= G; ++g) occurrences[ix(g)] += m.at(r, g).count;
    for (std::int32_t g = 1; g <= G; ++g) total += occurrences[ix(g)];
    const std::int64_t rows = std::max(0, m.lastRow - m.firstRow + 1);
    std::optional<UnionLoss> smallest;
    for (std::int32_t I = 1; I < G; ++I)
        for (std::int32_t J = I + 1; J <= G; ++J) {
            if (step && !step()) {
                best.cancelled = true;
                return best;
            }
            // No occurrence: every average is 0, and 0 is never chosen. Groups are never empty.
            if (rows == 0 || total == 0 || size[ix(I)] < 1 || size[ix(J)] < 1) continue;
            const UnionLoss loss(occurrences[ix(I)], size[ix(I)], occurrences[ix(J)], size[ix(J)]);
            if (smallest && !(loss < *smallest)) continue;
            smallest = loss;
            best.I = I;
            best.J = J;
        }
    if (best.I == 0) return best;
    // The average of the chosen pair, summed as its trial table has it.
    double sum = 0;
    for (std::int32_t g = 1; g <= G; ++g) {
        if (g == best.I) continue;
        const std::int64_t o = occurrences[ix(g)] + (g == best.J ? occurrences[ix(best.I)] : 0);
        const std::int64_t s = size[ix(g)] + (g == best.J ? size[ix(best.I)] : 0);
        sum += static_cast<double>(o) * 100 / static_cast<double>(s);
    }
    best.value = sum / static_cast<double>(rows * (G - 1));
    return best;
}

}  // namespace

MergeChoice bestAveragePair(const SynopticModel& m, bool fidelity, const FidelitySettings& settings,
                            std::int32_t N, const PairStep& step) {
    if (!fidelity) return bestAverageFrequencyPair(m, step);
    MergeChoice best;
    const std::int32_t G = m.lastGroup;
    const std::vector<std::int32_t>& size = m.setup.groupSizes;
    const std::vector<std::int32_t> n = rowTotals(m);
    const std::int32_t rows = static_cast<std::int32_t>(n.size());
    FidelityWork work;
    FidelitySettings plain = settings;
    plain.fisherFilter = false;

    // The positive fidelity of one column, 0 when not counted.
    auto value = [&](std::int32_t row, double groupSize, double occurrences, bool& counted) {
        const FidelityValue v = fidelityValue(N, groupSize, n[ix(row)], occurrences, kStandardisationA, plain, work);
        counted = v && *v > 0;
        return counted ? *v : 0.0;
    };
    // Every column on its own, summed over the rows once: a pair changes only
    // its two columns. The sums of a pair are formed from whole-column sums
    // in the same way for every pair, so pairs of equal columns tie exactly.
    std::vector<double> columnSum(ix(G) + 1, 0.0);
    std::vector<std::int64_t> columnCount(ix(G) + 1, 0);
    double sum = 0;
    std::int64_t count = 0;
    for (std::int32_t g = 1; g <= G; ++g) {
        for (std::int32_t r = 0; r < rows; ++r) {
            bool counted = false;
            columnSum[ix(g)] += value(r, size[ix(g)], m.at(m.firstRow + r, g).count, counted);
            columnCount[ix(g)] += counted;
        }
        sum += columnSum[ix(g)];
        count += columnCount[ix(g)];
    }
    for (std::int32_t I = 1; I < G; ++I)
        for (std::int32_t J = I + 1; J <= G; ++J) {
            if (step && !step()) {
                best.cancelled = true;
                return best;
            }
            const double merged = size[ix(I)] + size[ix(J)];
            double unionSum = 0;
            std::int64_t unionCount = 0;
            for (std::int32_t r = 0; r < rows; ++r) {
                bool counted = false;
                unionSum += value(r, merged, m.at(m.firstRow + r, I).count + m.at(m.firstRow + r, J).count, counted);
                unionCount += counted;
            }
            const std::int64_t pairCount = count - (columnCount[ix(I)] + columnCount[ix(J)]) + unionCount;
            // A pair with no counted value has no average.
            if (pairCount == 0) continue;
            const double pairSum = sum - (columnSum[ix(I)] + columnSum[ix(J)]) + unionSum;
            const double average = pairSum / static_cast<double>(pairCount);
            if (average > best.value) best = {I, J, average, {}, false};
        }
    return best;
}

MergeChoice nearestEuclideanPair(const SynopticModel& m, const PairStep& step) {
    MergeChoice best;
    best.value = 999999999;
    const std::int32_t G = m.lastGroup;
    const std::vector<std::int32_t>& size = m.setup.groupSizes;
    for (std::int32_t I = 1; I < G; ++I)
        for (std::int32_t J = I + 1; J <= G; ++J) {
            if (step && !step()) {
                best.cancelled = true;
                return best;
            }
            double sum = 0;
            for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r) {
                const double d = static_cast<double>(m.at(r, I).count) / size[static_cast<std::size_t>(I)] -
                                 static_cast<double>(m.at(r, J).count) / size[static_cast<std::size_t>(J)];
                sum += d * d;
            }
            const double distance = std::sqrt(sum);
            best.pairs.push_back({I, J, distance});
            if (distance < best.value) {
                best.value = distance;
                best.I = I;
                best.J = J;
            }
        }
    return best;
}

std::vector<double> mergeKeys(const Table& t, std::int32_t I, std::int32_t J) {
    const std::int32_t count = t.releveCount;
    std::vector<double> keys(static_cast<std::size_t>(count) + 1, 0.0);
    for (std::int32_t c = 1; c <= count; ++c) {
        const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(c)];
        keys[static_cast<std::size_t>(c)] = count + 1 - (g == I ? J : g);
    }
    return keys;
}

}  // namespace kavro
