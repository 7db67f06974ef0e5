// Matching on the synthetic table in 50 groups: the export of every relevé
// against one counting pass, the species x group fidelity table and one
// buffered write of the export's bytes; a page of the Matching view at
// 10,000 and 100,000 relevés (the painter, and the check before a redraw
// that the model still describes the table).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "core/app/similarity/matching_commands.h"
#include "core/similarity/matching_export.h"
#include "core/similarity/matching_painter.h"
#include "core/synoptic/groups.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace {

using namespace kavro;
using Clock = std::chrono::steady_clock;

using bench::threadCpuSeconds;

// Best of `runs`: this thread's CPU time, and wall time beside it.
struct Timing {
    double cpu = 1e300, wall = 1e300;
};

Timing timed(const std::function<void()>& f, int runs = 3) {
    Timing best;
    for (int run = 0; run < runs; ++run) {
        const double cpu0 = threadCpuSeconds();
        const auto start = Clock::now();
        f();
        best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - start).count());
        best.cpu = std::min(best.cpu, threadCpuSeconds() - cpu0);
    }
    return best;
}

double seconds(const std::function<void()>& f, int runs = 3) { return timed(f, runs).wall; }

const std::string kOut = (std::filesystem::temp_directory_path() / "kavro_matching_bench.txt").string();

std::size_t exportToFile(const Table& t, const MatchingModel& m, std::size_t threads) {
    std::FILE* f = std::fopen(kOut.c_str(), "wb");
    std::size_t bytes = 0;
    TextSink sink([&](std::string_view b) {
        bytes += b.size();
        return std::fwrite(b.data(), 1, b.size(), f) == b.size();
    });
    writeMatchingExport(t, m, MatchingIndex::FPFI, sink, {}, threads);
    sink.flush();
    std::fclose(f);
    return bytes;
}

MatchingModel modelOf(const AppState& state) {
    std::vector<std::int32_t> groups = matchingGroups(state);
    const std::int32_t G = groups.back();
    return *buildMatchingModel(state.table, std::move(groups), G, matchingOptions(state));
}

// Both sides in this thread's CPU time: the export on one thread, so its
// CPU time is all the work it does; its wall time on every thread beside.
void exportAgainstPass() {
    AppState state;
    bench::buildGroupedSyntheticTable(state, 100000, 50);
    const Table& t = state.table;
    const std::vector<std::int32_t> groups = matchingGroups(state);
    const Timing pass = timed([&] { countSpeciesByGroup(t, groups, 50); });
    const Timing model = timed([&] { modelOf(state); });
    std::size_t bytes = 0;
    const Timing exported = timed([&] {
        const MatchingModel m = modelOf(state);
        bytes = exportToFile(t, m, 1);
    });
    const Timing exportedThreads = timed([&] {
        const MatchingModel m = modelOf(state);
        exportToFile(t, m, 0);
    });
    const MatchingModel m = modelOf(state);
    // The export's evaluation alone: the runs laid out and every relevé's
    // values, without their text.
    const Timing evaluation = timed([&] {
        const MatchingRuns runs = layOutRuns(m);
        std::vector<std::string_view> releves;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) releves.push_back(t.releveOccurrences[t.releveNumbers[c].id]);
        MatchingBlockWork work;
        double sum = 0;
        evaluateReleves(m, runs, releves, MatchingIndex::FPFI, work,
                        [&](std::size_t, const ReleveMatching& out) { sum += out.quality; });
        std::printf("%s", sum < 0 ? "!" : "");
    });
    const std::string data(bytes, 'x');
    const Timing write = timed([&] {
        std::FILE* f = std::fopen(kOut.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    });
    const double reference = model.cpu + write.cpu;
    std::printf("Matching export, 100,000 releves x 50 groups (%zu bytes); thread CPU (wall)\n", bytes);
    std::printf("  counting pass            %8.1f ms  (%8.1f ms)\n", pass.cpu * 1e3, pass.wall * 1e3);
    std::printf("  pass + fidelity table    %8.1f ms  (%8.1f ms)\n", model.cpu * 1e3, model.wall * 1e3);
    std::printf("  buffered write           %8.1f ms  (%8.1f ms)\n", write.cpu * 1e3, write.wall * 1e3);
    std::printf("  of which evaluation      %8.1f ms  (%8.1f ms)\n", evaluation.cpu * 1e3, evaluation.wall * 1e3);
    std::printf("  export, one thread       %8.1f ms  (%8.1f ms)   %.2fx of pass + table + write (CPU)\n",
                exported.cpu * 1e3, exported.wall * 1e3, exported.cpu / reference);
    std::printf("  export, every thread     wall %8.1f ms   %.2fx of pass + table + write (wall)\n",
                exportedThreads.wall * 1e3, exportedThreads.wall / (model.wall + write.wall));
}

// A digest of the export's bytes for each index on 1 and 4 threads, on
// tables whose group counts fill the evaluation's runs of groups in
// different ways: a change to the export must leave these lines as they were.
void exportDigests() {
    struct Size {
        std::int32_t releves, groups;
    };
    for (const Size size : {Size{100000, 50}, Size{20000, 20}, Size{7000, 13}, Size{3000, 8}}) {
        AppState state;
        bench::buildGroupedSyntheticTable(state, size.releves, size.groups);
        const MatchingModel m = modelOf(state);
        std::printf("Export digests, %d releves x %d groups:", size.releves, size.groups);
        for (const MatchingIndex index : {MatchingIndex::FPFI, MatchingIndex::PFDI, MatchingIndex::FQI})
            for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
                std::uint64_t h = 1469598103934665603ull;
                TextSink sink([&](std::string_view b) {
                    for (const char c : b) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
                    return true;
                });
                writeMatchingExport(state.table, m, index, sink, {}, threads);
                sink.flush();
                std::printf(" %016llx", static_cast<unsigned long long>(h));
            }
        std::printf("\n");
    }
}

void viewPage() {
    double page[2] = {}, settle[2] = {};
    const std::int32_t sizes[] = {10000, 100000};
    for (int k = 0; k < 2; ++k) {
        AppState state;
        bench::buildGroupedSyntheticTable(state, sizes[k], 50);
        const MatchingModel m = modelOf(state);
        MatchingPaintInput in;
        in.table = &state.table;
        in.model = &m;
        in.metrics = {1600, 1000, 8, 16};
        in.firstColumn = sizes[k] / 2;
        page[k] = seconds([&] { matchingPicture(DisplayList{}, in); }, 20);
        settle[k] = seconds([&] { modelDescribes(m, state.table, matchingGroups(state), matchingOptions(state)); }, 20);
    }
    std::printf("Matching view page (1600 x 1000 px, 63 rows x 50 groups)\n");
    std::printf("  painter        10,000: %7.3f ms  100,000: %7.3f ms  ratio %.2f\n", page[0] * 1e3, page[1] * 1e3,
                page[1] / page[0]);
    std::printf("  + model check  10,000: %7.3f ms  100,000: %7.3f ms  ratio %.2f\n", (page[0] + settle[0]) * 1e3,
                (page[1] + settle[1]) * 1e3, (page[1] + settle[1]) / (page[0] + settle[0]));
}

}  // namespace

int main(int argc, char** argv) {
    // "digests": only the identity lines.
    if (argc > 1 && std::string(argv[1]) == "digests") {
        exportDigests();
        return 0;
    }
    exportAgainstPass();
    viewPage();
    exportDigests();
    std::filesystem::remove(kOut);
}
