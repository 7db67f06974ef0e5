/*
 * Checks how uneven a cluster is, measured over the pairs of its relevés by the Soerensen
 * dissimilarity 1 - 2a / (2a + b + c). The units counted are pseudospecies: a species counts once
 * for each cut level its cover exceeds. Tables are built from rows of covers and passed through
 * measure(), which sets cut levels and summary. Small cases worked by hand fix the formula and its
 * edges, a fixture compares with vegan, and a random table compares thread counts. The last tests
 * cover the steps around the measure: numbering clusters from separators and choosing the most
 * heterogeneous one.
 */
#include "core/classification/cluster_heterogeneity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// A table of relevés given as rows of covers (0 absent), species 1..S.
Table coverTable(const std::vector<std::vector<int>>& rows) {
    Table t(1000, 5000);
    std::vector<Occurrence> cells;
    // The first row fixes the number of species, so no later row may be longer; its extra cells
    // would name species beyond that number.
    const auto species = static_cast<std::int32_t>(rows.empty() ? 0 : rows[0].size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t s = 0; s < rows[r].size(); ++s)
            if (rows[r][s] > 0)
                cells.push_back({static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(r + 1), rows[r][s]});
    fillTable(t, species, static_cast<std::int32_t>(rows.size()), cells);
    return t;
}

std::vector<std::int32_t> allIds(const Table& t) {
    std::vector<std::int32_t> ids(static_cast<std::size_t>(t.releveCount));
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

// An empty id list stands for all relevés of the table, so an empty cluster can't be measured
// through this helper.
double measure(const Table& t, std::vector<int> cuts, HeterogeneitySummary summary,
               std::vector<std::int32_t> ids = {}) {
    HeterogeneityOptions o;
    o.cutLevels = std::move(cuts);
    o.summary = summary;
    if (ids.empty()) ids = allIds(t);
    return clusterHeterogeneity(t, ids, o);
}

struct PairCase {
    const char* name;
    std::vector<std::vector<int>> releves;
    std::vector<int> cuts;
    double expected;
};

class PairDissimilarity : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairDissimilarity, IsSoerensenOnPseudospecies) {
    const PairCase& c = GetParam();
    const Table t = coverTable(c.releves);
    // One pair: its value is the largest and the mean alike.
    EXPECT_DOUBLE_EQ(measure(t, c.cuts, HeterogeneitySummary::Maximum), c.expected);
    EXPECT_DOUBLE_EQ(measure(t, c.cuts, HeterogeneitySummary::Average), c.expected);
}

// Only covers above a cut level count. In IdenticalReleves, cover 30 passes 0, 5 and 25 and cover
// 2 passes 0, so a = 4, b = c = 0 and the value is 1 - 8/8 = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairDissimilarity,
    ::testing::Values(
        // 10 % and 3 %: level 0 in both (a), level 5 in one (b), level 25 in neither.
        PairCase{"CoverTenAgainstThree", {{10}, {3}}, {0, 5, 25}, 1.0 - 2.0 / 3.0},
        // One cut level of 0: presence and absence, a = 1, b = 1, c = 1.
        PairCase{"PresenceAbsence", {{5, 8, 0}, {20, 0, 1}}, {0}, 1.0 - 2.0 / 4.0},
        PairCase{"IdenticalReleves", {{30, 2}, {30, 2}}, {0, 5, 25}, 0.0},
        PairCase{"NothingShared", {{30, 0}, {0, 30}}, {0, 5, 25}, 1.0},
        // Covers at or below every cut level make no pseudospecies: the pair is 0.
        PairCase{"NoPseudospecies", {{5, 3}, {2, 0}}, {5}, 0.0},
        PairCase{"NoCutLevels", {{50}, {1}}, {}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClusterHeterogeneity, SummariesOverThreeReleves) {
    // Pairs 1-2: 1 - 2/4 = .5; 1-3: 1 - 2/4 = .5; 2-3: 1 - 2/2 = 0 (cut level 0).
    const Table t = coverTable({{1, 1, 0}, {1, 0, 1}, {1, 0, 1}});
    EXPECT_DOUBLE_EQ(measure(t, {0}, HeterogeneitySummary::Maximum), 0.5);
    EXPECT_DOUBLE_EQ(measure(t, {0}, HeterogeneitySummary::Average), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(measure(t, {0}, HeterogeneitySummary::MaxPlusAverage), 0.5 + 1.0 / 3.0);
}

TEST(ClusterHeterogeneity, PairWithoutPseudospeciesCountsZeroInTheMean) {
    // Relevés 2 and 3 are empty: pairs 1-2 and 1-3 are 1, pair 2-3 is 0 and counts.
    const Table t = coverTable({{20, 0}, {0, 0}, {0, 0}});
    // (1 + 1 + 0) / 3; leaving the empty pair out of the divisor would give 1.
    EXPECT_DOUBLE_EQ(measure(t, {0}, HeterogeneitySummary::Average), 2.0 / 3.0);
}

TEST(ClusterHeterogeneity, FewerThanTwoRelevesGiveZero) {
    const Table t = coverTable({{20, 3}, {0, 4}});
    // One relevé forms no pair, so the mean has nothing to divide by and the result must still be
    // 0.
    EXPECT_EQ(measure(t, {0}, HeterogeneitySummary::MaxPlusAverage, {2}), 0.0);
}

TEST(ClusterHeterogeneity, DeletedSpeciesRowChangesNothing) {
    Table t = coverTable({{20, 30, 0}, {20, 0, 40}, {0, 30, 40}});
    const double before = measure(t, {0, 25}, HeterogeneitySummary::Average);
    // Species 3, in the last row, is formally deleted.
    t.shownSpeciesCount = 2;
    const Table without = coverTable({{20, 30}, {20, 0}, {0, 30}});
    // Guards the comparison below: the third species has to matter at first. The mean is about
    // 0.508 with it and (0.5 + 0.2 + 1) / 3, about 0.567, without it.
    EXPECT_NE(measure(t, {0, 25}, HeterogeneitySummary::Average), before);
    EXPECT_DOUBLE_EQ(measure(t, {0, 25}, HeterogeneitySummary::Average),
                     measure(without, {0, 25}, HeterogeneitySummary::Average));
}

TEST(ClusterHeterogeneity, OnlyTheClustersRelevesCount) {
    const Table t = coverTable({{20, 0}, {20, 0}, {0, 90}});
    EXPECT_EQ(measure(t, {0}, HeterogeneitySummary::Maximum, {1, 2}), 0.0);
    // Relevés 2 and 3 share no species and give 1, which shows that the 0 above came from leaving
    // relevé 3 out.
    EXPECT_EQ(measure(t, {0}, HeterogeneitySummary::Maximum, {2, 3}), 1.0);
}

// The fixture's covers and vegan's values for each cut-level set.
TEST(ClusterHeterogeneity, MatchesVeganOnTheExpansion) {
    // The file starts with the word "table" and its two dimensions, then the covers, then one line
    // per cut-level set: the levels, a colon and four reference values.
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/weighted_twinspan/vegan_reference.txt");
    ASSERT_TRUE(in);
    std::string word;
    int r = 0;
    int s = 0;
    in >> word >> r >> s;
    ASSERT_EQ(word, "table");
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(r), std::vector<int>(static_cast<std::size_t>(s)));
    for (auto& row : rows)
        for (int& cover : row) in >> cover;
    const Table t = coverTable(rows);
    // All relevés but the last two, so the subset values are checked against the reference too.
    std::vector<std::int32_t> first(static_cast<std::size_t>(r - 2));
    std::iota(first.begin(), first.end(), 1);
    std::string line;
    // Takes the line end left behind by the last cover. Otherwise the loop would read an empty
    // first line as a set without cut levels, where all values are 0 and agree, and only the count
    // of sets would be wrong.
    std::getline(in, line);
    int sets = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<int> cuts;
        while (fields >> word && word != ":") cuts.push_back(std::stoi(word));
        double largest = 0, mean = 0, largestFirst = 0, meanFirst = 0;
        fields >> largest >> mean >> largestFirst >> meanFirst;
        SCOPED_TRACE(line);
        EXPECT_NEAR(measure(t, cuts, HeterogeneitySummary::Maximum), largest, 1e-12);
        EXPECT_NEAR(measure(t, cuts, HeterogeneitySummary::Average), mean, 1e-12);
        EXPECT_NEAR(measure(t, cuts, HeterogeneitySummary::Maximum, first), largestFirst, 1e-12);
        EXPECT_NEAR(measure(t, cuts, HeterogeneitySummary::Average, first), meanFirst, 1e-12);
        ++sets;
    }
    // A shortened file would otherwise pass with fewer comparisons.
    EXPECT_EQ(sets, 5);
}

TEST(ClusterHeterogeneity, ThreadsGiveTheValueOfOneThread) {
    // The fixed seed gives the same table on each run, as the standard defines this generator's
    // output.
    std::mt19937 random(7);
    // 700 relevés make 244,650 pairs to divide among the threads.
    std::vector<std::vector<int>> rows(700, std::vector<int>(120, 0));
    for (auto& row : rows)
        for (int& cover : row)
            if (random() % 5 == 0) cover = 1 + static_cast<int>(random() % 95);
    const Table t = coverTable(rows);
    HeterogeneityOptions o;
    o.cutLevels = {0, 5, 25};
    o.threads = 1;
    const double one = clusterHeterogeneity(t, allIds(t), o);
    o.threads = 6;
    // Compared exactly, not within a tolerance: the way pairs are split among threads must not
    // change even the last bit of the sum.
    EXPECT_EQ(clusterHeterogeneity(t, allIds(t), o), one);
}

TEST(ClusterNumbers, EverySeparatorStartsACluster) {
    Table t = coverTable({{1}, {1}, {1}, {1}, {1}});
    t.releveSeparatorLevels[2] = 1;
    t.releveSeparatorLevels[3] = 4;
    t.releveSeparatorLevels[5] = 1;  // after the last column: no further cluster
    // Element 0 belongs to no column and is skipped below. Levels 1 and 4 separate alike, so the
    // columns fall into 1-2, 3 and 4-5.
    const std::vector<std::int32_t> numbers = clusterNumbersOfColumns(t);
    EXPECT_EQ(std::vector<std::int32_t>(numbers.begin() + 1, numbers.end()), (std::vector<std::int32_t>{1, 1, 2, 3, 3}));
}

TEST(ClusterChoice, LargestAboveZeroLowerNumberOnATie) {
    // The index is the cluster number and element 0 is ignored, even with 9 in it. Clusters 2 and
    // 3 tie at 0.7 and the lower one wins; without a value above zero the answer is 0, no cluster.
    EXPECT_EQ(mostHeterogeneousCluster(std::vector<double>{9, 0.2, 0.7, 0.7, 0.1}), 2);
    EXPECT_EQ(mostHeterogeneousCluster(std::vector<double>{0, 0, 0}), 0);
    EXPECT_EQ(mostHeterogeneousCluster(std::vector<double>{0}), 0);
}

}  // namespace
}  // namespace kavro
