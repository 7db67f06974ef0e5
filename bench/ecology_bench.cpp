// The ecological analysis on the synthetic table with codes for every
// species (100,000 relevés): the window's recomputation of its four spectra
// and each of the three batch commands, against one pass over all
// occurrence cells in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "core/ecology/ecological_batch.h"
#include "core/ecology/ecological_spectra.h"
#include "core/indicators/indicator_codes.h"
#include "synthetic_table.h"

namespace kavro::bench {
namespace {

AppState& ecologyState(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> states;
    auto& s = states[releves];
    if (!s) {
        s = std::make_unique<AppState>();
        buildSyntheticTable(*s, releves);
        Table& t = s->table;
        for (std::int32_t id = 1; id <= t.speciesRowCount; ++id)
            for (int k = 1; k <= kIndicatorCount; ++k)
                t.speciesIndicatorValues[static_cast<std::size_t>(id)][static_cast<std::size_t>(k)] =
                    indicatorFromText(std::to_string(1 + (id * 7 + k) % 12));
        for (std::int32_t c = 1; c <= releves; c += 2) t.releveColours[static_cast<std::size_t>(c)].index = 1;
    }
    return *s;
}

// One pass over every occurrence cell, reading the row of its species.
std::int64_t cellPass(const Table& t) {
    std::int64_t sum = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::string& occ =
            t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize)
            sum += t.speciesRowById[static_cast<std::size_t>(cellNumber(occ, pos))] + cellCover(occ, pos);
    }
    return sum;
}

void BM_OnePassOverAllCells(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    for (auto _ : st) benchmark::DoNotOptimize(cellPass(t));
}
BENCHMARK(BM_OnePassOverAllCells)->Unit(benchmark::kMillisecond);

void BM_WindowRecomputesFourSpectra(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    ecology::EcologicalSpectra spectra;
    for (auto _ : st) benchmark::DoNotOptimize(ecology::computeSpectra(t, 4, 17, 1234, spectra));
}
BENCHMARK(BM_WindowRecomputesFourSpectra)->Unit(benchmark::kMillisecond);

void BM_DeviationsForSelectedReleves(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    for (auto _ : st) benchmark::DoNotOptimize(ecology::plasticityDeviations(t, 4, 1));
}
BENCHMARK(BM_DeviationsForSelectedReleves)->Unit(benchmark::kMillisecond);

void BM_DeviationsForSelectedSpecies(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    for (auto _ : st) benchmark::DoNotOptimize(ecology::speciesDeviations(t, 4));
}
BENCHMARK(BM_DeviationsForSelectedSpecies)->Unit(benchmark::kMillisecond);

void BM_AveragesForEveryReleve(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    ecology::WindowChoice choice;
    choice.factor = 4;
    choice.information = ecology::InformationType::Plasticity;
    choice.shown = ecology::DisplayedData::Relative;
    choice.speciesRow = 17;
    for (auto _ : st) benchmark::DoNotOptimize(ecology::releveAverages(t, choice));
}
BENCHMARK(BM_AveragesForEveryReleve)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavro::bench
BENCHMARK_MAIN();
