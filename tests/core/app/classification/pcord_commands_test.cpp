/*
 * Runs the PC-ORD clustering commands against a scripted platform and a small vegetation table,
 * with a queued fake process standing for the clustering engine. A test sets the choices in
 * `params`, queues what the engine will write, then calls either `clusterWithPcOrd`, which only
 * returns the parsed result, or `continuePcOrd`, which also stores the choices, writes the output
 * file and loads the viewer. The fake must be queued before the call, and so must the answers to
 * message boxes. What the engine was given is copied out while it runs, because the run's working
 * folder is gone afterwards.
 */
#include "core/app/classification/pcord_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/app/command_table.h"
#include "core/app/options/timers.h"
#include "core/app/settings.h"
#include "core/export/exchange_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using test::ExchangeFolder;
using test::ExchangeTable;

// The red relevés of the fixture are numbered 102, 101 and 999 in the
// source database: two groups are all three relevés allow.
const char* const kTable =
    " 3,samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n 102,1\r\n 101,1\r\n 999,2\r\n";

// Each test gets its own folder tree, table and platform, so settings and queued processes do not
// pass from one test to the next. Within one test they do, and tests with several runs have to
// reset or empty them.
struct PcOrdTest : ::testing::Test {
    ExchangeFolder folder;
    ExchangeTable f;
    ScriptedPlatform platform;
    PcOrdParams params;
    // Text of the engine's input file, copied by the fake while it runs. It stays empty when no
    // process was started.
    std::string input;
    // The clock flag as the fake engine saw it; after the run the flag is false again, so it can
    // only be checked from inside.
    bool clockPausedWhileRunning = false;

    void SetUp() override {
        f.state.runFolder = folder.file("run");
        f.state.programFolder = folder.file("data");
        fs::create_directories(f.state.runFolder);
        fs::create_directories(f.state.programFolder);
        // The engine is looked for beside this path, which is why `kavro-cluster` is made in the
        // same folder. The program file itself need not exist.
        f.state.shell.programFile = folder.file("kavro");
        const std::string engine = folder.file("kavro-cluster");
        // Only the presence of the file matters: its script is not run, the queued fake does the
        // work instead.
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        // Read after `programFolder` is set, since the default output path lies in that folder.
        // The path is then moved to `out`, so that a test can tell the chosen path from the
        // default.
        params = storedPcOrdParams(f.state);
        params.outputPath = folder.file("out/result.csv");
        // Only the folder is made. The output file must be absent at the start, or the run would
        // first ask whether to replace it.
        fs::create_directories(folder.file("out"));
    }

    // A fake engine writing `table` as its cluster table (none when empty).
    void engineWrites(std::string table, int runningPolls = 0, int exitCode = 0) {
        ScriptedPlatform::FakeProcess fake;
        // A negative number is used for a process that is to be still running when the user
        // cancels.
        fake.runningPolls = runningPolls;
        fake.exitCode = exitCode;
        fake.errorOutput = exitCode != 0 ? "distance 9 unknown\n" : "";
        // `table` is captured by value because the work is done later, inside the command, when
        // the argument of `engineWrites` no longer exists.
        fake.work = [this, table](const ProcessRequest& r) {
            input = test::readText((fs::path(r.workingDirectory) / "temp.cc!").string());
            clockPausedWhileRunning = f.state.shell.clockPaused;
            // Binary mode keeps the CR LF line ends as given, so the output can be compared with
            // the table byte for byte.
            if (!table.empty()) std::ofstream(fs::path(r.workingDirectory) / "pcord.csv", std::ios::binary) << table;
        };
        // One entry serves one run; a test with two runs queues two.
        platform.fakeProcesses.push_back(fake);
    }

    // Relevé IDs in column order. Columns count from 1, so index 0 of `releveNumbers` is passed
    // over.
    std::vector<std::int32_t> columnIds() const {
        std::vector<std::int32_t> ids;
        for (std::int32_t c = 1; c <= f.state.table.releveCount; ++c) ids.push_back(f.state.table.releveNumbers[c].id);
        return ids;
    }
};

TEST_F(PcOrdTest, ANewInstallationShowsTheDefaults) {
    const PcOrdParams p = storedPcOrdParams(f.state);
    EXPECT_EQ(p.distance, 3);
    EXPECT_EQ(p.linkage, 5);
    EXPECT_EQ(p.transformation, 0);
    EXPECT_EQ(p.power, "0.5");
    EXPECT_EQ(p.cutLevels, "0 5 25");
    EXPECT_EQ(p.beta, "-0.25");
    EXPECT_EQ(p.outputPath, folder.file("data/pcord.csv"));
    EXPECT_EQ(p.colourIndex, 1);  // the main window's relevé colour, red
    EXPECT_EQ(p.clusters, "2");   // three red relevés less one
}

// Follows one good run from the typed choices through the engine's command line and input to the
// output file, the viewer and the stored settings.
TEST_F(PcOrdTest, ContinueRunsTheEngineAndHandsItsTableToTheViewer) {
    params.distance = 0;
    // The default linkage, 5, is refused together with distance 0, so the linkage has to change
    // too.
    params.linkage = 3;
    // The logarithm is to base 10: a cover of 1 gives log 2 = 0.301 and a cover of 95 gives log 96
    // = 1.982, the two values looked for in the input below.
    params.transformation = 2;  // log (x + 1)
    params.clusters = "2";      // as many as three relevés allow
    engineWrites(kTable);
    const PcOrdContinueResult result = continuePcOrd(f.state, platform, params);
    EXPECT_TRUE(result.handedOver);
    EXPECT_EQ(result.request.dialog, "ClusterPartitionViewer");

    // An assertion that stops the test, since the next line takes the first element.
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    const ProcessRequest& started = platform.processesStarted[0];
    EXPECT_EQ(started.program, folder.file("kavro-cluster"));
    // The transformation is not among the arguments: it has been applied to the covers in the
    // input file. Beta is handed over even though this linkage is not flexible beta.
    EXPECT_EQ(started.arguments, (std::vector<std::string>{"pcord", "temp.cc!", "pcord.csv", "--distance", "0",
                                                           "--linkage", "3", "--beta", "-0.25", "--groups", "2"}));
    // The engine works in a folder of its own under the run folder, and that folder is removed
    // once the table has been read.
    EXPECT_EQ(fs::path(started.workingDirectory).parent_path(), fs::path(f.state.runFolder));
    EXPECT_FALSE(fs::exists(started.workingDirectory));
    // The covers went as logarithms: relevé 2 holds Poa annua at 1 % and Ranunculus at 95 %.
    EXPECT_NE(input.find("    1    1   0.301    2   1.982\r\n"), std::string::npos) << input;
    EXPECT_TRUE(clockPausedWhileRunning);
    EXPECT_FALSE(f.state.shell.clockPaused);
    EXPECT_FALSE(f.state.outsideProgramRunning);

    // The table at the output path, and in the viewer, sorted by it.
    EXPECT_EQ(test::readText(params.outputPath), kTable);
    EXPECT_TRUE(f.state.clusters.viewer.loaded);
    ASSERT_TRUE(f.state.clusters.viewer.clusters);
    EXPECT_EQ(f.state.clusters.viewer.levels, (std::vector<std::string>{"Gr_2"}));
    EXPECT_EQ(f.state.clusters.externalRunStep, 40);
    EXPECT_TRUE(f.state.menus.undoEnabled);
    // The choices are remembered.
    EXPECT_EQ(settingText(f.state, Setting::pcOrdMatrixFile), params.outputPath);
    // Reading the settings afresh shows that the choices went into the state and not only into
    // `params`.
    const PcOrdParams again = storedPcOrdParams(f.state);
    EXPECT_EQ(again.distance, 0);
    EXPECT_EQ(again.linkage, 3);
    EXPECT_EQ(again.transformation, 2);
}

// The accepted range is half open: -1 is taken here, while 1 is among the refused choices further
// down.
TEST_F(PcOrdTest, FlexibleBetaGoesAsItsNumber) {
    params.linkage = kFlexibleBeta;
    params.beta = "-1";  // the lower end is taken
    engineWrites(kTable);
    EXPECT_EQ(clusterWithPcOrd(f.state, platform, params).outcome, PcOrdOutcome::Clustered);
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    // Argument 8 is the value after `--beta`: three file and command words, then `--distance`,
    // `--linkage` and `--beta`, each with its value.
    EXPECT_EQ(platform.processesStarted[0].arguments.at(8), "-1");
}

// The levels go as the box reads them: blanks of any kind and number only part them.
TEST_F(PcOrdTest, PseudospeciesGoAsTheTypedCutLevels) {
    // With this transformation a cover becomes the number of cut levels it passes. For 0, 5 and 25
    // a cover of 1 passes one level and goes as 1.000, while 95 passes three and goes as 3.000.
    params.transformation = 1;
    params.cutLevels = " 0  5\t25 ";
    engineWrites(kTable);
    EXPECT_EQ(clusterWithPcOrd(f.state, platform, params).outcome, PcOrdOutcome::Clustered) << platform.lastMessage();
    // Relevé 2: Poa annua at 1 % below 5, Ranunculus at 95 % above 25.
    EXPECT_NE(input.find("    1    1   1.000    2   3.000\r\n"), std::string::npos) << input;
}

// The result comes back in `run` alone. The column order, the undo state, the viewer and the
// output path are checked to be as before.
TEST_F(PcOrdTest, ClusteringAloneTouchesNeitherTableNorViewer) {
    engineWrites(kTable);
    const PcOrdRunResult run = clusterWithPcOrd(f.state, platform, params);
    ASSERT_EQ(run.outcome, PcOrdOutcome::Clustered);
    ASSERT_TRUE(run.clusters);
    EXPECT_EQ(run.groups, 2);
    EXPECT_EQ(run.clusters->releveNumbers, (std::vector<std::int32_t>{102, 101, 999}));
    // Rows count from 0 in the order of the engine's table, so row 2 is relevé 999, which the
    // table puts into group 2.
    EXPECT_EQ(run.clusters->value(2, 1), 2);
    EXPECT_EQ(run.tableText, kTable);
    EXPECT_FALSE(f.state.clusters.viewer.loaded);
    EXPECT_FALSE(f.state.menus.undoEnabled);
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
    EXPECT_FALSE(fs::exists(params.outputPath));
}

// Starts each case from acceptable choices and spoils one thing, so the message can only come from
// that. No fake engine is queued, as none of the cases may get as far as starting one.
TEST_F(PcOrdTest, RefusedChoicesStartNothingAndStoreNothing) {
    struct Case {
        const char* name;
        // Applied to the acceptable defaults. Power 2.1, for example, lifts the cover of 95 to
        // about 14230, more than the input's number field takes.
        std::function<void(PcOrdTest&)> set;
        // A part of the expected message. The range "from 2 to 2" follows from the three red
        // relevés: the most clusters is one less than the relevés, so 3 is refused.
        const char* message;
        // True for a refused beta only: the caller is told to put the beta box back.
        bool resetBeta;
    } cases[] = {
        {"Ward with Sorensen", [](PcOrdTest& t) { t.params.distance = 0; }, "Ward's method is not compatible", false},
        {"Ward with Jaccard", [](PcOrdTest& t) { t.params.distance = 2; }, "Ward's method is not compatible", false},
        {"bracket in the path", [](PcOrdTest& t) { t.params.outputPath = t.folder.file("out/a(1).csv"); },
         "File name contains incorrect characters!", false},
        {"beta 1", [](PcOrdTest& t) { t.params.linkage = kFlexibleBeta, t.params.beta = "1"; },
         "Flexible Beta: \"1\" is not accepted.\rType a number at least -1 and less than 1.", true},
        {"beta -1.01", [](PcOrdTest& t) { t.params.linkage = kFlexibleBeta, t.params.beta = "-1.01"; },
         "Flexible Beta: \"-1.01\" is not accepted", true},
        // Read as 0 it ran with beta 0.
        {"beta abc", [](PcOrdTest& t) { t.params.linkage = kFlexibleBeta, t.params.beta = "abc"; },
         "Flexible Beta: \"abc\" is not accepted", true},
        {"beta and text", [](PcOrdTest& t) { t.params.linkage = kFlexibleBeta, t.params.beta = "0.5x"; },
         "\"0.5x\" is not accepted", true},
        {"one white relevé", [](PcOrdTest& t) { t.params.colourIndex = 0; }, "Please select more relev\xE9s", false},
        {"values past 9999.999", [](PcOrdTest& t) { t.params.power = "2.1"; }, "10000 or more", false},
        // The power box through the shared number entry: not read as 0, not remembered.
        {"power abc", [](PcOrdTest& t) { t.params.power = "abc"; },
         "Power p: \"abc\" is not accepted.\rType a number of at least 0.", false},
        {"negative power", [](PcOrdTest& t) { t.params.power = "-0.5"; }, "a number of at least 0", false},
        {"power and text", [](PcOrdTest& t) { t.params.power = "0.5x"; }, "\"0.5x\" is not accepted", false},
        // The number of clusters too: "abc", "-1" and a blank ran with 2, 1e308 with the most.
        {"clusters abc", [](PcOrdTest& t) { t.params.clusters = "abc"; },
         "No. of clusters: \"abc\" is not accepted.\rType a whole number from 2 to 2.", false},
        {"clusters -1", [](PcOrdTest& t) { t.params.clusters = "-1"; }, "\"-1\" is not accepted", false},
        {"no clusters", [](PcOrdTest& t) { t.params.clusters = " "; }, "No. of clusters: nothing was typed", false},
        {"clusters 1e308", [](PcOrdTest& t) { t.params.clusters = "1e308"; }, "\"1e308\" is not accepted", false},
        {"as many clusters as relevés", [](PcOrdTest& t) { t.params.clusters = "3"; }, "from 2 to 2", false},
        {"one cluster", [](PcOrdTest& t) { t.params.clusters = "1"; }, "from 2 to 2", false},
        {"part of a cluster", [](PcOrdTest& t) { t.params.clusters = "2.5"; }, "a whole number", false},
        {"no cut level", [](PcOrdTest& t) { t.params.transformation = 1, t.params.cutLevels = ""; },
         "Pseudospecies cut levels: nothing was typed.", false},
        // Each of these ran, "-1 5 25" as "0 5 25".
        {"cut level nan", [](PcOrdTest& t) { t.params.transformation = 1, t.params.cutLevels = "nan"; },
         "Pseudospecies cut levels: \"nan\" is not a number.", false},
        {"negative cut level", [](PcOrdTest& t) { t.params.transformation = 1, t.params.cutLevels = "-1 5 25"; },
         "\"-1\" is below 0; the cut levels are 0 or above", false},
        {"falling cut levels", [](PcOrdTest& t) { t.params.transformation = 1, t.params.cutLevels = "25 5 0"; },
         "\"5\" is not above the level before it, \"25\"; the cut levels increase", false},
        {"equal cut levels", [](PcOrdTest& t) { t.params.transformation = 1, t.params.cutLevels = "0 0 5"; },
         "\"0\" is not above the level before it", false},
        {"a number twice",
         [](PcOrdTest& t) { t.f.state.table.releveNumbers[4].sourceNumber = 102; },
         "have the number 102", false},
        {"busy", [](PcOrdTest& t) { t.f.state.outsideProgramRunning = true; }, "running already", false},
        {"no engine", [](PcOrdTest& t) { t.f.state.shell.programFile = t.folder.file("elsewhere/kavro"); },
         "was not found", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is taken anew because one case gives two relevés the same source number.
        ExchangeTable fresh;
        f.state.table = fresh.state.table;
        f.state.outsideProgramRunning = false;
        f.state.shell.programFile = folder.file("kavro");
        // Only this setting is emptied for each case. The power and cut level settings are
        // expected to be empty without a reset, so a case that might store them belongs at the end
        // of the list.
        setSettingText(f.state, Setting::pcOrdMatrixFile, "");
        platform.messages.clear();
        params = storedPcOrdParams(f.state);
        params.outputPath = folder.file("out/result.csv");
        // Must come after the resets above, which would otherwise undo the change.
        c.set(*this);
        const PcOrdContinueResult result = continuePcOrd(f.state, platform, params);
        EXPECT_FALSE(result.handedOver);
        EXPECT_EQ(result.resetBeta, c.resetBeta);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        // The list is not cleared between cases: a process started by one case makes the later
        // ones fail as well.
        EXPECT_TRUE(platform.processesStarted.empty());
        EXPECT_FALSE(f.state.shell.clockPaused);
        EXPECT_FALSE(f.state.clusters.viewer.loaded);
        EXPECT_FALSE(fs::exists(params.outputPath));
        // These two cases have acceptable choices and an acceptable table and fail on the
        // surroundings, so nothing is claimed about what they store.
        if (std::string(c.name) != "busy" && std::string(c.name) != "no engine") {
            EXPECT_EQ(settingText(f.state, Setting::pcOrdMatrixFile), "");
            EXPECT_EQ(settingText(f.state, Setting::pcOrdPowerTransformation), "");
            EXPECT_EQ(settingText(f.state, Setting::pcOrdCutLevels), "");
        }
    }
    // With another linkage the beta box is not looked at.
    params = storedPcOrdParams(f.state);
    // Outside the range of flexible beta, but the default linkage does not use it. The program
    // file still points to the folder without an engine from the last case, so this check does not
    // depend on finding one.
    params.beta = "7";
    EXPECT_TRUE(checkPcOrdParams(f.state, params).ok());
    // With another transformation the power box is not looked at, nor the cut levels.
    params.transformation = 2;
    // Text that is refused under transformations 0 and 1 passes here, because the logarithm uses
    // neither box.
    params.power = "abc";
    params.cutLevels = "abc";
    EXPECT_TRUE(checkPcOrdParams(f.state, params).ok());
}

// Covers a cancel, a failing exit status and tables that do not fit the request. In each case the
// earlier output has to survive, although the user has agreed to replace it.
TEST_F(PcOrdTest, RunsWithoutAGoodTableHandNothingOver) {
    struct Case {
        const char* name;
        // What the engine writes. The request is for two clusters of three relevés, so a usable
        // table has one level, names 102, 101 and 999 once each, and uses groups 1 and 2.
        std::string table;
        // -1 stands for a run that is not cancelled.
        int cancelAfterPolls;
        int exitCode;
        const char* message;
    } cases[] = {
        {"cancel", kTable, 1, 0, "cancelled"},
        {"failure", kTable, -1, 3, "exit status 3"},
        {"no table", "", -1, 0, "without writing its cluster table"},
        {"short table", " 3,samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n 102,1\r\n", -1, 0, "cannot be used"},
        {"a relevé left out",
         " 2,samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n 102,1\r\n 101,2\r\n", -1, 0, "holds 2 relev\xE9s instead of 3"},
        {"a strange relevé",
         " 3,samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n 102,1\r\n 101,2\r\n 555,2\r\n", -1, 0, "names no relev\xE9 999"},
        {"a third group", " 3,samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n 102,1\r\n 101,2\r\n 999,3\r\n", -1, 0,
         "into group 3 of a level of 2 groups"},
        {"too many levels",
         " 3,samples\r\n 2,groups\r\n,C,C\r\n,Gr_3,Gr_2\r\n 102,1,1\r\n 101,2,1\r\n 999,3,2\r\n", -1, 0,
         "holds 2 levels instead of 1"},
    };
    std::ofstream(params.outputPath) << "earlier";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.cancelLongWorkAfterPolls = c.cancelAfterPolls;
        // The count of polls goes on from run to run, so it is set back for the cancel to fall at
        // the same point of its own run.
        platform.longWorkPolls = 0;
        // A run to be cancelled gets a process that does not end by itself; otherwise it could
        // finish before the cancel is seen.
        engineWrites(c.table, c.cancelAfterPolls >= 0 ? -1 : 0, c.exitCode);
        platform.messageAnswers.push_back(MsgResult::Yes);  // replace the earlier file
        EXPECT_FALSE(continuePcOrd(f.state, platform, params).handedOver);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        // A cancel has to end the engine's process, once. In the other cases it has ended by
        // itself.
        EXPECT_EQ(platform.terminated.size(), c.cancelAfterPolls >= 0 ? 1u : 0u);
        platform.terminated.clear();
        EXPECT_FALSE(f.state.clusters.viewer.loaded);
        EXPECT_FALSE(f.state.shell.clockPaused);
        // The file is replaced only after the new table has been read and accepted, not when the
        // user says yes.
        EXPECT_EQ(test::readText(params.outputPath), "earlier");
        // The working folder is removed after failures and cancels too.
        EXPECT_TRUE(fs::is_empty(f.state.runFolder));
    }
}

TEST_F(PcOrdTest, AnExistingOutputIsReplacedOnlyAfterAsking) {
    std::ofstream(params.outputPath) << "earlier";
    platform.messageAnswers.push_back(MsgResult::No);
    EXPECT_FALSE(continuePcOrd(f.state, platform, params).handedOver);
    EXPECT_NE(platform.lastMessage().find("exists already. Replace it?"), std::string::npos);
    // The question comes before the engine starts, so a refusal costs no run.
    EXPECT_TRUE(platform.processesStarted.empty());
    EXPECT_EQ(test::readText(params.outputPath), "earlier");

    // Queued only now: the refused attempt above must not need an engine.
    engineWrites(kTable);
    platform.messageAnswers.push_back(MsgResult::Yes);
    EXPECT_TRUE(continuePcOrd(f.state, platform, params).handedOver);
    EXPECT_EQ(test::readText(params.outputPath), kTable);
}

TEST_F(PcOrdTest, AnOpenViewerIsClosedBeforeTheRun) {
    engineWrites(kTable);
    ASSERT_TRUE(continuePcOrd(f.state, platform, params).handedOver);
    // The second run: the viewer asks to discard the waiting result, then reads the new one.
    engineWrites(" 3,samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n 102,2\r\n 101,1\r\n 999,1\r\n");
    // Answers are used in the order in which the questions appear: the output path is asked about
    // first, the waiting result second.
    platform.messageAnswers.push_back(MsgResult::Yes);  // replace the output
    platform.messageAnswers.push_back(MsgResult::Yes);  // discard the earlier result
    ASSERT_TRUE(continuePcOrd(f.state, platform, params).handedOver);
    ASSERT_TRUE(f.state.clusters.viewer.clusters);
    // Relevé 102 was in group 1 in the first table and is in group 2 in the second, so a 2 shows
    // that the viewer holds the new result.
    EXPECT_EQ(f.state.clusters.viewer.clusters->value(0, 1), 2);
}

TEST_F(PcOrdTest, TheMenuEntryDoesNothingOnAnEmptyTable) {
    EXPECT_EQ(runMenuEntry("cluster(0)", f.state, platform).dialog, "PcOrdClusterDialog");
    // The entry looks at the number of relevés before it asks for the dialog; an empty name means
    // that no dialog is opened.
    f.state.table.releveCount = 0;
    EXPECT_EQ(runMenuEntry("cluster(0)", f.state, platform).dialog, "");
}

TEST_F(PcOrdTest, TheClockStandsStillOnlyDuringARun) {
    f.state.shell.clockPaused = true;
    const std::string before = f.state.shell.totalTimeLabel;
    // A time that would change the label if the clock were running; the pause flag alone has to
    // hold it back.
    platform.clockSeconds = 5000;
    tickRunningClock(f.state, platform);
    EXPECT_EQ(f.state.shell.totalTimeLabel, before);
}

}  // namespace
}  // namespace kavro
