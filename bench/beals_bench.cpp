// Beals smoothing on the synthetic table, figures printed with their ratios
// from one run:
//  - the engine against vegan::beals(sub, include = TRUE) in R on the same
//    10,000 x 1,000 presence matrix (the first 10,000 relevés and the 1,000
//    most frequent species), when Rscript and vegan are at hand;
//  - the whole probability table (100,000 relevés, 5,000 species, every
//    relevé of the colour, limit 0.999) written to a file, and its cost per
//    relevé at 10,000 and at 100,000 relevés;
//  - one relevé from all relevés against one pass over all cells;
//  - Export RED relevés of 1,000 red relevés against one run from the colour;
//  - the co-occurring species of the most frequent species over all relevés
//    against one pass over all cells, both in this thread's CPU time.
// KAVRO_BENCH_NO_R=1 leaves R out.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "core/app/beals/beals_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/beals/beals_selected_fidelity.h"
#include "core/beals/beals_values.h"
#include "core/beals/cooccurrence.h"
#include "core/similarity/association_engine.h"
#include "core/util/files.h"
#include "rscript.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace kavro::bench {
namespace {

namespace fs = std::filesystem;


// The best of a few runs in this thread's CPU time, and in wall time.
struct CpuAndWall {
    double cpu = 1e300, wall = 1e300;
};

template <class F>
CpuAndWall bestCpu(int runs, F&& f) {
    CpuAndWall b;
    for (int i = 0; i < runs; ++i) {
        const double cpu = threadCpuSeconds();
        b.wall = std::min(b.wall, seconds(f));
        b.cpu = std::min(b.cpu, threadCpuSeconds() - cpu);
    }
    return b;
}

std::uint64_t cellPass(const Table& t) {
    std::uint64_t sum = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::string& occ = t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize)
            sum += static_cast<std::uint64_t>(t.speciesRowById[static_cast<std::size_t>(packedCellAt(occ, pos).number)]) +
                   packedCellAt(occ, pos).cover;
    }
    return sum;
}

// The probability table of every relevé (colour 0) at a limit, to a file.
double probabilityTableSeconds(const Table& t, double limit, const std::string& path) {
    beals::ProbabilityTableOptions o;
    o.limit = limit;
    return seconds([&] {
        SafeFileWriter out(path, false);
        beals::writeProbabilityTable(t, o, [&](std::string_view s) { return out.write(s); });
        out.finish();
        out.commit();
    });
}

// The first 10,000 relevés and the 1,000 most frequent species of the
// synthetic table as a table of their own and as a 0/1 text matrix.
Table subsetTable(const Table& big, const std::string& matrixPath) {
    constexpr std::int32_t kSubReleves = 10000, kSubSpecies = 1000;
    std::vector<std::int32_t> ids(static_cast<std::size_t>(big.speciesRowCount));
    std::iota(ids.begin(), ids.end(), 1);
    std::vector<std::int32_t> count(ids.size() + 1, 0);
    for (std::int32_t r = 1; r <= kSubReleves; ++r) {
        const std::string& s = big.releveOccurrences[static_cast<std::size_t>(r)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) ++count[static_cast<std::size_t>(packedCellAt(s, pos).number)];
    }
    std::stable_sort(ids.begin(), ids.end(), [&](std::int32_t a, std::int32_t b) {
        return count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(b)];
    });
    std::vector<std::int32_t> column(ids.size() + 1, 0);
    for (std::int32_t i = 0; i < kSubSpecies; ++i) column[static_cast<std::size_t>(ids[static_cast<std::size_t>(i)])] = i + 1;
    std::vector<Occurrence> cells;
    std::string matrix;
    std::vector<char> row(kSubSpecies);
    for (std::int32_t r = 1; r <= kSubReleves; ++r) {
        std::fill(row.begin(), row.end(), 0);
        const std::string& s = big.releveOccurrences[static_cast<std::size_t>(r)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t c = column[static_cast<std::size_t>(packedCellAt(s, pos).number)];
            if (c == 0) continue;
            row[static_cast<std::size_t>(c - 1)] = 1;
            cells.push_back({c, r, 5});
        }
        for (std::int32_t c = 0; c < kSubSpecies; ++c) {
            matrix += row[static_cast<std::size_t>(c)] ? '1' : '0';
            matrix += c + 1 < kSubSpecies ? ' ' : '\n';
        }
    }
    std::ofstream(matrixPath, std::ios::binary) << matrix;
    Table t(kSubReleves, kSubSpecies);
    fillTable(t, kSubSpecies, kSubReleves, cells);
    return t;
}

// Seconds vegan::beals takes in R on the matrix; negative when R cannot run it.
double veganSeconds(const std::string& matrixPath, const std::string& folder) {
    if (rLeftOut()) return -1;
    const std::string script = folder + "/kavro_beals_bench.R", result = folder + "/kavro_beals_bench.out";
    std::ofstream(script) << "suppressPackageStartupMessages(library(vegan))\n"
                             "m <- as.matrix(read.table('" << matrixPath << "'))\n"
                             "t <- system.time(b <- beals(m, include = TRUE))[['elapsed']]\n"
                             "writeLines(format(t), '" << result << "')\n";
    if (!runRscript(script, result)) return -1;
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
    const std::string folder = fs::temp_directory_path().string();
    const std::string out = folder + "/kavro_beals_bench.txt";

    AppState big;
    buildSyntheticTable(big);
    AppState small;
    buildSyntheticTable(small, 10000);
    std::printf("Beals smoothing on the synthetic table (%d relev\u00e9s, %d species, %d per relev\u00e9)\n", kReleves,
                kSpecies, kPerReleve);

    // Engine against vegan on the same subset.
    const std::string matrixPath = folder + "/kavro_beals_bench_matrix.txt";
    const Table sub = subsetTable(big.table, matrixPath);
    const double engine = best(3, [&] {
        beals::ProbabilityTableOptions o;
        o.limit = 0;
        std::size_t bytes = 0;
        beals::writeProbabilityTable(sub, o, [&](std::string_view s) {
            bytes += s.size();
            return true;
        });
    });
    const double vegan = veganSeconds(matrixPath, folder);
    if (vegan > 0)
        std::printf("10,000 x 1,000 subset, every value: engine %.3f s, vegan::beals %.1f s: %.0fx faster\n", engine,
                    vegan, vegan / engine);
    else
        std::printf("10,000 x 1,000 subset, every value: engine %.3f s (R not run)\n", engine);

    // The whole table, limit 0.999, and the cost per relevé at two sizes.
    const double whole = probabilityTableSeconds(big.table, 0.999, out);
    const double part = probabilityTableSeconds(small.table, 0.999, out);
    std::printf("probability table, limit 0.999: 100,000 relev\u00e9s %.2f s%s; 10,000 relev\u00e9s %.3f s; per relev\u00e9 "
                "100,000 / 10,000: %.2f\n",
                whole, vegan > 0 ? (whole < vegan ? " (below vegan's subset time)" : " (ABOVE vegan's subset time)") : "",
                part, (whole / 100000) / (part / 10000));

    // One relevé from all relevés against one pass over all cells.
    const double pass = best(5, [&] { volatile std::uint64_t s = cellPass(big.table); (void)s; });
    const double one = best(5, [&] { beals::valuesFromAllReleves(big.table, 5000, false); });
    std::printf("one relev\u00e9 from all relev\u00e9s at 100,000: %.1f ms, one pass over all cells %.1f ms: %.2fx\n",
                one * 1e3, pass * 1e3, one / pass);

    // Export RED relevés of 1,000 red relevés against one run from the colour.
    for (std::int32_t c = 1; c <= 1000; ++c) big.table.releveColours[static_cast<std::size_t>(c * 100)].index = 1;
    big.selectors.releveColourIndex = 1;
    big.programFolder = folder;
    const FidelitySettings settings = fidelitySettings(big);
    const double run = best(3, [&] {
        const beals::SelectedReleves s = beals::selectedRelevesOfColour(big.table, 1);
        beals::valuesFromSelectedReleves(big.table, s, 100, false, settings);
    });
    ScriptedPlatform ui;
    BealsWindowContent content;
    const double exportAll = seconds([&] { exportRedReleves(big, ui, false, content); });
    std::printf("Export RED relev\u00e9s, 1,000 red relev\u00e9s: %.2f s, %.1f ms per relev\u00e9; one run from the colour "
                "%.1f ms: %.2fx\n",
                exportAll, exportAll, run * 1e3, exportAll / 1000 / run);

    // Co-occurring species of the most frequent species, over all relevés.
    std::int32_t frequent = 1;
    for (std::int32_t r = 1; r <= big.table.shownSpeciesCount; ++r)
        if (big.table.speciesFrequencies[static_cast<std::size_t>(r)] >
            big.table.speciesFrequencies[static_cast<std::size_t>(frequent)])
            frequent = r;
    const CpuAndWall passCpu = bestCpu(5, [&] { volatile std::uint64_t s = cellPass(big.table); (void)s; });
    const CpuAndWall cooc = bestCpu(5, [&] {
        const auto outcome = beals::coOccurringSpecies(big.table, frequent, kAssociationAllReleves);
        if (!outcome.result) std::printf("no co-occurrence result\n");
    });
    std::printf("co-occurring species of the most frequent species (%d relev\u00e9s), all relev\u00e9s: %.1f ms CPU "
                "(%.1f ms wall), one pass over all cells %.1f ms CPU (%.1f ms wall): %.2fx (CPU)\n",
                big.table.speciesFrequencies[static_cast<std::size_t>(frequent)], cooc.cpu * 1e3, cooc.wall * 1e3,
                passCpu.cpu * 1e3, passCpu.wall * 1e3, cooc.cpu / passCpu.cpu);
    fs::remove(out);
    fs::remove(matrixPath);
    return 0;
}
