#include "support/real_processes.h"

#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/posix_process.h"

namespace kavro {

ProcessResult RealProcesses::start(const ProcessRequest& request) {
    ProcessResult result = startOwnedProcess(request);
    if (result.started && request.wait) {
        int status = 0;
        ::waitpid(static_cast<pid_t>(result.pid), &status, 0);
        result.finished = true;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

bool RealProcesses::isRunning(std::int64_t pid) { return !exitStatus(pid).has_value(); }

std::optional<int> RealProcesses::exitStatus(std::int64_t pid) {
    if (const auto found = ended_.find(pid); found != ended_.end()) return found->second;
    const std::optional<int> code = collectExitStatus(pid);
    if (code) ended_[pid] = *code;
    return code;
}

void RealProcesses::terminate(std::int64_t pid) {
    if (ended_.contains(pid)) return;
    killOwnedProcess(pid);
    ended_[pid] = -1;
}

int runToEnd(ProcessRequest request) {
    request.wait = true;
    request.timeoutMs = 0;
    return RealProcesses().start(request).exitCode;
}

std::string installedRscript() {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    std::size_t from = 0;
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
