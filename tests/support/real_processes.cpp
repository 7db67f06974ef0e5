/*
 * Runs real child processes for tests and finds out how they ended by polling their ids. A start
 * that waits collects the exit status itself, while one that does not returns at once and leaves
 * exitStatus, isRunning and terminate to follow the process. Those three share the map of ended
 * processes, which keeps a status once it is known.
 */
#include "support/real_processes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "core/platform/posix_process.h"

namespace kavro {

ProcessResult RealProcesses::start(const ProcessRequest& request) {
    ProcessResult result = startOwnedProcess(request);
    if (!result.started || !request.wait) return result;
    // With a timeoutMs of 0 or less this deadline is ignored and the wait has no limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
    while (true) {
        if (const std::optional<int> code = collectExitStatus(result.pid)) {
            result.finished = true;
            result.exitCode = *code;
            return result;
        }
        if (request.timeoutMs > 0 && std::chrono::steady_clock::now() >= deadline) {
            killOwnedProcess(result.pid);
            result.timedOut = true;
            result.error = "time-out";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool RealProcesses::isRunning(std::int64_t pid) { return !exitStatus(pid).has_value(); }

std::optional<int> RealProcesses::exitStatus(std::int64_t pid) {
    if (const auto found = ended_.find(pid); found != ended_.end()) return found->second;
    const std::optional<int> code = collectExitStatus(pid);
    if (code) ended_[pid] = *code;
    return code;
}

void RealProcesses::terminate(std::int64_t pid) {
    // A process known to have ended is not killed, since the system may have given its id to
    // another.
    if (ended_.contains(pid)) return;
    killOwnedProcess(pid);
    ended_[pid] = -1;
}

ProcessResult runToEnd(ProcessRequest request, int limitMs) {
    request.wait = true;
    request.timeoutMs = limitMs;
    return RealProcesses().start(request);
}

std::string installedRscript() {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    std::size_t from = 0;
    // The last entry has no colon and ends at the string's end; from then becomes size + 1, which
    // stops the loop.
    while (from <= rest.size()) {
        std::size_t colon = rest.find(':', from);
        if (colon == std::string::npos) colon = rest.size();
        const std::string folder = rest.substr(from, colon - from);
        from = colon + 1;
        if (folder.empty()) continue;
        const std::string candidate = (std::filesystem::path(folder) / "Rscript").string();
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace kavro
