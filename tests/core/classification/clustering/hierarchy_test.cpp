// What the comparison with R does not reach: the size limit of the matrix,
// Cancel, the threads, and single linkage over its spanning tree on more
// relevés than one thread takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

}  // namespace
}  // namespace kavro
