// Fidelity of every species to every relevé group of a synthetic table of
// 100,000 relevés x 5,000 species (about 30 species per relevé) cut into 50
// groups, by phi and by Fisher's exact test, against a pass that only counts.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/stats/group_counting.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

constexpr std::int32_t kReleves = bench::kReleves;
constexpr std::int32_t kSpecies = bench::kSpecies;
constexpr std::int32_t kGroups = 50;

AppState& syntheticTable() {
    static std::unique_ptr<AppState> state = [] {
        auto s = std::make_unique<AppState>();
        bench::buildGroupedSyntheticTable(*s, kReleves, kGroups);
        s->standardisationMode = kStandardisationA;
        return s;
    }();
    return *state;
}

// One computation: steps A and B, then every species counted and, unless
// countOnly, its fidelity to every group.
double run(AppState& state, bool countOnly) {
    GroupCounting c(state.table, countGroupSizes(state.table), groupCountingOptions(state));
    c.AA_partial_fidelity();
    c.AB_partial_fidelity();
    double sum = 0;
    for (std::int32_t sp = 1; sp <= kSpecies; ++sp) {
        c.countSpecies(state.table.speciesOccurrences[sp]);
        if (countOnly) {
            sum += c.occurrenceTotal;
            continue;
        }
        for (std::int32_t j = 1; j <= c.G; ++j) {
            c.AE_partial_fidelity(j);
            sum += Fidelity(c, j);
        }
    }
    return sum;
}

void BM_CountOnly(benchmark::State& bs) {
    AppState& state = syntheticTable();
    for (auto _ : bs) benchmark::DoNotOptimize(run(state, true));
}

void fidelityBenchmark(benchmark::State& bs, std::int32_t measure, std::int32_t mode) {
    AppState& state = syntheticTable();
    state.fidelityMeasureIndex = measure;
    state.standardisationMode = mode;
    for (auto _ : bs) benchmark::DoNotOptimize(run(state, false));
    state.standardisationMode = kStandardisationA;
}

void BM_FidelityPhi(benchmark::State& bs) { fidelityBenchmark(bs, kPhi, kStandardisationA); }
void BM_FidelityFisher(benchmark::State& bs) { fidelityBenchmark(bs, kFisherExact, kStandardisationA); }
// Standardised counts are not whole: the slower path of the tail routines.
void BM_FidelityFisherModeC(benchmark::State& bs) { fidelityBenchmark(bs, kFisherExact, kStandardisationC); }
void BM_FidelityPhiModeC(benchmark::State& bs) { fidelityBenchmark(bs, kPhi, kStandardisationC); }

BENCHMARK(BM_CountOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityPhi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityFisher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityPhiModeC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityFisherModeC)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
