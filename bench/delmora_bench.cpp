// What a DELMORA run costs beside its cluster analyses, in one run:
//  - the scores of the levels for 2..50 clusters of ten classifications of
//    2,000 relevés of the grouped synthetic table, by the external and the
//    internal criterion, and writing the result file;
//  - a whole run of ten parameter sets (N = 50) with the real cluster engine
//    against the same ten engine runs started on their own with the inputs
//    the run gave them.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <thread>

#include "core/app/classification/delmora_commands.h"
#include "core/util/files.h"
#include "support/real_processes.h"
#include "synthetic_table.h"
#include "thread_clock.h"

namespace {

using namespace kavro;
namespace fs = std::filesystem;

#ifdef KAVRO_CLUSTER_ENGINE
double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Processes that run for real; each start's request and its folder's input
// are kept so that the same engine runs can be timed again on their own.
struct RecordingProcesses final : Processes {
    RealProcesses real;
    std::vector<ProcessRequest> requests;
    std::vector<std::string> inputs;
    std::chrono::steady_clock::time_point started;
    double running = 0;  // seconds from each start to the poll that saw its end
    ProcessResult start(const ProcessRequest& request) override {
        requests.push_back(request);
        started = std::chrono::steady_clock::now();
        const std::string kept =
            (fs::temp_directory_path() / ("kavro_delmora_in_" + std::to_string(inputs.size()) + ".cc!")).string();
        fs::copy_file(fs::path(request.workingDirectory) / "temp.cc!", kept, fs::copy_options::overwrite_existing);
        inputs.push_back(kept);
        return real.start(request);
    }
    bool isRunning(std::int64_t pid) override { return real.isRunning(pid); }
    std::optional<int> exitStatus(std::int64_t pid) override {
        const std::optional<int> status = real.exitStatus(pid);
        if (status) running += seconds(started);
        return status;
    }
    void terminate(std::int64_t pid) override { real.terminate(pid); }
};

struct RunTimes {
    double run = 0;      // the whole DELMORA run
    double engines = 0;  // its engine runs started on their own
    double inside = 0;   // the engines as the run saw them
};

std::optional<RunTimes> wholeRun(std::int32_t n, std::int32_t largest, int sets) {
    AppState state;
    bench::buildGroupedSyntheticTable(state, n, 20);
    for (std::int32_t id = 1; id <= n; ++id) state.table.shortHeaderValues[static_cast<std::size_t>(id)] = std::to_string(id % 97);
    const std::string folder = (fs::temp_directory_path() / "kavro_delmora_run").string();
    fs::remove_all(folder);
    fs::create_directories(folder + "/run");
    state.runFolder = folder + "/run";
    state.programFolder = folder;
    state.shell.programFile = (fs::path(KAVRO_CLUSTER_ENGINE).parent_path() / "kavro").string();
    takeEnvironmentalValues(state, "bench");

    ScriptedPlatform ui;
    RecordingProcesses processes;
    Platform platform{ui, processes, ui, ui, ui};
    DelmoraRunParams params;
    params.largestClusters = std::to_string(largest);
    params.criterion = DelmoraCriterion::Internal;
    params.releveCount = relevesOfColourIndex(state, 0);
    const int distances[] = {0, 2, 3, 1, 0};
    const int linkages[] = {3, 1, 5, 6, 0};
    for (int s = 0; s < sets; ++s) {
        PcOrdParams p = storedPcOrdParams(state);
        p.colourIndex = 0;
        p.distance = distances[s % 5];
        p.linkage = p.distance == 3 || p.distance == 4 ? linkages[s % 5] : (s % 2 ? 3 : 1);
        p.transformation = s < 5 ? 0 : 2;
        p.clusters = std::to_string(largest);
        params.sets.push_back(delmoraSetOf(p));
    }
    ui.fileAnswers.push_back(folder + "/bench.opt");
    const auto start = std::chrono::steady_clock::now();
    const DelmoraRunOutcome outcome = runDelmora(
        state, platform, params, [](const AppState& s, const DelmoraParameterSet& set) { return delmoraSetProblem(s, set, 0); },
        [](AppState& s, Platform& pl, const DelmoraParameterSet& set) { return clusterDelmoraSet(s, pl, set, 0); });
    const double run = seconds(start);
    if (outcome != DelmoraRunOutcome::Written) {
        std::printf("  the run did not write its file: %s\n", ui.lastMessage().c_str());
        return std::nullopt;
    }
    // The same engine runs on their own, one after another, each awaited.
    const fs::path replay = fs::path(folder) / "replay";
    fs::create_directories(replay);
    const auto alone = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < processes.requests.size() && k < processes.inputs.size(); ++k) {
        ProcessRequest r = processes.requests[k];
        fs::copy_file(processes.inputs[k], replay / "temp.cc!", fs::copy_options::overwrite_existing);
        r.workingDirectory = replay.string();
        r.stdoutFile = (replay / "out.txt").string();
        r.stderrFile = (replay / "err.txt").string();
        RealProcesses real;
        const ProcessResult started = real.start(r);
        while (started.started && !real.exitStatus(started.pid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double engines = seconds(alone);
    fs::remove_all(folder);
    for (const auto& in : processes.inputs) fs::remove(in);
    return RunTimes{run, engines, processes.running};
}
#endif

}  // namespace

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
#ifdef KAVRO_CLUSTER_ENGINE
    // Run and engines alone in turns, the best of three of each: the machine
    // may be shared, and both sides then see the same weather.
    std::optional<RunTimes> best;
    for (int round = 0; round < 3; ++round) {
        const std::optional<RunTimes> t = wholeRun(kN, kLargest, kSets);
        if (!t) return 1;
        if (!best) best = t;
        best->run = std::min(best->run, t->run);
        best->engines = std::min(best->engines, t->engines);
        best->inside = std::min(best->inside, t->inside);
    }
    std::printf("  whole run of %d sets on %d relev\u00e9s, N = %d, internal criterion: %.3f s; the same %d engine runs "
                "alone: %.3f s; ratio %.3f (aim 1.3 or less)\n"
                "  (inside the run the engines took %.3f s from start to the poll that saw their end)\n",
                kSets, kN, kLargest, best->run, kSets, best->engines, best->run / best->engines, best->inside);
#endif
    return 0;
}
