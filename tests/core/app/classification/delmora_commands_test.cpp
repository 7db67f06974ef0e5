/*
 * Scores cluster partitions of a small table and follows the scores to the clipboard, into a
 * result file and back. The tests take a cluster table with several levels, score it against
 * numbers from the short headers (external) or against the species data (internal), and compare
 * with the score functions called directly, so they check which relevés and levels are scored, not
 * the formula. Whole runs get their cluster tables from a prepared clusterer, one for each
 * parameter set, after the checks and the file dialog. The last group turns cluster dialog choices
 * into parameter sets and parameter files.
 */
#include "core/app/classification/delmora_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/classification/partition_criteria.h"
#include "core/export/exchange_fixture.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using test::ExchangeFolder;

// Six relevés (source numbers 101..106) with species of two kinds and
// short headers 1, 2, 3, 10, 11, 12.
void sixReleves(AppState& state, const std::string& path) {
    Table& t = state.table;
    t.recreateArrays();
    // An occurrence is species, relevé and cover. Relevés 1-3 hold species 1 and 2, relevés 4-6
    // hold species 3 and 4, and the short headers 1-3 and 10-12 part at the same place. The
    // two-cluster level thus matches both the species and the external numbers.
    const std::vector<Occurrence> cells = {{1, 1, 5}, {2, 1, 5},  {1, 2, 5}, {1, 3, 5}, {2, 3, 20},
                                           {3, 4, 5}, {4, 4, 50}, {3, 5, 5}, {3, 6, 5}, {4, 6, 1}};
    fillTable(t, 4, 6, cells);
    const char* heads[] = {"", "1", "2", "3", "10", "11", "12"};
    for (std::int32_t c = 1; c <= 6; ++c) {
        t.releveNumbers[c].sourceNumber = 100 + c;
        t.shortHeaderValues[c] = heads[c];
    }
    // The file itself is not written. Its path is enough: result files name it in their first
    // line, and the proposed result name is made from it.
    state.currentTableFile = path;
}

// A cluster table of the six relevés at 4, 3 and 2 clusters (finest first);
// relevé 106 is left out when `allReleves` is false.
std::shared_ptr<const ClusterTable> clusterTable(bool allReleves = true) {
    ClusterTableRows rows;
    rows.clusterCounts = {4, 3, 2};
    // One row for each relevé, one column for each level in the order of clusterCounts. Read
    // downwards, the first column gives 1 | 2 3 | 4 | 5 6 for four clusters and the last gives 1 2
    // 3 | 4 5 6 for two.
    const std::int32_t members[][3] = {{1, 1, 1}, {2, 1, 1}, {2, 1, 1}, {3, 2, 2}, {4, 3, 2}, {4, 3, 2}};
    for (std::int32_t r = 0; r < (allReleves ? 6 : 5); ++r) {
        rows.sourceNumbers.push_back(101 + r);
        rows.memberships.insert(rows.memberships.end(), members[r], members[r] + 3);
    }
    // The table goes through its text form and the reader, so the tests score what the application
    // would have after opening such a file, not a structure filled by hand.
    auto read = readClusterTable(clusterTableText(ClusterTableLayout::Twiner, rows), 100);
    return std::make_shared<const ClusterTable>(std::move(*read.staged));
}

struct DelmoraTest : ::testing::Test {
    ExchangeFolder folder;
    AppState state;
    ScriptedPlatform platform;

    void SetUp() override {
        // The program folder has to be set before a test hands over a cluster result, because the
        // viewer keeps its copy there.
        state.programFolder = folder.file("data");
        sixReleves(state, folder.file("meadows.zmb"));
    }
    double external(std::vector<std::int32_t> clusters) const {
        // Here the first entry belongs to the first relevé, and the values are the short headers
        // set by sixReleves(). A cluster number of 0 leaves the relevé out.
        return *externalPartitionScore(clusters, std::vector<double>{1, 2, 3, 10, 11, 12});
    }
    double internal(std::vector<std::int32_t> clusters) const {
        // The internal score reads clusters by column number, which counts from 1, so an unused
        // entry goes in front. The parameter is a copy, and callers can write the same six-entry
        // list for both criteria.
        clusters.insert(clusters.begin(), 0);
        return *internalPartitionScore(state.table, clusters);
    }
};

TEST_F(DelmoraTest, LevelScoresFromTheBottomOfTheListAndEmptyWhereMissing) {
    // The result starts at 2 clusters and ends at the number asked for: 5 gives four entries, and
    // entry i stands for i + 2 clusters. The cluster table lists its levels the other way round, 4
    // first, so scores[0] comes from its last level.
    const auto scores = delmoraLevelScores(state, *clusterTable(), 5, DelmoraCriterion::External, shortHeaderNumbers(state));
    ASSERT_EQ(scores.size(), 4u);
    EXPECT_DOUBLE_EQ(*scores[0], external({1, 1, 1, 2, 2, 2}));
    EXPECT_DOUBLE_EQ(*scores[1], external({1, 1, 1, 2, 3, 3}));
    EXPECT_DOUBLE_EQ(*scores[2], external({1, 2, 2, 3, 4, 4}));
    EXPECT_FALSE(scores[3]);  // no level of 5 clusters
    const auto inner = delmoraLevelScores(state, *clusterTable(), 2, DelmoraCriterion::Internal, {});
    EXPECT_DOUBLE_EQ(*inner[0], internal({1, 1, 1, 2, 2, 2}));
}

TEST_F(DelmoraTest, RelevesWithoutALineAreLeftOut) {
    const auto scores = delmoraLevelScores(state, *clusterTable(false), 2, DelmoraCriterion::External,
                                           shortHeaderNumbers(state));
    // Relevé 106 has no line in this table and becomes 0: its value 12 takes no part, and the
    // second cluster is scored from 10 and 11 alone.
    EXPECT_DOUBLE_EQ(*scores[0], external({1, 1, 1, 2, 2, 0}));
}

TEST_F(DelmoraTest, ViewerButtonsScoreTheSelectedLevelsUpward) {
    ClusterTableRows rows;
    rows.clusterCounts = {4, 3, 2};
    const std::int32_t m[][3] = {{1, 1, 1}, {2, 1, 1}, {2, 1, 1}, {3, 2, 2}, {4, 3, 2}, {4, 3, 2}};
    for (int i = 0; i < 6; ++i) {
        rows.sourceNumbers.push_back(101 + i);
        rows.memberships.insert(rows.memberships.end(), m[i], m[i] + 3);
    }
    const std::string path = test::saved(folder, "twiner.csv", clusterTableText(ClusterTableLayout::Twiner, rows));
    handOverClusterResult(state, platform, path);
    ClusterViewerState& v = state.clusters.viewer;
    ASSERT_TRUE(v.clusters);
    // The 4- and 2-cluster levels: numbered 2 and 3 from the bottom up.
    v.selectedLevels = {true, false, true};
    // The name of the header field is padded here, while the text in the clipboard is expected to
    // carry it trimmed.
    state.clusters.delmora.selectedHeaderField = "  ALTITUDE ";
    delmoraExternalForSelectedLevels(state, platform);
    // Scoring runs from the bottom of the list upward, so the two-cluster level comes first
    // although it was selected last.
    const std::vector<std::optional<double>> expected = {external({1, 1, 1, 2, 2, 2}), external({1, 2, 2, 3, 4, 4})};
    EXPECT_EQ(platform.clipboard, externalScoresText(state.currentTableFile, "ALTITUDE", expected));
    // The first column is a running number from 2, not a count of clusters: the line "3" holds the
    // score of the level with four clusters, because the level with three was not selected.
    EXPECT_EQ(platform.clipboard.substr(platform.clipboard.find("No. of")),
              "No. of Clusters\tDELMORA value\n 2\t" + printNumber(*expected[0]) + "\n 3\t" + printNumber(*expected[1]) +
                  "\n");
    EXPECT_EQ(platform.lastMessage(), "Resulting data were saved into the clipboard.");
    // The table shows the last level scored; the viewer stands on it.
    EXPECT_EQ(v.currentLevel, 0);
    EXPECT_EQ(state.clusters.externalRunStep, 40);

    // The message of the external run is cleared so that the check below speaks for the internal
    // run, which writes bare values, one to a line, and reports nothing.
    platform.messages.clear();
    delmoraInternalForSelectedLevels(state, platform);
    EXPECT_EQ(platform.clipboard, printNumber(internal({1, 1, 1, 2, 2, 2})) + "\n" +
                                      printNumber(internal({1, 2, 2, 3, 4, 4})) + "\n");
    EXPECT_TRUE(platform.messages.empty());
}

// A clusterer that hands out prepared tables and counts its calls.
struct FakeClusterer {
    std::vector<std::shared_ptr<const ClusterTable>> tables;
    int calls = 0;
    DelmoraClustering operator()(AppState&, Platform&, const DelmoraParameterSet&) {
        DelmoraClustering c;
        // Past the last prepared table the result stays empty, which runDelmora() takes as a set
        // that failed. The counter rises all the same, so a test that runs twice has to set it
        // back to 0 to get the tables again.
        if (calls < static_cast<int>(tables.size())) c.clusters = tables[static_cast<std::size_t>(calls)];
        ++calls;
        return c;
    }
};

DelmoraParameterSet set(const std::string& description) {
    DelmoraParameterSet s;
    // The description is enough to tell sets apart: it heads the column of the result file, and
    // the check in DelmoraRunTest::run() picks the refused set by it.
    s.description = description;
    return s;
}

struct DelmoraRunTest : DelmoraTest {
    DelmoraRunParams params;
    // The clusterer is held by pointer and called through a lambda, so its call count is still
    // seen here if the run copies the callable it is given.
    std::shared_ptr<FakeClusterer> fake = std::make_shared<FakeClusterer>();
    std::string refused;  // the set description the check refuses

    void SetUp() override {
        // The base has to come first: it fills the table whose relevés the run clusters and
        // counts.
        DelmoraTest::SetUp();
        params.sets = {set("first"), set("second")};
        params.largestClusters = "4";
        params.releveCount = 6;
        // The first set gets a table of all six relevés, the second one without 106, so the two
        // columns of scores come from different partitions and a swap would show.
        fake->tables = {clusterTable(), clusterTable(false)};
    }
    DelmoraRunOutcome run() {
        const auto check = [this](const AppState&, const DelmoraParameterSet& s) {
            // By default the refused description is empty, which matches neither "first" nor
            // "second", so both sets pass. An empty return value means that the set may run.
            return s.description == refused ? std::string("Ward's method is not compatible") : std::string();
        };
        return runDelmora(state, platform, params, check, [this](AppState& a, Platform& p, const DelmoraParameterSet& s) {
            return (*fake)(a, p, s);
        });
    }
};

TEST_F(DelmoraRunTest, WritesTheScoresOfEverySetAndKeepsTheTable) {
    // Five is the largest number accepted for six relevés, yet the prepared tables stop at four
    // clusters. The run therefore has to write one line for which there is no score.
    params.largestClusters = "5";
    params.criterion = DelmoraCriterion::Internal;
    platform.fileAnswers.push_back(folder.file("result.opt"));
    // A full copy, because the run works on the same state and has to leave cuts, order and short
    // headers as they were.
    const Table before = state.table;
    EXPECT_EQ(run(), DelmoraRunOutcome::Written);
    EXPECT_EQ(platform.fileDialogs.back().fileName, folder.file("meadows.opt"));
    const std::string file = test::readText(folder.file("result.opt"));
    const std::string i2a = generalNumber(internal({1, 1, 1, 2, 2, 2}));
    // The second set has no line for 106, so that relevé counts as 0 in its column while the first
    // column scores all six.
    const std::string i2b = generalNumber(internal({1, 1, 1, 2, 2, 0}));
    // The first "2" followed by a tab is the label of the first line of scores, so everything
    // before it is the heading: table path, title, variable and the descriptions, with a tab after
    // the last one too.
    EXPECT_EQ(file.substr(0, file.find("2\t")), folder.file("meadows.zmb") +
                                                    "\r\nOptimisation of CA by internal parameters\r\n"
                                                    "Name of internal variable: Average positive fidelity score\r\n"
                                                    "\r\n\tfirst\tsecond\t\r\n");
    EXPECT_NE(file.find("\r\n2\t" + i2a + "\t" + i2b + "\t\r\n"), std::string::npos);
    // No level of 5 clusters: empty fields; one more line end at the end.
    EXPECT_NE(file.find("\r\n5\t\t\t\r\n\r\n"), std::string::npos);
    EXPECT_EQ(platform.clipboard.find('\r'), std::string::npos);
    // The clipboard holds the same text with plain line feeds and without the extra line end that
    // closes the file, hence the "\n" added before comparing.
    EXPECT_EQ(platform.clipboard + "\n", [&] {
        std::string lf;
        for (char c : file)
            if (c != '\r') lf += c;
        return lf;
    }());
    EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels);
    EXPECT_EQ(state.table.releveNumbers, before.releveNumbers);
    EXPECT_EQ(state.table.shortHeaderValues, before.shortHeaderValues);
}

TEST_F(DelmoraRunTest, ExternalRunsOnTheValuesOfThisTable) {
    // The call count is not reset in this test. The second run still finds both tables, which
    // shows that this one stopped before any clustering as well as before the file dialog.
    EXPECT_EQ(run(), DelmoraRunOutcome::NeedsEnvData);
    EXPECT_TRUE(platform.fileDialogs.empty());
    takeEnvironmentalValues(state, "ALTITUDE");
    // The short headers change afterwards: the values taken count.
    state.table.shortHeaderValues[1] = "900";
    platform.fileAnswers.push_back(folder.file("result.opt"));
    EXPECT_EQ(run(), DelmoraRunOutcome::Written);
    const std::string file = test::readText(folder.file("result.opt"));
    EXPECT_NE(file.find("Name of external variable: ALTITUDE\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\n2\t" + generalNumber(external({1, 1, 1, 2, 2, 2}))), std::string::npos);
    // Another table: the values do not belong to it.
    state.table.releveNumbers[2].sourceNumber = 777;
    // The values taken are tied to the source numbers of the relevés. One changed number is enough
    // to make them another table's, and the run asks for them again instead of scoring the wrong
    // relevés.
    EXPECT_FALSE(environmentalValuesFit(state));
    EXPECT_EQ(run(), DelmoraRunOutcome::NeedsEnvData);
}

TEST_F(DelmoraRunTest, RefusalsRunNothing) {
    struct Case {
        const char* name;
        std::function<void(DelmoraRunTest&)> set;
        const char* message;
    } cases[] = {
        {"N of 1", [](DelmoraRunTest& t) { t.params.largestClusters = "1"; },
         "No. of analysed clusters: \"1\" is not accepted.\rType a whole number from 2 to 5."},
        {"N of the relevés", [](DelmoraRunTest& t) { t.params.largestClusters = "6"; }, "from 2 to 5"},
        {"N as text", [](DelmoraRunTest& t) { t.params.largestClusters = "4a"; }, "\"4a\" is not accepted"},
        {"N with a fraction", [](DelmoraRunTest& t) { t.params.largestClusters = "2.5"; }, "\"2.5\" is not accepted"},
        {"N blank", [](DelmoraRunTest& t) { t.params.largestClusters = " "; }, "No. of analysed clusters: "},
        {"N not a number", [](DelmoraRunTest& t) { t.params.largestClusters = "nan"; }, "\"nan\" is not accepted"},
        {"empty list", [](DelmoraRunTest& t) { t.params.sets.clear(); }, "list of parameter sets is empty"},
        {"101 sets", [](DelmoraRunTest& t) { t.params.sets.assign(101, set("x")); }, "more than 100"},
        {"refused set", [](DelmoraRunTest& t) { t.refused = "second"; }, "Set 2 (second) cannot run: Ward"},
    };
    // All inputs are set back to accepted ones first, so a case changes a single thing and its
    // message cannot come from the case before. Six relevés allow 2 to 5 clusters, which makes
    // both 1 and 6 just outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelmoraRunTest& t = *this;
        t.params.sets = {set("first"), set("second")};
        t.params.largestClusters = "4";
        t.refused.clear();
        c.set(t);
        EXPECT_EQ(run(), DelmoraRunOutcome::Refused);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        // This holds for "refused set" too, where the first set is acceptable: the sets are all
        // checked before one of them runs, so a long run does not end at a set that could have
        // been refused at the start.
        EXPECT_EQ(fake->calls, 0);
        EXPECT_TRUE(platform.fileDialogs.empty());
    }
}

// The dialog adds ".opt" to a name typed without an extension, which the
// results viewer lists, before it asks about replacing; the run writes the
// file the dialog chose and asks nothing more.
TEST_F(DelmoraRunTest, TheResultFileIsTheOneTheDialogChose) {
    params.criterion = DelmoraCriterion::Internal;
    // Two files exist beforehand. The chosen "results.opt" has to be replaced, while "results",
    // the same name without its extension, must keep its text.
    std::ofstream(folder.file("results.opt"), std::ios::binary) << "kept";
    std::ofstream(folder.file("results"), std::ios::binary) << "other";
    for (const char* chosen : {"results.opt", "results.txt"}) {
        SCOPED_TRACE(chosen);
        // Each run uses up both prepared tables; without the reset the second round would find
        // none and stop.
        fake->calls = 0;
        platform.messages.clear();
        platform.fileAnswers.push_back(folder.file(chosen));
        EXPECT_EQ(run(), DelmoraRunOutcome::Written);
        EXPECT_EQ(platform.fileDialogs.back().defaultSuffix, "opt");
        EXPECT_TRUE(platform.fileDialogs.back().save);
        EXPECT_TRUE(platform.fileDialogs.back().overwritePrompt);
        EXPECT_EQ(state.clusters.delmora.resultPath, folder.file(chosen));
        EXPECT_NE(test::readText(folder.file(chosen)).find("Optimisation of CA"), std::string::npos);
        EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    }
    EXPECT_EQ(test::readText(folder.file("results")), "other");
}

TEST_F(DelmoraRunTest, AFailingSetOrCancelStopsWithoutAFile) {
    params.criterion = DelmoraCriterion::Internal;
    fake->tables = {clusterTable()};  // the second set gives nothing
    platform.fileAnswers.push_back(folder.file("result.opt"));
    EXPECT_EQ(run(), DelmoraRunOutcome::Stopped);
    EXPECT_NE(platform.lastMessage().find("stopped at set 2 (second)"), std::string::npos);
    // The first set had its clusters by then. The file is not begun until the sets are through, so
    // a stopped run leaves no half-filled result behind.
    EXPECT_FALSE(fs::exists(folder.file("result.opt")));

    fake->calls = 0;
    // Zero means that the first poll of the long work already reports a cancel. It ends in the
    // same outcome as a failing set, again without a file.
    platform.cancelLongWorkAfterPolls = 0;
    platform.fileAnswers.push_back(folder.file("result.opt"));
    EXPECT_EQ(run(), DelmoraRunOutcome::Stopped);
    EXPECT_FALSE(fs::exists(folder.file("result.opt")));
}

TEST_F(DelmoraTest, ResultFilesOfAnotherTableOrWithOneLineAreRefused) {
    DelmoraResult r;
    // The path takes a detour through "sub" and back, so it differs as text from the table's path
    // but names the same file. The comparison has to go by the file meant, not by the spelling.
    r.tablePath = folder.str() + "/sub/../meadows.zmb";
    r.title = kDelmoraExternalTitle;
    r.variableLine = "Name of external variable: ALTITUDE";
    r.descriptions = {"a", "b"};
    // The outer list goes by number of clusters from 2, the inner one by set: at 2 clusters "a"
    // has 0.5 and "b" 0.25, at 3 clusters "a" has no score and "b" has -0.5.
    r.scores = {{0.5, 0.25}, {std::nullopt, -0.5}};
    fs::create_directories(folder.file("sub"));
    const std::string path = test::saved(folder, "r.opt", delmoraResultText(r, "\r\n") + "\r\n");
    const auto loaded = loadDelmoraResultFile(state, platform, path);
    ASSERT_TRUE(loaded) << platform.lastMessage();
    EXPECT_EQ(platform.clipboard, delmoraResultText(r, "\n") + "\n");
    EXPECT_EQ(state.clusters.delmora.resultPath, path);

    r.tablePath = folder.file("other.zmb");
    test::saved(folder, "r.opt", delmoraResultText(r, "\r\n"));
    EXPECT_FALSE(loadDelmoraResultFile(state, platform, path));
    EXPECT_EQ(platform.lastMessage(), "The loaded DELMORA file was made from a different table file.");

    // A table never saved (path "") and the result made from it belong together;
    // a saved table's result is another table's.
    state.currentTableFile.clear();
    r.tablePath.clear();
    test::saved(folder, "r.opt", delmoraResultText(r, "\r\n"));
    EXPECT_TRUE(loadDelmoraResultFile(state, platform, path)) << platform.lastMessage();
    r.tablePath = folder.file("meadows.zmb");
    test::saved(folder, "r.opt", delmoraResultText(r, "\r\n"));
    EXPECT_FALSE(loadDelmoraResultFile(state, platform, path));
    EXPECT_EQ(platform.lastMessage(), "The loaded DELMORA file was made from a different table file.");
    // The path is put back so that the next file belongs to the table, and its refusal can come
    // from the missing line alone.
    state.currentTableFile = folder.file("meadows.zmb");

    r.tablePath = state.currentTableFile;
    r.scores.pop_back();
    test::saved(folder, "r.opt", delmoraResultText(r, "\r\n"));
    EXPECT_FALSE(loadDelmoraResultFile(state, platform, path));
    EXPECT_NE(platform.lastMessage().find("one number of clusters"), std::string::npos);
}

// A file from which no curve can be drawn is told, not shown as an empty chart.
TEST_F(DelmoraTest, ResultFilesWithoutACurveAreTold) {
    struct Case {
        const char* name;
        // Rows are 2, 3, 4 clusters and columns are sets. A curve needs two scores below each
        // other in one column: "a gap between" has them at 2 and 4, "neighbours of two sets" in
        // different columns. In the last case the second set has 0.5 and 0.25 at 2 and 3, which is
        // enough.
        std::vector<std::vector<std::optional<double>>> scores;
        const char* message;  // "" when it is shown
    } cases[] = {
        {"no score", {{std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}}, "holds no scores"},
        // Sets of 2 clusters, run to 4: each scored at 2 only.
        {"scores at 2 only",
         {{0.5, 0.25}, {std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}},
         "no parameter set scored at two neighbouring numbers of clusters"},
        {"neighbours of two sets", {{0.5, std::nullopt}, {std::nullopt, 0.25}}, "two neighbouring"},
        {"a gap between",
         {{0.5, std::nullopt}, {std::nullopt, std::nullopt}, {0.25, std::nullopt}},
         "two neighbouring"},
        {"one set's curve", {{std::nullopt, 0.5}, {std::nullopt, 0.25}, {0.1, std::nullopt}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelmoraResult r;
        r.tablePath = state.currentTableFile;
        r.title = kDelmoraExternalTitle;
        r.variableLine = "Name of external variable: ALTITUDE";
        r.descriptions = {"a", "b"};
        r.scores = c.scores;
        const std::string path = test::saved(folder, "r.opt", delmoraResultText(r, "\r\n") + "\r\n");
        platform.messages.clear();
        platform.clipboard.clear();
        // Path and clipboard are emptied before loading, so finding them empty afterwards shows
        // that a refused file changed neither.
        state.clusters.delmora.resultPath.clear();
        const auto loaded = loadDelmoraResultFile(state, platform, path);
        // The empty message marks the case that has to load; it skips the checks of a refusal.
        if (*c.message == 0) {
            EXPECT_TRUE(loaded) << platform.lastMessage();
            EXPECT_TRUE(platform.messages.empty());
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        EXPECT_EQ(platform.clipboard, "");
        EXPECT_EQ(state.clusters.delmora.resultPath, "");
    }
}

// "No. of analysed clusters:" starts at 50, or the most the relevés of the colour allow.
TEST_F(DelmoraTest, TheLargestNumberOfClustersStartsWithinTheTable) {
    struct Case {
        std::int32_t releves;
        const char* start;
    } cases[] = {{2, "2"}, {3, "2"}, {6, "5"}, {50, "49"}, {51, "50"}, {400, "50"}};
    Table& t = state.table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releves);
        // The table is built afresh for each size, with all relevés in colour 0. The start is one
        // less than the relevés, held between 2 and 50: 2 relevés give 2 and not 1, 51 give 50,
        // and 400 still give 50.
        t.recreateArrays();
        fillTable(t, 1, c.releves, std::vector<Occurrence>{{1, 1, 5}});
        EXPECT_EQ(startingLargestClusters(state, 0), c.start);
    }
    // The relevés of the colour count, not the table's.
    t.releveColours[1].index = 2;
    t.releveColours[2].index = 2;
    t.releveColours[3].index = 2;
    // The table still has the 400 relevés of the last case, but three of them carry colour 2, and
    // 3 - 1 gives 2.
    EXPECT_EQ(startingLargestClusters(state, 2), "2");
    t.recreateArrays();
    fillTable(t, 1, 51, std::vector<Occurrence>{{1, 1, 5}});
    // Colour 0 is a colour like the others and does not stand for all relevés: 51 less the one
    // recoloured leaves 50, so the start is 49 where the whole table would give 50.
    t.releveColours[7].index = 2;
    EXPECT_EQ(startingLargestClusters(state, 0), "49");
}

TEST_F(DelmoraTest, ProposedResultFileKeepsThePathAndReplacesTheExtension) {
    // The folder name has a dot as well, and the extension is in capitals. The replacement may
    // touch nothing but the end of the file name.
    state.currentTableFile = "/Data/Alps.v2/Meadows.ZMB";
    EXPECT_EQ(proposedDelmoraResultPath(state), "/Data/Alps.v2/Meadows.opt");
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

TEST(DelmoraSets, DescriptionsAndFieldsOfTheClusterDialogsChoices) {
    PcOrdParams p;
    p.transformation = 1;
    p.cutLevels = " 0 5 25 ";
    p.clusters = "7";
    p.distance = 2;
    p.linkage = 6;
    p.beta = "-0.3";
    const DelmoraParameterSet set = delmoraSetOf(p);
    EXPECT_EQ(set.description, "Transf.: Pseudosp. (0 5 25)   Clus.: 7   Dist.: Jaccard   Method: Flexible Beta (-0.3)");
    // Choices from lists are stored as numbers with a space on both sides, typed texts exactly as
    // typed. The description trims the cut levels, but the field keeps their outer spaces, so the
    // dialog gets back what the user entered.
    EXPECT_EQ(set.fields, (std::array<std::string, 10>{" 1 ", " 0 5 25 ", "7", " 2 ", " 6 ", "-0.3", "", "", "", ""}));
    // The colour is not part of a set, so it is passed in: the same set can run on relevés of any
    // colour.
    const auto back = pcOrdParamsOf(set, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->colourIndex, 3);
    EXPECT_EQ(back->transformation, 1);
    EXPECT_EQ(back->cutLevels, " 0 5 25 ");
    EXPECT_EQ(back->distance, 2);
    EXPECT_EQ(back->linkage, 6);
    EXPECT_EQ(back->beta, "-0.3");

    p.transformation = 0;
    p.power = "0.5";
    p.linkage = 3;
    p.distance = 0;
    EXPECT_EQ(delmoraSetOf(p).description,
              "Transf.: Power (0.5)   Clus.: 7   Dist.: Sorensen (Bray-Curtis)   Method: Group Average (UPGMA)");
    // p.beta still holds "-0.3", but the linkage is no longer Flexible Beta. A value the chosen
    // method does not use is left out of the set.
    EXPECT_EQ(delmoraSetOf(p).fields[5], "");
}

TEST(DelmoraSets, WardWithJaccardIsRefusedWhenAdded) {
    AppState state;
    PcOrdParams p;
    p.distance = 2;
    p.linkage = 5;
    EXPECT_NE(delmoraSetProblem(state, delmoraSetOf(p), 0).find("Ward's method"), std::string::npos);
    DelmoraParameterSet broken = delmoraSetOf(p);
    // Nine is outside the list of distances. The field is changed after the set was made, as a
    // parameter file edited by hand could have it, so the check has to read the fields and not
    // rely on the dialog.
    broken.fields[3] = " 9 ";
    EXPECT_NE(delmoraSetProblem(state, broken, 0), "");
    // A power that is no number would have run as 0 under the name "Power (abc)".
    p.linkage = 3;
    p.transformation = 0;
    p.power = "abc";
    EXPECT_NE(delmoraSetProblem(state, delmoraSetOf(p), 0).find("Power p: \"abc\" is not accepted"), std::string::npos);
}

// A set's number of clusters is the cluster dialog's, against the relevés of the run's colour.
TEST(DelmoraSets, ANumberOfClustersOutsideTheRelevesIsRefused) {
    ExchangeFolder folder;
    AppState state;
    sixReleves(state, folder.file("meadows.zmb"));
    PcOrdParams p;
    // Distance and linkage form an accepted pair, so the number of clusters is the one thing left
    // to refuse.
    p.distance = 3;
    p.linkage = 3;
    // The six relevés of colour 0 allow 2 to 5, so "1" and "6" lie just outside. "1e308" is a
    // valid number but far too large for an integer, which means the range has to be checked
    // before any conversion. Spaces around a number, as in " 5 " below, are accepted.
    for (const char* clusters : {"abc", "-1", "", "1", "6", "1e308", "2.5"}) {
        SCOPED_TRACE(clusters);
        p.clusters = clusters;
        EXPECT_NE(delmoraSetProblem(state, delmoraSetOf(p), 0).find("Type a whole number from 2 to 5."),
                  std::string::npos);
    }
    for (const char* clusters : {"2", " 5 "}) {
        p.clusters = clusters;
        EXPECT_EQ(delmoraSetProblem(state, delmoraSetOf(p), 0), "") << clusters;
    }
}

TEST(DelmoraSets, ParFileSavedAndOpenedThroughTheFileDialog) {
    ExchangeFolder folder;
    AppState state;
    ScriptedPlatform platform;
    state.currentTableFile = folder.file("Meadows.zmb");
    PcOrdParams p;
    p.clusters = "12";
    const std::vector<DelmoraParameterSet> sets = {delmoraSetOf(p)};
    platform.fileAnswers.push_back(folder.file("sets.par"));
    saveDelmoraParameters(state, platform, sets);
    EXPECT_EQ(platform.fileDialogs.back().fileName, folder.file("Meadows.par"));
    platform.fileAnswers.push_back(folder.file("sets.par"));
    const auto read = openDelmoraParameters(state, platform);
    ASSERT_TRUE(read);
    // The sets are compared by their text form, which covers the contents of the file without
    // comparing the sets field by field.
    EXPECT_EQ(delmoraParametersText(*read), delmoraParametersText(sets));
}

// A file whose first line is not "PAR file" is refused in the words of that
// refusal, naming the file and the line; a single byte order mark is no fault.
TEST(DelmoraSets, AParFileWithAnotherFirstLineIsRefusedNamingFileAndLine) {
    ExchangeFolder folder;
    AppState state;
    ScriptedPlatform platform;
    PcOrdParams p;
    p.clusters = "12";
    const std::string good = delmoraParametersText({delmoraSetOf(p)});
    std::string utf16 = "\xFF\xFE";
    // A zero byte after each character makes the text UTF-16 with the low byte first, as the mark
    // above announces. The braces build a string of two characters; a plain literal would end at
    // the zero.
    for (const char c : good) utf16 += std::string{c, '\0'};
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another spelling", "PAR-file\r\n"},
        {"UTF-16", utf16},
        {"two byte order marks", mark + mark + good},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = test::saved(folder, "bad.par", c.bytes);
        platform.fileAnswers.push_back(path);
        EXPECT_FALSE(openDelmoraParameters(state, platform));
        EXPECT_EQ(platform.lastMessage(), std::string(kUnexpectedParFile) + "\r" + path +
                                              " (line 1): the first line is not \"PAR file\".");
    }
    // One mark is skipped and the sets read as if it were not there. In the case with two, the
    // second one stays in front of "PAR file" and makes it another first line.
    platform.fileAnswers.push_back(test::saved(folder, "marked.par", mark + good));
    const auto read = openDelmoraParameters(state, platform);
    ASSERT_TRUE(read);
    EXPECT_EQ(delmoraParametersText(*read), good);
}

}  // namespace
}  // namespace kavro
