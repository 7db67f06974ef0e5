#include "core/classification/partition_criteria.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

namespace {

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i); }

// Cluster numbers renumbered 1..k in order of first appearance; 0 stays 0.
struct DenseClusters {
    std::vector<std::int32_t> of;  // per item
    std::int32_t count = 0;
    std::int64_t classified = 0;
};

DenseClusters denseClusters(std::span<const std::int32_t> clusters) {
    DenseClusters d;
    d.of.assign(clusters.size(), 0);
    std::unordered_map<std::int32_t, std::int32_t> number;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (clusters[i] <= 0) continue;
        const auto [it, added] = number.try_emplace(clusters[i], d.count + 1);
        if (added) ++d.count;
        d.of[i] = it->second;
        ++d.classified;
    }
    return d;
}

}  // namespace

std::optional<double> externalPartitionScore(std::span<const std::int32_t> clusters, std::span<const double> values) {
    const DenseClusters d = denseClusters(clusters);
    const std::int64_t n = d.classified;
    if (n < 2) return std::nullopt;
    std::vector<double> sum(at(d.count) + 1, 0.0);
    std::vector<std::int64_t> size(at(d.count) + 1, 0);
    double total = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (d.of[i] == 0) continue;
        sum[at(d.of[i])] += values[i];
        ++size[at(d.of[i])];
        total += values[i];
    }
    const double mean = total / static_cast<double>(n);
    for (std::int32_t g = 1; g <= d.count; ++g) sum[at(g)] /= static_cast<double>(size[at(g)]);
    double within = 0;
    double all = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (d.of[i] == 0) continue;
        const double w = values[i] - sum[at(d.of[i])];
        const double a = values[i] - mean;
        within += w * w;
        all += a * a;
    }
    if (all == 0) return std::nullopt;
    return (all - within) / all - static_cast<double>(d.count) / static_cast<double>(n - 1);
}

std::optional<double> internalPartitionScore(const Table& t, std::span<const std::int32_t> clusterById) {
    const DenseClusters d = denseClusters(clusterById);
    const std::int64_t n = d.classified;
    if (n < 2) return std::nullopt;
    std::vector<std::int64_t> size(at(d.count) + 1, 0);
    for (const std::int32_t g : d.of) ++size[at(g)];

    // The species of the shown rows, counted in the classified relevés only.
    const std::int32_t speciesCount = t.shownSpeciesCount;
    if (speciesCount < 1) return std::nullopt;
    std::vector<std::int64_t> counts(at(speciesCount) * (at(d.count) + 1), 0);
    std::int64_t cells = 0;
    for (std::int32_t r = 1; r <= speciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[at(r)].id;
        if (id < 1 || at(id) >= t.speciesOccurrences.size()) continue;
        const std::string& s = t.speciesOccurrences[at(id)];
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        std::int64_t* row = &counts[at(r - 1) * (at(d.count) + 1)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t releve = packedNumberAt(p + pos);
            if (releve < 1 || at(releve) >= clusterById.size()) continue;
            const std::int32_t g = d.of[at(releve)];
            if (g == 0) continue;
            ++row[g];
            ++cells;
        }
    }
    const double p = static_cast<double>(cells) / (static_cast<double>(speciesCount) * static_cast<double>(n));
    double total = 0;
    double between = 0;
    for (std::int32_t r = 0; r < speciesCount; ++r) {
        const std::int64_t* row = &counts[at(r) * (at(d.count) + 1)];
        for (std::int32_t g = 1; g <= d.count; ++g) {
            const double a = static_cast<double>(row[g]);
            const double ng = static_cast<double>(size[at(g)]);
            const double q = a / ng;
            total += a * (1 - p) * (1 - p) + (ng - a) * p * p;
            between += ng * (q - p) * (q - p);
        }
    }
    if (total == 0) return std::nullopt;
    return between / total - static_cast<double>(d.count) / static_cast<double>(n - 1);
}

}  // namespace kavro
