// Merge ALL Same Species and Combine Layers (Merge automatically) on 15,000
// species rows (5,000 names, each in three rows of layers 1, 4 and 6) and
// 100,000 relevés of 30 species, next to one pass over all occurrence cells
// timed in the same run; each reports its time over that pass as "ratio".

#include <chrono>
#include <random>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/species/species_merge_commands.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"

namespace {

using namespace kavro;

constexpr std::int32_t kNames = 5000;
constexpr std::int32_t kRows = 3 * kNames;
constexpr std::int32_t kReleves = 100000;
constexpr int kPerReleve = 30;

void buildTable(AppState& state) {
    state.table = Table(kReleves, kRows + kNames + 200);
    Table& t = state.table;
    std::vector<std::string> names;
    for (std::int32_t r = 0; r < kRows; ++r) names.push_back("Species " + std::to_string(r % kNames + 1));
    fillTable(t, kRows, kReleves, {}, names);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> species(1, kRows);
    std::uniform_int_distribution<int> cover(1, 95);
    std::vector<char> used(kRows + 1, 0);
    std::vector<std::int32_t> chosen;
    for (std::int32_t rel = 1; rel <= kReleves; ++rel) {
        std::string& s = t.releveOccurrences[static_cast<std::size_t>(rel)];
        chosen.clear();
        while (static_cast<int>(chosen.size()) < kPerReleve) {
            const std::int32_t sp = species(random);
            if (used[static_cast<std::size_t>(sp)]) continue;
            used[static_cast<std::size_t>(sp)] = 1;
            chosen.push_back(sp);
            s += cell(sp, coverCode(cover(random)));
        }
        for (const auto sp : chosen) used[static_cast<std::size_t>(sp)] = 0;
    }
    rebuildSpeciesStrings(t);
    recountFrequencies(t);
    const std::int16_t layers[] = {1, 4, 6};
    for (std::int32_t r = 1; r <= kRows; ++r) {
        t.speciesLayers[static_cast<std::size_t>(r)] = layers[(r - 1) / kNames];
        t.speciesRecords[static_cast<std::size_t>(r)].number = r;
    }
    state.currentTableFile = "/bench/table.zmb";
}

const AppState& original() {
    static const AppState state = [] {
        AppState s;
        buildTable(s);
        return s;
    }();
    return state;
}

// One pass over every occurrence cell, the yardstick.
double cellPassSeconds(const Table& t) {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t sum = 0;
    for (std::int32_t rel = 1; rel <= t.releveCount; ++rel) {
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(rel)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) sum += cellCover(s, pos);
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Run>
void timed(benchmark::State& st, Run run) {
    double seconds = 0, pass = 0;
    for (auto _ : st) {
        st.PauseTiming();
        AppState state = original();
        ScriptedPlatform platform;
        pass += cellPassSeconds(state.table);
        st.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run(state, platform);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        st.PauseTiming();
        benchmark::DoNotOptimize(state.table.speciesRowCount);
        st.counters["rows_after"] = state.table.speciesRowCount;
        st.ResumeTiming();
    }
    st.counters["cell_pass_ms"] = 1000 * pass / static_cast<double>(st.iterations());
    st.counters["ratio"] = seconds / pass;
}

void MergeAllSameSpecies(benchmark::State& st) {
    timed(st, [](AppState& state, ScriptedPlatform& platform) {
        platform.messageAnswers = {MsgResult::No};
        openSameSpeciesDialog(state, platform);
        SameSpeciesParams params;
        for (const SameNameEntry& e : state.speciesEdit.sameNames.entries) params.firstIds.push_back(e.firstId);
        mergeSameSpecies(state, platform, params);
    });
}

void CombineLayersAutomatically(benchmark::State& st) {
    timed(st, [](AppState& state, ScriptedPlatform& platform) {
        openLayerCombination(state, platform);
        LayerCombinationParams params;
        params.checked[1] = params.checked[4] = params.checked[6] = true;
        params.targetLayer = 6;
        startLayerCombination(state, platform, params);
        mergeLayerCombinationAutomatically(state, platform);
    });
}

}  // namespace

BENCHMARK(MergeAllSameSpecies)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CombineLayersAutomatically)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
