// The fidelity synoptic table of a synthetic table of 10,000 to 1,000,000
// relevés x 5,000 species (30 species per relevé) in 50 relevé groups: the
// whole model by phi, phi in mode C, Fisher's exact test and phi with the
// Fisher filter, on every core and on one, against a minimal count over the
// same cells on one thread; and one redraw of a screen of the synoptic view.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/synoptic_model.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/synoptic/synoptic_painter.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

constexpr std::int32_t kSpecies = bench::kSpecies;
constexpr std::int32_t kGroups = 50;
constexpr int kPerReleve = bench::kPerReleve;

AppState& syntheticTable(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    if (const auto found = tables.find(releves); found != tables.end()) return *found->second;
    tables.clear();  // one large table at a time
    auto& slot = tables[releves];
    auto s = std::make_unique<AppState>();
    bench::buildGroupedSyntheticTable(*s, releves, kGroups);
    s->fidelityMeasureIndex = kPhi;
    s->standardisationMode = kStandardisationA;
    s->view.synopticTableType = kFidelityTable;
    numberSynopticGroups(s->table, {});
    prepareSynopticSetup(s->table, {});
    slot = std::move(s);
    return *slot;
}

// The minimal count: every cell of the relevé strings into a species x group matrix.
void BM_CountOnly(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0))).table;
    std::vector<std::int32_t> counts(static_cast<std::size_t>(kSpecies + 1) * kGroups);
    for (auto _ : bs) {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            const std::size_t off = static_cast<std::size_t>(t.releveGroupNumbers[c] - 1) * (kSpecies + 1);
            const std::string& s = t.releveOccurrences[t.releveNumbers[c].id];
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) ++counts[off + packedCellAt(s, p).number];
        }
        benchmark::DoNotOptimize(counts.data());
    }
    bs.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(t.releveCount) * kPerReleve,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void model(benchmark::State& bs, std::int32_t measure, std::int32_t mode, const char* fisherFilter) {
    AppState& state = syntheticTable(static_cast<std::int32_t>(bs.range(0)));
    state.fidelityMeasureIndex = measure;
    state.standardisationMode = mode;
    state.settings[55] = fisherFilter;
    SynopticOptions o = synopticOptions(state, kFidelityTable);
    o.workers = bs.range(2) != 0 ? 1 : 0;
    const SynopticSetup s = synopticSetup(state.table, o.cut);
    const bool fresh = bs.range(1) != 0;
    SynopticModel m;
    for (auto _ : bs) {
        if (fresh) m = SynopticModel{};
        computeSynoptic(state.table, s, o, 1, kSpecies, s.G, m);
        benchmark::DoNotOptimize(m.cells.data());
    }
    bs.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.table.releveCount) * kPerReleve,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.settings[55] = "No";
    state.standardisationMode = kStandardisationA;
    state.fidelityMeasureIndex = kPhi;
}

void BM_SynopticPhi(benchmark::State& bs) { model(bs, kPhi, kStandardisationA, "No"); }
void BM_SynopticPhiModeC(benchmark::State& bs) { model(bs, kPhi, kStandardisationC, "No"); }
void BM_SynopticFisher(benchmark::State& bs) { model(bs, kFisherExact, kStandardisationA, "No"); }
void BM_SynopticPhiFisherFilter(benchmark::State& bs) { model(bs, kPhi, kStandardisationA, "Yes"); }

// One screen of the fidelity synoptic table (about 60 rows).
void BM_SynopticScreen(benchmark::State& bs) {
    AppState& state = syntheticTable(static_cast<std::int32_t>(bs.range(0)));
    state.view.canvas = {1600, 900, 8, 14};
    state.view.speciesScroll.Max = kSpecies;
    state.view.speciesScroll.setValue(2000);
    for (auto _ : bs) benchmark::DoNotOptimize(synopticPicture(state, synopticPaintOptions(state)).items.size());
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
// Second argument 1: the model in fresh memory every time (page faults of
// its 6 MB included); 0: into the storage of the last run. Third argument 1:
// on one thread; 0: on every core. Times are wall-clock times.
#define MODEL_SIZES                                                                                        \
    ->Apply([](benchmark::internal::Benchmark* b) {                                                        \
        for (const std::int64_t releves : {10000, 100000, 1000000})                                        \
            for (const auto& variant : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})                \
                b->Args({releves, variant.first, variant.second});                                         \
    })                                                                                                     \
        ->ArgNames({"releves", "fresh", "one_thread"})                                                     \
        ->UseRealTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CountOnly) SIZES;
BENCHMARK(BM_SynopticPhi) MODEL_SIZES;
BENCHMARK(BM_SynopticPhiModeC) MODEL_SIZES;
BENCHMARK(BM_SynopticFisher) MODEL_SIZES;
BENCHMARK(BM_SynopticPhiFisherFilter) MODEL_SIZES;
BENCHMARK(BM_SynopticScreen) SIZES;

}  // namespace

BENCHMARK_MAIN();
