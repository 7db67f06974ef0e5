// Relevé selection on the synthetic table at 10,000, 100,000 and 1,000,000
// relevés in groups of 100: "Proportionally at each group" with N = 10 and
// Mark Relevés from a file of 100,000 numbers, each next to one pass over
// the columns timed in the same run, and deleting half of the relevés next
// to one pass over all occurrence cells. Both sides are timed in the
// thread's CPU time (wall time beside it): "ratio" is the command's CPU time
// over the pass's, "ns_per_unit" its CPU nanoseconds per column (per cell for
// the deletion). Mark Relevés also reports its ratio to the column pass plus
// one read of the number file ("ratio_with_file"). Each command runs once
// untimed first (see warmUp).

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "core/app/app_state.h"
#include "core/app/selection/random_selection_commands.h"
#include "core/app/selection/releve_deletion_commands.h"
#include "core/app/selection/releve_marking_commands.h"
#include "core/model/packed.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace {

using namespace kavro;
using bench::Lap;
using bench::Stopwatch;

// The table of `releves` relevés cut into groups of 100 (kept for the run: building it is slow).
AppState& table(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    auto& slot = tables[releves];
    if (!slot) {
        tables.clear();
        slot = std::make_unique<AppState>();
        bench::buildSyntheticTable(*slot, releves);
        Table& t = slot->table;
        for (std::int32_t c = 100; c < releves; c += 100) t.releveSeparatorLevels[static_cast<std::size_t>(c)] = 1;
        for (std::int32_t c = 1; c <= releves; ++c) t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 10 * c;
    }
    return *slot;
}

// The state the deletion starts from: every second column in colour 1.
AppState deletionState(std::int32_t releves) {
    AppState state = table(releves);
    state.runFolder = (std::filesystem::temp_directory_path() / "kavro-delete-bench").string();
    state.currentTableFile = "/bench/table.zmb";
    for (std::int32_t c = 2; c <= releves; c += 2) state.table.releveColours[static_cast<std::size_t>(c)] = {0, 1};
    state.selectors.releveColourIndex = 1;
    return state;
}

// 100,000 source numbers of random columns, every third with colour 2.
std::string writeNumberFile(const Table& t) {
    const std::string path = (std::filesystem::temp_directory_path() / "kavro-mark-bench.txt").string();
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> column(1, t.releveCount);
    for (int k = 0; k < 100000; ++k) out << 10 * column(random) << (k % 3 == 0 ? " 2" : "") << "\r\n";
    return path;
}

// Each command once, untimed, on a small table before the first size, and
// the selection and the marking once more on each table before they are
// timed: the first call pages in the code and takes fresh memory from the
// system (0.4 to 2 ms), a cost of the program's start or of the table just
// built, not of the command, that would swamp the figures at 10,000 relevés.
void warmUp() {
    constexpr std::int32_t kSmall = 1000;
    {
        AppState& state = table(kSmall);
        ScriptedPlatform platform;
        selectRandomReleves(state, platform, {.manual = false, .mode = AutomaticMode::AtEachGroup, .number = "10"});
        const std::string path = writeNumberFile(state.table);
        platform.fileAnswers.push_back(path);
        markRelevesFromFile(state, platform);
        std::filesystem::remove(path);
    }
    AppState state = deletionState(kSmall);
    ScriptedPlatform platform;
    platform.messageAnswers = {MsgResult::Yes};
    deleteColourReleves(state, platform);
}

// The yardstick of the column figures: one pass reading every column's attributes.
Lap columnPass(const Table& t) {
    const Stopwatch watch;
    std::int64_t sum = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        sum += t.releveColours[i].index + t.releveSeparatorLevels[i] + t.releveNumbers[i].sourceNumber;
    }
    benchmark::DoNotOptimize(sum);
    return watch.lap();
}

// The yardstick of the deletion: one pass over every occurrence cell.
Lap cellPass(const Table& t, std::int64_t& cells) {
    const Stopwatch watch;
    std::uint64_t sum = 0;
    cells = 0;
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(r)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) sum += packedCellAt(s, pos).cover;
        cells += static_cast<std::int64_t>(s.size() / kCellSize);
    }
    benchmark::DoNotOptimize(sum);
    return watch.lap();
}

void report(benchmark::State& st, const Lap& command, const Lap& pass, double units) {
    const double runs = static_cast<double>(st.iterations());
    st.counters["wall_ms"] = 1000 * command.wall / runs;
    st.counters["cpu_ms"] = 1000 * command.cpu / runs;
    st.counters["pass_wall_ms"] = 1000 * pass.wall / runs;
    st.counters["pass_cpu_ms"] = 1000 * pass.cpu / runs;
    st.counters["ratio"] = command.cpu / pass.cpu;
    st.counters["ns_per_unit"] = 1e9 * command.cpu / runs / units;
}

void ProportionallyAtEachGroup(benchmark::State& st) {
    AppState& state = table(static_cast<std::int32_t>(st.range(0)));
    const RandomReleveParams params{.manual = false, .mode = AutomaticMode::AtEachGroup, .number = "10"};
    {
        // Once untimed on this table first (see warmUp).
        ScriptedPlatform platform;
        selectRandomReleves(state, platform, params);
    }
    Lap command, pass;
    for (auto _ : st) {
        ScriptedPlatform platform;
        pass += columnPass(state.table);
        const Stopwatch watch;
        selectRandomReleves(state, platform, params);
        command += watch.lap();
    }
    report(st, command, pass, state.table.releveCount);
}

void MarkRelevesFromFile(benchmark::State& st) {
    AppState& state = table(static_cast<std::int32_t>(st.range(0)));
    const std::string path = writeNumberFile(state.table);
    {
        ScriptedPlatform platform;
        platform.fileAnswers.push_back(path);
        markRelevesFromFile(state, platform);
    }
    Lap command, pass, file;
    for (auto _ : st) {
        ScriptedPlatform platform;
        platform.fileAnswers.push_back(path);
        pass += columnPass(state.table);
        {
            // The numbers read once: the file's bytes summed.
            const Stopwatch watch;
            const auto text = readWholeFile(path);
            std::uint64_t sum = 0;
            for (const char c : *text) sum += static_cast<unsigned char>(c);
            benchmark::DoNotOptimize(sum);
            file += watch.lap();
        }
        const Stopwatch watch;
        markRelevesFromFile(state, platform);
        command += watch.lap();
    }
    std::filesystem::remove(path);
    report(st, command, pass, state.table.releveCount);
    st.counters["file_cpu_ms"] = 1000 * file.cpu / static_cast<double>(st.iterations());
    st.counters["ratio_with_file"] = command.cpu / (pass.cpu + file.cpu);
}

void DeleteHalfOfTheReleves(benchmark::State& st) {
    const auto releves = static_cast<std::int32_t>(st.range(0));
    Lap command, pass;
    std::int64_t cells = 0;
    for (auto _ : st) {
        st.PauseTiming();
        AppState state = deletionState(releves);
        ScriptedPlatform platform;
        platform.messageAnswers = {MsgResult::Yes};
        pass += cellPass(state.table, cells);
        st.ResumeTiming();
        const Stopwatch watch;
        deleteColourReleves(state, platform);
        command += watch.lap();
        st.PauseTiming();
        st.counters["kept"] = state.table.releveCount;
        st.ResumeTiming();
    }
    report(st, command, pass, static_cast<double>(cells));
}

}  // namespace

// Size by size, so that each table is built once.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    warmUp();
    for (const std::int64_t releves : {10000, 100000, 1000000}) {
        const std::string size = "/" + std::to_string(releves);
        benchmark::RegisterBenchmark(("ProportionallyAtEachGroup" + size).c_str(), ProportionallyAtEachGroup)
            ->Arg(releves)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("MarkRelevesFromFile" + size).c_str(), MarkRelevesFromFile)
            ->Arg(releves)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("DeleteHalfOfTheReleves" + size).c_str(), DeleteHalfOfTheReleves)
            ->Arg(releves)->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
