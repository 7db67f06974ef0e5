// The cluster-partition viewer as a user drives it: a handed-over or chosen
// cluster table sorts the relevés and lists its levels, a level cuts the
// table, closing keeps or drops the result, "&PC-ORD" brings it back, and
// the SYN-TAX result files sort the table and reach the viewer.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/command_table.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/table/undo_commands.h"
#include "core/model/consistency.h"
#include "core/sorting/sorting_fixture.h"
#include "core/view/canvas_picture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using testing::columnIds;
using V = std::vector<std::int32_t>;

// Binary mode keeps the "\r\n" of the test texts as written; in text mode Windows would turn it
// into "\r\r\n". The temporary stream closes at the end of the statement, so the file is complete
// before its path is handed to a command.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Six relevés (source numbers 101..106); the file classifies five of them,
// numbering each level afresh, finest level first: 4 clusters, then 2.
const char* const kSixReleves =
    "5,samples\r\n2,groups\r\n,C,C\r\n,Group_4,Group_2\r\n"
    "101,1,1\r\n102,2,2\r\n103,3,1\r\n104,4,2\r\n105,1.,1\r\n";

// Two folders stand apart from each other: tableFile() writes into the run folder as a clustering
// program would, while handOverClusterResult() puts its copy below the program folder. A test can
// therefore delete the first file and still expect the second. The platform answers dialogs from
// queues the test fills beforehand.
class ClusterViewer : public ::testing::Test {
protected:
    AppState s;
    ScriptedPlatform platform;
    testing::TempFolder folder;
    std::string run;

    void SetUp() override {
        // One occurrence per relevé is enough, since the order comes from the cluster file and not
        // from the species. The file names relevés by source number; 101..106 differ from the IDs
        // 1..6, so a mix-up of the two would show in columnIds().
        testing::buildTable(s, 3, 6, {{1, 1, 5}, {2, 2, 5}, {3, 3, 5}, {1, 4, 5}, {2, 5, 5}, {3, 6, 5}});
        for (std::int32_t c = 1; c <= 6; ++c) s.table.releveNumbers[c].sourceNumber = 100 + c;
        s.programFolder = folder.file("data");
        run = folder.file("run");
        s.runFolder = run;
        fs::create_directories(s.programFolder);
        fs::create_directories(run);
    }
    std::string tableFile(const std::string& name, const std::string& text) {
        const std::string path = run + "/" + name;
        writeFile(path, text);
        return path;
    }
    // The table's arrays count from 1, so index 0 is skipped. Entry c is the cut between columns c
    // and c + 1, and the sixth entry is therefore the right edge of the table.
    std::vector<std::int16_t> separators() const {
        return {s.table.releveSeparatorLevels.begin() + 1, s.table.releveSeparatorLevels.begin() + 7};
    }
};

TEST_F(ClusterViewer, HandOverSortsByTheHierarchyAndKeepsACopy) {
    // A cut already standing after column 2 gives the hand-over something to clear and the undo
    // backup something to bring back; its level 3 is looked for again at the end.
    s.table.releveSeparatorLevels[2] = 3;
    const std::string path = tableFile("mulva.csv", kSixReleves);
    const GuiRequest r = handOverClusterResult(s, platform, path);
    EXPECT_EQ(r.dialog, "ClusterPartitionViewer");
    EXPECT_TRUE(platform.fileDialogs.empty());
    const ClusterViewerState& v = s.clusters.viewer;
    EXPECT_EQ(v.levels, (std::vector<std::string>{"Group_4", "Group_2"}));
    // Levels keep the order of the file, finest first, so index 1 is Group_2: the viewer opens on
    // the coarsest level.
    EXPECT_EQ(v.currentLevel, 1);
    EXPECT_EQ(v.bannerTitle, "PC-ORD cluster analysis");
    // Coarse cluster 1 (101 103 105, with 101 and 105 one fine cluster), then cluster 2; 106 has no line.
    EXPECT_EQ(columnIds(s.table), (V{1, 5, 3, 2, 4, 6}));
    EXPECT_EQ(separators(), std::vector<std::int16_t>(6, 0));
    EXPECT_TRUE(s.menus.undoEnabled);
    EXPECT_EQ(s.clusters.externalRunStep, 40);
    // The waiting result lives in the per-user data folder, beyond the producer's run folder.
    EXPECT_EQ(fs::path(s.clusters.result.path), fs::path(s.programFolder) / "clusters" / "mulva.csv");
    EXPECT_TRUE(s.clusters.result.loaded);
    EXPECT_TRUE(testing::assertTableConsistent(s.table));
    restoreUndoBackup(s);
    EXPECT_EQ(columnIds(s.table), (V{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.table.releveSeparatorLevels[2], 3);
}

TEST_F(ClusterViewer, ALevelCutsTheTableAndNumbersTheShortHeaders) {
    handOverClusterResult(s, platform, tableFile("t.csv", kSixReleves));
    ClusterViewerState& v = s.clusters.viewer;
    v.currentLevel = 0;  // the four clusters
    v.copyToShortHead = true;
    applyClusterLevel(s, platform);
    // Columns 101 105 | 103 | 102 | 104 | 106: "1." and "1" are one cluster; 106 causes no cut.
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 1, 1, 1, 0, 0}));
    // Short headers are indexed by relevé ID, not by place. After the sort 105 stands in column 2,
    // yet its "1" is at index 5, and 104 stands in column 5 with its "4" at index 4. Relevé 106,
    // which the file leaves out, gets six dashes.
    EXPECT_EQ(s.table.shortHeaderValues[1], "1");
    EXPECT_EQ(s.table.shortHeaderValues[5], "1");
    EXPECT_EQ(s.table.shortHeaderValues[4], "4");
    EXPECT_EQ(s.table.shortHeaderValues[6], "------");
    // The header rows go by place instead: read across, this one gives 1 1 3 2 4 for 101 105 103
    // 102 104, then a dash for 106.
    EXPECT_EQ(s.view.headerRows[6], "11324-");
    EXPECT_TRUE(v.shown);
    // The coarse level, headers untouched, and the viewer hides itself.
    v.currentLevel = 1;
    v.copyToShortHead = false;
    v.closeAfterSelection = true;
    s.table.shortHeaderValues[1] = "x";
    applyClusterLevel(s, platform);
    // One cut is left, after column 3 between 103 and 102. Applying a level replaces the cuts of
    // the level before; it does not add to them.
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(s.table.shortHeaderValues[1], "x");
    EXPECT_FALSE(v.shown);
    EXPECT_TRUE(v.loaded);
}

TEST_F(ClusterViewer, AClusterNumberWiderThanTheShortHeaderIsRefused) {
    // The level Wide gives 102 a number of seven digits, one more than a short header holds, while
    // 999999 just fits. The level Six has numbers that all fit, so one file offers both a level
    // that can be copied and one that cannot.
    handOverClusterResult(s, platform, tableFile("wide.csv", "3,samples\r\n2,groups\r\n,C,C\r\n,Wide,Six\r\n"
                                                             "101,999999,999999\r\n102,1234567,2\r\n103,999999,999999\r\n"));
    ClusterViewerState& v = s.clusters.viewer;
    v.currentLevel = 0;
    v.copyToShortHead = true;
    s.table.shortHeaderValues[2] = "x";
    EXPECT_FALSE(applyClusterLevel(s, platform));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Cluster number 1234567 of the level Wide is wider than the short header of 6 characters; the table is unchanged.");
    EXPECT_EQ(separators(), std::vector<std::int16_t>(6, 0));
    EXPECT_EQ(s.table.shortHeaderValues[2], "x");
    // The crispness series checks every level before it applies any: the
    // level Six, which comes first and fits, does not cut the table before
    // Wide is refused, and the clipboard is left alone.
    v.selectedLevels = {true, true};
    platform.clipboard = "before";
    // The "x" set above is still among these headers. Comparing the whole array afterwards shows
    // that the refused series wrote into no header, not even for the level that fits.
    const std::vector<std::string> heads = s.table.shortHeaderValues;
    crispnessForSelectedLevels(s, platform);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, platform.messages[0].text);
    EXPECT_EQ(platform.clipboard, "before");
    EXPECT_EQ(separators(), std::vector<std::int16_t>(6, 0));
    EXPECT_EQ(s.table.shortHeaderValues, heads);
    EXPECT_EQ(v.currentLevel, 0);
    // Without the short headers the level cuts the table; six digits fit them.
    v.copyToShortHead = false;
    EXPECT_TRUE(applyClusterLevel(s, platform));
    EXPECT_NE(separators(), std::vector<std::int16_t>(6, 0));
    v.currentLevel = 1;
    v.copyToShortHead = true;
    EXPECT_TRUE(applyClusterLevel(s, platform));
    EXPECT_EQ(s.table.shortHeaderValues[1], "999999");
    EXPECT_EQ(s.table.shortHeaderValues[2], "2");
    EXPECT_EQ(platform.messages.size(), 2u);
}

TEST_F(ClusterViewer, CancelOrABadFileLeavesTheTableAsItWas) {
    s.table.releveSeparatorLevels[3] = 2;
    // The empty answer is a cancelled dialog. No result is waiting, so reopenClusterResult() has
    // to ask for a file. The viewer counts as loaded all the same, with an empty list of levels,
    // and no undo backup is taken because nothing moved.
    platform.fileAnswers.push_back(std::nullopt);
    reopenClusterResult(s, platform);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].title, "OPEN CLUSTER TABLE");
    EXPECT_TRUE(s.clusters.viewer.loaded);
    EXPECT_TRUE(s.clusters.viewer.levels.empty());
    EXPECT_EQ(s.table.releveSeparatorLevels[3], 2);
    EXPECT_FALSE(s.menus.undoEnabled);
    closeClusterViewer(s, platform);
    EXPECT_TRUE(platform.messages.empty());  // a chosen file is no waiting result: nothing asked

    platform.fileAnswers.push_back(tableFile("bad.csv", "2,samples\r\n1,groups\r\n\r\n,a\r\n101,1\r\n101,2\r\n"));
    reopenClusterResult(s, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("repeats relev\xE9 number 101 of line 5 (line 6)"), std::string::npos);
    EXPECT_EQ(columnIds(s.table), (V{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.table.releveSeparatorLevels[3], 2);
    EXPECT_FALSE(s.menus.undoEnabled);
    EXPECT_TRUE(s.clusters.viewer.levels.empty());
}

TEST_F(ClusterViewer, ClosingWithNoKeepsTheResultForReopening) {
    handOverClusterResult(s, platform, tableFile("syntax.csv", kSixReleves));
    fs::remove(run + "/syntax.csv");  // the producer's run folder is gone
    // The finest level is applied before closing so that reopening has something to reset:
    // afterwards the viewer stands on level 1 again and the cuts are gone, while the sorted order
    // is the same.
    s.clusters.viewer.currentLevel = 0;
    applyClusterLevel(s, platform);
    platform.messageAnswers.push_back(MsgResult::No);
    closeClusterViewer(s, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Discard results of current Cluster Analysis?");
    EXPECT_TRUE(s.clusters.result.kept);
    EXPECT_FALSE(s.clusters.viewer.loaded);
    // Other file dialogs change nothing of it; "&PC-ORD" reads the kept copy without asking.
    s.shell.chosenTablePath = run + "/other.zmb";
    runMenuEntry("clussort(1)", s, platform);
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_EQ(s.clusters.viewer.levels.size(), 2u);
    EXPECT_EQ(s.clusters.viewer.currentLevel, 1);
    EXPECT_EQ(separators(), std::vector<std::int16_t>(6, 0));
    EXPECT_EQ(columnIds(s.table), (V{1, 5, 3, 2, 4, 6}));
    // Yes drops it: the next "&PC-ORD" asks for a file.
    closeClusterViewer(s, platform);  // no answer queued: Yes
    EXPECT_FALSE(s.clusters.result.kept);
    EXPECT_FALSE(s.clusters.result.loaded);
    EXPECT_EQ(s.clusters.externalRunStep, 0);
    reopenClusterResult(s, platform);
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
}

TEST_F(ClusterViewer, CrispnessOfTheSelectedLevelsGoesToTheClipboard) {
    handOverClusterResult(s, platform, tableFile("t.csv", kSixReleves));
    ClusterViewerState& v = s.clusters.viewer;
    v.selectedLevels = {true, true};
    crispnessForSelectedLevels(s, platform);
    // Coarsest first; the finest (the first selected) stays on the table.
    ASSERT_EQ(std::count(platform.clipboard.begin(), platform.clipboard.end(), '\n'), 2);
    EXPECT_EQ(platform.clipboard.find('\r'), std::string::npos);
    EXPECT_EQ(platform.clipboard.substr(0, 2), "2\t");
    EXPECT_EQ(v.currentLevel, 0);
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 1, 1, 1, 0, 0}));
    // With no level selected the clipboard is still written. The text of the first run gives way
    // to an empty one, so old values cannot be pasted as if they were new.
    v.selectedLevels = {false, false};
    crispnessForSelectedLevels(s, platform);
    EXPECT_EQ(platform.clipboard, "");
}

TEST_F(ClusterViewer, TheTreeStandsOnTheCanvasUntilReleased) {
    handOverClusterResult(s, platform, tableFile("t.csv", kSixReleves));
    ASSERT_TRUE(switchClusterTree(s, true));
    const DisplayList tree = canvasPicture(s);
    // The items of the picture are variants, and get_if gives null for those that are not text.
    // The search therefore passes over lines and other shapes, and the place of the title in the
    // list does not matter.
    const bool titled = std::any_of(tree.items.begin(), tree.items.end(), [](const DisplayItem& i) {
        const auto* t = std::get_if<TextRun>(&i);
        return t && t->text == "Cluster Analysis Dendrogram";
    });
    EXPECT_TRUE(titled);
    // The return value is the mode after the switch: true above, when the tree came on, and false
    // here, when it went off.
    EXPECT_FALSE(switchClusterTree(s, false));
    EXPECT_FALSE(s.clusters.viewer.treeMode);
}

TEST_F(ClusterViewer, SyntaxResultsSortTheTableAndReachTheViewer) {
    // The sequence has to name as many relevés as the table holds, so this test replaces the six
    // relevés of SetUp() with five.
    testing::buildTable(s, 2, 5, {{1, 1, 5}, {2, 2, 5}, {1, 3, 5}, {2, 4, 5}, {1, 5, 5}});
    for (std::int32_t c = 1; c <= 5; ++c) s.table.releveNumbers[c].sourceNumber = 100 + c;
    s.table.releveSeparatorLevels[1] = 1;
    // After the heading, a line holds a step and the relevé at which a cluster begins; the step
    // joins that cluster to the one on its left in the sequence. Five relevés take four steps, and
    // at k clusters the first 5 - k of them are done.
    const std::string den = tableFile("dendrogram.den", "D\r\n\r\n1  1\r\n2  3\r\n3  4\r\n4  2\r\n");
    const std::string seq = tableFile("sequence.dat", "S\r\n\r\n5  3  1  2  4\r\n");
    platform.fileAnswers = {den, seq};
    const GuiRequest r = runMenuEntry("clussort(3)", s, platform);
    EXPECT_EQ(r.dialog, "ClusterPartitionViewer");
    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_EQ(platform.fileDialogs[0].title, "OPEN SYN-TAX RESULTING FILE 1 (Dendrogram File)");
    EXPECT_EQ(platform.fileDialogs[1].fileName, "sequence.dat");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(columnIds(s.table), (V{5, 3, 1, 2, 4}));
    EXPECT_TRUE(fs::exists(run + "/syntax.csv"));
    EXPECT_EQ(s.clusters.viewer.levels, (std::vector<std::string>{"Group_4", "Group_3", "Group_2"}));
    s.clusters.viewer.currentLevel = 0;
    applyClusterLevel(s, platform);
    // At four clusters step 1 alone is done: relevé 1 has joined 3, while 3, 4 and 2 still begin
    // clusters. The sequence reads 5 | 3 1 | 2 | 4, with cuts after columns 1, 3 and 4.
    // separators() would read six columns, so the range is taken here.
    EXPECT_EQ(std::vector<std::int16_t>(s.table.releveSeparatorLevels.begin() + 1, s.table.releveSeparatorLevels.begin() + 6),
              (std::vector<std::int16_t>{1, 0, 1, 1, 0}));
    // One backup, taken before the reader moved anything.
    restoreUndoBackup(s);
    EXPECT_EQ(columnIds(s.table), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.table.releveSeparatorLevels[1], 1);
}

TEST_F(ClusterViewer, ForeignSyntaxFilesChangeNothing) {
    const struct {
        const char* name;
        const char* dendrogram;
        const char* sequence;
        const char* says;
    } cases[] = {
        {"five of six relevés", "D\r\n\r\n1  1\r\n2  3\r\n", "S\r\n\r\n5  3  1  2  4\r\n",
         "names 5 relev\xE9s, but the table holds 6"},
        {"a relevé in two steps", "D\r\n\r\n1  1\r\n2  3\r\n3  1\r\n", "S\r\n\r\n5  3  1  2  4  6\r\n",
         "dendrogram.den cannot be used: names relev\xE9 1 again (line 3 named it already) (line 5)."},
        {"a step at the first of the sequence", "D\r\n\r\n1  4\r\n2  5\r\n", "S\r\n\r\n5  3  1  2  4  6\r\n",
         "names relev\xE9 5, the first of the sequence, which starts no new cluster (line 4)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        // The answers are assigned, not appended, and both files are written anew, so a case whose
        // reading stopped early leaves nothing behind for the next one.
        platform.fileAnswers = {tableFile("dendrogram.den", c.dendrogram), tableFile("sequence.dat", c.sequence)};
        EXPECT_EQ(runMenuEntry("clussort(3)", s, platform).dialog, "");
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].text.find(c.says), std::string::npos) << platform.messages[0].text;
        EXPECT_EQ(columnIds(s.table), (V{1, 2, 3, 4, 5, 6}));
        EXPECT_FALSE(s.menus.undoEnabled);
        // A successful read writes syntax.csv. Its absence, with the old order and no undo backup,
        // shows that both files are checked before anything is written or moved.
        EXPECT_FALSE(fs::exists(run + "/syntax.csv"));
    }
}

TEST_F(ClusterViewer, MenusDoNothingWithoutReleves) {
    // A default state holds no relevés. The entries have to notice this before they ask for a
    // file, since an answer could not be used.
    AppState empty;
    for (const char* id : {"clussort(1)", "clussort(3)", "cluster(3)", "cluster(4)"}) {
        EXPECT_EQ(runMenuEntry(id, empty, platform).dialog, "");
        EXPECT_TRUE(platform.fileDialogs.empty()) << id;
    }
}

}  // namespace
}  // namespace kavro
