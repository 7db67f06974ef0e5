// The cluster heterogeneity of the weighted TWINSPAN loop on a 2,000-relevé
// cluster of the grouped synthetic table (cut levels 0 5 25), against the
// largest and the mean of vegdist(P, "bray", binary = TRUE) on the
// pseudospecies expansion P, timed inside Rscript (when Rscript and vegan
// are at hand); both values printed side by side, ratios from one run.
// KAVRO_BENCH_NO_R=1 leaves R out.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "core/classification/cluster_heterogeneity.h"
#include "rscript.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace kavro::bench {
namespace {

namespace fs = std::filesystem;

struct VeganFigures {
    double seconds = -1;
    double largest = 0;
    double mean = 0;
};

VeganFigures veganFigures(const Table& t, std::int32_t count, const std::string& folder) {
    VeganFigures f;
    auto in = rFiguresOnCovers(t, count, folder, "kavro_weighted_bench", [](const std::string& result) {
        return "t <- system.time({\n"
               "  P <- do.call(cbind, lapply(c(0, 5, 25), function(c) (O > c) * 1))\n"
               "  P <- P[, colSums(P) > 0]\n"
               "  v <- as.vector(vegdist(P, 'bray', binary = TRUE)); v[is.nan(v)] <- 0\n"
               "  r <- c(max(v), mean(v))})[['elapsed']]\n"
               "writeLines(format(c(t, r), digits = 17), '" + result + "')\n";
    });
    if (in) *in >> f.seconds >> f.largest >> f.mean;
    return f;
}

}  // namespace
}  // namespace kavro::bench

int main() {
    using namespace kavro;
    using namespace kavro::bench;
    const std::string folder = fs::temp_directory_path().string();
    constexpr std::int32_t kCluster = 2000;
    AppState state;
    buildGroupedSyntheticTable(state, kCluster, 20);
    const Table& t = state.table;
    std::vector<std::int32_t> ids(kCluster);
    std::iota(ids.begin(), ids.end(), 1);
    std::printf("Cluster heterogeneity, %d relev\u00e9s of the grouped synthetic table (%d species, %d per relev\u00e9), "
                "cut levels 0 5 25\n",
                kCluster, kSpecies, kPerReleve);

    HeterogeneityOptions o;
    o.cutLevels = {0, 5, 25};
    double mean = 0, largest = 0;
    o.summary = HeterogeneitySummary::Average;
    const double all = best(5, [&] { mean = clusterHeterogeneity(t, ids, o); });
    o.summary = HeterogeneitySummary::Maximum;
    largest = clusterHeterogeneity(t, ids, o);
    o.threads = 1;
    o.summary = HeterogeneitySummary::Average;
    const double one = best(3, [&] { clusterHeterogeneity(t, ids, o); });
    std::printf("ours: %.4f s on every core, %.4f s on one thread (largest %.17g, mean %.17g)\n", all, one, largest,
                mean);
    const VeganFigures v = veganFigures(t, kCluster, folder);
    if (v.seconds > 0)
        std::printf("vegan vegdist on the expansion: %.2f s (largest %.17g, mean %.17g): %.0fx faster, %.0fx on one "
                    "thread\n",
                    v.seconds, v.largest, v.mean, v.seconds / all, v.seconds / one);
    else
        std::printf("vegan: not run\n");
    return 0;
}
