// Merge ALL Same Species and Combine Layers (Merge automatically) on 15,000
// species rows (5,000 names, each in three rows of layers 1, 4 and 6) and
// 100,000 relevés of 30 species, next to one pass over all occurrence cells
// timed in the same run; each reports its thread CPU time over that pass's as
// "ratio" (the machine is shared, so wall times say little), and wall times beside.

#include <time.h>

#include <chrono>
#include <random>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/species/species_merge_commands.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "thread_clock.h"

namespace {

using namespace kavro;

constexpr std::int32_t kNames = 5000;
// Three rows for each name, 15,000 in all. Row r and row r + kNames carry the same name, so rows
// 1, 5001 and 10001 are all "Species 1".
constexpr std::int32_t kRows = 3 * kNames;
constexpr std::int32_t kReleves = 100000;
constexpr int kPerReleve = 30;

// Fills the relevé strings first and derives the species side from them afterwards. The seed is
// fixed, so repeated runs of one build measure the same table.
void buildTable(AppState& state) {
    // The second size is 15,000 + 5,000 + 200 = 20,200, above the 15,000 rows filled below.
    state.table = Table(kReleves, kRows + kNames + 200);
    Table& t = state.table;
    std::vector<std::string> names;
    for (std::int32_t r = 0; r < kRows; ++r) names.push_back("Species " + std::to_string(r % kNames + 1));
    fillTable(t, kRows, kReleves, {}, names);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> species(1, kRows);
    std::uniform_int_distribution<int> cover(1, 95);
    // Indexed by species number from 1, hence the extra element.
    std::vector<char> used(kRows + 1, 0);
    std::vector<std::int32_t> chosen;
    for (std::int32_t rel = 1; rel <= kReleves; ++rel) {
        std::string& s = t.releveOccurrences[static_cast<std::size_t>(rel)];
        chosen.clear();
        while (static_cast<int>(chosen.size()) < kPerReleve) {
            const std::int32_t sp = species(random);
            // A species drawn twice for one relevé is drawn again, so each relevé gets 30
            // different rows. Rows of the same name in different layers may still meet in one
            // relevé.
            if (used[static_cast<std::size_t>(sp)]) continue;
            used[static_cast<std::size_t>(sp)] = 1;
            chosen.push_back(sp);
            s += cell(sp, coverCode(cover(random)));
        }
        // Clears just the 30 flags that were set, not all 15,001, before the next relevé.
        for (const auto sp : chosen) used[static_cast<std::size_t>(sp)] = 0;
    }
    // Must follow the loop above, which writes the relevé strings alone.
    rebuildSpeciesStrings(t);
    recountFrequencies(t);
    const std::int16_t layers[] = {1, 4, 6};
    for (std::int32_t r = 1; r <= kRows; ++r) {
        // Integer division gives blocks of 5,000 rows: row 5000 gives 4999 / 5000 = 0, layer 1;
        // row 5001 gives 1, layer 4; row 15000 gives 2, layer 6.
        t.speciesLayers[static_cast<std::size_t>(r)] = layers[(r - 1) / kNames];
        t.speciesRecords[static_cast<std::size_t>(r)].number = r;
    }
    state.currentTableFile = "/bench/table.zmb";
}

// Built on the first call and kept const, since every iteration merges in a copy of it.
const AppState& original() {
    static const AppState state = [] {
        AppState s;
        buildTable(s);
        return s;
    }();
    return state;
}

using bench::threadCpuSeconds;

// The clock's zero is arbitrary, so only differences between two calls mean anything.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One pass over every occurrence cell, the yardstick: thread CPU seconds, wall seconds.
std::pair<double, double> cellPassSeconds(const Table& t) {
    const double cpu = threadCpuSeconds(), wall = wallSeconds();
    std::uint64_t sum = 0;
    for (std::int32_t rel = 1; rel <= t.releveCount; ++rel) {
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(rel)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) sum += packedCellAt(s, pos).cover;
    }
    // Keeps the compiler from dropping the loop, whose sum is not used otherwise.
    benchmark::DoNotOptimize(sum);
    return {threadCpuSeconds() - cpu, wallSeconds() - wall};
}

// Gives run a fresh copy of the table and a new platform each iteration, because a merge changes
// its input. The copy and the yardstick pass run while the library's timer is paused.
template <class Run>
void timed(benchmark::State& st, Run run) {
    double cpu = 0, wall = 0, passCpu = 0, passWall = 0;
    for (auto _ : st) {
        st.PauseTiming();
        AppState state = original();
        ScriptedPlatform platform;
        const auto [pc, pw] = cellPassSeconds(state.table);
        passCpu += pc;
        passWall += pw;
        st.ResumeTiming();
        // These clocks enclose run alone, so the counters leave out copying and destroying the
        // state.
        const double cpuStart = threadCpuSeconds(), wallStart = wallSeconds();
        run(state, platform);
        cpu += threadCpuSeconds() - cpuStart;
        wall += wallSeconds() - wallStart;
        st.PauseTiming();
        benchmark::DoNotOptimize(state.table.speciesRowCount);
        st.counters["rows_after"] = state.table.speciesRowCount;
        st.ResumeTiming();
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["cpu_ms"] = 1000 * cpu / n;
    st.counters["wall_ms"] = 1000 * wall / n;
    st.counters["pass_cpu_ms"] = 1000 * passCpu / n;
    st.counters["pass_wall_ms"] = 1000 * passWall / n;
    // Both sums cover the same iterations, so no division by n is needed: 600 ms over 60 ms gives
    // 10, as does 100 over 10 for each of six iterations.
    st.counters["ratio"] = cpu / passCpu;
    st.counters["wall_ratio"] = wall / passWall;
}

void MergeAllSameSpecies(benchmark::State& st) {
    timed(st, [](AppState& state, ScriptedPlatform& platform) {
        platform.messageAnswers = {MsgResult::No};
        openSameSpeciesDialog(state, platform);
        SameSpeciesParams params;
        // The entries are read after the dialog call, from the state it was given; passing every
        // firstId selects all listed names.
        for (const SameNameEntry& e : state.speciesEdit.sameNames.entries) params.firstIds.push_back(e.firstId);
        mergeSameSpecies(state, platform, params);
    });
}

void CombineLayersAutomatically(benchmark::State& st) {
    timed(st, [](AppState& state, ScriptedPlatform& platform) {
        openLayerCombination(state, platform);
        LayerCombinationParams params;
        // Indexed by layer number; these are the three layers that buildTable assigns, and layer 6
        // is also the target.
        params.checked[1] = params.checked[4] = params.checked[6] = true;
        params.targetLayer = 6;
        startLayerCombination(state, platform, params);
        mergeLayerCombinationAutomatically(state, platform);
    });
}

}  // namespace

// A fixed count stops the library from choosing its own, which would repeat the untimed table copy
// as often.
BENCHMARK(MergeAllSameSpecies)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(CombineLayersAutomatically)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK_MAIN();
