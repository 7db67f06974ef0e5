// Fidelity of every species to every relevé group of a synthetic table of
// 100,000 relevés x 5,000 species (about 30 species per relevé) cut into 50
// groups, by phi and by Fisher's exact test, against a pass that only counts.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/app/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "support/scripted_platform.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/stats/group_counting.h"

namespace {

using namespace kavro;

constexpr std::int32_t kReleves = 100000;
constexpr std::int32_t kSpecies = 5000;
constexpr std::int32_t kGroups = 50;
constexpr int kSpeciesPerReleve = 30;

// Each species prefers one group: half of a relevé's species come from the
// species of its own group, the rest from the whole list, so that both
// faithful and indifferent species occur.
AppState& syntheticTable() {
    static std::unique_ptr<AppState> state = [] {
        auto s = std::make_unique<AppState>();
        Table& t = s->table;
        t.maxReleves = kReleves;
        t.maxSpecies = kSpecies;
        t.Redefine_dimensions();
        t.releveCount = kReleves;
        t.speciesRowCount = t.shownSpeciesCount = kSpecies;
        std::mt19937 random(2024);
        std::vector<std::int32_t> taken(kSpecies + 1, 0);
        for (std::int32_t r = 1; r <= kReleves; ++r) {
            const std::int32_t g = (r - 1) * kGroups / kReleves + 1;
            t.releveNumbers[r] = {r, r};
            t.releveColumnById[r] = r;
            t.releveGroupNumbers[r] = g;
            if (r < kReleves && (r * kGroups) % kReleves == 0) t.releveSeparatorLevels[r] = 1;
            std::string& cells = t.releveOccurrences[r];
            for (int k = 0; k < kSpeciesPerReleve;) {
                std::int32_t sp = (k % 2 == 0) ? static_cast<std::int32_t>(random() % (kSpecies / kGroups)) * kGroups + g
                                               : static_cast<std::int32_t>(random() % kSpecies) + 1;
                if (sp > kSpecies) sp -= kGroups;
                if (taken[sp] == r) continue;
                taken[sp] = r;
                cells += cell(sp, coverCode(static_cast<int>(random() % 95) + 1));
                ++k;
            }
            t.releveSpeciesCounts[r] = kSpeciesPerReleve;
        }
        for (std::int32_t sp = 1; sp <= kSpecies; ++sp) {
            t.speciesRecords[sp] = {sp, "Species " + std::to_string(sp), sp};
            t.speciesRowById[sp] = sp;
        }
        ScriptedPlatform platform;
        tvorbadruhu(s->table);
        s->settings[55] = "No";
        s->settings[54] = "50";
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
