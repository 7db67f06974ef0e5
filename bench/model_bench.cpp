// Memory of the empty model at the default and the largest limits, and the
// linear passes over a synthetic 100,000 x 5,000 table (~30 species per relevé).

#include <benchmark/benchmark.h>

#include <random>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/model/table_fill.h"
#include "core/model/undo.h"
#include "core/platform/scripted_platform.h"

namespace {

using namespace kavro;

constexpr std::int32_t kReleves = 100000;
constexpr std::int32_t kSpecies = 5000;
constexpr int kPerReleve = 30;

void fillReleveStrings(Table& t) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> species(1, kSpecies);
    std::uniform_int_distribution<int> cover(1, 95);
    std::vector<char> used(kSpecies + 1, 0);
    for (std::int32_t r = 1; r <= kReleves; ++r) {
        std::string& s = t.releveOccurrences[r];
        s.reserve(kPerReleve * kCellSize);
        std::vector<std::int32_t> chosen;
        while (static_cast<int>(chosen.size()) < kPerReleve) {
            const std::int32_t sp = species(random);
            if (used[sp]) continue;
            used[sp] = 1;
            chosen.push_back(sp);
            s += cell(sp, coverCode(cover(random)));
        }
        for (auto sp : chosen) used[sp] = 0;
    }
}

AppState& syntheticState() {
    static AppState* state = [] {
        auto* s = new AppState;
        s->table.maxReleves = kReleves;
        s->table.Redefine_dimensions();
        fillTable(s->table, kSpecies, kReleves, {});
        fillReleveStrings(s->table);
        ScriptedPlatform platform;
        tvorbadruhu(*s, platform);
        recountFrequencies(s->table);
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
        t.maxReleves = releves;
        t.maxSpecies = species;
        t.Redefine_dimensions();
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
        t.Redefine_dimensions();
        bench.ResumeTiming();
        fillReleveStrings(t);
        benchmark::DoNotOptimize(t.releveOccurrences.data());
    }
}
BENCHMARK(BM_FillReleveStrings)->Unit(benchmark::kMillisecond);

void BM_Tvorbadruhu(benchmark::State& bench) {
    AppState& state = syntheticState();
    ScriptedPlatform platform;
    for (auto _ : bench) tvorbadruhu(state, platform);
}
BENCHMARK(BM_Tvorbadruhu)->Unit(benchmark::kMillisecond);

void BM_UndoBackupAndRestore(benchmark::State& bench) {
    AppState& state = syntheticState();
    for (auto _ : bench) {
        ZalohaDat(state);
        VytazeniZalohyDat(state);
    }
}
BENCHMARK(BM_UndoBackupAndRestore)->Unit(benchmark::kMillisecond);

void BM_ConsistencyCheck(benchmark::State& bench) {
    AppState& state = syntheticState();
    for (auto _ : bench) {
        const std::string problem = checkTableConsistency(state.table);
        if (!problem.empty()) bench.SkipWithError(problem.c_str());
    }
}
BENCHMARK(BM_ConsistencyCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
