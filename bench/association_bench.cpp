// Interspecific associations on the synthetic table (30 species in every
// relevé, 5,000 species): one association of a frequent species over all
// 100,000 relevés against one pass over all occurrence cells; the export of
// the strongest partners at 10,000 relevés against repeating the association
// counting for every start species (walking every partner's string each
// time), with the same paragraphs; and the export at 100,000 relevés with its
// progress reports. Each reports "ratio" as measured in the same run.

#include <chrono>
#include <ctime>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/similarity/association_commands.h"
#include "core/similarity/association_engine.h"
#include "core/similarity/association_export.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace {

using namespace kavro;
// Both sides are timed in this thread's CPU time (the machine is shared);
// Google Benchmark's own columns give wall and CPU time beside.
using bench::threadCpuSeconds;

struct Clock {
    using time_point = double;
    static double now() { return threadCpuSeconds(); }
};

double since(Clock::time_point start) { return Clock::now() - start; }

const AppState& table(std::int32_t releves) {
    static AppState at10k, at100k;
    AppState& s = releves == 10000 ? at10k : at100k;
    if (s.table.releveCount == 0) {
        bench::buildSyntheticTable(s, releves);
        s.fidelityMeasureIndex = kPhi;
    }
    return s;
}

// One pass over every occurrence cell of the species strings, the yardstick.
double cellPassSeconds(const Table& t) {
    const auto start = Clock::now();
    std::uint64_t sum = 0;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(t.speciesRecords[static_cast<std::size_t>(r)].id)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) sum += static_cast<std::uint32_t>(packedCellAt(s, pos).number);
    }
    benchmark::DoNotOptimize(sum);
    return since(start);
}

std::int32_t frequentRow(const Table& t) {
    std::int32_t best = 1;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        if (t.speciesFrequencies[static_cast<std::size_t>(r)] > t.speciesFrequencies[static_cast<std::size_t>(best)]) best = r;
    return best;
}

void OneAssociation100k(benchmark::State& st) {
    const AppState& state = table(100000);
    const std::int32_t row = frequentRow(state.table);
    double seconds = 0, pass = 0;
    for (auto _ : st) {
        pass += cellPassSeconds(state.table);
        const auto start = Clock::now();
        const AssociationOutcome out = computeInterspecificAssociations(state, row, kAssociationAllReleves);
        seconds += since(start);
        benchmark::DoNotOptimize(out.result);
    }
    st.counters["cell_pass_ms"] = 1000 * pass / static_cast<double>(st.iterations());
    st.counters["ratio"] = seconds / pass;
}

// The paragraphs formed as the association window's computation forms one
// association: for every start species every partner's string is walked and
// every partner valued.
std::string repeatedAssociations(const Table& t, const AssociationExportOptions& o) {
    std::string f = "{\\b\\fs14  \\par}{\\b\\fs14  \\par}";
    FidelityWork work;
    for (std::int32_t s = 1; s <= t.shownSpeciesCount; ++s) {
        AssociationSets sets = countedReleves(t, kAssociationAllReleves);
        markTargetSpecies(t, sets, t.speciesRecords[static_cast<std::size_t>(s)].id);
        const auto counts = countAssociations(t, sets);
        double sum = 0;
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
            sum += associationValue(counts->N, counts->Np, counts->n[static_cast<std::size_t>(r)],
                                    counts->np[static_cast<std::size_t>(r)], o.fidelity, work);
        benchmark::DoNotOptimize(sum);
        f += associationExportParagraph(t, s, counts->n, counts->np, o);
    }
    return f;
}

void ExportAgainstRepeatedAssociations10k(benchmark::State& st) {
    const AppState& state = table(10000);
    AssociationExportOptions o;
    o.fidelity.measure = kPhi;
    double fast = 0, slow = 0;
    for (auto _ : st) {
        auto start = Clock::now();
        const std::optional<std::string> exported = associationExportFragment(state.table, o);
        fast += since(start);
        start = Clock::now();
        const std::string repeated = repeatedAssociations(state.table, o);
        slow += since(start);
        if (!exported || *exported != repeated) st.SkipWithError("the paragraphs differ");
    }
    st.counters["export_ms"] = 1000 * fast / static_cast<double>(st.iterations());
    st.counters["repeated_ms"] = 1000 * slow / static_cast<double>(st.iterations());
    st.counters["ratio"] = slow / fast;
}

void Export100k(benchmark::State& st) {
    const AppState& state = table(100000);
    AssociationExportOptions o;
    o.fidelity.measure = kPhi;
    std::int64_t reports = 0;
    for (auto _ : st) {
        const auto fragment = associationExportFragment(state.table, o, [&](std::int64_t, std::int64_t) {
            ++reports;
            return true;
        });
        benchmark::DoNotOptimize(fragment);
    }
    st.counters["progress_reports"] = static_cast<double>(reports) / static_cast<double>(st.iterations());
}

}  // namespace

BENCHMARK(OneAssociation100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ExportAgainstRepeatedAssociations10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Export100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
