#pragma once
// A fake process's work that runs an engine of ours for real with what the
// command asked to start (arguments, folder, standard files), to its end:
// the command under the scripted platform drives the real engine.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/util/files.h"
#include "support/real_processes.h"
#include "support/scripted_platform.h"

namespace kavro {

// The test fails when the engine does not end with status 0, or is still
// running after `limitMs` (it is ended then).
inline std::function<void(const ProcessRequest&)> runsForReal(std::string engine, int limitMs = kRunToEndLimitMs) {
    return [engine = std::move(engine), limitMs](const ProcessRequest& asked) {
        ProcessRequest run = asked;
        run.program = engine;
        const ProcessResult end = runToEnd(run, limitMs);
        if (end.timedOut) {
            ADD_FAILURE() << engine << " still ran after " << limitMs << " ms and was ended";
            return;
        }
        EXPECT_TRUE(end.started) << engine << ": " << end.error;
        EXPECT_EQ(end.exitCode, 0) << engine << ": " << readWholeFile(asked.stdoutFile).value_or("");
    };
}

// The example table opened with a program folder of the test's own and its
// run folder below, where the commands start the engines.
struct ExampleTableInAFolder : ::testing::Test {
    std::string folder = (std::filesystem::temp_directory_path() /
                          ("kavro-e2e-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                             .string();
    AppState state;
    ScriptedPlatform platform;

    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/run");
        state.runFolder = folder + "/run";
        state.programFolder = folder;
        state.table.recreateArrays();
        ASSERT_EQ(openTableFile(state, platform, std::string(KAVRO_SOURCE_DIR) + "/examples/meadows.zmb").status,
                  LoadStatus::Loaded);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

}  // namespace kavro
