#include "core/classification/cluster_partition.h"

#include <unordered_map>

#include "core/model/table.h"
#include "core/sorting/releve_engines.h"

namespace kavro {

namespace {

// Four bytes, big end first, with the sign flipped: texts order like the numbers.
void appendNumber(std::string& key, std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(static_cast<std::int64_t>(v) + 0x80000000LL);
    key.push_back(static_cast<char>(u >> 24));
    key.push_back(static_cast<char>((u >> 16) & 0xFF));
    key.push_back(static_cast<char>((u >> 8) & 0xFF));
    key.push_back(static_cast<char>(u & 0xFF));
}

}  // namespace

std::vector<std::int32_t> clusterLinesOfColumns(const ClusterTable& clusters, const Table& table) {
    const std::int32_t n = table.releveCount;
    std::unordered_map<std::int32_t, std::int32_t> lineOf;
    lineOf.reserve(clusters.releveNumbers.size());
    for (std::int32_t k = 0; k < clusters.lineCount(); ++k) lineOf.emplace(clusters.releveNumbers[k], k);
    std::vector<std::int32_t> lines(static_cast<std::size_t>(n) + 1, kNoClusterLine);
    for (std::int32_t c = 1; c <= n; ++c) {
        const auto it = lineOf.find(table.releveNumbers[c].sourceNumber);
        if (it != lineOf.end()) lines[c] = it->second;
    }
    return lines;
}

std::vector<std::string> clusterHierarchyKeys(const ClusterTable& clusters, const std::vector<std::int32_t>& lines) {
    const std::int32_t n = static_cast<std::int32_t>(lines.size()) - 1;
    const std::int32_t m = clusters.levelCount;
    std::vector<std::string> keys(static_cast<std::size_t>(n) + 1);
    for (std::int32_t c = 1; c <= n; ++c) {
        std::string& key = keys[c];
        const std::int32_t line = lines[c];
        if (line == kNoClusterLine) {
            key.push_back('\x01');
            appendNumber(key, c);
            continue;
        }
        key.push_back('\x00');
        std::int32_t current = clusters.value(line, m);
        appendNumber(key, current);
        std::int32_t run = 0;
        for (std::int32_t t = m; t >= 1; --t) {
            const std::int32_t v = clusters.value(line, t);
            if (v != current) {
                appendNumber(key, m - run);
                appendNumber(key, v);
                current = v;
                run = 0;
            }
            ++run;
        }
        appendNumber(key, m - run);
        appendNumber(key, c);
    }
    return keys;
}

sorting::Order clusterHierarchyOrder(const ClusterTable& clusters, const std::vector<std::int32_t>& lines) {
    const std::vector<std::string> keys = clusterHierarchyKeys(clusters, lines);
    return sorting::columnsByClusterKeys(keys, static_cast<std::int32_t>(lines.size()) - 1);
}

ClusterLevelCut cutAtClusterLevel(const ClusterTable& clusters, const std::vector<std::int32_t>& lines,
                                  std::int32_t level) {
    const std::size_t size = lines.size();
    ClusterLevelCut cut{std::vector<bool>(size, false), std::vector<std::int32_t>(size, 0), std::vector<bool>(size, false)};
    if (level < 1 || level > clusters.levelCount) return cut;
    bool running = false;
    std::int32_t runningValue = 0;
    for (std::size_t c = 1; c < size; ++c) {
        if (lines[c] == kNoClusterLine) continue;
        const std::int32_t v = clusters.value(lines[c], level);
        cut.values[c] = v;
        cut.classified[c] = true;
        // Unclassified columns in front count as a cluster of their own.
        if (c > 1 && (!running || v != runningValue)) cut.separatorAfter[c - 1] = true;
        running = true;
        runningValue = v;
    }
    return cut;
}

}  // namespace kavro
