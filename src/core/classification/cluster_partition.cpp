/*
 * Links the data lines of a cluster table to the displayed relevé columns and derives a column
 * order or a set of separators from that link. clusterLinesOfColumns makes the link, and both the
 * hierarchy keys and the level cut take its result as input. The lines are indexed by display
 * column, so they have to be made afresh once the columns have moved.
 */
#include "core/classification/cluster_partition.h"

#include "core/model/table.h"
#include "core/sorting/releve_engines.h"

namespace kavro {

std::vector<std::int32_t> clusterLinesOfColumns(const ClusterTable& clusters, const Table& table) {
    const std::int32_t n = table.releveCount;
    const ReleveNumberIndex lineOf(clusters.releveNumbers);
    std::vector<std::int32_t> lines(static_cast<std::size_t>(n) + 1, kNoClusterLine);
    // find answers -1 for an absent number, the same value as kNoClusterLine, so its result is
    // stored untranslated; the two must stay equal.
    for (std::int32_t c = 1; c <= n; ++c) lines[c] = lineOf.find(table.releveNumbers[c].sourceNumber);
    return lines;
}

std::vector<std::string> clusterHierarchyKeys(const ClusterTable& clusters, const std::vector<std::int32_t>& lines) {
    const std::int32_t n = static_cast<std::int32_t>(lines.size()) - 1;
    const std::int32_t m = clusters.levelCount;
    std::vector<std::string> keys(static_cast<std::size_t>(n) + 1);
    std::vector<std::int64_t> numbers;
    numbers.reserve(static_cast<std::size_t>(2 * m + 3));
    for (std::int32_t c = 1; c <= n; ++c) {
        std::string& key = keys[c];
        const std::int32_t line = lines[c];
        numbers.clear();
        if (line != kNoClusterLine) {
            // The line's values from the coarsest level to the finest.
            const std::int32_t* v = &clusters.values[static_cast<std::size_t>(line) * static_cast<std::size_t>(m)];
            std::int32_t current = v[m - 1];
            numbers.push_back(current);
            std::int32_t run = 0;
            // With M = 3 and the values 5, 2, 2 from finest to coarsest, the numbers become 2, 1,
            // 5, 2: value 2 over two levels (3 - 2), then 5 over one (3 - 1). Of two runs with the
            // same value the longer sorts first.
            for (std::int32_t t = m - 1; t >= 0; --t) {
                if (v[t] != current) {
                    numbers.push_back(m - run);
                    numbers.push_back(v[t]);
                    current = v[t];
                    run = 0;
                }
                ++run;
            }
            numbers.push_back(m - run);
        }
        // The column number makes every key unique and keeps columns with equal clusters in their
        // present order.
        numbers.push_back(c);
        key.resize(1 + 4 * numbers.size());
        key[0] = line == kNoClusterLine ? '\x01' : '\x00';
        char* out = key.data() + 1;
        for (const std::int64_t x : numbers) {
            // Adding 2^31 and writing the high byte first makes unsigned byte order agree with
            // signed number order: -1 becomes 7FFFFFFF, 1 becomes 80000001.
            const auto u = static_cast<std::uint32_t>(x + 0x80000000LL);
            out[0] = static_cast<char>(u >> 24);
            out[1] = static_cast<char>((u >> 16) & 0xFF);
            out[2] = static_cast<char>((u >> 8) & 0xFF);
            out[3] = static_cast<char>(u & 0xFF);
            out += 4;
        }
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
    // A level outside 1..M yields a cut without separators in which no column is classified.
    if (level < 1 || level > clusters.levelCount) return cut;
    bool running = false;
    std::int32_t runningValue = 0;
    for (std::size_t c = 1; c < size; ++c) {
        if (lines[c] == kNoClusterLine) continue;
        const std::int32_t v = clusters.value(lines[c], level);
        cut.values[c] = v;
        // An unnamed last level may hold 0, which is also the filler of unclassified columns, so
        // the value alone cannot tell them apart.
        cut.classified[c] = true;
        // Unclassified columns in front count as a cluster of their own.
        if (c > 1 && (!running || v != runningValue)) cut.separatorAfter[c - 1] = true;
        running = true;
        // The value outlasts unclassified columns: 1, none, 1 gets no separator, while 1, none, 2
        // gets one after column 2.
        runningValue = v;
    }
    return cut;
}

}  // namespace kavro
