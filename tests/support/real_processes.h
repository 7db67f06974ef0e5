#pragma once
// Processes that really run, for tests of commands that start an outside
// program (R): started with their argument vector, folder and standard
// files, awaited by their id. Pair it with the scripted user interface:
// RealProcessPlatform gives a Platform of both.

#include <map>
#include <string>

#include "core/platform/platform.h"
#include "support/scripted_platform.h"

namespace kavro {

class RealProcesses final : public Processes {
public:
    ProcessResult start(const ProcessRequest& request) override;
    bool isRunning(std::int64_t pid) override;
    std::optional<int> exitStatus(std::int64_t pid) override;
    void terminate(std::int64_t pid) override;

private:
    std::map<std::int64_t, int> ended_;
};

// The scripted platform's answers and records, with processes that run.
struct RealProcessPlatform {
    ScriptedPlatform ui;
    RealProcesses processes;
    Platform platform{ui, processes, ui, ui, ui};
    operator Platform&() { return platform; }
};

// How long a test lets a program it runs to its end take: one that hangs is
// ended then, so that the test fails instead of the whole run waiting.
constexpr int kRunToEndLimitMs = 120'000;

// Runs a request to its end, waiting up to `limitMs` for it: finished with
// its exit status (-1 when a signal ended it), or timedOut once it was ended
// with what it started, or not started.
ProcessResult runToEnd(ProcessRequest request, int limitMs = kRunToEndLimitMs);

// The path of Rscript on the search path, "" when R is not installed.
std::string installedRscript();

}  // namespace kavro
