#include "core/app/classification/twinspan_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "core/app/command_table.h"
#include "core/app/settings.h"
#include "core/app/table/undo_commands.h"
#include "core/formats/twinspan_output.h"
#include "core/export/exchange_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using test::ExchangeFolder;
using test::ExchangeTable;

// The red relevés of the fixture are 2, 1 and 4 (columns 1, 2, 4); its
// written species 2, 4, 1 and 6.
const char* const kResult =
    "SPECIES CLASSIFICATION\r\n"
    "      4ITEMS\r\n"
    "    1 2 1 00\r\n"
    "    2 4 2 01\r\n"
    "    3 1 3 10\r\n"
    "    4 6 4 11\r\n"
    "SAMPLE CLASSIFICATION\r\n"
    "      3ITEMS\r\n"
    "    1 2 1 100\r\n"
    "    2 1 2 11\r\n"
    "    3 4 3 101\r\n";

struct TwinspanRunTest : ::testing::Test {
    ExchangeFolder folder;
    ExchangeTable f;
    ScriptedPlatform platform;
    TwinspanRunParams params;

    void SetUp() override {
        f.state.runFolder = folder.file("run");
        f.state.programFolder = folder.file("data");
        fs::create_directories(f.state.runFolder);
        fs::create_directories(f.state.programFolder);
        // An executable the scripted platform pretends to start.
        const std::string engine = folder.file("engine");
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        setSettingText(f.state, Setting::twinspanPath, engine);
        params.colourIndex = 1;
    }

    // A fake engine that writes `pun` (and a table file) into its folder
    // and keeps what it was handed.
    void engineWrites(std::string pun, int runningPolls = 0, bool tableFile = true) {
        ScriptedPlatform::FakeProcess fake;
        fake.runningPolls = runningPolls;
        fake.output = "PROGRESS 1 2\n";
        fake.work = [this, pun, tableFile](const ProcessRequest& r) {
            answers = test::readText(r.stdinFile);
            input = test::readText(fs::path(r.workingDirectory) / "twtwtw.cc!");
            if (!pun.empty()) std::ofstream(fs::path(r.workingDirectory) / "twtwtw.pun", std::ios::binary) << pun;
            if (tableFile) std::ofstream(fs::path(r.workingDirectory) / "twtwtw.twi") << "table";
        };
        platform.fakeProcesses.push_back(fake);
    }

    TwinspanOutcome run() { return runTwinspan(f.state, platform, params).outcome; }

    std::vector<std::int32_t> columnIds() const {
        std::vector<std::int32_t> ids;
        for (std::int32_t c = 1; c <= f.state.table.releveCount; ++c) ids.push_back(f.state.table.releveNumbers[c].id);
        return ids;
    }
    // The six header characters of every relevé, by relevé ID.
    std::map<std::int32_t, std::string> categoriesById() const {
        std::map<std::int32_t, std::string> byId;
        for (std::int32_t c = 1; c <= f.state.table.releveCount; ++c)
            for (std::size_t r = 1; r <= 6; ++r)
                byId[f.state.table.releveNumbers[c].id] += f.state.view.headerRows[r].at(static_cast<std::size_t>(c - 1));
        return byId;
    }
    std::vector<std::int16_t> separators() const {
        const auto& l = f.state.table.releveSeparatorLevels;
        return {l.begin() + 1, l.begin() + 5};
    }

    std::string answers;
    std::string input;
};

TEST_F(TwinspanRunTest, RunAppliesTheClassification) {
    f.state.currentTableFile = folder.file("meadows.zmb");
    engineWrites(kResult);
    params.speciesSorting = true;
    params.answers.maximumLevel = "3";
    EXPECT_EQ(run(), TwinspanOutcome::Applied);

    // Started from its path with no arguments, in a private folder, answers on standard input.
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    const ProcessRequest& started = platform.processesStarted[0];
    EXPECT_EQ(started.program, folder.file("engine"));
    EXPECT_TRUE(started.arguments.empty());
    EXPECT_EQ(fs::path(started.workingDirectory).parent_path(), fs::path(f.state.runFolder));
    EXPECT_EQ(answers.substr(0, 30), "TWTWTW.CC!\r\n-1\r\n3\r\n0 5 25\r\n5\r\n");
    EXPECT_NE(input.find("    3    2 75.0    3  1.0    1 40.0\r\n0000\r\n"), std::string::npos);
    // The run's folder is gone; its good output is kept as the engine wrote
    // it, and the origin file beside it names the table it was made from.
    EXPECT_FALSE(fs::exists(started.workingDirectory));
    EXPECT_EQ(test::readText(folder.file("data/twinspan/twtwtw.pun")), kResult);
    EXPECT_EQ(test::readText(folder.file("data/twinspan/twtwtw.twi")), "table");
    const auto origin = readTwinspanOrigin(test::readText(folder.file("data/twinspan/twtwtw.origin")));
    ASSERT_TRUE(origin.ok()) << origin.error->problem;
    EXPECT_EQ(origin.staged->outputBytes, std::string_view(kResult).size());
    EXPECT_EQ(origin.staged->outputChecksum, checksumOf(kResult));
    EXPECT_EQ(origin.staged->tablePath, folder.file("meadows.zmb"));
    EXPECT_EQ(origin.staged->releves, 4);

    // Relevés 1 (code 11), 4 (101), 2 (100) as a block where the first red
    // one stood; the white relevé 3 after it.
    const Table& t = f.state.table;
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{1, 4, 2, 3}));
    EXPECT_EQ(t.releveNumbers[1].sourceNumber, 101);
    EXPECT_EQ(t.releveColumnById[2], 3);
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{1, 2, 1, 0}));
    EXPECT_EQ(f.state.view.headerRows[1], "100-");
    EXPECT_EQ(f.state.view.headerRows[2], "-10-");
    EXPECT_EQ(f.state.view.headerRows[3], "----");
    EXPECT_EQ(f.state.view.headRowLabel, "TWINSPAN category:");
    EXPECT_TRUE(f.state.selectors.separatorHierarchy);
    EXPECT_EQ(f.state.currentSeparatorLevel(), 3);
    EXPECT_TRUE(f.state.menus.undoEnabled);
    EXPECT_TRUE(f.state.tableModified);
    EXPECT_EQ(settingText(f.state, Setting::maximumDivisionLevel), "3");
    // Species 6, 1, 4, 2 by code, the group row unnamed below; the species
    // data text stays with its species.
    std::vector<std::int32_t> speciesIds;
    for (std::int32_t r = 1; r <= 5; ++r) speciesIds.push_back(t.speciesRecords[r].id);
    EXPECT_EQ(speciesIds, (std::vector<std::int32_t>{6, 1, 4, 2, 5}));
    EXPECT_EQ(t.speciesDataTexts[2], "imported");
    EXPECT_EQ(t.speciesRowById[1], 2);
    EXPECT_FALSE(f.state.outsideProgramRunning);
}

TEST_F(TwinspanRunTest, RefusalsChangeNothingAndStartNothing) {
    struct Case {
        const char* name;
        std::function<void(TwinspanRunTest&)> set;
        const char* message;
    } cases[] = {
        {"no relevé of the colour", [](TwinspanRunTest& t) { t.params.colourIndex = 5; }, "Relev\xE9 selection is empty!"},
        {"typed colour", [](TwinspanRunTest& t) { t.params.colourIndex = -1; }, "Please select correct relev\xE9 colour."},
        {"cut level count", [](TwinspanRunTest& t) { t.params.answers.cutLevelCount = "10"; },
         "Pseudospecies cut levels: \"10\" is not accepted.\rType a whole number from 1 to 9."},
        {"cut level count with text", [](TwinspanRunTest& t) { t.params.answers.cutLevelCount = "2abc"; },
         "Pseudospecies cut levels: \"2abc\" is not accepted."},
        {"no cut level", [](TwinspanRunTest& t) { t.params.answers.cutLevelCount = "0"; },
         "Pseudospecies cut levels: \"0\" is not accepted."},
        {"cut level count with a fraction", [](TwinspanRunTest& t) { t.params.answers.cutLevelCount = "2.5"; },
         "Pseudospecies cut levels: \"2.5\" is not accepted."},
        {"fewer cut levels", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "0 5"; },
         "Values of cut levels: 2 cut levels were typed, not 3.\rType 3 cut levels from 0 to 100"},
        {"more cut levels", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "0 5 25 50"; },
         "4 cut levels were typed, not 3"},
        {"falling cut levels", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "25 5 0"; },
         "\"5\" is not above the level before it, \"25\"; the cut levels increase"},
        {"equal cut levels", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "0 0 5"; },
         "\"0\" is not above the level before it, \"0\""},
        {"negative cut level", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "-1 5 25"; },
         "\"-1\" is below 0; the cut levels are 0 or above"},
        {"cut level just above the cover", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "0 5 100.5"; },
         "\"100.5\" is above 100"},
        {"cut level out of double range", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "0 5 1e400"; },
         "\"1e400\" is above 100"},
        {"cut level not a number", [](TwinspanRunTest& t) { t.params.answers.cutLevels = "0 5 nan"; },
         "Values of cut levels: \"nan\" is not a number."},
        {"group size", [](TwinspanRunTest& t) { t.params.answers.minimumGroupSize = "1"; },
         "Minimum group size: \"1\" is not accepted.\rType a whole number from 2 to 10000."},
        {"group size too large", [](TwinspanRunTest& t) { t.params.answers.minimumGroupSize = "1e308"; },
         "Minimum group size: \"1e308\" is not accepted."},
        {"group size blank", [](TwinspanRunTest& t) { t.params.answers.minimumGroupSize = " "; },
         "Minimum group size: nothing was typed.\rType a whole number from 2 to 10000."},
        {"level", [](TwinspanRunTest& t) { t.params.answers.maximumLevel = "16"; },
         "Maximum level of divisions: \"16\" is not accepted.\rType a whole number from 1 to 15."},
        {"level text", [](TwinspanRunTest& t) { t.params.answers.maximumLevel = "six"; },
         "Maximum level of divisions: \"six\" is not accepted."},
        {"level nan", [](TwinspanRunTest& t) { t.params.answers.maximumLevel = "nan"; },
         "Maximum level of divisions: \"nan\" is not accepted."},
        {"level negative", [](TwinspanRunTest& t) { t.params.answers.maximumLevel = "-1"; },
         "Maximum level of divisions: \"-1\" is not accepted."},
        {"level with a fraction", [](TwinspanRunTest& t) { t.params.answers.maximumLevel = "2.5"; },
         "Maximum level of divisions: \"2.5\" is not accepted."},
        {"missing program",
         [](TwinspanRunTest& t) { setSettingText(t.f.state, Setting::twinspanPath, t.folder.file("none")); },
         kTwinspanNotDefined},
        {"busy", [](TwinspanRunTest& t) { t.f.state.outsideProgramRunning = true; }, "running already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwinspanRunTest& t = *this;
        t.platform.messages.clear();
        t.platform.processesStarted.clear();
        t.params = {};
        t.params.colourIndex = 1;
        t.f.state.outsideProgramRunning = false;
        setSettingText(t.f.state, Setting::twinspanPath, t.folder.file("engine"));
        c.set(t);
        bool started = false;
        t.params.started = [&started] { started = true; };
        const bool separatorHierarchy = t.f.state.selectors.separatorHierarchy;
        EXPECT_EQ(run(), TwinspanOutcome::Failed);
        EXPECT_FALSE(started);
        EXPECT_FALSE(fs::exists(folder.file("data/twinspan")));
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        EXPECT_TRUE(platform.processesStarted.empty());
        EXPECT_FALSE(f.state.menus.undoEnabled);
        EXPECT_EQ(f.state.selectors.separatorHierarchy, separatorHierarchy);
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
    }
    // The path message asks for the Options dialog.
    f.state.outsideProgramRunning = false;
    setSettingText(f.state, Setting::twinspanPath, folder.file("none"));
    EXPECT_TRUE(runTwinspan(f.state, platform, params).askForProgram);
}

// A refused box keeps nothing: the boxes open on what was last taken.
// Boxes that were taken are kept, even when the run goes no further.
TEST_F(TwinspanRunTest, OnlyTakenBoxesAreKeptForTheNextRun) {
    const TwinspanRunAnswers taken{"2", "0 10", "3", "4"};
    params.answers = taken;
    setSettingText(f.state, Setting::twinspanPath, folder.file("none"));
    EXPECT_EQ(run(), TwinspanOutcome::Failed);
    EXPECT_NE(platform.lastMessage().find(kTwinspanNotDefined), std::string::npos) << platform.lastMessage();
    const auto stored = [this] {
        const TwinspanRunAnswers a = storedTwinspanAnswers(f.state);
        return std::vector<std::string>{a.cutLevelCount, a.cutLevels, a.minimumGroupSize, a.maximumLevel};
    };
    const std::vector<std::string> kept{"2", "0 10", "3", "4"};
    EXPECT_EQ(stored(), kept);

    setSettingText(f.state, Setting::twinspanPath, folder.file("engine"));
    const std::pair<const char*, std::function<void(TwinspanRunAnswers&)>> refused[] = {
        {"count", [](TwinspanRunAnswers& a) { a.cutLevelCount = "7x"; }},
        {"levels", [](TwinspanRunAnswers& a) { a.cutLevels = "0 5 5"; }},
        {"group", [](TwinspanRunAnswers& a) { a.minimumGroupSize = "1"; }},
        {"level", [](TwinspanRunAnswers& a) { a.maximumLevel = "16"; }},
    };
    for (const auto& [box, change] : refused) {
        SCOPED_TRACE(box);
        params.answers = taken;
        change(params.answers);
        EXPECT_EQ(run(), TwinspanOutcome::Failed);
        EXPECT_EQ(stored(), kept);
    }
    // A selection refused for the relevés' IDs keeps the boxes it took.
    f.state.table.releveNumbers[1].id = 100'000'000;
    params.answers = {"3", "0 5 25", "5", "6"};
    EXPECT_EQ(run(), TwinspanOutcome::Failed);
    EXPECT_EQ(stored(), (std::vector<std::string>{"3", "0 5 25", "5", "6"}));
}

// The relevés are checked against the input file's limits with the boxes,
// before the run says it has started and before anything is written.
TEST_F(TwinspanRunTest, ARelevesIdTooLongIsRefusedBeforeTheRunStarts) {
    f.state.table.releveNumbers[2].id = 100'000'000;  // a red relevé
    bool started = false;
    params.started = [&started] { started = true; };
    EXPECT_EQ(run(), TwinspanOutcome::Failed);
    EXPECT_FALSE(started);
    EXPECT_EQ(platform.lastMessage(), "A relev\xE9 ID of more than 8 digits does not fit TWINSPAN's input file.");
    EXPECT_TRUE(platform.processesStarted.empty());
    EXPECT_TRUE(platform.longWorkCaptions.empty());
    EXPECT_FALSE(fs::exists(folder.file("data/twinspan")));
}

// The engine is handed each box as the number it was taken for, and the
// cut levels one blank apart.
TEST_F(TwinspanRunTest, TheEngineIsHandedTheNumbersTaken) {
    engineWrites(kResult);
    params.answers = {" 3.0 ", "0\t5   25", "+5", "6e0"};
    EXPECT_EQ(run(), TwinspanOutcome::Applied) << platform.lastMessage();
    const std::string handed = "TWTWTW.CC!\r\n-1\r\n3\r\n0 5 25\r\n5\r\n7\r\n100\r\n6\r\n";
    EXPECT_EQ(answers.substr(0, handed.size()), handed);
    EXPECT_EQ(f.state.currentSeparatorLevel(), 6);
    // The boxes are kept as typed.
    EXPECT_EQ(settingText(f.state, Setting::twinspanPseudospecies), " 3.0 ");
}

// A cover of 100 % is the top of the range: a cut level there is taken. A
// run that passes its checks says so before anything is written.
TEST_F(TwinspanRunTest, ACutLevelOfExactly100IsTaken) {
    engineWrites(kResult);
    params.answers.cutLevels = "0 5 100";
    bool startedFirst = false;
    params.started = [&] { startedFirst = platform.processesStarted.empty() && platform.longWorkCaptions.empty(); };
    EXPECT_EQ(run(), TwinspanOutcome::Applied) << platform.lastMessage();
    EXPECT_TRUE(startedFirst);
    EXPECT_EQ(answers.substr(0, 31), "TWTWTW.CC!\r\n-1\r\n3\r\n0 5 100\r\n5\r\n");
}

TEST_F(TwinspanRunTest, RunsThatGiveNoResultLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        std::string pun;
        int cancelAfterPolls;
        TwinspanOutcome outcome;
        const char* message;
    } cases[] = {
        {"cancel", kResult, 1, TwinspanOutcome::Cancelled, ""},
        {"no output", "", -1, TwinspanOutcome::Failed, "without writing its result file"},
        {"species only", "SPECIES CLASSIFICATION\n      0ITEMS\n", -1, TwinspanOutcome::Failed,
         "no SAMPLE CLASSIFICATION"},
        {"samples only", "SAMPLE CLASSIFICATION\n      0ITEMS\n", -1, TwinspanOutcome::Failed,
         "no SPECIES CLASSIFICATION"},
        {"short section", "SPECIES CLASSIFICATION\n      2ITEMS\n 1 2 1 0\n", -1, TwinspanOutcome::Failed,
         "ends after 1 of the 2 species entries (line 3)"},
        {"strange relevé",
         "SPECIES CLASSIFICATION\n      0ITEMS\nSAMPLE CLASSIFICATION\n      1ITEMS\n 1 3 1 10\n", -1,
         TwinspanOutcome::Failed, "names relev\xE9 3, which was not analysed (line 5)"},
        {"no division",
         "SPECIES CLASSIFICATION\n      0ITEMS\nSAMPLE CLASSIFICATION\n      3ITEMS\n 1 2 1 1\n 2 1 1 1\n 3 4 1 1\n", -1,
         TwinspanOutcome::NoDivision, "no division of the 3 relev\xE9s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.cancelLongWorkAfterPolls = c.cancelAfterPolls;
        platform.longWorkPolls = 0;
        engineWrites(c.pun, c.cancelAfterPolls >= 0 ? -1 : 0);
        EXPECT_EQ(run(), c.outcome);
        if (*c.message) EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        else EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(platform.terminated.size(), c.cancelAfterPolls >= 0 ? 1u : 0u);
        platform.terminated.clear();
        EXPECT_FALSE(f.state.menus.undoEnabled);
        EXPECT_FALSE(f.state.tableModified);
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
        EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 2, 0, 0}));
        EXPECT_TRUE(fs::is_empty(f.state.runFolder));
    }
}

TEST_F(TwinspanRunTest, BundledEngineBesideTheProgram) {
    setSettingText(f.state, Setting::twinspanPath, "");
    f.state.shell.programFile = "/opt/kavro/bin/kavro";
    EXPECT_EQ(twinspanProgram(f.state), "/opt/kavro/bin/kavro-twinspan");
    setSettingText(f.state, Setting::twinspanPath, "/usr/local/bin/twinspan");
    EXPECT_EQ(twinspanProgram(f.state), "/usr/local/bin/twinspan");
}

// Sorting > Sort Relevés by Clusters > TWINSPAN.
TEST_F(TwinspanRunTest, EarlierOutputSortsByReleveNumbers) {
    // Relevés numbered 999 and 101 are classified, 555 is of another table.
    const std::string file = test::saved(folder, "old.pun",
                                         "SAMPLE CLASSIFICATION\n      3ITEMS\n"
                                         "  1   999   1   10\n  2   101   1   11\n  3 555 2 0\n");
    platform.fileAnswers.push_back(file);
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_EQ(platform.fileDialogs.at(0).title, "OPEN TWINSPAN RESULTING FILE (*.pun)");
    // The unlisted columns keep their order in front; the listed follow where the last column stood.
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 3, 1, 4}));
    EXPECT_EQ(f.state.view.headerRows[1], "--10");
    // Red (the selector's colour) relevés 2, 1, 4 now in columns 1, 3, 4.
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{1, 2, 1, 0}));
    EXPECT_TRUE(f.state.menus.undoEnabled);
    EXPECT_NE(platform.lastMessage().find("1 of the 3 entries of old.pun matched no relev\xE9"), std::string::npos);

    // A bad file is told with its line, and nothing changes; so does a cancel.
    const std::vector<std::int32_t> before = columnIds();
    platform.fileAnswers.push_back(test::saved(folder, "bad.pun", "SAMPLE CLASSIFICATION\n      2ITEMS\n 1 999 1 10\n"));
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_NE(platform.lastMessage().find("bad.pun ends after 1 of the 2 sample entries (line 3)"), std::string::npos);
    platform.fileAnswers.push_back(std::nullopt);
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_EQ(columnIds(), before);
}

TEST_F(TwinspanRunTest, UndoGivesBackTheHeadWithTheTable) {
    const std::string label = f.state.view.headRowLabel;
    const auto rows = f.state.view.headerRows;
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    restoreUndoBackup(f.state);
    EXPECT_EQ(f.state.view.headRowLabel, label);
    EXPECT_EQ(f.state.view.headNumbering, HeadNumbering::Running);
    EXPECT_EQ(f.state.view.headerRows[1], "    ");

    // Over a head of categories a second run's Undo gives back the first
    // run's categories, which no short header holds.
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    const auto first = categoriesById();
    engineWrites(
        "SPECIES CLASSIFICATION\r\n      0ITEMS\r\nSAMPLE CLASSIFICATION\r\n      3ITEMS\r\n"
        "    1 2 1 11\r\n    2 1 2 10\r\n    3 4 3 10\r\n");
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    ASSERT_NE(categoriesById(), first);
    restoreUndoBackup(f.state);
    EXPECT_EQ(categoriesById(), first);
    EXPECT_EQ(f.state.view.headRowLabel, "TWINSPAN category:");
    EXPECT_EQ(f.state.view.headNumbering, HeadNumbering::Stored);
}

// Sorting > Sort Relevés by Clusters > TWINSPAN on the output a run kept:
// the samples are the relevé IDs, which here are neither the columns nor
// the source-database numbers.
TEST_F(TwinspanRunTest, KeptOutputSortsBackToTheRunsCategories) {
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    const auto categories = categoriesById();
    restoreUndoBackup(f.state);
    ASSERT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));

    platform.messages.clear();
    platform.fileAnswers.push_back(folder.file("data/twinspan/twtwtw.pun"));
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_EQ(platform.fileDialogs.at(0).fileName, folder.file("data/twinspan/twtwtw.pun"));
    EXPECT_EQ(categoriesById(), categories);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
}

// The kept output's samples are relevé IDs, which another table gives to
// other relevés: sorting another table by it is asked first.
TEST_F(TwinspanRunTest, AKeptOutputOfAnotherTableSortsOnlyWhenTheUserSaysYes) {
    Table& t = f.state.table;
    const std::string meadows = folder.file("meadows.zmb");
    f.state.currentTableFile = meadows;
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    const auto categories = categoriesById();
    restoreUndoBackup(f.state);
    f.state.tableModified = false;
    const std::vector<ReleveNumber> numbers = t.releveNumbers;
    struct Case {
        const char* name;
        std::function<void(AppState&)> change;
    } cases[] = {
        {"another table file", [this](AppState& s) { s.currentTableFile = folder.file("dunes.zmb"); }},
        {"a table not saved", [](AppState& s) { s.currentTableFile.clear(); }},
        {"another source number", [](AppState& s) { s.table.releveNumbers[3].sourceNumber = 816; }},
        // The same numbers on other relevés: IDs 2 and 1 (columns 1 and 2) swap them.
        {"numbers swapped", [](AppState& s) { std::swap(s.table.releveNumbers[1].sourceNumber, s.table.releveNumbers[2].sourceNumber); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.state.currentTableFile = meadows;
        t.releveNumbers = numbers;
        c.change(f.state);
        platform.messages.clear();
        platform.messageAnswers = {MsgResult::No};
        platform.fileAnswers.push_back(folder.file("data/twinspan/twtwtw.pun"));
        runMenuEntry("clussort(0)", f.state, platform);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_NE(platform.messages[0].text.find("twtwtw.pun was made from the table " + meadows +
                                                 " (4 relev\xE9s), not from the open table."),
                  std::string::npos)
            << platform.messages[0].text;
        EXPECT_FALSE(f.state.menus.undoEnabled);
        EXPECT_FALSE(f.state.tableModified);
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
        EXPECT_NE(f.state.view.headRowLabel, "TWINSPAN category:");

        platform.messageAnswers = {MsgResult::Yes};
        platform.fileAnswers.push_back(folder.file("data/twinspan/twtwtw.pun"));
        runMenuEntry("clussort(0)", f.state, platform);
        EXPECT_EQ(platform.messages.size(), 2u);
        EXPECT_EQ(categoriesById(), categories);
        restoreUndoBackup(f.state);
        f.state.tableModified = false;
    }

    // A table that was not saved is named so in the question.
    t.releveNumbers = numbers;
    f.state.currentTableFile.clear();
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    restoreUndoBackup(f.state);
    f.state.currentTableFile = meadows;
    platform.messages.clear();
    platform.messageAnswers = {MsgResult::No};
    platform.fileAnswers.push_back(folder.file("data/twinspan/twtwtw.pun"));
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_NE(platform.lastMessage().find("was made from a table that was not saved (4 relev\xE9s)"), std::string::npos)
        << platform.lastMessage();
}

// What lies in the kept folder is read by what it is: an older version's
// kept output by its first line, another output put in the kept one's
// place by source-database numbers, a damaged origin file not at all.
TEST_F(TwinspanRunTest, TheKeptFolderIsReadByWhatItHolds) {
    f.state.currentTableFile = folder.file("meadows.zmb");
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    const auto categories = categoriesById();
    restoreUndoBackup(f.state);
    const std::string kept = folder.file("data/twinspan/twtwtw.pun");
    const std::string origin = folder.file("data/twinspan/twtwtw.origin");
    const std::string goodOrigin = test::readText(origin);
    platform.messages.clear();
    f.state.tableModified = false;

    // Another output in the kept one's place: the origin describes other
    // bytes, so the samples are source-database numbers (815 is relevé 3).
    test::saved(folder, "data/twinspan/twtwtw.pun", "SAMPLE CLASSIFICATION\n      1ITEMS\n 1 815 1 11\n");
    platform.fileAnswers.push_back(kept);
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    EXPECT_EQ(f.state.view.headerRows[1][static_cast<std::size_t>(f.state.table.releveColumnById[3] - 1)], '1');
    restoreUndoBackup(f.state);

    // Of the very size the origin names but other bytes: still another
    // output, read by source-database numbers.
    std::string sameSize = "SAMPLE CLASSIFICATION\n      1ITEMS\n 1 815 1 11\n";
    sameSize += std::string(std::string_view(kResult).size() - sameSize.size() - 1, 'x') + "\n";
    ASSERT_EQ(sameSize.size(), std::string_view(kResult).size());
    test::saved(folder, "data/twinspan/twtwtw.pun", sameSize);
    platform.fileAnswers.push_back(kept);
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    EXPECT_EQ(f.state.view.headerRows[1][static_cast<std::size_t>(f.state.table.releveColumnById[3] - 1)], '1');
    restoreUndoBackup(f.state);

    // An older version's kept output: its first line, no origin file; its
    // samples are relevé IDs, and there is no table to compare.
    fs::remove(origin);
    test::saved(folder, "data/twinspan/twtwtw.pun", std::string(kTwinspanReleveIdMark) + "\r\n" + kResult);
    f.state.currentTableFile = folder.file("dunes.zmb");
    platform.fileAnswers.push_back(kept);
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    EXPECT_EQ(categoriesById(), categories);
    restoreUndoBackup(f.state);
    f.state.tableModified = false;

    // A damaged origin file is told, naming its line, and nothing changes.
    test::saved(folder, "data/twinspan/twtwtw.pun", kResult);
    test::saved(folder, "data/twinspan/twtwtw.origin", goodOrigin.substr(0, goodOrigin.find("table=")));
    platform.fileAnswers.push_back(kept);
    runMenuEntry("clussort(0)", f.state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.lastMessage().find("twtwtw.origin has no line \"table=\" with the table's file (line 4)."),
              std::string::npos)
        << platform.lastMessage();
    EXPECT_FALSE(f.state.menus.undoEnabled);
    EXPECT_FALSE(f.state.tableModified);
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
}

// The files a run keeps belong together: a table file of an earlier run
// does not stay beside a later output, and an output is not put in place
// before the origin file that describes it.
TEST_F(TwinspanRunTest, TheKeptFilesAreThoseOfOneRun) {
    const std::string kept = folder.file("data/twinspan/twtwtw.pun");
    const std::string table = folder.file("data/twinspan/twtwtw.twi");
    const std::string origin = folder.file("data/twinspan/twtwtw.origin");
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    ASSERT_TRUE(fs::exists(table));
    const std::string second =
        "SPECIES CLASSIFICATION\r\n      0ITEMS\r\nSAMPLE CLASSIFICATION\r\n      3ITEMS\r\n"
        "    1 2 1 11\r\n    2 1 2 10\r\n    3 4 3 10\r\n";
    engineWrites(second, 0, false);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    EXPECT_EQ(test::readText(kept), second);
    EXPECT_FALSE(fs::exists(table));
    ASSERT_TRUE(readTwinspanOrigin(test::readText(origin)).ok());
    EXPECT_EQ(readTwinspanOrigin(test::readText(origin)).staged->outputChecksum, checksumOf(second));
}

// A file of the kept folder that cannot be replaced (a folder with files
// stands in its place): the run still applies, the user is told, and no
// output stands beside the table file or origin of another run.
TEST_F(TwinspanRunTest, AnOutputThatCannotBeKeptIsToldAndLeavesNoMixedFiles) {
    const std::string keptFolder = folder.file("data/twinspan");
    const std::string kept = keptFolder + "/twtwtw.pun";
    const std::string table = keptFolder + "/twtwtw.twi";
    const std::string origin = keptFolder + "/twtwtw.origin";
    const std::string second =
        "SPECIES CLASSIFICATION\r\n      0ITEMS\r\nSAMPLE CLASSIFICATION\r\n      3ITEMS\r\n"
        "    1 2 1 11\r\n    2 1 2 10\r\n    3 4 3 10\r\n";
    struct Case {
        const char* what;
        std::string inTheWay;
        bool tableFile;  // the second run writes a table file
        std::string message;
        bool oldTableStays;
    } cases[] = {
        {"the origin file", origin, true,
         origin + ": cannot replace the file (Is a directory). The output kept before is removed.", false},
        {"the table file, the run writing one", table, true,
         table + ": cannot remove the file (Directory not empty). The output kept before is removed.", false},
        {"the table file, the run writing none", table, false,
         table + ": cannot remove the file (Directory not empty). The output kept before is removed.", false},
        {"the output", kept, true, kept + ": cannot remove the file (Directory not empty).", true},
        {"the folder", keptFolder, true, keptFolder + ": cannot make the folder (", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(keptFolder);
        engineWrites(kResult);
        ASSERT_EQ(run(), TwinspanOutcome::Applied);
        ASSERT_EQ(test::readText(table), "table");
        fs::remove_all(c.inTheWay);
        if (c.inTheWay == keptFolder)
            test::saved(folder, "data/twinspan", "a file");
        else
            fs::create_directories(c.inTheWay + "/in the way");
        restoreUndoBackup(f.state);
        platform.messages.clear();

        engineWrites(second, 0, c.tableFile);
        EXPECT_EQ(run(), TwinspanOutcome::Applied);
        EXPECT_EQ(f.state.view.headRowLabel, "TWINSPAN category:");
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text.rfind("The output of this TWINSPAN run cannot be kept: " + c.message, 0), 0u)
            << platform.messages[0].text;
        // Neither output stands: the old one has gone with its table file, the
        // new one stays out until every file of its run is in place.
        EXPECT_FALSE(fs::is_regular_file(kept));
        EXPECT_EQ(fs::is_regular_file(table), c.oldTableStays);
    }
}

// "The same table" is the same file, however its path is spelled; a path
// with a line break (a line feed or a carriage return) is kept and read back
// as it is.
TEST_F(TwinspanRunTest, AKeptOutputKnowsItsTableFileUnderAnySpelling) {
    fs::create_directories(folder.file("sub"));
    for (const std::string name : {"meadows.zmb", "two\nlines.zmb", "two\rlines.zmb"}) {
        SCOPED_TRACE(name);
        f.state.currentTableFile = folder.file(name);
        engineWrites(kResult);
        ASSERT_EQ(run(), TwinspanOutcome::Applied);
        const auto categories = categoriesById();
        restoreUndoBackup(f.state);
        f.state.currentTableFile = folder.file("sub/../" + name);
        platform.messages.clear();
        platform.fileAnswers.push_back(folder.file("data/twinspan/twtwtw.pun"));
        runMenuEntry("clussort(0)", f.state, platform);
        EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
        EXPECT_EQ(categoriesById(), categories);
        restoreUndoBackup(f.state);
    }
}

// A table never saved has no path: its own kept output names none either,
// and sorts it without a question.
TEST_F(TwinspanRunTest, AnUnsavedTableSortsByItsOwnKeptOutput) {
    f.state.currentTableFile.clear();
    engineWrites(kResult);
    ASSERT_EQ(run(), TwinspanOutcome::Applied);
    const auto categories = categoriesById();
    restoreUndoBackup(f.state);
    platform.messages.clear();
    platform.fileAnswers.push_back(folder.file("data/twinspan/twtwtw.pun"));
    runMenuEntry("clussort(0)", f.state, platform);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    EXPECT_EQ(categoriesById(), categories);
}

TEST_F(TwinspanRunTest, AFileThatMatchesNoReleveChangesNothing) {
    const std::string mark = std::string(kTwinspanReleveIdMark) + "\n";
    struct Case {
        const char* name;
        std::string pun;
        const char* message;
    } cases[] = {
        {"relevé IDs of another table", mark + "SAMPLE CLASSIFICATION\n      2ITEMS\n 1 7 1 10\n 2 8 1 11\n",
         "No entry of x.pun matched a relev\xE9 ID of the table"},
        {"numbers of another table", "SAMPLE CLASSIFICATION\n      2ITEMS\n 1 7 1 10\n 2 1 1 11\n",
         "No entry of x.pun matched a relev\xE9 number of the table"},
        {"no entries", "SAMPLE CLASSIFICATION\n      0ITEMS\n", "No entry of x.pun matched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.fileAnswers.push_back(test::saved(folder, "x.pun", c.pun));
        runMenuEntry("clussort(0)", f.state, platform);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        EXPECT_FALSE(f.state.menus.undoEnabled);
        EXPECT_FALSE(f.state.tableModified);
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
        EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 2, 0, 0}));
        EXPECT_NE(f.state.view.headRowLabel, "TWINSPAN category:");
    }
}

TEST(SortByClusters, OnATableWithoutRelevesEveryEntryDoesNothing) {
    for (const char* entry : {"clussort(0)", "clussort(1)", "clussort(2)", "clussort(3)"}) {
        SCOPED_TRACE(entry);
        AppState state;
        state.table.recreateArrays();
        ScriptedPlatform platform;
        platform.fileAnswers.push_back(std::nullopt);
        const GuiRequest request = runMenuEntry(entry, state, platform);
        EXPECT_TRUE(platform.fileDialogs.empty());
        EXPECT_TRUE(request.dialog.empty());
        EXPECT_FALSE(state.menus.undoEnabled);
        EXPECT_FALSE(state.tableModified);
    }
}

}  // namespace
}  // namespace kavro
