// Memory of the empty model at the default and the largest limits, and the
// linear passes over a synthetic 100,000 x 5,000 table (~30 species per relevé).

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/model/table_fill.h"
#include "core/app/table/undo_commands.h"
#include "support/scripted_platform.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;
using namespace kavro::bench;

// Built on the first call and shared by the three benchmarks below that ask for it, so each must
// leave the table fit for the next. The state is never deleted, which keeps its teardown out of
// the program's exit.
AppState& syntheticState() {
    static AppState* state = [] {
        auto* s = new AppState;
        buildSyntheticTable(*s);
        return s;
    }();
    return *state;
}

void BM_EmptyModelMemory(benchmark::State& bench) {
    const auto releves = static_cast<std::int32_t>(bench.range(0));
    const auto species = static_cast<std::int32_t>(bench.range(1));
    std::size_t bytes = 0;
    for (auto _ : bench) {
        Table t;
        // The limits go in before recreateArrays, which takes no arguments and can learn them from
        // the table alone. Creating and destroying the table are both part of the timed body.
        t.maxReleves = releves;
        t.maxSpecies = species;
        t.recreateArrays();
        bytes = tableMemoryBytes(t);
        benchmark::DoNotOptimize(bytes);
    }
    bench.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_EmptyModelMemory)->Args({30000, 5000})->Args({1000000, 15000})->Unit(benchmark::kMillisecond);

void BM_FillReleveStrings(benchmark::State& bench) {
    for (auto _ : bench) {
        bench.PauseTiming();
        Table t;
        t.maxReleves = kReleves;
        t.recreateArrays();
        // Timing resumes once the arrays exist, so their creation is left out, while the table's
        // destruction at the end of the body is counted.
        bench.ResumeTiming();
        fillReleveStrings(t);
        benchmark::DoNotOptimize(t.releveOccurrences.data());
    }
}
BENCHMARK(BM_FillReleveStrings)->Unit(benchmark::kMillisecond);

void BM_RebuildSpeciesStrings(benchmark::State& bench) {
    AppState& state = syntheticState();
    ScriptedPlatform platform;
    for (auto _ : bench) rebuildSpeciesStrings(state.table);
}
BENCHMARK(BM_RebuildSpeciesStrings)->Unit(benchmark::kMillisecond);

void BM_UndoBackupAndRestore(benchmark::State& bench) {
    AppState& state = syntheticState();
    // Each backup is restored at once, so the figure is the sum of both steps.
    for (auto _ : bench) {
        takeUndoBackup(state);
        restoreUndoBackup(state);
    }
}
BENCHMARK(BM_UndoBackupAndRestore)->Unit(benchmark::kMillisecond);

void BM_ConsistencyCheck(benchmark::State& bench) {
    AppState& state = syntheticState();
    for (auto _ : bench) {
        // An empty string means a consistent table. Where the rebuild and undo benchmarks ran
        // first, this also checks the table they left behind.
        const std::string problem = checkTableConsistency(state.table);
        if (!problem.empty()) bench.SkipWithError(problem.c_str());
    }
}
BENCHMARK(BM_ConsistencyCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
