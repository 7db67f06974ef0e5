// Indicator values on the synthetic table with codes for every species: the
// averages into the short headers and both exports against one pass over
// all occurrence cells (plus one buffered write of the export's bytes), the
// relevé window at 10,000 and 100,000 relevés, and both Ellenberg readers
// for 15,000 species against a 20,000-record file and one read of it. Each
// command and its yardstick are timed by turns; "ratio" is their quotient.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/app/indicators/indicator_commands.h"
#include "core/indicators/ecological_export.h"
#include "core/indicators/releve_listing.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "synthetic_table.h"

namespace kavro::bench {
namespace {

void giveCodes(Table& t) {
    for (std::int32_t id = 1; id <= t.speciesRowCount; ++id)
        for (int k = 1; k <= kIndicatorCount; ++k)
            t.speciesIndicatorValues[static_cast<std::size_t>(id)][static_cast<std::size_t>(k)] =
                indicatorFromText(std::to_string(1 + (id * 7 + k) % 9));
}

AppState& indicatorState(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> states;
    auto& s = states[releves];
    if (!s) {
        s = std::make_unique<AppState>();
        buildSyntheticTable(*s, releves);
        giveCodes(s->table);
        for (std::int32_t c = 1; c <= releves; c += 2) s->table.releveColours[static_cast<std::size_t>(c)].index = 1;
    }
    return *s;
}

std::string tempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// One pass over every occurrence cell, reading the row of its species.
std::int64_t cellPass(const Table& t) {
    std::int64_t sum = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::string& occ = t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize)
            sum += t.speciesRowById[static_cast<std::size_t>(packedCellAt(occ, pos).number)] + packedCellAt(occ, pos).cover;
    }
    return sum;
}

std::size_t exportBytes(const Table& t, EcologicalExport kind) {
    std::size_t n = 0;
    writeEcologicalExport(t, prepareIndicatorInputs(t), {kind, 1}, [&](std::string_view b) {
        n += b.size();
        return true;
    });
    return n;
}

double threadCpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The command and its yardstick timed by turns in each iteration, in thread
// CPU time (the machine is shared), with the wall-clock ratio beside.
template <class Yardstick, class Command>
void paired(benchmark::State& st, Yardstick yardstick, Command command) {
    double cpu[2]{}, wall[2]{};
    const auto time = [&](int side, auto&& work) {
        const auto w = std::chrono::steady_clock::now();
        const double c = threadCpuNow();
        work();
        cpu[side] += threadCpuNow() - c;
        wall[side] += std::chrono::duration<double>(std::chrono::steady_clock::now() - w).count();
    };
    for (auto _ : st) {
        time(0, yardstick);
        time(1, command);
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["yardstick_ms"] = 1000 * cpu[0] / n;
    st.counters["cmd_ms"] = 1000 * cpu[1] / n;
    st.counters["ratio"] = cpu[1] / cpu[0];
    st.counters["wall_ratio"] = wall[1] / wall[0];
}

// The pass and one buffered write of as many bytes as the export writes.
void passAndWrite(const Table& t, const std::string& bytes, const std::string& path) {
    benchmark::DoNotOptimize(cellPass(t));
    SafeFileWriter out(path, false);
    for (std::size_t pos = 0; pos < bytes.size(); pos += 1 << 20) out.write(std::string_view(bytes).substr(pos, 1 << 20));
    out.finish();
    out.commit();
}

void BM_HeadAverages(benchmark::State& st) {
    AppState& state = indicatorState(kReleves);
    ScriptedPlatform ui;
    state.indicatorWeighting = static_cast<int>(st.range(0));
    paired(st, [&] { benchmark::DoNotOptimize(cellPass(state.table)); },
           [&] { storeIndicatorAveragesInHead(state, ui, 1); });
    state.indicatorWeighting = 0;
}

void BM_Export(benchmark::State& st) {
    AppState& state = indicatorState(kReleves);
    ScriptedPlatform ui;
    const auto kind = static_cast<EcologicalExport>(st.range(0));
    const std::string bytes(exportBytes(state.table, kind), 'x');
    const std::string plain = tempPath("kavro_bench_plain.txt");
    const std::string path = tempPath("kavro_bench_ecol.txt");
    paired(st, [&] { passAndWrite(state.table, bytes, plain); },
           [&] {
               ui.fileAnswers.push_back(path);
               exportEcologicalValues(state, ui, kind);
           });
}

void BM_ReleveWindow(benchmark::State& st) {
    const Table& t = indicatorState(static_cast<std::int32_t>(st.range(0))).table;
    for (auto _ : st) {
        const ReleveIndicatorView v = releveIndicatorView(t, prepareIndicatorInputs(t), 5000, true);
        benchmark::DoNotOptimize(v.listing.data());
    }
}

// 15,000 species against 20,000 records, half of them matching.
struct Readers {
    Table table{100, kLargestMaxSpecies};
    std::string path = tempPath("kavro_bench_ellenberg.txt");
    Readers() {
        std::vector<std::string> names;
        for (int i = 1; i <= 15000; ++i) names.push_back("Species number " + std::to_string(i * 2));
        fillTable(table, 15000, 2, {}, names);
        for (int i = 1; i <= 15000; ++i) table.speciesRecords[static_cast<std::size_t>(i)].number = i * 2;
        std::string bytes;
        for (int k = 1; k <= 20000; ++k)
            bytes += rightAlign(std::to_string(k), 5) + leftAlign("Species number " + std::to_string(k), 40) +
                     "3 5 4 6 x 7 \r\n";
        SafeFileWriter out(path, false);
        out.write(bytes);
        out.finish();
        out.commit();
    }
};
Readers& readers() {
    static Readers r;
    return r;
}

void BM_EllenbergFill(benchmark::State& st) {
    Readers& r = readers();
    IndicatorCodes codes = r.table.speciesIndicatorValues;
    paired(st, [&] { benchmark::DoNotOptimize(readWholeFile(r.path)); },
           [&] {
               benchmark::DoNotOptimize(
                   fillIndicatorCodesFromFile(r.table, r.path, static_cast<EllenbergMatch>(st.range(0)), codes).staged);
           });
}

// Weighting 0 and 1; per relevé of a colour and per group.
BENCHMARK(BM_HeadAverages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleveWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// By number and by name.
BENCHMARK(BM_EllenbergFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
