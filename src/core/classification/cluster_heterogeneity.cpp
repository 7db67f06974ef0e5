#include "core/classification/cluster_heterogeneity.h"

#include <algorithm>
#include <atomic>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/parallel.h"

namespace kavro {

namespace {

// Each relevé of the cluster as the species it holds (numbered 0..S-1 over
// the cluster) and the number of pseudospecies each reaches there.
struct PseudospeciesLists {
    std::vector<std::size_t> start;  // K + 1
    std::vector<std::int32_t> species;
    std::vector<std::uint8_t> levels;
    std::vector<std::int64_t> total;  // pseudospecies of each relevé
    std::int32_t speciesCount = 0;
};

PseudospeciesLists pseudospeciesLists(const Table& t, std::span<const std::int32_t> ids, const std::vector<int>& cuts) {
    // Species of shown rows only: a formally deleted one changes nothing.
    std::vector<std::int32_t> local(ix(t.maxSpecies) + 1, -1);
    std::vector<char> shown(local.size(), 0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id >= 1 && id <= t.maxSpecies) shown[ix(id)] = 1;
    }
    // Levels reached by each cover 0..255 (cut levels non-decreasing: the
    // count of levels below the cover).
    std::uint8_t reached[256] = {};
    for (int code = 161; code <= 255; ++code) {
        const int cover = code - 160;
        int k = 0;
        while (k < static_cast<int>(cuts.size()) && k < 255 && cover > cuts[ix(k)]) ++k;
        reached[code] = static_cast<std::uint8_t>(k);
    }
    PseudospeciesLists lists;
    lists.start.reserve(ids.size() + 1);
    lists.total.reserve(ids.size());
    lists.start.push_back(0);
    for (const std::int32_t id : ids) {
        const std::string& s = t.releveOccurrences[ix(id)];
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        std::int64_t total = 0;
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::uint8_t levels = reached[p[pos + 3]];
            if (levels == 0) continue;
            const std::int32_t species = packedCellAt(p + pos).number;
            if (species < 1 || species > t.maxSpecies || !shown[ix(species)]) continue;
            std::int32_t& l = local[ix(species)];
            if (l < 0) l = lists.speciesCount++;
            lists.species.push_back(l);
            lists.levels.push_back(levels);
            total += levels;
        }
        lists.start.push_back(lists.species.size());
        lists.total.push_back(total);
    }
    return lists;
}

struct RowResult {
    double sum = 0;
    double largest = 0;
};

// Relevé i against every later one: the dense levels of i looked up for
// each species of j (the common pseudospecies of a species are the smaller
// of its two level counts).
RowResult measureRow(const PseudospeciesLists& l, std::size_t i, std::vector<std::uint8_t>& dense) {
    const std::size_t k = l.total.size();
    for (std::size_t c = l.start[i]; c < l.start[i + 1]; ++c) dense[ix(l.species[c])] = l.levels[c];
    RowResult r;
    for (std::size_t j = i + 1; j < k; ++j) {
        const std::int64_t both = l.total[i] + l.total[j];
        if (both == 0) continue;  // no pseudospecies: the pair adds 0
        std::int64_t common = 0;
        for (std::size_t c = l.start[j]; c < l.start[j + 1]; ++c)
            common += std::min(dense[ix(l.species[c])], l.levels[c]);
        const double d = 1.0 - 2.0 * static_cast<double>(common) / static_cast<double>(both);
        r.sum += d;
        if (d > r.largest) r.largest = d;
    }
    for (std::size_t c = l.start[i]; c < l.start[i + 1]; ++c) dense[ix(l.species[c])] = 0;
    return r;
}

}  // namespace

double clusterHeterogeneity(const Table& table, std::span<const std::int32_t> releveIds,
                            const HeterogeneityOptions& options) {
    const std::size_t k = releveIds.size();
    if (k < 2) return 0.0;
    const PseudospeciesLists lists = pseudospeciesLists(table, releveIds, options.cutLevels);

    // Every row's sum is its own and the rows are added in order afterwards,
    // so the value does not depend on how the rows were shared out.
    std::vector<RowResult> rows(k);
    const std::size_t parts = std::min(workerCount(options.threads), std::max<std::size_t>(1, k / 64));
    std::atomic<std::size_t> next{0};
    constexpr std::size_t kChunk = 16;
    runParts(parts, [&](std::size_t) {
        std::vector<std::uint8_t> dense(ix(lists.speciesCount), 0);
        for (std::size_t first; (first = next.fetch_add(kChunk)) < k;)
            for (std::size_t i = first; i < std::min(k, first + kChunk); ++i) rows[i] = measureRow(lists, i, dense);
    });
    double sum = 0;
    double largest = 0;
    for (const RowResult& r : rows) {
        sum += r.sum;
        largest = std::max(largest, r.largest);
    }
    const double mean = sum / (static_cast<double>(k) * static_cast<double>(k - 1) / 2.0);
    switch (options.summary) {
        case HeterogeneitySummary::Maximum:
            return largest;
        case HeterogeneitySummary::Average:
            return mean;
        case HeterogeneitySummary::MaxPlusAverage:
            return largest + mean;
    }
    return mean;
}

std::vector<std::int32_t> clusterNumbersOfColumns(const Table& t) {
    std::vector<std::int32_t> numbers(ix(t.releveCount) + 1, 0);
    std::int32_t cluster = 1;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        numbers[ix(c)] = cluster;
        if (t.releveSeparatorLevels[ix(c)] > 0) ++cluster;
    }
    return numbers;
}

std::int32_t mostHeterogeneousCluster(std::span<const double> values) {
    std::int32_t chosen = 0;
    double best = 0;
    for (std::size_t g = 1; g < values.size(); ++g)
        if (values[g] > best) {
            best = values[g];
            chosen = static_cast<std::int32_t>(g);
        }
    return chosen;
}

}  // namespace kavro
