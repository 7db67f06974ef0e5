// Table exports on the synthetic table: each writer's time per table cell
// (shown species x exported relevé) at 10,000 and 100,000 relevés, beside one
// buffered write of the same number of bytes (both in thread CPU time); Table Beals against the plain
// loop of searches it replaces; the synoptic fragments beside the synoptic
// computation they format.

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>

#include "core/app/synoptic/synoptic_options.h"
#include "core/export/rtf_append.h"
#include "core/export/rtf_export_file.h"
#include "core/export/table_beals.h"
#include "core/export/table_export.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/groups.h"
#include "core/synoptic/synoptic_rtf.h"
#include "core/util/numtext.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kShown = 500;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The best of three runs in processor time of the thread: the machine is
// shared, and wall-clock time would count the waits for a core. The table
// writers and the writes run on this thread alone.
double seconds(const std::function<void()>& f) {
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const double start = threadSeconds();
        f();
        best = std::min(best, threadSeconds() - start);
    }
    return best;
}

const std::string kOut = (std::filesystem::temp_directory_path() / "kavro_export_bench.txt").string();

// A writer into a file through the sink; the bytes written.
std::size_t toFile(const std::function<void(TextSink&)>& write) {
    std::FILE* f = std::fopen(kOut.c_str(), "wb");
    std::size_t bytes = 0;
    TextSink sink([&](std::string_view b) {
        bytes += b.size();
        return std::fwrite(b.data(), 1, b.size(), f) == b.size();
    });
    write(sink);
    sink.flush();
    std::fclose(f);
    return bytes;
}

double plainWrite(std::size_t bytes) {
    const std::string data(bytes, 'x');
    return seconds([&] {
        std::FILE* f = std::fopen(kOut.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    });
}

struct Row {
    const char* name;
    double perCell[2];
    double vsWrite[2];
};

void tableWriters() {
    const std::int32_t sizes[] = {10000, 100000};
    Row rows[] = {{"RTF table", {}, {}},          {"spreadsheet", {}, {}},   {"spreadsheet 2nd", {}, {}},
                  {"database table", {}, {}},     {"text file set", {}, {}}};
    for (int k = 0; k < 2; ++k) {
        AppState state;
        bench::buildSyntheticTable(state, sizes[k]);
        Table& t = state.table;
        t.shownSpeciesCount = kShown;
        const TableExportOptions o;
        const HeaderRecords none;
        const double cells = static_cast<double>(kShown) * sizes[k];
        std::array<std::function<std::size_t()>, 5> writers = {
            [&] {
                // The fragment as the append writes it (the append's sync to the disk aside).
                const std::string doc = rtfExportHeader() + "\r\n     \\par}\r\n";
                return toFile([&](TextSink& s) {
                    s.put(std::string_view(doc).substr(0, doc.size() - 3));
                    writeTableRtf(t, o, none, s);
                    s.put("     \\par}\r\n");
                });
            },
            [&] { return toFile([&](TextSink& s) { writeSpreadsheet(t, o, none, s); }); },
            [&] {
                return toFile([&](TextSink& s) {
                    writeSpreadsheetSecond(t, o, ExportValueKind::Percentage, true, none, s);
                });
            },
            [&] { return toFile([&](TextSink& s) { writeDatabaseOccurrences(t, state.displaySymbols, s); }); },
            [&] {
                TextSink tab;
                return toFile([&](TextSink& s) { writeTextTable(t, o, s, tab); });
            },
        };
        for (std::size_t w = 0; w < writers.size(); ++w) {
            std::size_t bytes = 0;
            const double time = seconds([&] { bytes = writers[w](); });
            // The database file lists occurrences, not table cells.
            const double units = w == 3 ? static_cast<double>(sizes[k]) * bench::kPerReleve : cells;
            rows[w].perCell[k] = time / units * 1e9;
            rows[w].vsWrite[k] = time / plainWrite(bytes);
        }
    }
    std::printf("writer             ns/cell 10k  ns/cell 100k  100k/10k  x write 10k  x write 100k\n");
    for (const Row& r : rows)
        std::printf("%-18s %11.2f %13.2f %9.2f %12.2f %13.2f\n", r.name, r.perCell[0], r.perCell[1],
                    r.perCell[1] / r.perCell[0], r.vsWrite[0], r.vsWrite[1]);
}

// Table Beals as the loop of searches it replaces: every species row is
// looked up in the relevé, then its colour is checked.
void bealsBySearches(const Table& table, TextSink& out) {
    auto weight = [](int c) { return c <= 0 ? c : c <= 2 ? 1 : c <= 24 ? 2 : 3; };
    for (std::int32_t r = 1; r <= table.releveCount; ++r) {
        const std::string& rs = table.releveOccurrences[static_cast<std::size_t>(table.releveNumbers[r].id)];
        for (std::int32_t i = 1; i <= table.shownSpeciesCount; ++i) {
            if (table.speciesColours[i].index != 1) continue;
            const std::string& O = table.speciesOccurrences[table.speciesRecords[i].id];
            double S = 0, C = 0;
            for (std::int32_t j = 1; j <= table.shownSpeciesCount; ++j) {
                if (findCellPosition(rs, packNumber(table.speciesRecords[j].id)) == 0) continue;
                if (table.speciesColours[j].index != 2) continue;
                const std::string& P = table.speciesOccurrences[table.speciesRecords[j].id];
                double A = 0, T = 0;
                for (std::size_t p = 0; p + 4 <= P.size(); p += 4) {
                    const int w = weight(coverPercent(packedCellAt(P, p).cover));
                    T += w;
                    if (findCellPosition(O, P.substr(p, 3)) != 0) A += w;
                }
                if (T == 0) continue;
                S += A / T;
                C += 1;
            }
            if (C < 1) continue;
            const std::size_t at = findCellPosition(O, packNumber(table.releveNumbers[r].id));
            const double V = at ? coverPercent(packedCellAt(O, at - 1).cover) : 0;
            out.put(trim(table.speciesRecords[i].name) + ";" + printNumber(r) + " ;" + printNumber(S / C) + " ;" +
                    printNumber(V) + " ;" + printNumber(S) + " ;" + printNumber(C) + " \r\n");
        }
    }
}

void tableBeals() {
    AppState state;
    bench::buildSyntheticTable(state, 2000);
    Table& t = state.table;
    for (std::int32_t i = 1; i <= 5; ++i) t.speciesColours[i].index = 1;
    for (std::int32_t i = 6; i <= 55; ++i) t.speciesColours[i].index = 2;
    TextSink fast, slow;
    writeTableBeals(t, fast);
    bealsBySearches(t, slow);
    const double a = seconds([&] {
        TextSink out;
        writeTableBeals(t, out);
    });
    const double b = seconds([&] {
        TextSink out;
        bealsBySearches(t, out);
    });
    std::printf("\nTable Beals, 2,000 releves, 5 target and 50 reference species: %.4f s, loop of searches %.3f s, "
                "%.0fx faster, same file: %s (%zu bytes)\n",
                a, b, b / a, fast.text() == slow.text() ? "yes" : "NO", fast.text().size());
}

// Processor time of the process: computeSynoptic and the fragments share
// their rows out over the cores, so the time of every thread counts.
double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The best of three runs of f: {wall, processor} seconds.
std::pair<double, double> wallAndCpu(const std::function<void()>& f) {
    double wall = 1e300, cpu = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        const double cpuStart = processSeconds();
        f();
        cpu = std::min(cpu, processSeconds() - cpuStart);
        wall = std::min(wall, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return {wall, cpu};
}

void synopticFragments() {
    AppState state;
    bench::buildGroupedSyntheticTable(state, 100000, 50);
    state.fidelityMeasureIndex = kPhi;
    state.standardisationMode = kStandardisationA;
    numberSynopticGroups(state.table, {});
    prepareSynopticSetup(state.table, {});
    std::printf("\nSynoptic fragments, 100,000 releves, %d species, 50 groups (wall / process CPU):\n", bench::kSpecies);
    for (std::int32_t type : {kPercentageConstancy, kFidelityTable, kCombinedTable}) {
        state.view.synopticTableType = type;
        const SynopticOptions o = synopticOptions(state, type);
        const SynopticSetup s = synopticSetup(state.table, o.cut);
        SynopticModel m;
        const auto compute =
            wallAndCpu([&] { m = computeSynoptic(state.table, s, o, 1, state.table.shownSpeciesCount, s.G); });
        std::string f;
        const SynopticRtfOptions rtf;
        const auto format = wallAndCpu([&] {
            f = type == kCombinedTable ? combinedSynopticRtf(state.table, m, o, rtf) : simpleSynopticRtf(state.table, m, o, rtf);
        });
        std::printf("  type %2d: computeSynoptic %.1f / %.1f ms, fragment %.1f / %.1f ms, (compute + fragment) / compute "
                    "%.2f / %.2f (%zu bytes)\n",
                    type, compute.first * 1e3, compute.second * 1e3, format.first * 1e3, format.second * 1e3,
                    (compute.first + format.first) / compute.first, (compute.second + format.second) / compute.second,
                    f.size());
    }
}

}  // namespace

// An argument names the one part to run: "writers", "beals" or "synoptic".
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "writers") tableWriters();
    if (only.empty() || only == "beals") tableBeals();
    if (only.empty() || only == "synoptic") synopticFragments();
    std::filesystem::remove(kOut);
}
