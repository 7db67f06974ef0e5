// Relevé selection and the expert system on the synthetic tables, each next
// to its yardstick in the same run ("ratio" = time / yardstick):
// - Classify Table with a file of 50 units and 5,000 species at 10,000 and
//   100,000 relevés (cost per relevé), against recomputing the unit totals
//   and the group members' name comparisons for every relevé, measured on
//   the first 100 relevés ("speedup" = its cost per relevé / ours);
// - Make selection with 20 terms at 1,000,000 relevés against one pass over
//   the terms' rows plus one over the relevés;
// - the frequency table of the expert file against one pass over all cells.
// Both sides are timed in the thread's CPU time (the machine is shared); the
// manual time and the ratios are CPU time, "wall_ms" the wall clock beside it.

#include <cstdio>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/queries/expert_commands.h"
#include "core/app/queries/query_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/model/packed.h"
#include "core/queries/expert_frequency.h"
#include "core/queries/query_selection.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace {

using namespace kavro;
using bench::Lap;
using bench::Stopwatch;

constexpr std::int32_t kUnits = 50;

// The table cut into 50 units named U01..U50, every relevé red.
void cutIntoUnits(Table& t) {
    const std::int32_t size = t.releveCount / kUnits;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t unit = std::min((c - 1) / size, kUnits - 1);
        t.releveSeparatorLevels[static_cast<std::size_t>(c)] = c % size == 0 && unit < kUnits - 1 ? 1 : 0;
        char code[8];
        std::snprintf(code, sizeof code, "U%02d", unit + 1);
        t.shortHeaderValues[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)] = code;
        t.releveColours[static_cast<std::size_t>(c)] = {0x9999FF, 1};
    }
}

// An expert file: 20 groups of 10 species, one unit line and one formula of
// two terms per unit, the frequency table of the units.
std::string expertFile(const Table& t) {
    std::vector<std::string> lines = {"SECTION 1: Species aggregation", "SECTION 1: End", "SECTION 2: Species groups"};
    for (int g = 0; g < 20; ++g) {
        lines.push_back("### Group " + std::to_string(g));
        for (int m = 0; m < 10; ++m) lines.push_back("     " + t.speciesRecords[static_cast<std::size_t>(1 + g * 10 + m)].name);
        lines.push_back("");
    }
    lines.push_back("SECTION 2: End");
    lines.push_back("SECTION 3: Group definitions");
    for (int u = 1; u <= kUnits; ++u) {
        char code[8];
        std::snprintf(code, sizeof code, "U%02d", u);
        lines.push_back(std::to_string(u % 10) + "          " + code + "   Unit " + std::to_string(u));
        lines.push_back("<### Group " + std::to_string(u % 20) + ">OR<" + t.speciesRecords[static_cast<std::size_t>(300 + u)].name + "UP20>");
    }
    lines.push_back("SECTION 3: End");
    lines.push_back("SECTION 4: Frequency table");
    const auto counts = unitFrequencyCounts(t, {});
    for (const std::string& l : frequencyTableLines(*counts)) lines.push_back(l);
    lines.push_back("SECTION 4: End");
    return joinCrLf(lines);
}

struct ExpertSetup {
    AppState state;
    ExpertDialogState dialog;
};

ExpertSetup& expertSetup(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<ExpertSetup>> setups;
    auto& s = setups[releves];
    if (!s) {
        s = std::make_unique<ExpertSetup>();
        bench::buildSyntheticTable(s->state, releves);
        cutIntoUnits(s->state.table);
        s->state.selectors.releveColourIndex = 1;
        s->dialog.system = loadExpertSystem(expertFile(s->state.table));
    }
    return *s;
}

// What the Part does for one relevé: the unit totals (S x U fidelity calls)
// and every member compared with every row, then the relevé itself.
double naivePerReleve(ExpertSetup& s, std::int32_t sample) {
    const Table& t = s.state.table;
    const Stopwatch watch;
    std::int64_t matches = 0;
    for (std::int32_t id = 1; id <= sample; ++id) {
        const auto context = classificationContext(t, s.dialog.system, fidelitySettings(s.state));
        for (const ExpertGroup& g : s.dialog.system.groups)
            for (const std::string& m : g.members)
                for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
                    matches += t.speciesRecords[static_cast<std::size_t>(r)].name == m;
        benchmark::DoNotOptimize(classifyReleve(t, s.dialog.system, *context, id, {true, 0, ""}));
    }
    benchmark::DoNotOptimize(matches);
    return watch.lap().cpu / sample;
}

void ClassifyTable(benchmark::State& st) {
    const auto releves = static_cast<std::int32_t>(st.range(0));
    ExpertSetup& s = expertSetup(releves);
    ScriptedPlatform platform;
    double ours = 0;
    for (auto _ : st) {
        const Stopwatch watch;
        classifyExpertTable(s.state, platform, s.dialog);
        const Lap lap = watch.lap();
        ours = lap.cpu;
        st.counters["wall_ms"] = lap.wall * 1e3;
        st.SetIterationTime(ours);
    }
    const double naive = naivePerReleve(s, 100);
    st.counters["us_per_releve"] = ours / releves * 1e6;
    st.counters["speedup"] = naive / (ours / releves);
}

// A balanced query of 20 species terms joined by OR and AND.
std::string twentyTerms(const Table& t) {
    std::vector<std::string> parts;
    for (int k = 0; k < 20; ++k) parts.push_back("<" + t.speciesRecords[static_cast<std::size_t>(1 + k * 37)].name + ">");
    int level = 0;
    while (parts.size() > 1) {
        std::vector<std::string> next;
        const bool last = parts.size() == 2;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            const std::string joined = parts[i] + (level % 2 ? "AND" : "OR") + parts[i + 1];
            next.push_back(last ? joined : "(" + joined + ")");
        }
        if (parts.size() % 2) next.push_back(parts.back());
        parts = next;
        ++level;
    }
    return parts[0];
}

void MakeSelection(benchmark::State& st) {
    static AppState state = [] {
        AppState s;
        bench::buildSyntheticTable(s, 1000000);
        return s;
    }();
    ScriptedPlatform platform;
    const Table& t = state.table;
    const std::string query = twentyTerms(t);
    double ours = 0, wall = 0, yard = 0, backup = 0, selection = 0;
    std::vector<std::int32_t> coloured;
    for (auto _ : st) {
        // Every run colours the same relevés anew.
        for (std::int32_t c = 1; c <= t.releveCount; ++c) state.table.releveColours[static_cast<std::size_t>(c)] = {};
        const Stopwatch command;
        if (!makeReleveSelection(state, platform, {query, 2})) st.SkipWithError((query + " " + platform.lastMessage()).c_str());
        ours = command.lap().cpu;
        wall = command.lap().wall;
        // Yardstick: the terms' rows read cell by cell, then the relevés once.
        const Stopwatch yardstick;
        std::vector<std::uint8_t> hit(static_cast<std::size_t>(t.releveCount) + 1, 0);
        for (int k = 0; k < 20; ++k) {
            const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(1 + k * 37)];
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) hit[static_cast<std::size_t>(packedCellAt(s, p).number)] = 1;
        }
        std::int64_t sum = 0;
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            sum += hit[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)] + t.releveColours[static_cast<std::size_t>(c)].index;
        benchmark::DoNotOptimize(sum);
        yard = yardstick.lap().cpu;
        // The backup: the old colours of the columns the selection coloured.
        coloured.clear();
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            if (t.releveColours[static_cast<std::size_t>(c)].index == 2) coloured.push_back(c);
        const Stopwatch backupWatch;
        takeReleveColourBackup(state, coloured);
        backup = backupWatch.lap().cpu;
        // The selection itself: read, parse, find the rows, mark the relevés.
        const Stopwatch selectionWatch;
        const QueryTokens tokens = tokenizeQuery(query);
        const ParsedQuery parsed = parseQuery(tokens, {});
        std::vector<std::int32_t> rows;
        for (const QueryTerm& term : tokens.terms) rows.push_back(findTermRow(t, term.name));
        benchmark::DoNotOptimize(relevesMatchingQuery(t, tokens, parsed, rows));
        selection = selectionWatch.lap().cpu;
        st.SetIterationTime(ours);
    }
    st.counters["wall_ms"] = wall * 1e3;
    st.counters["ratio"] = ours / yard;
    st.counters["selection_ratio"] = selection / yard;
    st.counters["backup_ms"] = backup * 1e3;
    st.counters["coloured"] = static_cast<double>(coloured.size());
    st.counters["yardstick_ms"] = yard * 1e3;
}

void FrequencyTable(benchmark::State& st) {
    ExpertSetup& s = expertSetup(100000);
    const Table& t = s.state.table;
    double ours = 0, yard = 0;
    for (auto _ : st) {
        const Stopwatch watch;
        benchmark::DoNotOptimize(unitFrequencyCounts(t, {}));
        const Lap lap = watch.lap();
        ours = lap.cpu;
        st.counters["wall_ms"] = lap.wall * 1e3;
        const Stopwatch yardstick;
        std::int64_t sum = 0;
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            const std::string& str = t.speciesOccurrences[static_cast<std::size_t>(t.speciesRecords[static_cast<std::size_t>(r)].id)];
            for (std::size_t p = 0; p + kCellSize <= str.size(); p += kCellSize) sum += packedCellAt(str, p).number;
        }
        benchmark::DoNotOptimize(sum);
        yard = yardstick.lap().cpu;
        st.SetIterationTime(ours);
    }
    st.counters["ratio"] = ours / yard;
}

}  // namespace

BENCHMARK(ClassifyTable)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MakeSelection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FrequencyTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
