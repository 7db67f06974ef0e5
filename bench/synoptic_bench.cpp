// The fidelity synoptic table of a synthetic table of 10,000 to 1,000,000
// relevés x 5,000 species (30 species per relevé) in 50 relevé groups: the
// whole model by phi, phi in mode C, Fisher's exact test and phi with the
// Fisher filter, against a minimal count over the same cells; and one
// redraw of a screen of the synoptic view.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/synoptic_model.h"
#include "core/app/synoptic_options.h"
#include "core/synoptic/synoptic_painter.h"

namespace {

using namespace kavro;

constexpr std::int32_t kSpecies = 5000;
constexpr std::int32_t kGroups = 50;
constexpr int kPerReleve = 30;

AppState& syntheticTable(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    auto& slot = tables[releves];
    if (slot) return *slot;
    tables.clear();  // one large table at a time
    auto s = std::make_unique<AppState>();
    Table& t = s->table;
    t.maxReleves = releves;
    t.maxSpecies = kSpecies;
    t.Redefine_dimensions();
    t.releveCount = releves;
    t.speciesRowCount = t.shownSpeciesCount = kSpecies;
    std::mt19937 random(2024);
    std::vector<std::int32_t> taken(kSpecies + 1, 0);
    for (std::int32_t r = 1; r <= releves; ++r) {
        const std::int32_t g = static_cast<std::int32_t>(static_cast<std::int64_t>(r - 1) * kGroups / releves) + 1;
        t.releveNumbers[r] = {r, r};
        if (r < releves && (static_cast<std::int64_t>(r) * kGroups) % releves == 0) t.releveSeparatorLevels[r] = 1;
        std::string& cells = t.releveOccurrences[r];
        for (int k = 0; k < kPerReleve;) {
            std::int32_t sp = (k % 2 == 0) ? static_cast<std::int32_t>(random() % (kSpecies / kGroups)) * kGroups + g
                                           : static_cast<std::int32_t>(random() % kSpecies) + 1;
            if (sp > kSpecies) sp -= kGroups;
            if (taken[sp] == r) continue;
            taken[sp] = r;
            cells += cell(sp, coverCode(static_cast<int>(random() % 95) + 1));
            ++k;
        }
        t.releveSpeciesCounts[r] = kPerReleve;
    }
    for (std::int32_t sp = 1; sp <= kSpecies; ++sp) {
        t.speciesRecords[sp] = {sp, "Species " + std::to_string(sp), sp};
        t.speciesRowById[sp] = sp;
        t.speciesColours[sp] = {0, 0};
    }
    tvorbadruhu(t);
    s->settings[55] = "No";
    s->settings[54] = "50";
    s->fidelityMeasureIndex = kPhi;
    s->standardisationMode = kStandardisationA;
    s->view.synopticTableType = kFidelityTable;
    synoskupik(t, {});
    nastaveni_promennych_syn_tabulky(t, {});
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
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) ++counts[off + cellNumber(s, p)];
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
    const SynopticOptions o = synopticOptions(state, kFidelityTable);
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
    state.view.VScroll1.Max = kSpecies;
    state.view.VScroll1.setValue(2000);
    for (auto _ : bs) benchmark::DoNotOptimize(synopticPicture(state, synopticPaintOptions(state)).items.size());
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
// Second argument 1: the model in fresh memory every time (page faults of
// its 6 MB included); 0: into the storage of the last run.
#define MODEL_SIZES                                                                                        \
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->ArgNames({"releves", "fresh"})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CountOnly) SIZES;
BENCHMARK(BM_SynopticPhi) MODEL_SIZES;
BENCHMARK(BM_SynopticPhiModeC) MODEL_SIZES;
BENCHMARK(BM_SynopticFisher) MODEL_SIZES;
BENCHMARK(BM_SynopticPhiFisherFilter) MODEL_SIZES;
BENCHMARK(BM_SynopticScreen) SIZES;

}  // namespace

BENCHMARK_MAIN();
