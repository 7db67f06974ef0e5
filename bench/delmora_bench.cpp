// What a DELMORA run costs beside its cluster analyses: the scores of the
// levels for 2..50 clusters of ten classifications of 2,000 relevés of the
// grouped synthetic table, by the external and the internal criterion, and
// writing the result file, in one run. The cluster engine's own time for
// the same relevés is what a run adds to this.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>

#include "core/app/classification/delmora_commands.h"
#include "core/util/files.h"
#include "synthetic_table.h"
#include "thread_clock.h"

int main() {
    using namespace kavro;
    using namespace kavro::bench;
    constexpr std::int32_t kN = 2000;
    constexpr std::int32_t kLargest = 50;
    constexpr int kSets = 10;
    AppState state;
    buildGroupedSyntheticTable(state, kN, 20);
    for (std::int32_t id = 1; id <= kN; ++id) state.table.shortHeaderValues[id] = std::to_string(id % 97);
    // A classification of 50 levels (finest first): k clusters of neighbours at level of k.
    auto clusters = std::make_shared<ClusterTable>();
    clusters->levelCount = kLargest - 1;
    for (std::int32_t k = kLargest; k >= 2; --k) clusters->levelNames.push_back("Groups_" + std::to_string(k));
    for (std::int32_t r = 1; r <= kN; ++r) {
        clusters->releveNumbers.push_back(r);
        for (std::int32_t k = kLargest; k >= 2; --k) clusters->values.push_back((r - 1) * k / kN + 1);
    }
    const std::vector<double> values = shortHeaderNumbers(state);
    std::printf("DELMORA scoring of %d classifications of %d relev\u00e9s, levels 2..%d\n", kSets, kN, kLargest);
    for (const auto criterion : {DelmoraCriterion::External, DelmoraCriterion::Internal}) {
        DelmoraResult result;
        result.scores.assign(kLargest - 1, std::vector<std::optional<double>>(kSets));
        const double s = best(3, [&] {
            for (int set = 0; set < kSets; ++set) {
                const auto scores = delmoraLevelScores(state, *clusters, kLargest, criterion, values);
                for (std::size_t i = 0; i < scores.size(); ++i) result.scores[i][static_cast<std::size_t>(set)] = scores[i];
            }
        });
        result.descriptions.assign(kSets, "Transf.: Log   Clus.: 50   Dist.: Jaccard   Method: Median");
        const std::string file = (std::filesystem::temp_directory_path() / "kavro_delmora_bench.opt").string();
        const double w = best(3, [&] {
            SafeFileWriter out(file, false);
            out.write(delmoraResultText(result, "\r\n") + "\r\n");
            out.finish();
            out.commit();
        });
        std::printf("  %s: %.4f s for the %d x %d scores, %.5f s for the result file\n",
                    criterion == DelmoraCriterion::External ? "external" : "internal", s, kSets, kLargest - 1, w);
    }
    return 0;
}
