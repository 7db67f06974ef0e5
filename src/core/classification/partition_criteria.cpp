#include "core/classification/partition_criteria.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// Cluster numbers renumbered 1..k in order of first appearance; 0 stays 0.
struct DenseClusters {
    std::vector<std::int32_t> of;  // per item
    std::int32_t count = 0;
    std::int64_t classified = 0;
};

DenseClusters denseClusters(std::span<const std::int32_t> clusters) {
    DenseClusters d;
    d.of.assign(clusters.size(), 0);
    std::int32_t largest = 0;
    for (const std::int32_t c : clusters) largest = std::max(largest, c);
    const auto renumber = [&](auto& number) {
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            if (clusters[i] <= 0) continue;
            std::int32_t& dense = number[clusters[i]];
            if (dense == 0) dense = ++d.count;
            d.of[i] = dense;
            ++d.classified;
        }
    };
    // Cluster numbers are mostly 1..k: a vector then, a map for sparse ones.
    if (ix(largest) <= 4 * clusters.size() + 16) {
        std::vector<std::int32_t> number(ix(largest) + 1, 0);
        renumber(number);
    } else {
        std::unordered_map<std::int32_t, std::int32_t> number;
        renumber(number);
    }
    return d;
}

}  // namespace

std::optional<double> externalPartitionScore(std::span<const std::int32_t> clusters, std::span<const double> values) {
    const DenseClusters d = denseClusters(clusters);
    const std::int64_t n = d.classified;
    if (n < 2) return std::nullopt;
    std::vector<double> sum(ix(d.count) + 1, 0.0);
    std::vector<std::int64_t> size(ix(d.count) + 1, 0);
    double total = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (d.of[i] == 0) continue;
        sum[ix(d.of[i])] += values[i];
        ++size[ix(d.of[i])];
        total += values[i];
    }
    const double mean = total / static_cast<double>(n);
    for (std::int32_t g = 1; g <= d.count; ++g) sum[ix(g)] /= static_cast<double>(size[ix(g)]);
    double within = 0;
    double all = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (d.of[i] == 0) continue;
        const double w = values[i] - sum[ix(d.of[i])];
        const double a = values[i] - mean;
        within += w * w;
        all += a * a;
    }
    if (all == 0) return std::nullopt;
    return (all - within) / all - static_cast<double>(d.count) / static_cast<double>(n - 1);
}

std::optional<double> internalPartitionScore(const Table& t, std::span<const std::int32_t> clusterById) {
    const std::vector<std::int32_t> one(clusterById.begin(), clusterById.end());
    return internalPartitionScores(t, std::span<const std::vector<std::int32_t>>(&one, 1)).front();
}

std::vector<std::optional<double>> internalPartitionScores(const Table& t,
                                                           std::span<const std::vector<std::int32_t>> partitions) {
    // Per partition and species only the sum over the groups of a^2 / n_g is
    // needed (a the species' relevés in group g): with p the share of
    // presences over all rows and relevés, the total sum of squares is
    // cells (1 - p) and the between-group one sum(a^2 / n_g) - cells p. A
    // count going from c to c + 1 adds (2c + 1) / n_g to that sum, so one
    // pass over the cells serves every partition, with no species-by-group
    // matrix.
    const std::size_t levels = partitions.size();
    std::vector<std::optional<double>> scores(levels);
    const std::int32_t speciesCount = t.shownSpeciesCount;
    if (levels == 0 || speciesCount < 1) return scores;
    std::size_t items = 0;
    for (const auto& p : partitions) items = std::max(items, p.size());

    // Relevé-major dense groups (0: no cluster), so a cell reads its groups
    // in every partition from one place; 1 / n_g per partition and group.
    std::vector<std::int32_t> groupOf(items * levels, 0);
    std::vector<std::size_t> firstSlot(levels + 1, 0);
    std::vector<double> inverseSize;
    std::vector<DenseClusters> dense;
    dense.reserve(levels);
    for (std::size_t k = 0; k < levels; ++k) {
        dense.push_back(denseClusters(partitions[k]));
        const DenseClusters& d = dense.back();
        for (std::size_t i = 0; i < d.of.size(); ++i) groupOf[i * levels + k] = d.of[i];
        std::vector<std::int64_t> size(ix(d.count) + 1, 0);
        for (const std::int32_t g : d.of) ++size[ix(g)];
        firstSlot[k + 1] = firstSlot[k] + ix(d.count) + 1;
        inverseSize.push_back(0);
        for (std::int32_t g = 1; g <= d.count; ++g) inverseSize.push_back(1.0 / static_cast<double>(size[ix(g)]));
    }
    // Counts of the current species, valid where the slot's row stamp is its row.
    std::vector<std::int64_t> count(firstSlot[levels], 0);
    std::vector<std::int32_t> stamp(firstSlot[levels], 0);
    std::vector<std::int64_t> cells(levels, 0);
    std::vector<double> squares(levels, 0.0);
    for (std::int32_t r = 1; r <= speciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id < 1 || ix(id) >= t.speciesOccurrences.size()) continue;
        const std::string& s = t.speciesOccurrences[ix(id)];
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t releve = packedCellAt(p + pos).number;
            if (releve < 1 || ix(releve) >= items) continue;
            const std::int32_t* groups = &groupOf[ix(releve) * levels];
            for (std::size_t k = 0; k < levels; ++k) {
                const std::int32_t g = groups[k];
                if (g == 0) continue;
                const std::size_t slot = firstSlot[k] + ix(g);
                if (stamp[slot] != r) {
                    stamp[slot] = r;
                    count[slot] = 0;
                }
                squares[k] += static_cast<double>(2 * count[slot] + 1) * inverseSize[slot];
                ++count[slot];
                ++cells[k];
            }
        }
    }
    for (std::size_t k = 0; k < levels; ++k) {
        const std::int64_t n = dense[k].classified;
        if (n < 2) continue;
        const auto c = static_cast<double>(cells[k]);
        const double p = c / (static_cast<double>(speciesCount) * static_cast<double>(n));
        const double total = c * (1 - p);
        if (total == 0) continue;
        scores[k] = (squares[k] - c * p) / total - static_cast<double>(dense[k].count) / static_cast<double>(n - 1);
    }
    return scores;
}

}  // namespace kavro
