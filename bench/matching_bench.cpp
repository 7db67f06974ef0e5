// Matching on the synthetic table in 50 groups: the export of every relevé
// against one counting pass, the species x group fidelity table and one
// buffered write of the export's bytes; a page of the Matching view at
// 10,000 and 100,000 relevés (the painter, and the check before a redraw
// that the model still describes the table).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/app/similarity/matching_commands.h"
#include "core/similarity/matching_export.h"
#include "core/similarity/matching_painter.h"
#include "core/synoptic/groups.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;
using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& f, int runs = 3) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

const std::string kOut = (std::filesystem::temp_directory_path() / "kavro_matching_bench.txt").string();

std::size_t exportToFile(const Table& t, const MatchingModel& m) {
    std::FILE* f = std::fopen(kOut.c_str(), "wb");
    std::size_t bytes = 0;
    TextSink sink([&](std::string_view b) {
        bytes += b.size();
        return std::fwrite(b.data(), 1, b.size(), f) == b.size();
    });
    writeMatchingExport(t, m, MatchingIndex::FPFI, sink);
    sink.flush();
    std::fclose(f);
    return bytes;
}

MatchingModel modelOf(const AppState& state) {
    std::vector<std::int32_t> groups = matchingGroups(state);
    const std::int32_t G = groups.back();
    return *buildMatchingModel(state.table, std::move(groups), G, matchingOptions(state));
}

void exportAgainstPass() {
    AppState state;
    bench::buildGroupedSyntheticTable(state, 100000, 50);
    const Table& t = state.table;
    const std::vector<std::int32_t> groups = matchingGroups(state);
    const double pass = seconds([&] { countSpeciesByGroup(t, groups, 50); });
    const double model = seconds([&] { modelOf(state); });
    std::size_t bytes = 0;
    const double exported = seconds([&] {
        const MatchingModel m = modelOf(state);
        bytes = exportToFile(t, m);
    });
    const MatchingModel m = modelOf(state);
    const double evaluation = seconds([&] {
        ReleveMatching out;
        std::vector<MatchingTerms> scratch;
        double sum = 0;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            evaluateReleve(m, t.releveOccurrences[t.releveNumbers[c].id], MatchingIndex::FPFI, out, scratch);
            sum += out.quality;
        }
        std::printf("%s", sum < 0 ? "!" : "");
    });
    const std::string data(bytes, 'x');
    const double write = seconds([&] {
        std::FILE* f = std::fopen(kOut.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    });
    const double reference = model + write;
    std::printf("Matching export, 100,000 releves x 50 groups (%zu bytes)\n", bytes);
    std::printf("  counting pass            %8.1f ms\n", pass * 1e3);
    std::printf("  pass + fidelity table    %8.1f ms\n", model * 1e3);
    std::printf("  buffered write           %8.1f ms\n", write * 1e3);
    std::printf("  of which evaluation      %8.1f ms\n", evaluation * 1e3);
    std::printf("  export (model + lines)   %8.1f ms   %.2fx of pass + table + write\n", exported * 1e3,
                exported / reference);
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

int main() {
    exportAgainstPass();
    viewPage();
    std::filesystem::remove(kOut);
}
