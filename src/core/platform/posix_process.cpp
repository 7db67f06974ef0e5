/*
 * Starts a child program, tells whether it could be executed, and later collects or ends it by its
 * pid. The files, the pipe and the argument list are prepared before the fork, which leaves the
 * child little more than system calls before its exec. An ended child stays uncollected until
 * collectExitStatus or killOwnedProcess waits for it; askOwnedProcessToEnd only sends the signal.
 */
#include "core/platform/posix_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro {

namespace {

// A file opened for the child before the fork (the child only moves it onto
// 0, 1 or 2); /dev/null when no file is named.
int openForChild(const std::string& path, bool write) {
    const char* name = path.empty() ? "/dev/null" : path.c_str();
    return write ? ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : ::open(name, O_RDONLY | O_CLOEXEC);
}

}  // namespace

// An exec that fails comes back as its errno through a close-on-exec pipe,
// so a missing program is told at once.
ProcessResult startOwnedProcess(const ProcessRequest& request) {
    ProcessResult result;
    std::vector<std::string> words{request.program};
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    // The pointers lead into words, so words must not change from here to the exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int files[3] = {openForChild(request.stdinFile, false), openForChild(request.stdoutFile, true),
                          openForChild(request.stderrFile, true)};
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
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        closeFiles();
        return result;
    }
    const std::string folder = request.workingDirectory;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        int failure = 0;
        // The standard files are already open, so their relative names count from the parent's
        // folder; a relative program path counts from the new one.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) failure = errno;
        for (int k = 0; k < 3 && failure == 0; ++k)
            if (::dup2(files[k], k) < 0) failure = errno;
        if (failure == 0) {
            ::execv(argv[0], argv.data());
            failure = errno;
        }
        // The _exit below skips the exit handlers and stream buffers copied from the parent.
        [[maybe_unused]] const auto written = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    closeFiles();
    if (pid < 0) {
        result.error = std::strerror(errno);
        ::close(report[0]);
        return result;
    }
    int failure = 0;
    ssize_t got;
    // Waits for the child's exec: success closes the pipe and read gives 0, while a failed step
    // delivers its errno.
    do got = ::read(report[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // The child is exiting with 127; waiting for it here leaves no zombie.
    if (got == static_cast<ssize_t>(sizeof failure)) {
        ::waitpid(pid, nullptr, 0);
        result.error = std::strerror(failure);
        return result;
    }
    result.started = true;
    result.pid = pid;
    return result;
}

std::optional<int> collectExitStatus(std::int64_t pid) {
    // waitpid would take a pid of 0 or below as a choice among several children.
    if (pid <= 0) return -1;
    int status = 0;
    const pid_t got = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (got == 0) return std::nullopt;
    // Exit code 3 gives 3. A second call after that finds no such child and gives -1.
    return got == static_cast<pid_t>(pid) && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A pid of 0 or below would name a whole process group of ours.
void askOwnedProcessToEnd(std::int64_t pid) {
    if (pid <= 0) return;
    // The group is signalled first, then the child itself in case it did not get its own group.
    const auto p = static_cast<pid_t>(pid);
    ::kill(-p, SIGTERM);
    ::kill(p, SIGTERM);
}

void killOwnedProcess(std::int64_t pid) {
    if (pid <= 0) return;
    // SIGKILL cannot be ignored, so the wait can follow at once. Afterwards the system may give
    // the pid to another process.
    const auto p = static_cast<pid_t>(pid);
    ::kill(-p, SIGKILL);
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
}

}  // namespace kavro
