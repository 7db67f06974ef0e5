/*
 * Runs an outside program against a scripted platform, so that its ending, output and progress are
 * set by the test while the folders are real ones on disk. A test makes an OutsideRunFolder from
 * the state, builds a request around it and hands both platform and request to runOutsideProgram.
 * The result then goes to outsideRunFailureText, which words it for the user. The folder object
 * must outlive the run, because its end of life removes the directory. The parsing of progress
 * lines and the stall limit setting are checked without a process.
 */
#include "core/app/outside_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

struct OutsideRunTest : ::testing::Test {
    void SetUp() override {
        // The process id keeps two test programs running at once apart. Tests within one process
        // share the name, which works because TearDown removes the tree before the next SetUp.
        base = fs::temp_directory_path() / ("kavro-outside-" + std::to_string(::getpid()));
        fs::create_directories(base);
        state.runFolder = base.string();
    }
    void TearDown() override { fs::remove_all(base); }

    OutsideRunRequest request(const OutsideRunFolder& folder) {
        OutsideRunRequest r;
        r.caption = "Engine";
        r.program = "/opt/engine";
        r.arguments = {"--fast"};
        r.folder = folder.path();
        r.stdinFile = folder.file("answers");
        r.pollInterval = std::chrono::milliseconds(1);
        return r;
    }

    fs::path base;
    AppState state;
    ScriptedPlatform platform;
};

TEST_F(OutsideRunTest, FolderIsPrivateFreshAndRemovedAfter) {
    std::string error;
    // Declared outside the block so that the path can still be checked once the folder objects are
    // gone.
    std::string kept;
    {
        auto first = OutsideRunFolder::make(state, error);
        auto second = OutsideRunFolder::make(state, error);
        ASSERT_TRUE(first && second) << error;
        EXPECT_NE(first->path(), second->path());
        EXPECT_EQ(fs::path(first->path()).parent_path(), base);
        struct stat info {};
        ASSERT_EQ(::stat(first->path().c_str(), &info), 0);
        // The mask drops the file type bits. 0700 leaves access to the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Puts a file in the folder, so removal has to cope with a directory that is not empty.
        // The temporary stream closes at the end of the statement.
        std::ofstream(first->file("twtwtw.pun")) << "x";
        kept = first->path();
    }
    EXPECT_FALSE(fs::exists(kept));

    // Two levels are absent below base, so make has no parent to create its folder in; it must
    // return nothing and give a reason.
    state.runFolder = (base / "missing" / "deeper").string();
    EXPECT_FALSE(OutsideRunFolder::make(state, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(OutsideRunTest, StartsWithArgumentVectorFilesAndFolderAndFollowsProgress) {
    std::string error;
    auto folder = OutsideRunFolder::make(state, error);
    ASSERT_TRUE(folder);
    ScriptedPlatform::FakeProcess fake;
    fake.output = "starting\nPROGRESS 3 10\nPROGRESS 7 10\n";
    fake.runningPolls = 3;
    platform.fakeProcesses.push_back(fake);
    const OutsideRunResult result = runOutsideProgram(platform, request(*folder));
    EXPECT_EQ(result.status, OutsideRunStatus::Finished);
    EXPECT_EQ(result.output, fake.output);
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    const ProcessRequest& started = platform.processesStarted[0];
    EXPECT_EQ(started.program, "/opt/engine");
    EXPECT_EQ(started.arguments, std::vector<std::string>{"--fast"});
    EXPECT_EQ(started.workingDirectory, folder->path());
    EXPECT_EQ(started.stdinFile, folder->file("answers"));
    EXPECT_EQ(started.stdoutFile, folder->file(kOutsideOutputFile));
    // The run is followed by polling, so the start itself must not wait for the end, and the
    // process is marked as ours so that it can be ended.
    EXPECT_TRUE(started.owned);
    EXPECT_FALSE(started.wait);
    // The bar followed the program's own count.
    EXPECT_NE(std::find(platform.progressDrawn.begin(), platform.progressDrawn.end(), 70), platform.progressDrawn.end());
    EXPECT_EQ(platform.longWorkCaptions, std::vector<std::string>{"Engine"});
    EXPECT_FALSE(platform.longWorkOpen);
}

TEST_F(OutsideRunTest, EndingsOtherThanSuccessAreToldAndEndOurProcess) {
    struct Case {
        const char* name;
        ScriptedPlatform::FakeProcess fake;
        // -1 never cancels, 0 cancels at the first poll; it also picks the time limit used below.
        int cancelAfterPolls;
        OutsideRunStatus status;
        bool terminated;
        const char* told;  // part of the message, "" for none
    };
    ScriptedPlatform::FakeProcess missing;
    missing.starts = false;
    ScriptedPlatform::FakeProcess failing;
    // The message joins these lines with carriage returns and drops the last line feed, as the
    // expected text of this case shows.
    failing.errorOutput = "line 1\nbad cut levels\n";
    failing.exitCode = 2;
    ScriptedPlatform::FakeProcess crashing;
    crashing.exitCode = -1;
    ScriptedPlatform::FakeProcess hanging;
    // A negative count keeps the process running, so only a stall or a cancel can end it.
    hanging.runningPolls = -1;
    const Case cases[] = {
        {"missing", missing, -1, OutsideRunStatus::NotStarted, false, "could not be started (/opt/engine)"},
        {"non-zero exit", failing, -1, OutsideRunStatus::Failed, false, "exit status 2.\rline 1\rbad cut levels"},
        {"crash", crashing, -1, OutsideRunStatus::Failed, false, "ended abnormally"},
        {"stall", hanging, -1, OutsideRunStatus::TimedOut, true, "showed no progress for 0 seconds"},
        {"cancel", hanging, 0, OutsideRunStatus::Cancelled, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform for each case, so that the count of terminated processes starts at zero.
        ScriptedPlatform fresh;
        fresh.fakeProcesses.push_back(c.fake);
        fresh.cancelLongWorkAfterPolls = c.cancelAfterPolls;
        std::string error;
        auto folder = OutsideRunFolder::make(state, error);
        OutsideRunRequest r = request(*folder);
        // 30 ms lets the stall case end quickly and reads as 0 whole seconds in the message. The
        // cancel case gets a minute, so the time limit cannot come first.
        r.stallTimeout = std::chrono::milliseconds(c.cancelAfterPolls >= 0 ? 60'000 : 30);
        const OutsideRunResult result = runOutsideProgram(fresh, r);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(fresh.terminated.size(), c.terminated ? 1u : 0u);
        const std::string text = outsideRunFailureText("TWINSPAN", r, result);
        // Searching for "" would succeed in any text, so a case without a message needs the exact
        // comparison.
        if (*c.told) EXPECT_NE(text.find(c.told), std::string::npos) << text;
        else EXPECT_EQ(text, "");
        EXPECT_FALSE(fresh.longWorkOpen);
    }
}

TEST(OutsideRunProgressLines, LastCompleteWellFormedLineCounts) {
    using P = std::optional<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(lastProgressLine("PROGRESS 1 4\r\nPROGRESS 2 4\r\n"), (P{{2, 4}}));
    EXPECT_EQ(lastProgressLine("PROGRESS 1 4\nPROGRESS 3 4"), (P{{1, 4}}));  // the last is unfinished
    // Small letters, a word in place of a number and a third number each disqualify a line; the
    // scan falls back to 1 of 4.
    EXPECT_EQ(lastProgressLine("PROGRESS 1 4\nprogress 2 4\nPROGRESS x 4\nPROGRESS 3 4 5\n"), (P{{1, 4}}));
    EXPECT_EQ(lastProgressLine("no progress here\n"), P{});
    // As R's cat("PROGRESS", k, n, "\n") prints it.
    EXPECT_EQ(lastProgressLine("PROGRESS 1 4 \nPROGRESS 2 4 \t\r\nPROGRESS 3 4 5 \n"), (P{{2, 4}}));
}

TEST(OutsideRunTimeout, NamedSettingInSeconds) {
    AppState state;
    EXPECT_EQ(outsideProgramTimeout(state), std::chrono::milliseconds(120'000));
    setSettingText(state, Setting::outsideProgramTimeout, "5");
    EXPECT_EQ(outsideProgramTimeout(state), std::chrono::milliseconds(5'000));
}

}  // namespace
}  // namespace kavro
