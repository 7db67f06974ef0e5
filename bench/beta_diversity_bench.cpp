// Beta diversity and random clusterings on the synthetic table, figures
// printed with their ratios from one run:
//  - one measurement of a 2,000-relevé sample against the same seven
//    measures by vegan (cca, dist, vegdist twice, betadiver twice,
//    specpool) timed inside Rscript, when Rscript and vegan are at hand;
//  - the cost per relevé pair of one measurement at 500 to 4,000 relevés;
//  - the random clusterings at 100,000 relevés (50 passes of 2,000
//    partitions) against scoring each partition by a pass over the columns,
//    timed on the first pass and scaled, with the same scores.
// KAVRO_BENCH_NO_R=1 leaves R out.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/classification/random_clusterings.h"
#include "core/similarity/beta_diversity.h"
#include "rscript.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace kavro::bench {
namespace {

namespace fs = std::filesystem;


std::vector<std::int32_t> firstColumns(std::int32_t releves, std::int32_t count) {
    std::vector<std::int32_t> m(static_cast<std::size_t>(releves) + 1, 0);
    for (std::int32_t c = 1; c <= count; ++c) m[static_cast<std::size_t>(c)] = 1;
    return m;
}

// Seconds vegan takes for the seven measures of the first `count` relevés; negative when R cannot run.
double veganSeconds(const Table& t, std::int32_t count, const std::string& folder) {
    auto in = rFiguresOnCovers(t, count, folder, "kavro_beta_bench", [](const std::string& result) {
        return "P <- (O > 0) * 1\n"
               "t <- system.time({cca(O)$tot.chi; mean(dist(O));\n"
               "  specpool(P)$Species / mean(specnumber(P)) - 1;\n"
               "  mean(vegdist(P, 'jaccard', binary = TRUE)); mean(vegdist(P, 'bray', binary = TRUE));\n"
               "  mean(betadiver(P, '-3')); mean(betadiver(P, '-2'))})[['elapsed']]\n"
               "writeLines(format(t), '" + result + "')\n";
    });
    double s = -1;
    if (in) *in >> s;
    return s;
}

// The score of a partition as a pass over the columns: group sums and
// counts, the group means, then the sums of squares about the mean of all.
std::optional<double> scoreByColumns(const std::vector<double>& x, double mean,
                                     const std::vector<std::int32_t>& sortedGaps) {
    const auto n = static_cast<std::int32_t>(x.size());
    const auto k = static_cast<std::int32_t>(sortedGaps.size()) + 1;
    std::vector<double> sum(static_cast<std::size_t>(k), 0), count(static_cast<std::size_t>(k), 0);
    std::vector<std::int32_t> group(x.size());
    std::size_t next = 0;
    std::int32_t g = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        group[static_cast<std::size_t>(i)] = g;
        sum[static_cast<std::size_t>(g)] += x[static_cast<std::size_t>(i)];
        count[static_cast<std::size_t>(g)] += 1;
        if (next < sortedGaps.size() && sortedGaps[next] == i + 1) {
            ++g;
            ++next;
        }
    }
    double sst = 0, ssb = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto gi = static_cast<std::size_t>(group[static_cast<std::size_t>(i)]);
        const double m = sum[gi] / count[gi];
        sst += (x[static_cast<std::size_t>(i)] - mean) * (x[static_cast<std::size_t>(i)] - mean);
        ssb += (m - mean) * (m - mean);
    }
    const double ssw = sst - ssb;
    if (!(ssw > 1e-9 * sst)) return std::nullopt;
    return partitionScore(n, k, ssw);
}

}  // namespace
}  // namespace kavro::bench

int main() {
    using namespace kavro;
    using namespace kavro::bench;
    const std::string folder = fs::temp_directory_path().string();
    AppState state;
    buildSyntheticTable(state, 4000);
    const Table& t = state.table;
    std::printf("Beta diversity on the synthetic table (%d species, %d per relev\u00e9)\n", kSpecies, kPerReleve);

    const std::vector<std::int32_t> sample = firstColumns(4000, 2000);
    const double one = best(3, [&] { measureBetaSample(t, sample, {}); });
    const double vegan = veganSeconds(t, 2000, folder);
    if (vegan > 0)
        std::printf("2,000-relev\u00e9 sample, seven measures: %.3f s, vegan %.2f s: %.0fx faster\n", one, vegan,
                    vegan / one);
    else
        std::printf("2,000-relev\u00e9 sample, seven measures: %.3f s (R not run)\n", one);

    double first = 0;
    for (std::int32_t n : {500, 1000, 2000, 4000}) {
        const std::vector<std::int32_t> m = firstColumns(4000, n);
        const double s = best(3, [&] { measureBetaSample(t, m, {}); });
        const double perPair = s / (static_cast<double>(n) * (n - 1) / 2);
        if (first == 0) first = perPair;
        std::printf("  %5d relev\u00e9s: %.4f s, %.1f ns per pair (%.2fx the cost at 500)\n", n, s, perPair * 1e9,
                    perPair / first);
    }

    // Random clusterings at 100,000 relevés.
    const std::int32_t big = 100000;
    std::vector<double> x(static_cast<std::size_t>(big));
    std::mt19937 values(11);
    for (double& v : x) v = static_cast<double>(values() % 10000) / 100;
    std::mt19937_64 generator(5);
    std::uniform_real_distribution<double> u;
    RandomClusterings result;
    const double fast = seconds([&] { result = drawRandomClusterings(x, [&] { return u(generator); }); });
    // The Part's way on pass 1 (one separator) with the same stream, scaled to the 50 passes.
    double mean = 0;
    for (double v : x) mean += v;
    mean /= big;
    std::mt19937_64 again(5);
    std::vector<double> scores;
    const double slowPass = seconds([&] {
        std::vector<std::int32_t> gaps(1);
        for (int p = 0; p < 2000; ++p) {
            gaps[0] = static_cast<std::int32_t>(u(again) * (big - 1)) + 1;
            if (auto s = scoreByColumns(x, mean, gaps)) scores.push_back(*s);
        }
    });
    double slowMean = 0;
    for (double s : scores) slowMean += s / static_cast<double>(scores.size());
    std::printf("random clusterings, 100,000 relev\u00e9s, 50 x 2,000 partitions: %.3f s; a pass over the columns "
                "per partition %.1f s (pass 1 %.2f s x 50): %.0fx faster; pass 1 mean %.6f here, %.6f by columns\n",
                fast, slowPass * 50, slowPass, slowPass * 50 / fast, result.passes[0].mean, slowMean);
    return 0;
}
