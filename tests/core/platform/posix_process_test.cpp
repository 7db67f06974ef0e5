#include "core/platform/posix_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/util/files.h"

namespace kavro {
namespace {

std::optional<int> awaitEnd(std::int64_t pid) {
    std::optional<int> status;
    for (int k = 0; k < 500 && !(status = collectExitStatus(pid)); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return status;
}

// Ending an owned program ends what it started too (R starts helpers of its own).
TEST(PosixProcess, EndingTheChildEndsItsProcessGroup) {
    const std::string folder = testing::TempDir() + "/posix-process-group";
    std::filesystem::create_directories(folder);
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", "sleep 30 & echo $! > helper.pid; wait"};
    request.workingDirectory = folder;
    const ProcessResult started = startOwnedProcess(request);
    ASSERT_TRUE(started.started) << started.error;
    std::optional<std::string> pidText;
    for (int k = 0; k < 500 && !(pidText && pidText->ends_with('\n')); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pidText = readWholeFile(folder + "/helper.pid");
    }
    ASSERT_TRUE(pidText);
    const pid_t helper = std::stoi(*pidText);
    ASSERT_EQ(::kill(helper, 0), 0);

    askOwnedProcessToEnd(started.pid);
    EXPECT_EQ(awaitEnd(started.pid), -1);
    bool helperGone = false;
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
    EXPECT_FALSE(collectExitStatus(started.pid));
    killOwnedProcess(started.pid);
    EXPECT_EQ(::kill(static_cast<pid_t>(started.pid), 0), -1);  // collected: no zombie left

    request.program = testing::TempDir() + "/no-such-program";
    const ProcessResult missing = startOwnedProcess(request);
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, std::strerror(ENOENT));
}

}  // namespace
}  // namespace kavro
