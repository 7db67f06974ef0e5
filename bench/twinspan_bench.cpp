// Two-way indicator species analysis on the synthetic table (30 species per
// relevé out of 5,000, covers 1-95 %), cut levels 0 2 5 25, six levels,
// figures printed with their ratios from one run:
//  - 5,000 relevés against one vegan::decorana(P, ira = 1) in R of the same
//    relevés' pseudospecies matrix P (when Rscript and vegan are at hand);
//  - the cost per relevé at 1,000, 5,000 and 10,000 relevés.
// Times are this thread's CPU time, the best of a few runs; the wall time
// beside it. KAVRO_BENCH_NO_R=1 leaves R out.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/classification/twinspan/twinspan.h"
#include "rscript.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace kavro::bench {
namespace {

namespace fs = std::filesystem;

const std::vector<double> kCuts{0, 2, 5, 25};

TwinspanData syntheticData(std::int32_t releves) {
    Table t(releves, kSpecies);
    fillReleveStrings(t, releves);
    TwinspanData d;
    d.samples = releves;
    d.species = kSpecies;
    d.start.push_back(0);
    for (std::int32_t r = 1; r <= releves; ++r) {
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(r)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            d.cellSpecies.push_back(packedCellAt(s, pos).number - 1);
            d.cellValue.push_back(coverPercent(packedCellAt(s, pos).cover));
        }
        d.start.push_back(static_cast<std::int64_t>(d.cellSpecies.size()));
    }
    return d;
}

TwinspanOptions options() {
    TwinspanOptions o;
    o.cutLevels = kCuts;
    o.maxLevel = 6;
    return o;
}

// Best of runs: thread CPU time and the wall time of that run.
Lap bestRun(const TwinspanData& d, int runs, TwinspanResult& result) {
    Lap best{1e300, 1e300};
    for (int k = 0; k < runs; ++k) {
        Stopwatch watch;
        result = runTwinspan(d, options());
        const Lap lap = watch.lap();
        if (lap.cpu < best.cpu) best = lap;
    }
    return best;
}

// Seconds (elapsed) of decorana(P, ira = 1) in R on the pseudospecies
// matrix written as "sample pseudospecies" pairs; negative when R cannot run it.
double decoranaSeconds(const TwinspanData& d, const std::string& folder) {
    if (rLeftOut()) return -1;
    const PseudospeciesCuts cuts(kCuts);
    // Pseudospecies numbered as the engine does: level by level, species in order.
    std::vector<int> highest(static_cast<std::size_t>(d.species), 0);
    for (std::size_t e = 0; e < d.cellSpecies.size(); ++e)
        highest[d.cellSpecies[e]] = std::max(highest[d.cellSpecies[e]], cuts.levels(d.cellValue[e]));
    std::vector<std::vector<int>> number(kCuts.size(), std::vector<int>(static_cast<std::size_t>(d.species), 0));
    int columns = 0;
    for (std::size_t k = 0; k < kCuts.size(); ++k)
        for (std::int32_t j = 0; j < d.species; ++j)
            if (highest[j] > static_cast<int>(k)) number[k][j] = ++columns;
    const std::string pairs = folder + "/kavro_twinspan_bench_pairs.txt";
    {
        std::ofstream out(pairs);
        for (std::int32_t i = 0; i < d.samples; ++i)
            for (auto e = d.start[i]; e < d.start[i + 1]; ++e)
                for (int k = 0; k < cuts.levels(d.cellValue[e]); ++k)
                    out << i + 1 << ' ' << number[static_cast<std::size_t>(k)][d.cellSpecies[e]] << '\n';
    }
    const std::string script = folder + "/kavro_twinspan_bench.R", result = folder + "/kavro_twinspan_bench.out";
    std::ofstream(script) << "suppressPackageStartupMessages(library(vegan))\n"
                             "x <- as.matrix(read.table('" << pairs << "'))\n"
                             "P <- matrix(0, " << d.samples << ", " << columns << ")\n"
                             "P[x] <- 1\n"
                             "t <- system.time(decorana(P, ira = 1))[['elapsed']]\n"
                             "writeLines(format(t), '" << result << "')\n";
    const bool ran = runRscript(script, result);
    fs::remove(pairs);
    if (!ran) return -1;
    std::ifstream in(result);
    double s = -1;
    in >> s;
    return s;
}

}  // namespace
}  // namespace kavro::bench

int main() {
    using namespace kavro;
    using namespace kavro::bench;
    std::printf("TWINSPAN on the synthetic table (%d species, %d per relev\u00e9), cut levels 0 2 5 25, 6 levels\n",
                kSpecies, kPerReleve);
    const std::vector<std::int32_t> sizes{1000, 5000, 10000};
    std::vector<double> perReleve;
    TwinspanData at5000;
    double engine5000 = 0;
    for (const auto n : sizes) {
        const TwinspanData d = syntheticData(n);
        TwinspanResult r;
        const Lap lap = bestRun(d, n <= 1000 ? 5 : 3, r);
        std::printf("%6d relev\u00e9s: %.3f s CPU (%.3f s wall), %zu pseudospecies, %zu sample and %zu species "
                    "divisions, %.1f \u00b5s per relev\u00e9\n",
                    n, lap.cpu, lap.wall, r.pseudospecies.size(), r.sampleDivisions.size(), r.speciesDivisions.size(),
                    lap.cpu / n * 1e6);
        perReleve.push_back(lap.cpu / n);
        if (n == 5000) {
            at5000 = d;
            engine5000 = lap.cpu;
        }
    }
    std::printf("cost per relev\u00e9, 10,000 / 1,000: %.2f (aim at most 2)\n", perReleve[2] / perReleve[0]);
    const double r = decoranaSeconds(at5000, fs::temp_directory_path().string());
    if (r > 0)
        std::printf("5,000 relev\u00e9s: engine %.3f s, decorana(P, ira = 1) %.3f s: %.2fx (aim at most 10)\n", engine5000,
                    r, engine5000 / r);
    else
        std::printf("5,000 relev\u00e9s: engine %.3f s (R or vegan not at hand: decorana not run)\n", engine5000);
    return 0;
}
