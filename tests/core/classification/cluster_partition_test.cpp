// The hierarchy order and the cut at a level, on generated hierarchies.

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classification/cluster_partition.h"
#include "core/model/table.h"

namespace kavro {
namespace {

using V = std::vector<std::int32_t>;

// A nested hierarchy of `levels` levels over n relevés (source numbers
// 1000 + k), finest level first, drawn as random paths of binary splits.
// keepNumbers: a cluster that splits keeps its number in one part (the
// weighted TWINSPAN and PC-ORD way); otherwise each level is numbered afresh
// along the file's lines (as cutree does).
ClusterTable randomHierarchy(std::mt19937& rng, std::int32_t n, std::int32_t levels, bool keepNumbers) {
    ClusterTable ct;
    ct.levelCount = levels;
    for (std::int32_t t = 1; t <= levels; ++t) ct.levelNames.push_back("L" + std::to_string(t));
    ct.values.assign(static_cast<std::size_t>(n * levels), 0);
    std::vector<std::string> path(n);
    for (std::int32_t k = 0; k < n; ++k) {
        ct.releveNumbers.push_back(1000 + k);
        for (std::int32_t d = 0; d < levels; ++d) path[k] += static_cast<char>('0' + rng() % 2);
    }
    for (std::int32_t depth = 1; depth <= levels; ++depth) {
        const std::int32_t level = levels - depth + 1;  // depth 1 is the coarsest level M
        std::map<std::string, std::int32_t> number;
        std::int32_t fresh = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            const std::string prefix = path[k].substr(0, depth);
            if (!number.count(prefix)) {
                if (keepNumbers && depth > 1 && prefix.back() == '0') {
                    // The part that keeps its parent's number (one level coarser).
                    number[prefix] = ct.values[static_cast<std::size_t>(k * levels + level)];
                } else {
                    number[prefix] = keepNumbers ? 1000 * depth + ++fresh : ++fresh;
                }
            }
            ct.values[static_cast<std::size_t>(k * levels + level - 1)] = number[prefix];
        }
    }
    return ct;
}

Table tableOfNumbers(const V& sourceNumbers) {
    Table t(static_cast<std::int32_t>(sourceNumbers.size()) + 1, 10);
    t.releveCount = static_cast<std::int32_t>(sourceNumbers.size());
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveNumbers[c] = {c, sourceNumbers[c - 1]};
    return t;
}

class HierarchyOrder : public ::testing::TestWithParam<bool> {};

TEST_P(HierarchyOrder, MakesEveryClusterOfEveryLevelOneBlock) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const std::int32_t lines = 40, levels = 1 + round % 6;
        const ClusterTable ct = randomHierarchy(rng, lines, levels, GetParam());
        // The table: the file's relevés shuffled, and three relevés the file does not name.
        V numbers;
        for (std::int32_t k = 0; k < lines; ++k) numbers.push_back(1000 + k);
        numbers.insert(numbers.end(), {7, 8, 9});
        std::shuffle(numbers.begin(), numbers.end(), rng);
        const Table t = tableOfNumbers(numbers);
        const V columnLines = clusterLinesOfColumns(ct, t);
        const sorting::Order order = clusterHierarchyOrder(ct, columnLines);
        ASSERT_EQ(order.size(), numbers.size() + 1);
        V placedLines(1, kNoClusterLine), unclassified;
        for (std::size_t c = 1; c < order.size(); ++c) {
            placedLines.push_back(columnLines[order[c]]);
            if (placedLines.back() == kNoClusterLine) unclassified.push_back(numbers[order[c] - 1]);
        }
        // The classified first; the others behind them in the order they had.
        for (std::int32_t c = 1; c <= lines; ++c) ASSERT_NE(placedLines[c], kNoClusterLine);
        V unclassifiedBefore;
        for (const std::int32_t number : numbers)
            if (number < 1000) unclassifiedBefore.push_back(number);
        EXPECT_EQ(unclassified, unclassifiedBefore);
        for (std::int32_t level = 1; level <= levels; ++level) {
            std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> span;  // value: first, count
            for (std::int32_t c = 1; c <= lines; ++c) {
                const std::int32_t v = ct.value(placedLines[c], level);
                auto [it, fresh] = span.emplace(v, std::make_pair(c, 0));
                ++it->second.second;
                ASSERT_EQ(it->second.first + it->second.second - 1, c) << "level " << level << " cluster " << v << " is split";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Numbering, HierarchyOrder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "KeptNumbers" : "RenumberedLevels"; });

TEST(ClusterLevelCut, SeparatesClustersAndPassesOverUnclassifiedColumns) {
    ClusterTable ct;
    ct.levelCount = 2;
    ct.levelNames = {"fine", "coarse"};
    ct.releveNumbers = {11, 12, 13, 14};
    ct.values = {1, 1, 2, 1, 3, 2, 3, 2};
    // Columns: 99 (no line), 11, 12, 98 (no line), 13, 14.
    const Table t = tableOfNumbers({99, 11, 12, 98, 13, 14});
    const V lines = clusterLinesOfColumns(ct, t);
    EXPECT_EQ(lines, (V{kNoClusterLine, kNoClusterLine, 0, 1, kNoClusterLine, 2, 3}));
    const ClusterLevelCut fine = cutAtClusterLevel(ct, lines, 1);
    // Unclassified columns in front are cut off; 98 between two clusters does not itself cause a cut.
    EXPECT_EQ(fine.separatorAfter, (std::vector<bool>{false, true, true, false, true, false, false}));
    EXPECT_EQ(fine.values, (V{0, 0, 1, 2, 0, 3, 3}));
    const ClusterLevelCut coarse = cutAtClusterLevel(ct, lines, 2);
    EXPECT_EQ(coarse.separatorAfter, (std::vector<bool>{false, true, false, false, true, false, false}));
    EXPECT_EQ(cutAtClusterLevel(ct, lines, 3).separatorAfter, std::vector<bool>(7, false));
}

}  // namespace
}  // namespace kavro
