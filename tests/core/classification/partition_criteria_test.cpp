/*
 * Checks two scores of a partition of relevés: the external one, computed from one value per
 * relevé, and the internal one, computed from the species of a table. Fixed partitions are
 * compared with reference numbers from a fixture; the other tests use small hand-made inputs to
 * pin the limits, the inputs that give no score and the changes that must leave a score alone. The
 * internal score looks clusters up by relevé ID and the external one by position, so cluster lists
 * pass through a shift before the first but not the second.
 */
#include "core/classification/partition_criteria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// Each inner vector is one relevé and each position in it one species, both numbered from 1. A
// cover of 0 makes no cell, so it means absence: {5, 0, 3} gives cells for species 1 and 3 only.
Table coverTable(const std::vector<std::vector<int>>& rows) {
    Table t(1000, 5000);
    std::vector<Occurrence> cells;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t s = 0; s < rows[r].size(); ++s)
            if (rows[r][s] > 0)
                cells.push_back({static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(r + 1), rows[r][s]});
    // The species count comes from the first row, so the rows must be equally long.
    fillTable(t, static_cast<std::int32_t>(rows.empty() ? 0 : rows[0].size()), static_cast<std::int32_t>(rows.size()),
              cells);
    return t;
}

// Relevé IDs 1..n take the clusters given (index 0 unused).
std::vector<std::int32_t> byId(std::vector<std::int32_t> clusters) {
    clusters.insert(clusters.begin(), 0);
    return clusters;
}

TEST(PartitionCriteria, MatchBaseROnSeededPartitions) {
    // Layout: a word and the two sizes, the covers relevé by relevé, the word "values" with one
    // value per relevé, then one partition a line as clusters, a colon, and the external and
    // internal score.
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/delmora/criteria_reference.txt");
    ASSERT_TRUE(in);
    std::string word;
    int r = 0, s = 0;
    in >> word >> r >> s;
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(r), std::vector<int>(static_cast<std::size_t>(s)));
    for (auto& row : rows)
        for (int& cover : row) in >> cover;
    const Table t = coverTable(rows);
    in >> word;
    ASSERT_EQ(word, "values");
    std::vector<double> values(static_cast<std::size_t>(r));
    for (double& v : values) in >> v;
    std::string line;
    // Takes the rest of the line of values. Without it the loop below would first read that empty
    // remainder as a partition without clusters.
    std::getline(in, line);
    int partitions = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::int32_t> clusters;
        while (fields >> word && word != ":") clusters.push_back(std::stoi(word));
        double external = 0, internal = 0;
        fields >> external >> internal;
        SCOPED_TRACE(line);
        const auto e = externalPartitionScore(clusters, values);
        const auto i = internalPartitionScore(t, byId(clusters));
        ASSERT_TRUE(e && i);
        EXPECT_NEAR(*e, external, 1e-12);
        EXPECT_NEAR(*i, internal, 1e-12);
        ++partitions;
    }
    // Guards against a short or misread fixture, with which the loop would check too little and
    // still pass.
    EXPECT_EQ(partitions, 5);
}

TEST(ExternalCriterion, LimitsOfThePartition) {
    const std::vector<double> v = {1, 4, 2, 8, 5};
    // One group: W = T, B = 0.
    EXPECT_DOUBLE_EQ(*externalPartitionScore(std::vector<std::int32_t>{3, 3, 3, 3, 3}, v), -1.0 / 4.0);
    // Every relevé its own group: W = 0.
    EXPECT_DOUBLE_EQ(*externalPartitionScore(std::vector<std::int32_t>{1, 2, 3, 4, 5}, v), 1.0 - 5.0 / 4.0);
}

TEST(ExternalCriterion, RelevesWithoutAClusterDoNotCount) {
    // Relevé 3 has cluster 0, so neither 500 nor -3 may reach the score. The comparison is exact:
    // its value must not enter even a running mean.
    const std::vector<std::int32_t> clusters = {1, 1, 0, 2, 2};
    const auto with = externalPartitionScore(clusters, std::vector<double>{1, 2, 500, 7, 9});
    ASSERT_TRUE(with);
    EXPECT_EQ(with, externalPartitionScore(std::vector<std::int32_t>{1, 1, 2, 2}, std::vector<double>{1, 2, 7, 9}));
    EXPECT_EQ(with, externalPartitionScore(clusters, std::vector<double>{1, 2, -3, 7, 9}));
}

TEST(ExternalCriterion, NoValueWithoutSpreadOrWithOneReleve) {
    EXPECT_FALSE(externalPartitionScore(std::vector<std::int32_t>{1, 2, 2}, std::vector<double>{4, 4, 4}));
    EXPECT_FALSE(externalPartitionScore(std::vector<std::int32_t>{0, 1, 0}, std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(externalPartitionScore(std::vector<std::int32_t>{}, std::vector<double>{}));
}

TEST(InternalCriterion, CoversPlayNoPartPresencesDo) {
    const auto clusters = byId({1, 1, 2, 2});
    // Both tables compared below keep these presences or drop one: the first changes covers only,
    // the second takes species 2 from relevé 4.
    const Table t = coverTable({{5, 0, 3}, {10, 1, 0}, {0, 40, 3}, {0, 40, 0}});
    const auto score = internalPartitionScore(t, clusters);
    ASSERT_TRUE(score);
    EXPECT_EQ(score, internalPartitionScore(coverTable({{95, 0, 1}, {1, 1, 0}, {0, 5, 60}, {0, 2, 0}}), clusters));
    EXPECT_NE(score, internalPartitionScore(coverTable({{5, 0, 3}, {10, 1, 0}, {0, 40, 3}, {0, 0, 0}}), clusters));
}

TEST(InternalCriterion, TakesTheSpeciesOfTheShownRows) {
    // Species 1 is formally deleted: moved behind the shown rows.
    Table t = coverTable({{5, 0, 3}, {10, 1, 0}, {0, 40, 3}, {0, 40, 0}});
    // Shown rows 1 and 2 now hold species 3 and 2, and species 1 lies behind them in row 3. The
    // cells stay as they were, so the score has to find its species through the records.
    std::swap(t.speciesRecords[1], t.speciesRecords[3]);
    t.shownSpeciesCount = 2;
    const Table without = coverTable({{0, 3}, {1, 0}, {40, 3}, {40, 0}});
    const auto clusters = byId({1, 1, 2, 2});
    EXPECT_DOUBLE_EQ(*internalPartitionScore(t, clusters), *internalPartitionScore(without, clusters));
}

TEST(InternalCriterion, RelevesWithoutAClusterDoNotCount) {
    // Relevé 5 holds both species. Counted by mistake, it would raise species 1 from 2 of 4
    // relevés to 3 of 5.
    const Table t = coverTable({{5, 0}, {10, 1}, {0, 40}, {0, 40}, {7, 7}});
    const Table four = coverTable({{5, 0}, {10, 1}, {0, 40}, {0, 40}});
    EXPECT_DOUBLE_EQ(*internalPartitionScore(t, byId({1, 1, 2, 2, 0})), *internalPartitionScore(four, byId({1, 1, 2, 2})));
}

TEST(InternalCriterion, NoValueWithoutSpreadOrWithOneReleve) {
    // Every species everywhere: p = 1, T = 0.
    EXPECT_FALSE(internalPartitionScore(coverTable({{5, 3}, {1, 2}}), byId({1, 2})));
    // Only relevé 1 is left once cluster 0 is skipped.
    EXPECT_FALSE(internalPartitionScore(coverTable({{5, 0}, {0, 2}}), byId({1, 0})));
}

}  // namespace
}  // namespace kavro
