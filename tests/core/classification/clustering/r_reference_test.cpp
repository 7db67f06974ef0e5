// The engine against R on 40 relevés without ties, and on a small table of
// tied distances (the reference files and the scripts that make them are in
// tests/fixtures/clustering): each
// distance with each linkage gives R's merge heights and, up to the names
// of the clusters, cutree's partitions; MULVA's resemblances and
// transformations give what their R calls give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/classification/clustering/hierarchy.h"
#include "core/classification/clustering/resemblance.h"
#include "core/util/files.h"

namespace kavro {
namespace {

std::string fixture(const std::string& name) {
    const auto text = readWholeFile(std::string(KAVRO_FIXTURES) + "/clustering/" + name);
    EXPECT_TRUE(text) << name;
    return text.value_or("");
}

SparseReleves referenceData(const std::string& file = "x.txt") {
    std::istringstream in(fixture(file));
    SparseReleves d;
    d.releves = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        std::int32_t j = 0;
        for (double v; row >> v; ++j)
            if (v > 0) {
                d.speciesOf.push_back(j);
                d.value.push_back(v);
            }
        d.species = j;
        ++d.releves;
        d.start.push_back(static_cast<std::int64_t>(d.value.size()));
    }
    return d;
}

struct Record {
    std::vector<std::string> key;
    std::vector<double> numbers;
};

// Lines of a reference file of one kind: the key fields, then the numbers.
std::vector<Record> records(const std::string& file, char kind, std::size_t keyFields) {
    std::istringstream in(fixture(file));
    std::vector<Record> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != kind) continue;
        std::istringstream fields(line.substr(2));
        Record r;
        std::string f;
        for (std::size_t k = 0; k < keyFields && fields >> f; ++k) r.key.push_back(f);
        for (double v; fields >> v;) r.numbers.push_back(v);
        out.push_back(std::move(r));
    }
    return out;
}

void expectNear(double expected, double actual, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

void expectSameHeights(std::vector<double> expected, std::vector<double> actual, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    for (std::size_t k = 0; k < expected.size(); ++k) expectNear(expected[k], actual[k], what + " height " + std::to_string(k + 1));
}

// The same partition whatever the clusters are called.
void expectSamePartition(const std::vector<double>& expected, const std::vector<std::int32_t>& actual, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    std::map<std::int32_t, double> ours;
    std::map<double, std::int32_t> theirs;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto [a, newA] = ours.emplace(actual[i], expected[i]);
        const auto [b, newB] = theirs.emplace(expected[i], actual[i]);
        if (a->second != expected[i] || b->second != actual[i]) {
            ADD_FAILURE() << what << ": relev\xE9 " << i + 1 << " is placed otherwise";
            return;
        }
    }
}

// Checks the trees of one reference file; tree(key) gives ours.
template <class Tree>
void checkTrees(const std::string& file, std::size_t keyFields, Tree&& tree) {
    const auto heights = records(file, 'H', keyFields);
    ASSERT_FALSE(heights.empty());
    std::map<std::string, std::pair<Dendrogram, std::vector<std::int32_t>>> ours;
    constexpr std::int32_t kMost = 15;
    for (const auto& h : heights) {
        std::string name;
        for (const auto& k : h.key) name += k + " ";
        const Dendrogram t = tree(h.key);
        expectSameHeights(h.numbers, t.height, name);
        ours[name] = {t, clusterLevels(t, kMost)};
    }
    for (const auto& p : records(file, 'P', keyFields + 1)) {
        std::string name;
        for (std::size_t k = 0; k < keyFields; ++k) name += p.key[k] + " ";
        const auto& [t, levels] = ours.at(name);
        const std::int32_t k = std::stoi(p.key.back());
        std::vector<std::int32_t> at;
        for (std::size_t i = 0; i < t.order.size(); ++i) at.push_back(levels[i * (kMost - 1) + static_cast<std::size_t>(kMost - k)]);
        expectSamePartition(p.numbers, at, name + "k " + std::to_string(k));
    }
}

TEST(ClusteringAgainstR, EveryDistanceWithEveryLinkage) {
    const SparseReleves x = referenceData();
    ASSERT_EQ(x.releves, 40);
    checkTrees("pcord_reference.txt", 3, [&](const std::vector<std::string>& key) {
        const auto measure = PairMeasure::pcOrd(x, static_cast<PcOrdDistance>(std::stoi(key[0])));
        return clusterReleves(measure, static_cast<Linkage>(std::stoi(key[1])), std::stod(key[2]), {}, 3);
    });
}

TEST(ClusteringAgainstR, MulvaResemblancesAndTheirDistances) {
    const SparseReleves x = referenceData();
    for (const auto& r : records("mulva_reference.txt", 'R', 1)) {
        const int code = std::stoi(r.key[0]);
        const auto measure = PairMeasure::mulva(x, *mulvaResemblanceOf(code));
        PairMeasure::Cursor cursor(measure);
        std::size_t at = 0;
        for (std::int32_t i = 0; i < x.releves; ++i) {
            cursor.from(i);
            for (std::int32_t j = i; j < x.releves; ++j, ++at)
                expectNear(r.numbers.at(at), cursor.resemblanceTo(j),
                           "code " + r.key[0] + " (" + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ")");
        }
    }
    static constexpr Linkage kLinkages[] = {Linkage::Single, Linkage::Complete, Linkage::WardD2};
    checkTrees("mulva_reference.txt", 2, [&](const std::vector<std::string>& key) {
        const auto measure = PairMeasure::mulva(x, *mulvaResemblanceOf(std::stoi(key[0])));
        return clusterReleves(measure, kLinkages[std::stoi(key[1]) - 1], 0, {}, 2);
    });
}

// Dense rows as relevés.
SparseReleves denseReleves(const std::vector<std::vector<double>>& x) {
    SparseReleves d;
    d.releves = static_cast<std::int32_t>(x.size());
    d.species = static_cast<std::int32_t>(x.front().size());
    for (const auto& row : x) {
        for (std::int32_t j = 0; j < d.species; ++j)
            if (row[static_cast<std::size_t>(j)] > 0) {
                d.speciesOf.push_back(j);
                d.value.push_back(row[static_cast<std::size_t>(j)]);
            }
        d.start.push_back(static_cast<std::int64_t>(d.value.size()));
    }
    return d;
}

// The distances of the pairs (2,1), (3,1), .., (n,1), (3,2), .. as R's lower triangle lists them.
void expectDistances(const PairMeasure& measure, const std::vector<double>& r) {
    PairMeasure::Cursor cursor(measure);
    std::size_t at = 0;
    for (std::int32_t j = 0; j < measure.size(); ++j)
        for (std::int32_t i = j + 1; i < measure.size(); ++i, ++at) {
            cursor.from(i);
            ASSERT_LT(at, r.size());
            EXPECT_NEAR(cursor.distanceTo(j), r[at], 1e-12) << "(" << i + 1 << ", " << j + 1 << ")";
        }
    EXPECT_EQ(at, r.size());
}

// A species of one cover in every relevé adds nothing to Gower's distance
// (decostand's range scaling makes it 0 everywhere) but still counts among
// the species it is divided by. The values from R:
//   y <- sweep(sweep(x, 2, mn, "-"), 2, pmax(rng, .Machine$double.eps), "/")
//   as.dist(as.matrix(dist(y, "manhattan")) / ncol(x))
// with mn and rng each column's minimum and range.
TEST(ClusteringAgainstR, GowerOverASpeciesOfOneCoverEverywhere) {
    const auto measure = PairMeasure::mulva(
        denseReleves({{1, 0, 3, 0.5}, {1, 2.5, 0, 0.5}, {1, 7, 0, 0}, {1, 1, 8.25, 0}, {1, 0, 1, 12}}),
        MulvaResemblance::Gower);
    expectDistances(measure, {0.180194805194805, 0.351325757575758, 0.205221861471861, 0.300189393939394,
                              0.171130952380952, 0.313988095238095, 0.359172077922078, 0.464285714285714,
                              0.53030303030303, 0.505411255411255});
    // hclust(.., "single"): relevés 2 and 3 first, then 1, 4 and 5 at these heights.
    const Dendrogram tree = clusterReleves(measure, Linkage::Single, 0, {}, 1);
    ASSERT_EQ(tree.height.size(), 4u);
    const double heights[] = {0.171130952380952, 0.180194805194805, 0.205221861471861, 0.300189393939394};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(tree.height[k], heights[k], 1e-12) << k;
    EXPECT_EQ(tree.merge[0], std::make_pair(-2, -3));
    EXPECT_EQ(tree.merge[3], std::make_pair(-5, 3));
}

// A species in every relevé with unequal covers (the first: 2 to 9) runs
// from its least cover to its greatest, where the others, missing
// somewhere, run from 0. vegdist(x, "gower") gives (no range is 0 here):
TEST(ClusteringAgainstR, GowerOverASpeciesInEveryReleveWithUnequalCovers) {
    const auto measure = PairMeasure::mulva(
        denseReleves({{2, 0, 4}, {5, 1.5, 0}, {3, 6, 0}, {9, 0, 1}, {4, 2, 7.5}}), MulvaResemblance::Gower);
    expectDistances(measure, {0.403968253968254, 0.558730158730159, 0.466666666666667, 0.361904761904762,
                              0.345238095238095, 0.318253968253968, 0.408730158730159, 0.663492063492063,
                              0.603174603174603, 0.638095238095238});
}

// Tied distances (make_ties_reference.R): hclust's tree to the merge, its
// heights and its leaf order, for every linkage it has, and agnes's tree for
// flexible beta. Which of equal pairs merges first decides the merge matrix,
// the order and the partitions cut inside a height (15 merges at height 0 in
// ties_x), so any other tie rule shows; in the small random tables
// flexible beta meets ties that agnes's order of the sum decides, its rule
// of the last pair scanned among equals (ties_x429), and its beta built as
// 1 - 2 alpha, which for 0.3 is not 0.3 (ties_x502). agnes
// lists the cluster it keeps first and lays out its leaves so: the tree is
// the same in hclust's form.
TEST(ClusteringAgainstR, TiedDistancesGiveHclustsTree) {
    const auto merges = records("ties_reference.txt", 'M', 3);
    const auto heights = records("ties_reference.txt", 'H', 3);
    const auto orders = records("ties_reference.txt", 'O', 3);
    ASSERT_EQ(merges.size(), 50u);
    ASSERT_EQ(heights.size(), merges.size());
    ASSERT_EQ(orders.size(), merges.size());
    for (std::size_t k = 0; k < merges.size(); ++k) {
        const auto& key = merges[k].key;
        SCOPED_TRACE(key[0] + " linkage " + key[1] + " beta " + key[2]);
        const auto linkage = static_cast<Linkage>(std::stoi(key[1]));
        const auto measure = PairMeasure::mulva(referenceData(key[0] + ".txt"), MulvaResemblance::Manhattan);
        const Dendrogram t = clusterReleves(measure, linkage, std::stod(key[2]), {}, 1);
        ASSERT_EQ(t.merge.size() * 2, merges[k].numbers.size());
        for (std::size_t s = 0; s < t.merge.size(); ++s) {
            auto theirs = std::make_pair(static_cast<std::int32_t>(merges[k].numbers[2 * s]),
                                         static_cast<std::int32_t>(merges[k].numbers[2 * s + 1]));
            if (linkage == Linkage::FlexibleBeta && theirs != t.merge[s]) std::swap(theirs.first, theirs.second);
            EXPECT_EQ(t.merge[s], theirs) << "merge " << s + 1;
        }
        ASSERT_EQ(t.height.size(), heights[k].numbers.size());
        for (std::size_t s = 0; s < t.height.size(); ++s)
            expectNear(heights[k].numbers[s], t.height[s], "height " + std::to_string(s + 1));
        if (linkage == Linkage::FlexibleBeta) continue;
        std::vector<double> order;
        for (const std::int32_t leaf : t.order) order.push_back(leaf + 1);
        EXPECT_EQ(order, orders[k].numbers);
    }
}

TEST(ClusteringAgainstR, MulvaTransformations) {
    const auto cases = records("mulva_reference.txt", 'T', 2);
    ASSERT_EQ(cases.size(), 8u);
    for (const auto& c : cases) {
        SparseReleves x = referenceData();
        ASSERT_TRUE(applyMulvaTransformations(x, std::stoi(c.key[0]), std::stoi(c.key[1])));
        const std::vector<double> d = distanceMatrix(PairMeasure::mulva(std::move(x), MulvaResemblance::Euclidean));
        ASSERT_EQ(d.size(), c.numbers.size());
        for (std::size_t k = 0; k < d.size(); ++k)
            expectNear(c.numbers[k], d[k], "scalar " + c.key[0] + " vector " + c.key[1] + " pair " + std::to_string(k));
    }
}

}  // namespace
}  // namespace kavro
