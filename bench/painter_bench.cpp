// A redraw costs the visible window, not the table: the display list of a
// full-screen canvas over the synthetic 100,000-relevé table and over a
// 1,000-relevé table of the same density (5,000 species, 30 per relevé).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/app/view/view_commands.h"
#include "core/view/canvas_picture.h"
#include "core/view/cover_scales.h"
#include "core/view/painter.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;
using namespace kavro::bench;

// A full-HD canvas, scrolled into the middle of the table, every tenth
// relevé coloured and every fifth with a separator.
AppState& stateOf(std::int32_t releves) {
    // One state per size, kept to the end of the run, because the library may call a benchmark
    // function several times while it settles the iteration count. A null slot means that size is
    // not built yet.
    static std::map<std::int32_t, std::unique_ptr<AppState>> states;
    auto& slot = states[releves];
    if (slot) return *slot;
    slot = std::make_unique<AppState>();
    AppState& s = *slot;
    buildSyntheticTable(s, releves);
    fillOldBraunBlanquetScale(s);
    numberHeadByReleveId(s);
    for (std::int32_t j = 1; j <= releves; ++j) {
        // Every tenth column is also a fifth one, so column 10 gets both colour and separator and
        // column 5 the separator alone. Both sizes thus have the same density of marks in the
        // window.
        if (j % 10 == 0) s.table.releveColours[static_cast<std::size_t>(j)] = ColourEntry{rgb(255, 153, 153), 1};
        if (j % 5 == 0) s.table.releveSeparatorLevels[static_cast<std::size_t>(j)] = 1;
    }
    s.view.canvas = CanvasMetrics{1920, 1080, 8, 13};
    s.view.speciesScroll.Max = kSpecies;
    // Each scroll value is half of its own maximum: 2,500 of 5,000 for the species, and 250 of 500
    // for the relevés of the 1,000-relevé table.
    s.view.speciesScroll.setValue(kSpecies / 2);
    s.view.releveScroll.Max = releves / 2;
    s.view.releveScroll.setValue(releves / 4);
    return s;
}

void BM_ReleveTableRedraw(benchmark::State& bench) {
    const AppState& state = stateOf(static_cast<std::int32_t>(bench.range(0)));
    std::size_t items = 0;
    for (auto _ : bench) {
        const DisplayList list = canvasPicture(state);
        items = list.items.size();
        benchmark::DoNotOptimize(items);
    }
    // The item count shows whether both sizes drew a like amount, without which their times could
    // not be compared.
    bench.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ReleveTableRedraw)->Arg(1000)->Arg(kReleves)->Unit(benchmark::kMicrosecond);

void BM_SpeciesGroupTableRedraw(benchmark::State& bench) {
    AppState& state = stateOf(static_cast<std::int32_t>(bench.range(0)));
    state.view.speciesGroupTableMode = 3;
    state.view.speciesScroll.setValue(1);
    // Cuts the 5,000 species into groups of 100. Setting the same levels again on a later call
    // changes nothing.
    for (std::int32_t r = 100; r <= kSpecies; r += 100) state.table.speciesSeparatorLevels[static_cast<std::size_t>(r)] = 1;
    for (auto _ : bench) benchmark::DoNotOptimize(canvasPicture(state).items.size());
    // The mode and the scroll position go back to the values from stateOf, because the statistics
    // benchmark draws the same cached state.
    state.view.speciesGroupTableMode = 0;
    state.view.speciesScroll.setValue(kSpecies / 2);
}
BENCHMARK(BM_SpeciesGroupTableRedraw)->Arg(1000)->Arg(kReleves)->Unit(benchmark::kMicrosecond);

void BM_SpeciesStatisticsRedraw(benchmark::State& bench) {
    AppState& state = stateOf(static_cast<std::int32_t>(bench.range(0)));
    state.view.speciesStatisticsShown = true;
    for (auto _ : bench) benchmark::DoNotOptimize(canvasPicture(state).items.size());
    state.view.speciesStatisticsShown = false;
}
BENCHMARK(BM_SpeciesStatisticsRedraw)->Arg(1000)->Arg(kReleves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
