#include "core/synoptic/merge.h"

#include <algorithm>
#include <cmath>

#include "core/model/table.h"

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

}  // namespace

MergeChoice bestAveragePair(const SynopticModel& m, bool fidelity, const FidelitySettings& settings,
                            std::int32_t N, const PairStep& step) {
    MergeChoice best;
    const std::int32_t G = m.lastGroup;
    const std::vector<std::int32_t>& size = m.setup.groupSizes;
    const std::vector<std::int32_t> n = rowTotals(m);
    const std::int32_t rows = static_cast<std::int32_t>(n.size());
    FidelityWork work;
    FidelitySettings plain = settings;
    plain.fisherFilter = false;

    // The value of one column and whether it is counted.
    auto value = [&](std::int32_t row, double groupSize, double occurrences, bool& counted) {
        if (!fidelity) {
            counted = true;
            return occurrences * 100 / groupSize;
        }
        const FidelityValue v = fidelityValue(N, groupSize, n[static_cast<std::size_t>(row)], occurrences, kStandardisationA, plain, work);
        counted = v && *v > 0;
        return counted ? *v : 0.0;
    };
    // Every column on its own, once: a pair changes only its two columns.
    std::vector<double> single(static_cast<std::size_t>(rows) * static_cast<std::size_t>(G) + 1, 0.0);
    std::vector<char> singleCounted(single.size(), 0);
    double sum = 0;
    std::int64_t count = 0;
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t g = 1; g <= G; ++g) {
            bool counted = false;
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(G) + static_cast<std::size_t>(g);
            single[i] = value(r, size[static_cast<std::size_t>(g)], m.at(m.firstRow + r, g).count, counted);
            singleCounted[i] = counted;
            sum += single[i];
            count += counted;
        }
    for (std::int32_t I = 1; I < G; ++I)
        for (std::int32_t J = I + 1; J <= G; ++J) {
            if (step && !step()) {
                best.cancelled = true;
                return best;
            }
            double pairSum = sum;
            std::int64_t pairCount = count;
            const double merged = size[static_cast<std::size_t>(I)] + size[static_cast<std::size_t>(J)];
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::size_t base = static_cast<std::size_t>(r) * static_cast<std::size_t>(G);
                for (const std::int32_t g : {I, J}) {
                    pairSum -= single[base + static_cast<std::size_t>(g)];
                    pairCount -= singleCounted[base + static_cast<std::size_t>(g)];
                }
                bool counted = false;
                pairSum += value(r, merged, m.at(m.firstRow + r, I).count + m.at(m.firstRow + r, J).count, counted);
                pairCount += counted;
            }
            // A pair with no counted value has no average.
            if (pairCount == 0) continue;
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
