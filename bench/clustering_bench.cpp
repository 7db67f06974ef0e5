// The cluster engine on synthetic relevés (1,000 species, 30 a relevé, covers
// 1..95), figures printed with their ratios from one run:
//  - single linkage of 50,000 relevés over its spanning tree, with the peak
//    memory of the process that ran it (run first, in a child of its own);
//  - 5,000 relevés: Sorensen distances against vegdist(X, "bray"), group
//    average against hclust(d, "average") on the same matrix, and flexible
//    beta (-0.25) against agnes(d, method = "flexible"), R timed by
//    Rscript in the same run when Rscript, vegan and cluster are at hand;
//  - the whole analysis (distances and group average) per pair at 2,000 and
//    8,000 relevés.
// KAVRO_BENCH_NO_R=1 leaves R out (agnes alone takes minutes at 5,000).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/classification/clustering/hierarchy.h"
#include "core/util/parallel.h"
#include "rscript.h"
#include "thread_clock.h"

namespace kavro::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kBenchSpecies = 1000;
constexpr int kBenchPerReleve = 30;

SparseReleves syntheticReleves(std::int32_t releves) {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> species(0, kBenchSpecies - 1);
    std::uniform_int_distribution<int> cover(1, 95);
    SparseReleves d;
    d.releves = releves;
    d.species = kBenchSpecies;
    std::vector<char> used(kBenchSpecies, 0);
    for (std::int32_t i = 0; i < releves; ++i) {
        const auto first = d.speciesOf.size();
        while (d.speciesOf.size() - first < kBenchPerReleve) {
            const std::int32_t s = species(random);
            if (used[static_cast<std::size_t>(s)]) continue;
            used[static_cast<std::size_t>(s)] = 1;
            d.speciesOf.push_back(s);
            d.value.push_back(cover(random));
        }
        for (auto k = first; k < d.speciesOf.size(); ++k) used[static_cast<std::size_t>(d.speciesOf[k])] = 0;
        d.start.push_back(static_cast<std::int64_t>(d.speciesOf.size()));
    }
    return d;
}

// Seconds of vegdist, hclust and agnes on the matrix written as doubles by rows; empty when R is not run.
std::vector<double> rSeconds(const SparseReleves& d, const std::string& folder) {
    if (rLeftOut()) return {};
    const std::string matrix = folder + "/kavro_clustering_bench.bin", script = folder + "/kavro_clustering_bench.R",
                      result = folder + "/kavro_clustering_bench.out";
    {
        std::vector<double> row(static_cast<std::size_t>(d.species));
        std::ofstream out(matrix, std::ios::binary);
        for (std::int32_t i = 0; i < d.releves; ++i) {
            std::fill(row.begin(), row.end(), 0.0);
            for (auto k = d.begin(i); k < d.end(i); ++k)
                row[static_cast<std::size_t>(d.speciesOf[static_cast<std::size_t>(k)])] = d.value[static_cast<std::size_t>(k)];
            out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size() * sizeof(double)));
        }
    }
    std::ofstream(script) << "suppressPackageStartupMessages({library(vegan); library(cluster)})\n"
                             "X <- matrix(readBin('" << matrix << "', 'double', " << d.releves << " * " << d.species
                          << "), " << d.releves << ", " << d.species << ", byrow = TRUE)\n"
                             "a <- system.time(dd <- vegdist(X, 'bray'))[['elapsed']]\n"
                             "b <- system.time(h <- hclust(dd, 'average'))[['elapsed']]\n"
                             "c <- system.time(g <- agnes(dd, method = 'flexible', par.method = 0.625))[['elapsed']]\n"
                             "writeLines(format(c(a, b, c)), '" << result << "')\n";
    const bool ran = runRscript(script, result);
    fs::remove(matrix);
    if (!ran) return {};
    std::ifstream in(result);
    std::vector<double> s(3, -1);
    in >> s[0] >> s[1] >> s[2];
    return s;
}

}  // namespace
}  // namespace kavro::bench

int main() {
    using namespace kavro;
    using namespace kavro::bench;
    std::printf("Cluster engine on synthetic relev\u00e9s (%d species, %d a relev\u00e9), %zu threads\n", kBenchSpecies,
                kBenchPerReleve, workerCount());

    // Single linkage of 50,000 relevés in a child, for its own peak memory.
    {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const auto measure = PairMeasure::pcOrd(syntheticReleves(50000), PcOrdDistance::Sorensen);
            const double s = seconds([&] { clusterReleves(measure, Linkage::Single); });
            std::printf("single linkage, 50,000 relev\u00e9s (spanning tree, no matrix): %.1f s", s);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        std::printf(", peak memory of the process %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
    }

    const auto data = syntheticReleves(5000);
    const auto measure = PairMeasure::pcOrd(data, PcOrdDistance::Sorensen);
    const std::size_t pairs = static_cast<std::size_t>(5000) * 4999 / 2;
    std::vector<double> d;
    const double distances = best(3, [&] { d = distanceMatrix(measure); });
    std::vector<double> work;
    const auto linkageSeconds = [&](Linkage l, double beta) {
        double b = 1e300;
        for (int run = 0; run < 2; ++run) {
            work = d;
            b = std::min(b, seconds([&] { clusterMatrix(work, 5000, l, beta); }));
        }
        return b;
    };
    const double average = linkageSeconds(Linkage::Average, 0);
    const double flexible = linkageSeconds(Linkage::FlexibleBeta, -0.25);
    const auto r = rSeconds(data, fs::temp_directory_path().string());
    if (r.size() == 3) {
        std::printf("5,000 relev\u00e9s, Sorensen distances: %.3f s, vegdist(X, \"bray\") %.2f s: %.0fx faster\n", distances,
                    r[0], r[0] / distances);
        std::printf("group average on the same matrix: %.3f s, hclust %.3f s: %.2fx of hclust's time\n", average, r[1],
                    average / r[1]);
        std::printf("flexible beta -0.25: %.3f s, agnes %.1f s: %.0fx faster\n", flexible, r[2], r[2] / flexible);
    } else {
        std::printf("5,000 relev\u00e9s, Sorensen distances: %.3f s (%.1f ns a pair); group average %.3f s; flexible beta "
                    "%.3f s (R not run)\n",
                    distances, distances / static_cast<double>(pairs) * 1e9, average, flexible);
    }

    // The whole analysis per pair at two sizes.
    const auto perPair = [&](std::int32_t n) {
        const auto m = PairMeasure::pcOrd(syntheticReleves(n), PcOrdDistance::Sorensen);
        const double s = best(2, [&] { clusterReleves(m, Linkage::Average); });
        return std::make_pair(s, s / (static_cast<double>(n) * (n - 1) / 2) * 1e9);
    };
    const auto small = perPair(2000), large = perPair(8000);
    std::printf("distances and group average: 2,000 relev\u00e9s %.3f s (%.1f ns a pair), 8,000 relev\u00e9s %.3f s (%.1f ns a "
                "pair): %.2fx per pair\n",
                small.first, small.second, large.first, large.second, large.second / small.second);
    return 0;
}
