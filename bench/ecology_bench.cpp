// The ecological analysis on the synthetic table with codes for every
// species (100,000 relevés): the window's recomputation of its four spectra
// and each of the three batch commands, against one pass over all
// occurrence cells in the same run. The correction of indicator values: one
// Recalculation against that pass, and the export of every species at
// 10,000 relevés against a Recalculation per species (the same lines).

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "core/app/ecology/indicator_correction_commands.h"
#include "core/ecology/indicator_correction.h"
#include "core/stats/fidelity.h"
#include "core/util/files.h"

#include "core/ecology/ecological_batch.h"
#include "core/ecology/ecological_spectra.h"
#include "core/indicators/indicator_codes.h"
#include "synthetic_table.h"

namespace kavro::bench {
namespace {

// Builds the table for a relevé count on first request and returns the same one afterwards, so
// benchmarks asking for the same count share one mutable state. The callers fetch it before their
// timing loop, which keeps the build out of their figures. The unique_ptr keeps a returned
// reference valid when another size is added to the map.
AppState& ecologyState(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> states;
    auto& s = states[releves];
    if (!s) {
        s = std::make_unique<AppState>();
        buildSyntheticTable(*s, releves);
        Table& t = s->table;
        // The codes cycle through 1 to 12 and depend only on species and indicator, so each build
        // gives the same table. For id 17 and k 4: 17 * 7 + 4 = 123, 123 % 12 = 3, code 4.
        for (std::int32_t id = 1; id <= t.speciesRowCount; ++id)
            for (int k = 1; k <= kIndicatorCount; ++k)
                t.speciesIndicatorValues[static_cast<std::size_t>(id)][static_cast<std::size_t>(k)] =
                    indicatorFromText(std::to_string(1 + (id * 7 + k) % 12));
        // Odd columns get colour index 1, which marks half of the relevés.
        for (std::int32_t c = 1; c <= releves; c += 2) t.releveColours[static_cast<std::size_t>(c)].index = 1;
        s->fidelityMeasureIndex = kPhi;
    }
    return *s;
}

// One pass over every occurrence cell, reading the row of its species.
std::int64_t cellPass(const Table& t) {
    std::int64_t sum = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        // Occurrence strings are indexed by relevé id, not by column, so the column is first
        // translated through releveNumbers.
        const std::string& occ =
            t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
        // The bound admits whole cells only, and a relevé with an empty string adds nothing.
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize)
            sum += t.speciesRowById[static_cast<std::size_t>(packedCellAt(occ, pos).number)] + packedCellAt(occ, pos).cover;
    }
    // Returning the sum lets callers hand it to DoNotOptimize, so the compiler cannot drop the
    // reads.
    return sum;
}

void BM_OnePassOverAllCells(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    for (auto _ : st) benchmark::DoNotOptimize(cellPass(t));
}
BENCHMARK(BM_OnePassOverAllCells)->Unit(benchmark::kMillisecond);

void BM_WindowRecomputesFourSpectra(benchmark::State& st) {
    const Table& t = ecologyState(kReleves).table;
    // Declared outside the loop, so every iteration works with the same object instead of
    // constructing a new one.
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

// Wall and thread CPU seconds of a piece of work.
struct Seconds {
    double wall = 0, cpu = 0;
};
// Counts the calling thread only: work done on other threads would show in the wall time but not
// here.
double threadCpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}
// Adds to the totals instead of replacing them, so one Seconds collects all iterations of a
// benchmark and report() divides by their number.
template <class Work>
void timeInto(Seconds& into, Work&& work) {
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = threadCpuNow();
    work();
    into.cpu += threadCpuNow() - cpu;
    into.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
}
void report(benchmark::State& st, const char* name, const Seconds& work, const char* against, const Seconds& base) {
    const auto n = static_cast<double>(st.iterations());
    st.counters[std::string(name) + "_cpu_ms"] = 1000 * work.cpu / n;
    st.counters[std::string(name) + "_wall_ms"] = 1000 * work.wall / n;
    st.counters[std::string(against) + "_cpu_ms"] = 1000 * base.cpu / n;
    st.counters[std::string(against) + "_wall_ms"] = 1000 * base.wall / n;
    // The ratios use the totals because the iteration count cancels out: 30 ms against 10 ms over
    // any number of iterations gives 3.
    st.counters["ratio_cpu"] = work.cpu / base.cpu;
    st.counters["ratio_wall"] = work.wall / base.wall;
}

// Species analysis, fidelity cut level 20, weighted.
CorrectionParams correctionParams() { return CorrectionParams{}; }

// Pass and recalculation alternate within each iteration, so both meet similar machine load. The
// benchmark's own time covers the two together; the counters from report() separate them.
void BM_OneRecalculationAgainstOnePass(benchmark::State& st) {
    AppState& state = ecologyState(kReleves);
    ScriptedPlatform ui;
    Seconds pass, recalculation;
    for (auto _ : st) {
        timeInto(pass, [&] { benchmark::DoNotOptimize(cellPass(state.table)); });
        state.view.currentSpeciesRow = 17;
        timeInto(recalculation, [&] { benchmark::DoNotOptimize(recalculateCorrection(state, ui, correctionParams())); });
    }
    report(st, "recalculation", recalculation, "pass", pass);
}
BENCHMARK(BM_OneRecalculationAgainstOnePass)->Unit(benchmark::kMillisecond);

void BM_CorrectionExportAgainstRecalculations10k(benchmark::State& st) {
    AppState& state = ecologyState(10000);
    // The process id in the name keeps benchmark processes running at the same time from writing
    // to one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kavro_correction_bench_" + std::to_string(::getpid()) + ".txt"))
            .string();
    ScriptedPlatform ui;
    Seconds exported, repeated;
    for (auto _ : st) {
        // One file answer is queued for each export, so it has to be pushed again in every
        // iteration.
        ui.fileAnswers.push_back(path);
        timeInto(exported, [&] { benchmark::DoNotOptimize(exportCorrection(state, ui, correctionParams())); });
        std::string lines;
        timeInto(repeated, [&] {
            for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row) {
                // The parameters stay the same for every call; the current row in the view is what
                // selects the species. The loop leaves it at the last shown row.
                state.view.currentSpeciesRow = row;
                lines += ecology::correctionExportLine(
                    recalculateCorrection(state, ui, correctionParams()),
                    state.table.speciesRecords[static_cast<std::size_t>(row)].name);
            }
        });
        // Compared outside both timed sections, byte for byte, so the export must hold exactly
        // these lines in row order. An unreadable file counts as empty and therefore differs as
        // soon as there is a line.
        if (readWholeFile(path).value_or("") != lines) st.SkipWithError("the lines differ");
    }
    std::filesystem::remove(path);
    // Here the export is the base, so the ratio tells how many times dearer the separate
    // recalculations are: 60 s against 20 s gives 3, and a higher value favours the export.
    report(st, "recalculations", repeated, "export", exported);
}
// A single iteration suffices, as it already runs one recalculation per shown species.
BENCHMARK(BM_CorrectionExportAgainstRecalculations10k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kavro::bench
BENCHMARK_MAIN();
