// The cluster-partition viewer on cluster tables of 10,000 and 100,000
// relevés with 50 levels (51 clusters down to 2, one cluster split a level,
// the relevés of the file in random order): loading (read, keys, hierarchy
// sort, installed), applying a level with short headers, and the dendrogram
// of 10,000 relevés against a table redraw of the same canvas.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/table/header_rows.h"
#include "core/classification/cluster_partition.h"
#include "core/classification/cluster_table.h"
#include "core/util/files.h"
#include "core/view/canvas_picture.h"
#include "core/view/cover_scales.h"
#include "support/scripted_platform.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;
using namespace kavro::bench;

// A cluster table row holds one membership per level, so this is also the row width of the flat
// arrays below. The levels run from kLevels + 1 = 51 clusters down to 2.
constexpr std::int32_t kLevels = 50;

// Level k (k clusters, 51 finest) splits a random cluster of level k - 1;
// each level's clusters numbered along a random line order.
std::string clusterTableOf(std::int32_t releves) {
    // The fixed seed gives the same table each time for a given size, so runs can be compared.
    std::mt19937 random(49);
    // Carried over from level to level: a relevé changes cluster only when its own is split, which
    // keeps the levels nested.
    std::vector<std::int32_t> cluster(static_cast<std::size_t>(releves), 1);
    ClusterTableRows rows;
    // Finest level first; the columns of byLevel must follow the same order.
    for (std::int32_t k = kLevels + 1; k >= 2; --k) rows.clusterCounts.push_back(k);
    std::vector<std::int32_t> byLevel(static_cast<std::size_t>(releves) * kLevels);
    for (std::int32_t k = 2; k <= kLevels + 1; ++k) {
        // Picks one of the k - 1 numbers already in use, 1 to k - 1; at k = 2 that can only be
        // cluster 1. Members leaving it take the new number k.
        const std::int32_t split = static_cast<std::int32_t>(random() % static_cast<unsigned>(k - 1)) + 1;
        // A random number is drawn for members of the split cluster alone, about half of which
        // move to k.
        for (std::int32_t r = 0; r < releves; ++r)
            if (cluster[r] == split && random() % 2 == 0) cluster[r] = k;
        // The levels are made coarse to fine but stored fine to coarse: k = 51 goes to column 0
        // and k = 2 to column 49, matching clusterCounts.
        for (std::int32_t r = 0; r < releves; ++r) byLevel[static_cast<std::size_t>(r) * kLevels + (kLevels + 1 - k)] = cluster[r];
    }
    std::vector<std::int32_t> order(static_cast<std::size_t>(releves));
    for (std::int32_t r = 0; r < releves; ++r) order[r] = r;
    std::shuffle(order.begin(), order.end(), random);
    // Number and memberships are appended in the same pass, so line i of both belongs to the same
    // relevé after the shuffle. The numbers in the file start at 1, the indices here at 0.
    for (const std::int32_t r : order) {
        rows.sourceNumbers.push_back(r + 1);
        rows.memberships.insert(rows.memberships.end(), byLevel.begin() + static_cast<std::ptrdiff_t>(r) * kLevels,
                                byLevel.begin() + static_cast<std::ptrdiff_t>(r + 1) * kLevels);
    }
    return clusterTableText(ClusterTableLayout::Twiner, rows);
}

struct Fixture {
    AppState state;
    ScriptedPlatform platform;
    std::string file;
};

// Built at the first request for a size and kept until the program ends, because Google Benchmark
// may call a function several times while it settles the iteration count. Benchmarks of one size
// share the state, so those that open the viewer close it again before they return. The unique_ptr
// keeps the returned reference valid when another size is added.
Fixture& fixtureOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[releves];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    Fixture& f = *slot;
    buildSyntheticTable(f.state, releves);
    fillOldBraunBlanquetScale(f.state.displaySymbols);
    numberHeadByReleveId(f.state);
    // The relevé count in the folder name keeps the files of the two sizes apart.
    const auto folder = std::filesystem::temp_directory_path() / ("kavro-cluster-bench-" + std::to_string(releves));
    std::filesystem::create_directories(folder);
    f.state.programFolder = (folder / "data").string();
    f.file = (folder / "twiner.csv").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a benchmark reads it.
    std::ofstream(f.file, std::ios::binary) << clusterTableOf(releves);
    f.state.view.canvas = CanvasMetrics{1920, 1080, 8, 13};
    f.state.view.speciesScroll.Max = kSpecies;
    f.state.view.releveScroll.Max = releves / 2;
    // Half of the maximum set above, so the view stands in the middle of the table: 2,500 of 5,000
    // at 10,000 relevés.
    f.state.view.releveScroll.setValue(releves / 4);
    return f;
}

// The flags multiply the count by the iterations, divide by the time and invert the result, giving
// seconds per relevé. An iteration of 1 ms at 10,000 relevés gives 1e-7 s, or 100 ns.
void counters(benchmark::State& bench, std::int32_t releves) {
    bench.counters["ns_per_releve"] =
        benchmark::Counter(static_cast<double>(releves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadClusterTable(benchmark::State& bench) {
    const auto releves = static_cast<std::int32_t>(bench.range(0));
    Fixture& f = fixtureOf(releves);
    for (auto _ : bench) {
        handOverClusterResult(f.state, f.platform, f.file);
        // Closing stays out of the measured time, yet has to happen in each iteration so that the
        // next load starts with the viewer closed.
        bench.PauseTiming();
        closeClusterViewer(f.state, f.platform);
        bench.ResumeTiming();
    }
    counters(bench, releves);
}
BENCHMARK(BM_LoadClusterTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The parts of a load: the reader on the file's bytes, and the order of the
// hierarchy (lines, keys, sort) from the read table.
void BM_ReadClusterTable(benchmark::State& bench) {
    const auto releves = static_cast<std::int32_t>(bench.range(0));
    Fixture& f = fixtureOf(releves);
    // Read before the loop, so the file access is not part of the reader's figure.
    const std::string bytes = *readWholeFile(f.file);
    for (auto _ : bench) {
        const ReadResult<ClusterTable> r = readClusterTable(bytes, releves);
        benchmark::DoNotOptimize(r.staged->values.data());
    }
    counters(bench, releves);
}
BENCHMARK(BM_ReadClusterTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HierarchyOrder(benchmark::State& bench) {
    const auto releves = static_cast<std::int32_t>(bench.range(0));
    Fixture& f = fixtureOf(releves);
    const ClusterTable table = *readClusterTable(*readWholeFile(f.file), releves).staged;
    for (auto _ : bench) {
        // The lines are worked out anew in each iteration because this step belongs to the
        // measured order; the parsed table is reused.
        const std::vector<std::int32_t> lines = clusterLinesOfColumns(table, f.state.table);
        benchmark::DoNotOptimize(clusterHierarchyOrder(table, lines).data());
    }
    counters(bench, releves);
}
BENCHMARK(BM_HierarchyOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the file read and every byte of it summed once.
void BM_FileBytesPass(benchmark::State& bench) {
    const auto releves = static_cast<std::int32_t>(bench.range(0));
    Fixture& f = fixtureOf(releves);
    for (auto _ : bench) {
        // Unlike in the reader's benchmark, the file access is timed here. Handing the sum to
        // DoNotOptimize keeps the compiler from dropping the loop.
        const std::string bytes = *readWholeFile(f.file);
        std::uint64_t sum = 0;
        for (const char c : bytes) sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    counters(bench, releves);
}
BENCHMARK(BM_FileBytesPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ApplyClusterLevel(benchmark::State& bench) {
    const auto releves = static_cast<std::int32_t>(bench.range(0));
    Fixture& f = fixtureOf(releves);
    handOverClusterResult(f.state, f.platform, f.file);
    // Level 25 of 50, from the middle of the hierarchy. The load above is not timed, and the same
    // level is applied again in each iteration.
    f.state.clusters.viewer.currentLevel = kLevels / 2;
    f.state.clusters.viewer.copyToShortHead = true;
    for (auto _ : bench) applyClusterLevel(f.state, f.platform);
    closeClusterViewer(f.state, f.platform);
    counters(bench, releves);
}
BENCHMARK(BM_ApplyClusterLevel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A redraw while the tree stands replays the dendrogram built at the toggle.
void BM_Redraw(benchmark::State& bench) {
    Fixture& f = fixtureOf(10000);
    // Argument 0 redraws the plain table, the yardstick, and 1 the same canvas with the tree. The
    // switch comes before the loop, so building the tree is not timed.
    const bool tree = bench.range(0) == 1;
    handOverClusterResult(f.state, f.platform, f.file);
    f.state.clusters.viewer.currentLevel = 0;  // every level drawn
    if (tree) switchClusterTree(f.state, true);
    std::size_t items = 0;
    for (auto _ : bench) {
        const DisplayList list = canvasPicture(f.state);
        items = list.items.size();
        benchmark::DoNotOptimize(items);
    }
    bench.counters["items"] = static_cast<double>(items);
    // Also called when the tree was never switched on, so both arguments leave the shared fixture
    // in the same way.
    switchClusterTree(f.state, false);
    closeClusterViewer(f.state, f.platform);
}
BENCHMARK(BM_Redraw)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building the dendrogram once, at the toggle.
void BM_BuildDendrogram(benchmark::State& bench) {
    Fixture& f = fixtureOf(10000);
    handOverClusterResult(f.state, f.platform, f.file);
    f.state.clusters.viewer.currentLevel = 0;
    for (auto _ : bench) {
        // The tree is not switched off between iterations, so the figure holds no time for taking
        // it down.
        switchClusterTree(f.state, true);
        benchmark::DoNotOptimize(f.state.clusters.viewer.tree);
    }
    switchClusterTree(f.state, false);
    closeClusterViewer(f.state, f.platform);
}
BENCHMARK(BM_BuildDendrogram)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
