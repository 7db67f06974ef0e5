/*
 * Runs real system programs to check how child processes are started, ended and collected. A
 * child's status is polled with collectExitStatus, and kill with signal 0 serves as the probe for
 * whether a process still exists, which a zombie does until it is collected. The waits are bounded
 * and shorter than the 30 second sleeps they watch, so a process found gone was ended and did not
 * just run out.
 */
#include "core/platform/posix_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest-spi.h>
#include <unistd.h>

#include "core/util/files.h"
#include "support/engine_run.h"
#include "support/real_processes.h"

namespace kavro {
namespace {

// Polls every 10 ms for about 5 seconds and stops at the first status it gets. An empty result
// means the process was still running at the end.
std::optional<int> awaitEnd(std::int64_t pid) {
    std::optional<int> status;
    for (int k = 0; k < 500 && !(status = collectExitStatus(pid)); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return status;
}

// Ending an owned program ends what it started too (R starts helpers of its own).
TEST(PosixProcess, EndingTheChildEndsItsProcessGroup) {
    // The process ID in the name keeps test runs at the same time out of each other's helper.pid.
    const std::string folder = testing::TempDir() + "/posix-process-group-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    ProcessRequest request;
    request.program = "/bin/sh";
    // The shell starts a helper in the background, writes the helper's ID to the file and waits,
    // so it is still there to be ended.
    request.arguments = {"-c", "sleep 30 & echo $! > helper.pid; wait"};
    request.workingDirectory = folder;
    const ProcessResult started = startOwnedProcess(request);
    ASSERT_TRUE(started.started) << started.error;
    std::optional<std::string> pidText;
    // The file can exist before its text is complete. The line feed from echo marks the end;
    // without that check a part of the number could be taken for the ID.
    for (int k = 0; k < 500 && !(pidText && pidText->ends_with('\n')); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pidText = readWholeFile(folder + "/helper.pid");
    }
    ASSERT_TRUE(pidText);
    const pid_t helper = std::stoi(*pidText);
    ASSERT_EQ(::kill(helper, 0), 0);

    askOwnedProcessToEnd(started.pid);
    // The shell was ended before it could exit by itself, which is reported as -1 and not as an
    // exit code.
    EXPECT_EQ(awaitEnd(started.pid), -1);
    bool helperGone = false;
    // The helper is not a child of this test, so it cannot be collected here; it may stay visible
    // for a moment until the system has cleared it away.
    for (int k = 0; k < 500 && !helperGone; ++k) {
        helperGone = ::kill(helper, 0) != 0;
        if (!helperGone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(helperGone);
    std::filesystem::remove_all(folder);
}

TEST(PosixProcess, KillCollectsTheChildAndAMissingProgramIsToldAtOnce) {
    ProcessRequest request;
    request.program = "/bin/sleep";
    request.arguments = {"30"};
    const ProcessResult started = startOwnedProcess(request);
    ASSERT_TRUE(started.started) << started.error;
    // While the child runs this returns at once with no value.
    EXPECT_FALSE(collectExitStatus(started.pid));
    killOwnedProcess(started.pid);
    EXPECT_EQ(::kill(static_cast<pid_t>(started.pid), 0), -1);  // collected: no zombie left

    request.program = testing::TempDir() + "/no-such-program";
    // The failure to run the program is known when the call returns, with the system's own text
    // for a missing file.
    const ProcessResult missing = startOwnedProcess(request);
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, std::strerror(ENOENT));
}

// A test that runs a program to its end fails once the limit has passed,
// naming the program, which is ended; one that ends in time gives its status.
TEST(RealProcesses, AHungChildFailsTheTestInsteadOfHangingIt) {
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", "exit 3"};
    const ProcessResult ended = runToEnd(request, 5000);
    EXPECT_TRUE(ended.finished);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.exitCode, 3);

    request.arguments = {"-c", "sleep 30"};
    const auto from = std::chrono::steady_clock::now();
    const ProcessResult hung = runToEnd(request, 300);
    // Five seconds leave room for a slow machine and are still far below the 30 the child would
    // sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(5));
    EXPECT_TRUE(hung.timedOut);
    EXPECT_FALSE(hung.finished);
    EXPECT_EQ(::kill(static_cast<pid_t>(hung.pid), 0), -1) << "ended and collected: no zombie left";

    ProcessRequest sleeper;
    sleeper.arguments = {"30"};
    // The macro catches the failure that the helper is expected to raise, so this test passes only
    // if that failure occurs with this text.
    EXPECT_NONFATAL_FAILURE(runsForReal("/bin/sleep", 300)(sleeper), "/bin/sleep still ran after 300 ms and was ended");
}

}  // namespace
}  // namespace kavro
