// What the comparison with R does not reach: the size limit of the matrix,
// Cancel, the threads, single linkage over its spanning tree on more
// relevés than one thread takes, and what single linkage on tied distances
// holds and reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "core/classification/clustering/hierarchy.h"

namespace kavro {
namespace {

SparseReleves randomReleves(std::int32_t releves, std::int32_t species, int perReleve, unsigned seed) {
    std::mt19937 random(seed);
    SparseReleves d;
    d.releves = releves;
    d.species = species;
    std::vector<std::int32_t> all(static_cast<std::size_t>(species));
    for (std::int32_t j = 0; j < species; ++j) all[static_cast<std::size_t>(j)] = j;
    for (std::int32_t i = 0; i < releves; ++i) {
        std::shuffle(all.begin(), all.end(), random);
        for (int k = 0; k < perReleve; ++k) {
            d.speciesOf.push_back(all[static_cast<std::size_t>(k)]);
            d.value.push_back(1 + static_cast<double>(random() % 95000) / 1000);
        }
        d.start.push_back(static_cast<std::int64_t>(d.value.size()));
    }
    return d;
}

TEST(Clustering, RefusesAMatrixOverTheLimitButNotSingleLinkage) {
    const std::int64_t most = mostMatrixReleves();
    EXPECT_LE(most * (most - 1) / 2 * 8, kDistanceMatrixLimitBytes);
    EXPECT_GT((most + 1) * most / 2 * 8, kDistanceMatrixLimitBytes);
    EXPECT_EQ(clusteringRefusal(most, Linkage::Average), "");
    const std::string refusal = clusteringRefusal(most + 1, Linkage::WardD2);
    EXPECT_NE(refusal.find("limit of 2048 MB (" + std::to_string(most) + " relev"), std::string::npos) << refusal;
    EXPECT_EQ(clusteringRefusal(1000000, Linkage::Single), "");
}

TEST(Clustering, CancelStopsEveryLinkage) {
    const auto measure = PairMeasure::pcOrd(randomReleves(300, 60, 12, 3), PcOrdDistance::Sorensen);
    for (const Linkage l : {Linkage::Single, Linkage::Average, Linkage::Centroid}) {
        std::int64_t calls = 0;
        const ClusteringProgress stopAtSecond = [&](std::int64_t, std::int64_t) { return ++calls < 2; };
        EXPECT_THROW(clusterReleves(measure, l, 0, stopAtSecond, 2), ClusteringCancelled);
    }
}

TEST(Clustering, ThreadsGiveTheSameDistancesAndTrees) {
    const auto measure = PairMeasure::pcOrd(randomReleves(2100, 100, 10, 5), PcOrdDistance::Euclidean);
    auto d = distanceMatrix(measure, {}, 4);
    EXPECT_EQ(distanceMatrix(measure, {}, 1), d);
    // The spanning tree shares each step's distances among threads; the
    // matrix path merges as hclust does: the same heights.
    const Dendrogram tree = clusterReleves(measure, Linkage::Single, 0, {}, 4);
    const Dendrogram byMatrix = clusterMatrix(d, measure.size(), Linkage::Single);
    EXPECT_EQ(tree.height, byMatrix.height);
    EXPECT_EQ(clusterLevels(tree, 12), clusterLevels(byMatrix, 12));
}

TEST(Clustering, RelevesAlikeAreAtDistanceZero) {
    SparseReleves d;
    d.releves = 3;
    d.species = 5;
    d.start = {0, 3, 6, 7};
    d.speciesOf = {4, 0, 2, 2, 4, 0, 1};  // relevé 1 is relevé 0 in another order
    d.value = {0.3, 1.7, 2.9, 2.9, 0.3, 1.7, 4.0};
    for (int k = 0; k <= 6; ++k) {
        const auto measure = PairMeasure::pcOrd(d, static_cast<PcOrdDistance>(k));
        PairMeasure::Cursor cursor(measure);
        cursor.from(0);
        EXPECT_EQ(cursor.distanceTo(1), 0.0) << "distance " << k;
        EXPECT_GT(cursor.distanceTo(2), 0.0) << "distance " << k;
    }
}

// Presences only: Sorensen distances of few values, tied almost everywhere.
SparseReleves presenceReleves(std::int32_t releves, std::int32_t species, int perReleve, unsigned seed) {
    SparseReleves d = randomReleves(releves, species, perReleve, seed);
    std::fill(d.value.begin(), d.value.end(), 1.0);
    return d;
}

std::int64_t statusKilobytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream value(line.substr(field.size() + 1));
            std::int64_t kb = -1;
            value >> kb;
            return kb;
        }
    return -1;
}

// How far the resident memory rose above where it stood while work ran;
// nothing where the peak cannot be reset (Linux 4.0 on).
std::optional<std::int64_t> peakGrowthBytes(const std::function<void()>& work) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.close();
        if (!reset) return std::nullopt;
    }
    const std::int64_t before = statusKilobytes("VmRSS");
    work();
    const std::int64_t peak = statusKilobytes("VmHWM");
    if (before < 0 || peak < 0) return std::nullopt;
    return (peak - before) * 1024;
}

// Beyond the small matrix single linkage of tied distances stays on its
// spanning tree, which holds a few arrays of the relevés: a matrix would
// add 64 MB.
TEST(Clustering, SingleLinkageOnTiedDistancesBeyondTheSmallMatrixHoldsNoMatrix) {
    const auto n = static_cast<std::int32_t>(mostMatrixReleves(kSingleLinkageMatrixLimitBytes)) + 1;
    const auto measure = PairMeasure::pcOrd(presenceReleves(n, 400, 20, 9), PcOrdDistance::Sorensen);
    Dendrogram tree;
    const auto growth = peakGrowthBytes([&] { tree = clusterReleves(measure, Linkage::Single, 0, {}, 2); });
    if (!growth) GTEST_SKIP() << "the peak memory cannot be reset here";
    EXPECT_LT(*growth, kSingleLinkageMatrixLimitBytes / 4);
    ASSERT_EQ(tree.height.size(), static_cast<std::size_t>(n) - 1);
    EXPECT_NE(std::adjacent_find(tree.height.begin(), tree.height.end()), tree.height.end()) << "no tie to test";
    EXPECT_TRUE(std::is_sorted(tree.height.begin(), tree.height.end()));
}

// Progress runs once from the start to the end, whichever way single
// linkage goes: the spanning tree alone (no ties, or too many relevés for
// the small matrix) or the tree and then the matrix.
TEST(Clustering, SingleLinkageReportsProgressOnce) {
    const std::int32_t beyond = static_cast<std::int32_t>(mostMatrixReleves(kSingleLinkageMatrixLimitBytes)) + 1;
    const struct {
        const char* what;
        SparseReleves data;
    } cases[] = {{"tied", presenceReleves(300, 60, 8, 4)},
                 {"no ties", randomReleves(300, 60, 8, 4)},
                 {"tied, beyond the small matrix", presenceReleves(beyond, 400, 20, 9)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto measure = PairMeasure::pcOrd(c.data, PcOrdDistance::Sorensen);
        std::vector<std::pair<std::int64_t, std::int64_t>> calls;
        clusterReleves(measure, Linkage::Single, 0, [&](std::int64_t done, std::int64_t total) {
            calls.emplace_back(done, total);
            return true;
        }, 2);
        ASSERT_FALSE(calls.empty());
        for (std::size_t k = 1; k < calls.size(); ++k) {
            ASSERT_EQ(calls[k].second, calls[0].second) << "call " << k;
            ASSERT_GE(calls[k].first, calls[k - 1].first) << "call " << k;
        }
        EXPECT_EQ(calls.back().first, calls.back().second);
    }
}

}  // namespace
}  // namespace kavro
