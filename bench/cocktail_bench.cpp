// The species group window on the synthetic table (100,000 relevés, 30
// species each) with a list of 50 species: "Select relevés as", the
// observed and expected list, "Add group into the table" and "Fidelity
// calculation" next to one pass over all occurrence cells, the constancy
// column next to one pass over the cells of the coloured relevés, an INI
// analysis next to one association of the engine, all timed in the same
// run; each reports its time over its yardstick as "ratio", in thread CPU
// time (the machine is shared), with the wall-clock ratio beside it.

#include <time.h>

#include <chrono>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/cocktail/cocktail_fidelity.h"
#include "core/app/cocktail/ini_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/similarity/association_engine.h"
#include "core/cocktail/cocktail_groups.h"
#include "core/cocktail/cocktail_ranking.h"
#include "core/model/packed.h"
#include "support/scripted_platform.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

constexpr int kListed = 50;
constexpr int kGroupColour = 2;

struct Setup {
    AppState state;
    CocktailWindowState window;
};

const Setup& original() {
    static const Setup setup = [] {
        Setup both;
        AppState& s = both.state;
        s.table.maxSpecies = bench::kSpecies + 100;  // room for the group row
        bench::buildSyntheticTable(s);
        Table& t = s.table;
        for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) t.speciesRecords[static_cast<std::size_t>(r)].number = 1000 + r;
        // Every third relevé bears the group colour.
        for (std::int32_t c = 3; c <= t.releveCount; c += 3) t.releveColours[static_cast<std::size_t>(c)] = {0x99FF99, kGroupColour};
        CocktailWindowState& w = both.window;
        w.loaded = true;
        for (std::int32_t r = 1; r <= kListed; ++r)
            w.list.push_back({t.speciesRecords[static_cast<std::size_t>(r * 97)].name, 1000 + r * 97});
        w.groupBoxText = "Benchmark group";
        w.releveColour = kGroupColour;
        w.minimumSpecies = 1;
        return both;
    }();
    return setup;
}

double threadCpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall-clock seconds of the last timed pass, beside the CPU seconds returned.
thread_local double lastWall = 0;

// Thread CPU seconds of one pass.
template <class Pass>
double seconds(Pass pass) {
    const auto wall = std::chrono::steady_clock::now();
    const double start = threadCpuNow();
    pass();
    const double cpu = threadCpuNow() - start;
    lastWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    return cpu;
}

double allCellsPass(const Table& t) {
    std::uint64_t sum = 0;
    const double s = seconds([&] {
        for (std::int32_t rel = 1; rel <= t.releveCount; ++rel) {
            const std::string& cells = t.releveOccurrences[static_cast<std::size_t>(rel)];
            for (std::size_t pos = 0; pos < cells.size(); pos += kCellSize) sum += packedCellAt(cells, pos).cover;
        }
    });
    benchmark::DoNotOptimize(sum);
    return s;
}

double colouredCellsPass(const Table& t) {
    std::uint64_t sum = 0;
    const double s = seconds([&] {
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            if (t.releveColours[static_cast<std::size_t>(c)].index != kGroupColour) continue;
            const std::string& cells = t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
            for (std::size_t pos = 0; pos < cells.size(); pos += kCellSize) sum += packedCellAt(cells, pos).cover;
        }
    });
    benchmark::DoNotOptimize(sum);
    return s;
}

template <class Yardstick, class Run>
void timed(benchmark::State& st, Yardstick yardstick, Run run) {
    double spent = 0, pass = 0, spentWall = 0, passWall = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Setup copy = original();
        AppState& state = copy.state;
        ScriptedPlatform platform;
        pass += yardstick(state.table);
        passWall += lastWall;
        st.ResumeTiming();
        spent += seconds([&] { run(state, copy.window, platform); });
        spentWall += lastWall;
        st.PauseTiming();
        benchmark::DoNotOptimize(state.table.shownSpeciesCount);
        st.ResumeTiming();
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["cmd_ms"] = 1000 * spent / n;
    st.counters["yardstick_ms"] = 1000 * pass / n;
    st.counters["ratio"] = spent / pass;
    st.counters["wall_ratio"] = spentWall / passWall;
}

void SelectRelevesAs(benchmark::State& st) {
    timed(st, allCellsPass, [](AppState& state, CocktailWindowState& w, ScriptedPlatform& platform) { selectGroupReleves(state, w, platform); });
}

void ObservedExpected(benchmark::State& st) {
    timed(st, allCellsPass, [](AppState& state, CocktailWindowState& w, ScriptedPlatform& platform) { refreshFrequencies(state, w, platform); });
}

void AddGroupIntoTheTable(benchmark::State& st) {
    timed(st, allCellsPass, [](AppState& state, CocktailWindowState& w, ScriptedPlatform& platform) { addGroupRow(state, w, platform); });
}

void FidelityCalculation(benchmark::State& st) {
    timed(st, allCellsPass, [](AppState& state, CocktailWindowState& w, ScriptedPlatform& platform) {
        benchmark::DoNotOptimize(groupFidelity(state, w, platform));
    });
}

// One analysis of an INI run (the association values of every row to the
// relevés of one listed species) against one association of the engine
// for the same species, both on the same table in the same run.
void IniAnalysis(benchmark::State& st) {
    const Table& t = original().state.table;
    const FidelitySettings settings = fidelitySettings(original().state);
    const std::int32_t row = 97;
    double spent = 0, engine = 0, spentWall = 0, engineWall = 0;
    for (auto _ : st) {
        engine += seconds([&] {
            AssociationSets sets = countedReleves(t, kAssociationAllReleves);
            markTargetSpecies(t, sets, t.speciesRecords[static_cast<std::size_t>(row)].id);
            benchmark::DoNotOptimize(countAssociations(t, sets));
        });
        engineWall += lastWall;
        spent += seconds([&] {
            const auto values = iniAssociationValues(t, row, settings);
            benchmark::DoNotOptimize(groups::associationRanking(*values));
        });
        spentWall += lastWall;
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["cmd_ms"] = 1000 * spent / n;
    st.counters["association_ms"] = 1000 * engine / n;
    st.counters["ratio"] = spent / engine;
    st.counters["wall_ratio"] = spentWall / engineWall;
}

void ConstancyColumn(benchmark::State& st) {
    timed(st, colouredCellsPass, [](AppState& state, CocktailWindowState& w, ScriptedPlatform& platform) { showConstancyColumn(state, w, platform); });
}

}  // namespace

BENCHMARK(SelectRelevesAs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ObservedExpected)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AddGroupIntoTheTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FidelityCalculation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IniAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ConstancyColumn)->Unit(benchmark::kMillisecond)->Iterations(3);
namespace {

// The constancy column and its yardstick each at their best of 30 runs:
// the shared machine's load makes single runs scatter widely.
void ConstancyColumnBestOf30(benchmark::State& st) {
    const Table& t = original().state.table;
    double y = 1e9, full = 1e9;
    for (auto _ : st) {
        for (int k = 0; k < 30; ++k) {
            y = std::min(y, colouredCellsPass(t));
            full = std::min(full, seconds([&] { benchmark::DoNotOptimize(groups::constancyLines(t, kGroupColour, 0)); }));
        }
    }
    st.counters["y_ms"] = y * 1000;
    st.counters["full_ms"] = full * 1000;
    st.counters["ratio"] = full / y;
}
}
BENCHMARK(ConstancyColumnBestOf30)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
