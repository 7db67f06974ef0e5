// The synoptic column analyses on the grouped synthetic table, each beside
// the fidelity synoptic table over the same cells in the same run: 100,000
// relevés in 50 groups for one column analysis, the column averages, a
// single-column sort and the crispness; 10,000 relevés in 500 groups for the
// sort over the entire dataset (against one column analysis times the
// columns), "Export all columns" of the diagnostic species (against one
// column analysis times the columns, both in thread CPU time) and the
// uniqueness of all columns (against one column).

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/app/app_state.h"
#include "core/app/synoptic/column_analysis_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/export/rtf_export_file.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/columns/column_averages.h"
#include "core/synoptic/columns/constancy_column.h"
#include "core/synoptic/columns/crispness.h"
#include "core/synoptic/columns/synoptic_sort.h"
#include "core/synoptic/columns/uniqueness.h"
#include "core/synoptic/synoptic_model.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

struct Grouped {
    AppState state;
    SynopticSetup setup;
};

// Arguments: relevés, groups.
Grouped& table(const benchmark::State& bs) {
    static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<Grouped>> tables;
    const auto key = std::pair{bs.range(0), bs.range(1)};
    if (const auto found = tables.find(key); found != tables.end()) return *found->second;
    tables.clear();
    auto g = std::make_unique<Grouped>();
    const auto releves = static_cast<std::int32_t>(key.first);
    const auto groups = static_cast<std::int32_t>(key.second);
    // The synthetic table prefers species by 50 groups at most (it draws a
    // relevé's own species from kSpecies / groups); more groups recut it.
    bench::buildGroupedSyntheticTable(g->state, releves, std::min<std::int32_t>(groups, 50));
    if (groups > 50) {
        Table& t = g->state.table;
        for (std::int32_t r = 1; r <= releves; ++r)
            t.releveSeparatorLevels[r] = r < releves && (static_cast<std::int64_t>(r) * groups) % releves == 0 ? 1 : 0;
    }
    g->state.fidelityMeasureIndex = kPhi;
    g->state.standardisationMode = kStandardisationA;
    numberSynopticGroups(g->state.table, {});
    g->setup = prepareSynopticSetup(g->state.table, {});
    return *(tables[key] = std::move(g));
}

// The fidelity synoptic table of every species and group; third argument 1: on one thread.
void BM_FidelityTable(benchmark::State& bs) {
    Grouped& g = table(bs);
    SynopticOptions o = synopticOptions(g.state, kFidelityTable);
    o.workers = bs.range(2) != 0 ? 1 : 0;
    SynopticModel m;
    for (auto _ : bs) {
        computeSynoptic(g.state.table, g.setup, o, 1, g.state.table.shownSpeciesCount, g.setup.G, m);
        benchmark::DoNotOptimize(m.cells.data());
    }
}

void BM_ConstancyColumn(benchmark::State& bs) {
    Grouped& g = table(bs);
    ConstancyColumnParams p;
    p.column = 2;
    p.fidelityThreshold = 10;
    p.frequencyThreshold = 5;
    p.coverThreshold = 50;
    p.minimumShare = 5;
    p.showReferences = true;
    const GroupCountingOptions counting = groupCountingOptions(g.state);
    for (auto _ : bs) benchmark::DoNotOptimize(analyseConstancyColumn(g.state.table, g.setup, counting, p));
}

// Second-last argument: the synoptic table type.
void BM_ColumnAverages(benchmark::State& bs) {
    Grouped& g = table(bs);
    const GroupCountingOptions counting = groupCountingOptions(g.state);
    const auto type = static_cast<std::int32_t>(bs.range(2));
    for (auto _ : bs) benchmark::DoNotOptimize(averageColumnValues(g.state.table, g.setup, counting, type, 10));
}

void BM_SingleColumnSort(benchmark::State& bs) {
    Grouped& g = table(bs);
    const GroupCountingOptions counting = groupCountingOptions(g.state);
    const std::int32_t n = g.state.table.shownSpeciesCount;
    std::vector<std::int32_t> colours(static_cast<std::size_t>(n) + 1, 0);
    for (auto _ : bs) {
        const auto keys = criterionKeys(columnCriteria(g.state.table, g.setup, counting, 2), kCriterionMedianCover);
        benchmark::DoNotOptimize(synopticSortOrder(keys, colours, n, 9));
    }
}

void BM_Crispness(benchmark::State& bs) {
    Grouped& g = table(bs);
    for (auto _ : bs) benchmark::DoNotOptimize(classificationCrispness(g.state.table, 0));
}

void BM_EntireDatasetSort(benchmark::State& bs) {
    Grouped& g = table(bs);
    const GroupCountingOptions counting = groupCountingOptions(g.state);
    for (auto _ : bs)
        benchmark::DoNotOptimize(entireDatasetOrder(g.state.table, g.setup, counting, kCriterionFrequency, 30, g.setup.G));
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The command "Export all columns" as the window runs it (every column's
// analysis and fragment, one append to the RTF file), against one column
// analysis with the same thresholds times the columns, both in thread CPU
// time of the same run: vs_L_columns is the aim's ratio.
void BM_ExportAllColumns(benchmark::State& bs) {
    Grouped& g = table(bs);
    ScriptedPlatform platform;
    const std::string path = (std::filesystem::temp_directory_path() / "kavro_column_export_bench.rtf").string();
    g.state.shell.rtfExportFile = path;
    SpeciesExportParams p;
    p.thresholds = {"10", "5", "50", "5", false, true};
    p.allColumns = true;
    const GroupCountingOptions counting = groupCountingOptions(g.state);
    double exportSeconds = 0;
    for (auto _ : bs) {
        bs.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << rtfExportHeader() << "\r\n     \\par}\r\n";
        bs.ResumeTiming();
        const double start = threadSeconds();
        if (!exportSpeciesLists(g.state, platform, p)) bs.SkipWithError("export failed");
        exportSeconds += threadSeconds() - start;
    }
    const std::int32_t L = g.setup.G;
    // One column analysis: the mean over a few columns.
    constexpr std::int32_t kSampled = 10;
    const double start = threadSeconds();
    for (std::int32_t c = 1; c <= kSampled; ++c)
        benchmark::DoNotOptimize(analyseConstancyColumn(g.state.table, g.setup, counting, *constancyParams(p.thresholds, c * L / kSampled)));
    const double column = (threadSeconds() - start) / kSampled;
    const double perRun = exportSeconds / static_cast<double>(bs.iterations());
    bs.counters["export_cpu_ms"] = perRun * 1e3;
    bs.counters["column_cpu_ms"] = column * 1e3;
    bs.counters["vs_L_columns"] = perRun / (L * column);
    std::filesystem::remove(path);
}

// Third argument 1: all columns; 0: column 1.
void BM_Uniqueness(benchmark::State& bs) {
    Grouped& g = table(bs);
    const GroupCountingOptions counting = groupCountingOptions(g.state);
    const bool all = bs.range(2) != 0;
    for (auto _ : bs) {
        const KeptFidelity kept = keepAtCut(columnFidelityTable(g.state.table, g.setup, counting), 0);
        for (std::int32_t F = 1; F <= (all ? kept.G : 1); ++F) benchmark::DoNotOptimize(columnUniqueness(kept, F, "0"));
    }
}

#define LARGE ->Args({100000, 50})->Unit(benchmark::kMillisecond)->UseRealTime()
#define MANY_GROUPS ->Args({10000, 500})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_FidelityTable)->Args({100000, 50, 1})->Args({100000, 50, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConstancyColumn) LARGE;
BENCHMARK(BM_ColumnAverages)->Args({100000, 50, kFidelityTable})->Args({100000, 50, kMedianCover})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SingleColumnSort) LARGE;
BENCHMARK(BM_Crispness) LARGE;
BENCHMARK(BM_ConstancyColumn) MANY_GROUPS;
BENCHMARK(BM_EntireDatasetSort) MANY_GROUPS;
BENCHMARK(BM_ExportAllColumns)->Args({10000, 500})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Uniqueness)->Args({10000, 500, 0})->Args({10000, 500, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
