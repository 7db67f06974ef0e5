#include "core/app/classification/weighted_twinspan_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/classification/twinspan_commands.h"
#include "core/app/command_table.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/classification/twinspan/twinspan_files.h"
#include "core/export/exchange_fixture.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using test::ExchangeFolder;

// Twelve relevés in three kinds of four (species 1-4, 5-8, 9-12 with
// varying covers; species 13 everywhere), shown in ID order, numbered
// 101..112 in the source database.
void threeKinds(AppState& state) {
    Table& t = state.table;
    t.recreateArrays();
    std::vector<Occurrence> cells;
    const int covers[] = {40, 3, 15, 70};
    for (std::int32_t r = 1; r <= 12; ++r) {
        const std::int32_t kind = (r - 1) / 4;
        for (std::int32_t s = 1; s <= 4; ++s)
            if (s != 1 + r % 4) cells.push_back({kind * 4 + s, r, covers[(r + s) % 4]});
        cells.push_back({13, r, 2});
    }
    fillTable(t, 13, 12, cells);
    for (std::int32_t c = 1; c <= 12; ++c) {
        t.releveNumbers[c].sourceNumber = 100 + c;
        t.releveColours[c] = {0x00FF00, 4};
    }
    t.releveSeparatorLevels[5] = 3;
}

// Stands in for the engine: runs the program's own TWINSPAN in the run
// folder; `divides` false makes one run give every relevé the same group.
struct InProcessEngine {
    bool divides = true;
    void operator()(const ProcessRequest& r) const {
        const auto answers = std::get<TwinspanAnswers>(parseTwinspanAnswers(test::readText(r.stdinFile)));
        const fs::path folder = r.workingDirectory;
        const auto input = std::get<TwinspanInput>(readTwinspanInput(test::readText((folder / "twtwtw.cc!").string())));
        TwinspanResult result = runTwinspan(input.data, answers.options);
        if (!divides)
            for (auto& g : result.sampleGroup) g = 1;
        std::ofstream(folder / "twtwtw.pun", std::ios::binary) << twinspanPunText(input, result);
    }
};

struct WeightedTwinspanTest : ::testing::Test {
    ExchangeFolder folder;
    AppState state;
    ScriptedPlatform platform;
    WeightedTwinspanParams params;

    void SetUp() override {
        threeKinds(state);
        state.runFolder = folder.file("run");
        state.programFolder = folder.file("data");
        fs::create_directories(state.runFolder);
        fs::create_directories(state.programFolder);
        const std::string engine = folder.file("engine");
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        setSettingText(state, Setting::twinspanPath, engine);
        setSettingText(state, Setting::maximumDivisionLevel, "4");
        params.minimumGroupSize = "2";
    }

    void engineRuns(int runs, bool divides = true) {
        for (int i = 0; i < runs; ++i) {
            ScriptedPlatform::FakeProcess fake;
            fake.work = InProcessEngine{divides};
            platform.fakeProcesses.push_back(fake);
        }
    }

    std::vector<std::int32_t> separators() const {
        const auto& l = state.table.releveSeparatorLevels;
        return {l.begin() + 1, l.begin() + 13};
    }
    // The clusters of the columns, each as the kinds (0, 1, 2) of its relevés.
    std::vector<std::set<std::int32_t>> clusterKinds() const {
        std::vector<std::set<std::int32_t>> clusters(1);
        for (std::int32_t c = 1; c <= 12; ++c) {
            clusters.back().insert((state.table.releveNumbers[c].id - 1) / 4);
            if (c < 12 && state.table.releveSeparatorLevels[c] > 0) clusters.emplace_back();
        }
        return clusters;
    }
    std::string twinerPath() const { return folder.file("run/twiner.csv"); }
};

TEST_F(WeightedTwinspanTest, DividesTheMostHeterogeneousClusterAndHandsOverTwiner) {
    engineRuns(2);
    const Table before = state.table;
    const GuiRequest request = runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 2u);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();

    // twiner.csv: 12 relevés, 2 levels, Groups_3 then Groups_2; each relevé
    // line its cluster among 3, then among 2, in the final table order.
    const std::string twiner = test::readText(twinerPath());
    ASSERT_EQ(twiner.substr(0, 41), " 12 ,   \r\n 2 ,   \r\n\r\n,Groups_3,Groups_2\r\n");
    const ClusterViewerState& viewer = state.clusters.viewer;
    ASSERT_TRUE(viewer.clusters);
    EXPECT_EQ(request.dialog, "ClusterPartitionViewer");
    EXPECT_EQ(viewer.bannerTitle, kModifiedTwinspanTitle);
    EXPECT_EQ(viewer.levels, (std::vector<std::string>{"Groups_3", "Groups_2"}));
    const ClusterTable& ct = *viewer.clusters;
    ASSERT_EQ(ct.lineCount(), 12);
    // The second division split the two-kind half: at 3 clusters each
    // cluster is one kind, at 2 clusters one kind stands alone.
    std::map<std::int32_t, std::set<std::int32_t>> kindsAt3, kindsAt2;
    for (std::int32_t line = 0; line < 12; ++line) {
        const std::int32_t kind = (ct.releveNumbers[line] - 101) / 4;
        kindsAt3[ct.value(line, 1)].insert(kind);
        kindsAt2[ct.value(line, 2)].insert(kind);
        EXPECT_TRUE(twiner.find(" " + std::to_string(ct.releveNumbers[line]) + " ," + std::to_string(ct.value(line, 1)) +
                                ".," + std::to_string(ct.value(line, 2)) + ".,\r\n") != std::string::npos);
    }
    ASSERT_EQ(kindsAt3.size(), 3u);
    for (const auto& [cluster, kinds] : kindsAt3) EXPECT_EQ(kinds.size(), 1u) << cluster;
    ASSERT_EQ(kindsAt2.size(), 2u);
    EXPECT_EQ(kindsAt2.begin()->second.size() + std::next(kindsAt2.begin())->second.size(), 3u);

    // The table holds the three kinds apart, all white; the user's level of
    // divisions is kept; one Undo goes back to before Run.
    for (std::int32_t c = 1; c <= 12; ++c) EXPECT_EQ(state.table.releveColours[c].index, 0);
    EXPECT_EQ(settingText(state, Setting::maximumDivisionLevel), "4");
    EXPECT_FALSE(state.clusters.weightedTwinspanRunning);
    ASSERT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.releveNumbers, before.releveNumbers);
    EXPECT_EQ(state.table.releveColours, before.releveColours);
    EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels);
}

// The runs of the loop show their own categories and the hierarchy sort
// rebuilds the rows, but what the loop makes is the cluster table: the head
// afterwards is the one the run found, each relevé with what it showed.

// Every division keeps its output in turn: when the kept folder cannot take
// it, the loop runs on and says so once, not at every division.
TEST_F(WeightedTwinspanTest, AnOutputThatCannotBeKeptIsToldOnce) {
    test::saved(folder, "data/twinspan", "a file in the folder's place");
    engineRuns(2);
    const GuiRequest request = runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 2u);
    EXPECT_EQ(request.dialog, "ClusterPartitionViewer");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text.rfind("The output of this TWINSPAN run cannot be kept: " +
                                                  folder.file("data/twinspan") + ": cannot make the folder (",
                                              0),
              0u)
        << platform.messages[0].text;
}
TEST_F(WeightedTwinspanTest, TheHeadShowsWhatItShowedBeforeTheRun) {
    const auto headById = [this] {
        std::map<std::int32_t, std::string> byId;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            for (std::size_t r = 1; r <= 6; ++r)
                byId[state.table.releveNumbers[c].id] += state.view.headerRows[r].at(static_cast<std::size_t>(c - 1));
        return byId;
    };
    struct Case {
        const char* name;
        bool stored;  // a head of values no short header holds (an earlier run's categories)
        bool cancelled;
    } cases[] = {{"running numbers", false, false}, {"stored categories", true, false}, {"cancelled", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threeKinds(state);
        state.clusters = {};
        numberHeadByReleveId(state);
        if (c.stored) {
            for (std::size_t r = 1; r <= 6; ++r)
                for (std::int32_t col = 1; col <= 12; ++col)
                    state.view.headerRows[r][static_cast<std::size_t>(col - 1)] = static_cast<char>('a' + (col + r) % 26);
            state.view.headNumbering = HeadNumbering::Stored;
            state.view.headRowLabel = "TWINSPAN category:";
        }
        const auto before = headById();
        const std::string label = state.view.headRowLabel;
        const HeadNumbering numbering = state.view.headNumbering;
        engineRuns(1);
        if (c.cancelled) {
            ScriptedPlatform::FakeProcess endless;
            endless.runningPolls = -1;
            endless.work = [this](const ProcessRequest&) { platform.cancelLongWorkAfterPolls = 0; };
            platform.fakeProcesses.push_back(endless);
        } else {
            engineRuns(1);
        }
        runWeightedTwinspan(state, platform, params);
        platform.cancelLongWorkAfterPolls = -1;
        ASSERT_NE(state.table.releveNumbers[1].id, 1);  // the columns did move
        EXPECT_EQ(state.view.headRowLabel, label);
        EXPECT_EQ(state.view.headNumbering, numbering);
        EXPECT_EQ(headById(), before);
    }
}

TEST_F(WeightedTwinspanTest, ARunThatDividesNothingLetsTheStepChooseAgain) {
    // The first run splits one kind off; the second, on the two-kind half,
    // divides nothing; the third divides the single kind instead.
    engineRuns(1);
    engineRuns(1, false);
    engineRuns(1);
    runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 3u);
    // At 3 clusters two are single kinds and one holds two kinds.
    ASSERT_TRUE(state.clusters.viewer.clusters);
    const ClusterTable& ct = *state.clusters.viewer.clusters;
    std::map<std::int32_t, std::set<std::int32_t>> kinds;
    for (std::int32_t line = 0; line < ct.lineCount(); ++line)
        kinds[ct.value(line, 1)].insert((ct.releveNumbers[line] - 101) / 4);
    ASSERT_EQ(kinds.size(), 3u);
    std::size_t mixed = 0;
    for (const auto& [cluster, k] : kinds) mixed += k.size() > 1;
    EXPECT_EQ(mixed, 1u);
}

TEST_F(WeightedTwinspanTest, WhenNothingCanBeDividedTheLoopEndsWithTheLevelsMade) {
    // Groups of four under a minimum size of 5: after two divisions no
    // cluster may be divided.
    engineRuns(2);
    params.minimumGroupSize = "5";
    params.clusterCount = "5";
    runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 2u);
    EXPECT_NE(platform.lastMessage().find("No further cluster can be divided"), std::string::npos);
    ASSERT_TRUE(state.clusters.viewer.clusters);
    EXPECT_EQ(state.clusters.viewer.levels, (std::vector<std::string>{"Groups_3", "Groups_2"}));
}

TEST_F(WeightedTwinspanTest, AClusterOfExactlyTheMinimumSizeIsDivided) {
    // Groups of four under a minimum size of 4: the third division splits
    // one of the three single kinds.
    engineRuns(3);
    params.minimumGroupSize = "4";
    params.clusterCount = "4";
    runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 3u);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    ASSERT_TRUE(state.clusters.viewer.clusters);
    EXPECT_EQ(state.clusters.viewer.levels, (std::vector<std::string>{"Groups_4", "Groups_3", "Groups_2"}));
    // At 4 clusters: two whole kinds and the third cut in two.
    const ClusterTable& ct = *state.clusters.viewer.clusters;
    std::map<std::int32_t, std::set<std::int32_t>> kindsOfCluster;
    for (std::int32_t line = 0; line < ct.lineCount(); ++line)
        kindsOfCluster[ct.value(line, 1)].insert((ct.releveNumbers[line] - 101) / 4);
    ASSERT_EQ(kindsOfCluster.size(), 4u);
    std::map<std::int32_t, int> clustersOfKind;
    for (const auto& [cluster, kinds] : kindsOfCluster) {
        ASSERT_EQ(kinds.size(), 1u) << cluster;
        ++clustersOfKind[*kinds.begin()];
    }
    EXPECT_EQ(clustersOfKind.size(), 3u);
}

// Whatever a run does outside the red cluster, the clusters there come back.
TEST(WeightedTwinspanStep, SeparatorsOfTheUndividedClustersComeBackAfterARun) {
    Table t;
    t.recreateArrays();
    fillTable(t, 1, 8, {});
    // Clusters before the run: 1-2 | 3-5 (red, divided) | 6 | 7-8; the
    // separator after 6 was of level 3.
    const std::vector<std::int16_t> before = {0, 0, 1, 0, 0, 1, 3, 0, 0};
    for (std::int32_t c = 1; c <= 8; ++c) t.releveColours[c] = c >= 3 && c <= 5 ? ColourEntry{0x0000FF, 1} : ColourEntry{kWhite, 0};
    // The run divided 3-5 after 3 and took the separator after 2, moved the
    // one after 6 to 7 and added one after 1.
    t.releveSeparatorLevels = {0, 1, 0, 1, 0, 1, 0, 1, 0};
    const std::vector<char> divided = restoreSeparatorsAfterDivision(t, before);
    EXPECT_EQ(divided, (std::vector<char>{0, 0, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(t.releveSeparatorLevels, (std::vector<std::int16_t>{0, 0, 1, 1, 0, 1, 1, 0, 0}));
    for (std::int32_t c = 1; c <= 8; ++c) EXPECT_EQ(t.releveColours[c], (ColourEntry{kWhite, 0})) << c;
}

TEST_F(WeightedTwinspanTest, NoDivisionAtAllLeavesTheTableAsBefore) {
    engineRuns(1, false);
    const Table before = state.table;
    runWeightedTwinspan(state, platform, params);
    EXPECT_NE(platform.lastMessage().find("divided none"), std::string::npos);
    EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels);
    EXPECT_EQ(state.table.releveColours, before.releveColours);
    EXPECT_FALSE(fs::exists(twinerPath()));
    EXPECT_FALSE(state.clusters.viewer.loaded);
}

TEST_F(WeightedTwinspanTest, CancelKeepsTheDivisionsMadeAndWritesNoTwiner) {
    engineRuns(1);
    ScriptedPlatform::FakeProcess endless;
    endless.runningPolls = -1;
    endless.work = [this](const ProcessRequest&) { platform.cancelLongWorkAfterPolls = 0; };
    platform.fakeProcesses.push_back(endless);
    runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 2u);
    EXPECT_EQ(platform.terminated.size(), 1u);
    EXPECT_EQ(clusterKinds().size(), 2u);
    for (std::int32_t c = 1; c <= 12; ++c) EXPECT_EQ(state.table.releveColours[c].index, 0);
    EXPECT_FALSE(fs::exists(twinerPath()));
    EXPECT_FALSE(state.clusters.viewer.loaded);
    EXPECT_FALSE(state.clusters.weightedTwinspanRunning);
}

TEST_F(WeightedTwinspanTest, RefusedParametersChangeNothing) {
    struct Case {
        const char* name;
        WeightedTwinspanParams params;
        const char* message;
    };
    const auto with = [](auto change) {
        WeightedTwinspanParams p;
        p.minimumGroupSize = "2";
        change(p);
        return p;
    };
    const Case cases[] = {
        {"falling", with([](auto& p) { p.cutLevels = "25 5 0"; }),
         "Values of cut levels: \"5\" is not above the level before it, \"25\"; the cut levels increase."},
        {"equal", with([](auto& p) { p.cutLevels = "0 5 5"; }), "\"5\" is not above the level before it, \"5\""},
        {"too few", with([](auto& p) { p.cutLevels = "0 5"; }), "2 cut levels were typed, not 3"},
        {"too many", with([](auto& p) { p.cutLevels = "0 5 25 50"; }), "4 cut levels were typed, not 3"},
        {"negative", with([](auto& p) { p.cutLevels = "-1 5 25"; }), "\"-1\" is below 0"},
        {"ten levels", with([](auto& p) { p.cutLevelCount = "10"; }),
         "Pseudospecies cut levels: \"10\" is not accepted.\rType a whole number from 1 to 9."},
        {"levels and text", with([](auto& p) { p.cutLevelCount = "5x"; }),
         "Pseudospecies cut levels: \"5x\" is not accepted."},
        {"no level count", with([](auto& p) { p.cutLevelCount = ""; }), "Pseudospecies cut levels: nothing was typed."},
        {"group of one", with([](auto& p) { p.minimumGroupSize = "1"; }),
         "Minimum group size: \"1\" is not accepted.\rType a whole number from 2 to 10000."},
        {"group of a fraction", with([](auto& p) { p.minimumGroupSize = "2.5"; }),
         "Minimum group size: \"2.5\" is not accepted."},
        {"group too large", with([](auto& p) { p.minimumGroupSize = "10001"; }),
         "Minimum group size: \"10001\" is not accepted."},
        {"no number", with([](auto& p) { p.cutLevels = "0 abc 25"; }), "\"abc\" is not a number"},
        {"nan", with([](auto& p) { p.cutLevels = "nan 5 25"; }), "\"nan\" is not a number"},
        // Cut levels are cover percentages; 1e10 was cast to int unchecked.
        {"huge cut level", with([](auto& p) { p.cutLevels = "0 5 1e10"; }),
         "Values of cut levels: \"1e10\" is above 100, the largest cover."},
        {"above 100", with([](auto& p) { p.cutLevels = "0 5 100.5"; }), "\"100.5\" is above 100"},
        {"two clusters", with([](auto& p) { p.clusterCount = "2"; }),
         "Number of clusters: \"2\" is not accepted.\rType a whole number from 3 to 11."},
        {"every relevé", with([](auto& p) { p.clusterCount = "12"; }), "a whole number from 3 to 11"},
        {"200 clusters", with([](auto& p) { p.clusterCount = "200"; }), "a whole number from 3 to 11"},
        {"clusters and text", with([](auto& p) { p.clusterCount = "5x"; }), "a whole number from 3 to 11"},
        {"half a cluster", with([](auto& p) { p.clusterCount = "3.5"; }),
         "Number of clusters: \"3.5\" is not accepted."},
    };
    setSettingText(state, Setting::twinspanPseudospecies, "2");
    setSettingText(state, Setting::twinspanCutLevels, "0 10");
    setSettingText(state, Setting::minimumGroupSize, "3");
    setSettingText(state, Setting::twinspanClusters, "4");
    const Table before = state.table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        runWeightedTwinspan(state, platform, c.params);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        EXPECT_TRUE(platform.processesStarted.empty());
        EXPECT_FALSE(state.menus.undoEnabled);
        EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels);
        EXPECT_EQ(state.table.releveColours, before.releveColours);
        // A refused box keeps nothing, for this dialog nor for the TWINSPAN run's.
        const WeightedTwinspanParams stored = storedWeightedTwinspanParams(state);
        EXPECT_EQ(std::vector<std::string>({stored.cutLevelCount, stored.cutLevels, stored.minimumGroupSize,
                                            stored.clusterCount}),
                  std::vector<std::string>({"2", "0 10", "3", "4"}));
        EXPECT_EQ(storedTwinspanAnswers(state).cutLevelCount, "2");
    }
    // Boxes that are taken are kept as typed.
    engineRuns(2);
    params.cutLevelCount = " 3";
    runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 2u) << platform.lastMessage();
    EXPECT_EQ(storedTwinspanAnswers(state).cutLevelCount, " 3");
    EXPECT_EQ(storedWeightedTwinspanParams(state).minimumGroupSize, "2");
}

// Blanks around and between the levels are only blanks; each run gets the
// boxes as the numbers taken, the levels one blank apart.
TEST_F(WeightedTwinspanTest, BlanksAroundTheBoxesAreOnlyBlanks) {
    engineRuns(2);
    std::string handed;
    platform.fakeProcesses.front().work = [&handed](const ProcessRequest& r) {
        handed = test::readText(r.stdinFile);
        InProcessEngine{}(r);
    };
    params.cutLevels = " 0  5 25 ";
    params.cutLevelCount = " 3.0 ";
    params.minimumGroupSize = "2 ";
    params.clusterCount = " 3 ";
    runWeightedTwinspan(state, platform, params);
    EXPECT_EQ(platform.processesStarted.size(), 2u);
    EXPECT_NE(handed.find("\r\n-1\r\n3\r\n0 5 25\r\n2\r\n"), std::string::npos) << handed;
    EXPECT_EQ(test::readText(twinerPath()).substr(10, 9), " 2 ,   \r\n");
}

// A cover of 100 % is the top of the range: a cut level there is taken and
// handed to every run.
TEST_F(WeightedTwinspanTest, ACutLevelOfExactly100IsTaken) {
    engineRuns(2);
    std::string handed;
    platform.fakeProcesses.front().work = [&handed](const ProcessRequest& r) {
        handed = test::readText(r.stdinFile);
        InProcessEngine{}(r);
    };
    params.cutLevels = "0 5 100";
    runWeightedTwinspan(state, platform, params);
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    EXPECT_EQ(platform.processesStarted.size(), 2u);
    EXPECT_NE(handed.find("\r\n0 5 100\r\n"), std::string::npos) << handed;
}

TEST_F(WeightedTwinspanTest, StoredBoxesAndTheirDefaults) {
    WeightedTwinspanParams p = storedWeightedTwinspanParams(state);
    EXPECT_EQ(p.cutLevelCount, "3");
    EXPECT_EQ(p.cutLevels, "0 5 25");
    EXPECT_EQ(p.minimumGroupSize, "5");
    EXPECT_EQ(p.clusterCount, "3");
    EXPECT_EQ(p.dissimilarity, 1);
    setSettingText(state, Setting::twinspanClusters, "2");
    storeWeightedTwinspanOption(state, 2);
    p = storedWeightedTwinspanParams(state);
    EXPECT_EQ(p.clusterCount, "3");
    EXPECT_EQ(p.dissimilarity, 2);
    EXPECT_EQ(weightedTwinspanLimitText(state), "Maximum No. of clusters is 11");
}

// What the settings file gives the boxes is checked by Run as typed text is.
TEST_F(WeightedTwinspanTest, BoxesFromTheSettingsFileAreCheckedByRun) {
    setSettingText(state, Setting::twinspanCutLevels, "0 5 1e10");
    setSettingText(state, Setting::twinspanClusters, "200");
    WeightedTwinspanParams p = storedWeightedTwinspanParams(state);
    EXPECT_EQ(p.cutLevels, "0 5 1e10");
    EXPECT_EQ(runWeightedTwinspan(state, platform, p).cancelled, true);
    EXPECT_NE(platform.lastMessage().find("Number of clusters: \"200\""), std::string::npos) << platform.lastMessage();
    p.clusterCount = "3";
    runWeightedTwinspan(state, platform, p);
    EXPECT_NE(platform.lastMessage().find("Values of cut levels: \"1e10\" is above 100"), std::string::npos)
        << platform.lastMessage();
    EXPECT_TRUE(platform.processesStarted.empty());
    EXPECT_FALSE(state.menus.undoEnabled);
}

// Settings line 117 holds the option's index; any other text is told when
// the dialog opens, naming the line, and "Average" is taken.
TEST_F(WeightedTwinspanTest, AStoredOptionOutsideTheThreeIsToldAndAverageTaken) {
    struct Case {
        const char* stored;
        int option;
        bool told;
    } cases[] = {{"1e10", 1, true}, {"-1e10", 1, true}, {"3", 1, true}, {"1.5", 1, true}, {"abc", 1, true},
                 {"0", 0, false},   {"2", 2, false},    {"", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setSettingText(state, Setting::soerensenDissimilarity, c.stored);
        EXPECT_EQ(storedWeightedTwinspanParams(state).dissimilarity, c.option);
        platform.messages.clear();
        EXPECT_EQ(openWeightedTwinspan(state, platform).dialog, "WeightedTwinspanDialog");
        ASSERT_EQ(platform.messages.size(), c.told ? 1u : 0u);
        if (!c.told) continue;
        EXPECT_NE(platform.lastMessage().find("holds \"" + std::string(c.stored) +
                                              "\" in its line \"Soerensen dissimilarity (mean, max)\""),
                  std::string::npos)
            << platform.lastMessage();
        EXPECT_EQ(settingText(state, Setting::soerensenDissimilarity), "1");
    }
}

TEST_F(WeightedTwinspanTest, MenuEntryOpensTheDialogOrSaysALoopRuns) {
    EXPECT_EQ(runMenuEntry("tw3", state, platform).dialog, "WeightedTwinspanDialog");
    EXPECT_EQ(state.table.releveSeparatorLevels[5], 3);
    state.clusters.weightedTwinspanRunning = true;
    EXPECT_EQ(runMenuEntry("tw3", state, platform).dialog, "");
    EXPECT_NE(platform.lastMessage().find("is running"), std::string::npos);
}

}  // namespace
}  // namespace kavro
