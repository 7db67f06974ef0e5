#include "support/real_processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro {

namespace {

int openFor(const std::string& path, bool write) {
    const char* name = path.empty() ? "/dev/null" : path.c_str();
    return write ? ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : ::open(name, O_RDONLY | O_CLOEXEC);
}

}  // namespace

ProcessResult RealProcesses::start(const ProcessRequest& request) {
    ProcessResult result;
    std::vector<std::string> words{request.program};
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int files[3] = {openFor(request.stdinFile, false), openFor(request.stdoutFile, true),
                          openFor(request.stderrFile, true)};
    const auto closeFiles = [&files] {
        for (const int f : files)
            if (f >= 0) ::close(f);
    };
    for (const int f : files)
        if (f < 0) {
            result.error = std::strerror(errno);
            closeFiles();
            return result;
        }
    if (::access(request.program.c_str(), X_OK) != 0) {
        result.error = std::strerror(errno);
        closeFiles();
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (!request.workingDirectory.empty() && ::chdir(request.workingDirectory.c_str()) != 0) ::_exit(126);
        for (int k = 0; k < 3; ++k)
            if (::dup2(files[k], k) < 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    closeFiles();
    if (pid < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    if (request.wait) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.finished = true;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.started = true;
    result.pid = pid;
    return result;
}

bool RealProcesses::isRunning(std::int64_t pid) { return !exitStatus(pid).has_value(); }

std::optional<int> RealProcesses::exitStatus(std::int64_t pid) {
    if (const auto found = ended_.find(pid); found != ended_.end()) return found->second;
    int status = 0;
    const pid_t got = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (got == 0) return std::nullopt;
    const int code = got == static_cast<pid_t>(pid) && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended_[pid] = code;
    return code;
}

void RealProcesses::terminate(std::int64_t pid) {
    if (ended_.contains(pid)) return;
    const auto p = static_cast<pid_t>(pid);
    ::kill(-p, SIGKILL);
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
    ended_[pid] = -1;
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
