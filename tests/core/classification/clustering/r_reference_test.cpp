// The engine against R on 40 relevés without ties (the reference files and
// the script that makes them are in tests/fixtures/clustering): each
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

SparseReleves referenceData() {
    std::istringstream in(fixture("x.txt"));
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
