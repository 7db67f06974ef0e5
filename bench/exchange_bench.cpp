// The exchange-file writers on the synthetic table (5,000 species, 30 per
// relevé) at 10,000 and 100,000 relevés, every relevé exported. Each writer
// writes through the sink the commands use, into /dev/null, so the figure is
// the writer's own work; BM_BufferedWrite/<bytes> writes the same number of
// bytes in the same blocks, the floor any writer of that file stands on.
// The counters give ns per cell (occurrence cells, or matrix entries for the
// dense matrices) and the writer's time over the buffered write of its own
// bytes (vs_write), both taken in the same run as processor time.
//
// The synoptic Cornell condensed file (1,000 groups) is timed as the command
// writes it, against one pass that counts the cells into the species x
// group matrix (vs_count), both the best of the same runs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>

#include "core/app/synoptic/synoptic_options.h"
#include "core/export/dmap_files.h"
#include "core/export/header_export.h"
#include "core/export/mulva_matlab.h"
#include "core/export/releve_cornell.h"
#include "core/export/side_data_files.h"
#include "core/export/syntax_files.h"
#include "core/export/synoptic_cornell.h"
#include "core/synoptic/groups.h"
#include "core/synoptic/synoptic_model.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace {

using namespace kavro;

AppState& syntheticTable(std::int32_t releves, std::int32_t groups) {
    static std::map<std::pair<std::int32_t, std::int32_t>, std::unique_ptr<AppState>> tables;
    const std::pair key{releves, groups};
    if (const auto found = tables.find(key); found != tables.end()) return *found->second;
    tables.clear();
    auto s = std::make_unique<AppState>();
    bench::buildGroupedSyntheticTable(*s, releves, groups);
    rebuildSpeciesStrings(s->table);
    return *(tables[key] = std::move(s));
}

// Processor time of the process: the machine is shared, and wall-clock
// time would count the waits for a core.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct DevNull {
    std::FILE* f = std::fopen("/dev/null", "wb");
    ~DevNull() { std::fclose(f); }
};

// Bytes written and seconds taken by one run of a writer into /dev/null.
template <typename Write>
std::pair<std::size_t, double> timed(Write write) {
    DevNull null;
    std::size_t bytes = 0;
    TextSink sink([&](std::string_view block) {
        bytes += block.size();
        return std::fwrite(block.data(), 1, block.size(), null.f) == block.size();
    });
    const double start = cpuSeconds();
    write(sink);
    sink.flush();
    return {bytes, cpuSeconds() - start};
}

// The buffered write of n bytes in the sink's blocks.
double bufferedWriteSeconds(std::size_t n) {
    const std::string line(78, 'x');
    const auto [bytes, seconds] = timed([&](TextSink& out) {
        for (std::size_t done = 0; done < n; done += line.size() + 2) out.line(line);
    });
    (void)bytes;
    return seconds;
}

template <typename Write>
void runWriter(benchmark::State& bs, double cells, Write write) {
    double writerSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : bs) {
        const auto [b, s] = timed(write);
        bytes = b;
        writerSeconds += s;
        bs.SetIterationTime(s);
    }
    const double perRun = writerSeconds / static_cast<double>(bs.iterations());
    bs.counters["ns_per_cell"] = perRun * 1e9 / cells;
    bs.counters["MB"] = static_cast<double>(bytes) / 1e6;
    bs.counters["vs_write"] = perRun / bufferedWriteSeconds(bytes);
}

double occurrenceCells(const Table& t) { return static_cast<double>(t.releveCount) * bench::kPerReleve; }
double matrixEntries(const Table& t) { return static_cast<double>(t.releveCount) * t.shownSpeciesCount; }

void BM_ReleveCornell(benchmark::State& bs) {
    Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    // A file numbers at most 99,999 relevés: the first relevé stays out.
    t.releveColours[1].index = 1;
    runWriter(bs, occurrenceCells(t), [&](TextSink& out) { writeReleveCornell(t, {0, 0.5}, out); });
}

void BM_SyntaxMatrix(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    const auto species = syntaxSpeciesIds(t);
    runWriter(bs, matrixEntries(t), [&](TextSink& out) { writeSyntaxMatrix(t, species, true, "bench.zmb", out); });
}

void BM_MatlabMatrix(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    runWriter(bs, matrixEntries(t), [&](TextSink& out) { writeMatlabFile(t, 0, out); });
}

void BM_Mulva(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    // Its code strings are dense too: one code per exported species and relevé.
    runWriter(bs, matrixEntries(t), [&](TextSink& out) { writeMulvaFile(t, 0, out); });
}

// Per relevé a 40-character header record with coordinates of its own.
std::string benchRecord(std::int32_t id) {
    char r[48];
    std::snprintf(r, sizeof r, "%06d%02d%02d%02d%03d%02d%02d%-21s", id % 1000000, 45 + id % 5, id % 60, id / 60 % 60,
                  14 + id % 4, id / 7 % 60, id / 3 % 60, id % 3 != 0 ? "12345Molinion" : "678Arrhenatherion");
    return r;
}

HeaderFieldTable benchLayout() {
    HeaderFieldTable l;
    l.fieldCount = 4;
    l.recordLength = 40;
    l.fields = {{}, {1, "RELEVE_NR"}, {7, "LATITUDE"}, {13, "LONGITUDE"}, {20, "Syntaxon"}};
    return l;
}

// The relevés' records cut to the ranges, as the commands read them from the
// header data file before writing; the writers look up each relevé's row.
HeaderRecordRows benchRows(const Table& t, std::vector<RecordRange> ranges) {
    HeaderRecordRows rows(std::move(ranges));
    for (std::int32_t id = 1; id <= t.releveCount; ++id) rows.add(benchRecord(id));
    return rows;
}

void BM_HeaderExport(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    const HeaderExportOptions options{0, {1, 2, 3, 4}, true};
    const HeaderRecordRows records = benchRows(t, headerExportRanges(benchLayout(), options));
    runWriter(bs, t.releveCount, [&](TextSink& out) { writeHeaderExport(t, benchLayout(), records, groups, options, out); });
}

void BM_DmapAllTable(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    const CoordinateFields fields = *findCoordinateFields(benchLayout());
    const HeaderRecordRows records = benchRows(t, dmapRanges(fields));
    DmapOptions o{DmapGrouping::AllTable, 0, "", numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {})};
    runWriter(bs, t.releveCount, [&](TextSink& out) {
        TextSink names;
        writeDmapFiles(t, fields, records, o, out, names);
    });
}

void BM_ShortHeaders(benchmark::State& bs) {
    const Table& t = syntheticTable(static_cast<std::int32_t>(bs.range(0)), 50).table;
    const auto groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {});
    runWriter(bs, t.releveCount, [&](TextSink& out) { writeShortHeaderFile(t, groups, out); });
}

// The synoptic file of 1,000 groups as the command writes it (the
// percentages counted relevé by relevé, group by group, and the file),
// against one pass that counts the cells into a fresh species x group
// matrix. Both sides are timed alike: each iteration runs the command, then
// the pass, in this thread's processor time, and the ratio is the best run
// of the one over the best run of the other (the load of the shared machine
// only ever adds time). The wall times of the same best runs stand beside.
void BM_SynopticCornell(benchmark::State& bs) {
    // The grouped table needs 15 species of a group's own per relevé: 1,000
    // groups are cut into the random table instead.
    static std::unique_ptr<AppState> table;
    const auto releves = static_cast<std::int32_t>(bs.range(0));
    if (!table || table->table.releveCount != releves) {
        table.reset();
        table = std::make_unique<AppState>();
        bench::buildSyntheticTable(*table, releves);
        for (std::int32_t r = 1; r < releves; ++r)
            if (static_cast<std::int64_t>(r) * 1000 % releves == 0) table->table.releveSeparatorLevels[r] = 1;
    }
    AppState& s = *table;
    const Table& t = s.table;
    numberSynopticGroups(s.table, {});
    const SynopticSetup setup = prepareSynopticSetup(s.table, {});
    DevNull null;
    bench::Lap command{1e300, 1e300}, pass{1e300, 1e300};
    for (auto _ : bs) {
        TextSink sink([&](std::string_view block) { return std::fwrite(block.data(), 1, block.size(), null.f) == block.size(); });
        const bench::Stopwatch commandClock;
        writeSynopticCornellPercentages(t, setup, sink);
        sink.flush();
        const bench::Lap run = commandClock.lap();
        bs.SetIterationTime(run.cpu);
        command = {std::min(command.wall, run.wall), std::min(command.cpu, run.cpu)};

        // One pass over the cells into the species x group counts.
        std::vector<std::int32_t> counts(static_cast<std::size_t>(bench::kSpecies + 1) * 1000);
        const bench::Stopwatch passClock;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            const std::size_t off = static_cast<std::size_t>(t.releveGroupNumbers[c] - 1) * (bench::kSpecies + 1);
            const std::string& str = t.releveOccurrences[t.releveNumbers[c].id];
            for (std::size_t p = 0; p + kCellSize <= str.size(); p += kCellSize) ++counts[off + packedCellAt(str, p).number];
        }
        benchmark::DoNotOptimize(counts.data());
        const bench::Lap passRun = passClock.lap();
        pass = {std::min(pass.wall, passRun.wall), std::min(pass.cpu, passRun.cpu)};
    }
    bs.counters["ns_per_cell"] = command.cpu * 1e9 / occurrenceCells(t);
    bs.counters["cpu_ms"] = command.cpu * 1e3;
    bs.counters["wall_ms"] = command.wall * 1e3;
    bs.counters["count_cpu_ms"] = pass.cpu * 1e3;
    bs.counters["count_wall_ms"] = pass.wall * 1e3;
    bs.counters["vs_count"] = command.cpu / pass.cpu;
}

#define SIZES ->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReleveCornell) SIZES;
BENCHMARK(BM_SyntaxMatrix) SIZES->Iterations(2);
BENCHMARK(BM_MatlabMatrix) SIZES->Iterations(2);
BENCHMARK(BM_Mulva) SIZES->Iterations(2);
BENCHMARK(BM_HeaderExport) SIZES;
BENCHMARK(BM_DmapAllTable) SIZES;
BENCHMARK(BM_ShortHeaders) SIZES;
BENCHMARK(BM_SynopticCornell) SIZES;

}  // namespace

BENCHMARK_MAIN();
