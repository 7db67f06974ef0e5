#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>

#include <unistd.h>

#include "support/redraw.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/view/view_commands.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/synoptic/synoptic_fixture.h"
#include "core/util/files.h"

namespace kavro {
namespace {

using test::SynopticFixture;

bool shows(const DisplayList& list, const std::string& text) {
    for (const DisplayItem& item : list.items)
        if (const auto* run = std::get_if<TextRun>(&item); run && run->text.find(text) != std::string::npos) return true;
    return false;
}

TEST(SynopticCommands, ChoosingATableTwiceReturnsToTheReleveTable) {
    SynopticFixture f;
    f.state.view.releveScroll.Max = 20;
    f.state.view.releveScroll.setValue(5);
    toggleSynopticTable(f.state, 1);
    EXPECT_EQ(f.state.view.synopticTableType, 1);
    EXPECT_FALSE(f.state.shell.menuItems["file(3)"].enabled);
    EXPECT_TRUE(f.state.shell.menuItems["synoptic.mergeNearest"].enabled);
    toggleSynopticTable(f.state, 4);  // straight to another table
    EXPECT_EQ(f.state.view.synopticTableType, 4);
    EXPECT_TRUE(f.state.shell.menuItems["uniqueness"].enabled);
    toggleAbundanceTable(f.state, 0);
    EXPECT_EQ(f.state.view.synopticTableType, 5);
    EXPECT_FALSE(f.state.shell.menuItems["uniqueness"].enabled);
    EXPECT_FALSE(f.state.shell.menuItems["synoptic.mergeNearest"].enabled);
    toggleAbundanceTable(f.state, 0);
    EXPECT_EQ(f.state.view.synopticTableType, 0);
    EXPECT_TRUE(f.state.shell.menuItems["file(3)"].enabled);
    EXPECT_EQ(f.state.view.releveScroll.value(), 1);
    EXPECT_EQ(toggleSynopticTable(f.state, 5).optionsTab, -1);
    EXPECT_EQ(f.state.view.synopticTableType, 0);
}

TEST(SynopticCommands, CombinedTableShowsWithoutTheOptionsLoadingIt) {
    SynopticFixture f;
    f.state.view.releveScroll.Max = 20;
    f.state.view.releveScroll.setValue(1);
    const GuiRequest on = toggleCombinedTable(f.state);
    EXPECT_EQ(on.optionsTab, 1);
    EXPECT_EQ(f.state.view.releveScroll.value(), 2);
    // The runner's one redraw draws it, open Options or not.
    redrawTable(f.state);
    EXPECT_TRUE(shows(f.state.view.display, "Number of relev\xE9s:"));
    EXPECT_TRUE(shows(f.state.view.display, "Carex davalliana"));
    toggleCombinedTable(f.state);
    EXPECT_EQ(f.state.view.synopticTableType, 0);
    EXPECT_EQ(f.state.view.releveScroll.value(), 1);
}

// There is no way from the combined table straight to a simple one: its
// display items are disabled while it is shown, and enabled again after.
TEST(SynopticCommands, CombinedTableDisablesTheSimpleTableItems) {
    SynopticFixture f;
    const std::vector<std::string> simpleItems = {"synopt(1)", "synopt(2)", "synopt(3)", "synopt(4)", "synav(0)",
                                                  "synav(1)",  "synav(2)",  "synav(3)",  "synav(4)",  "synav(5)"};
    toggleCombinedTable(f.state);
    for (const std::string& id : simpleItems) EXPECT_FALSE(f.state.shell.menuItems[id].enabled) << id;
    toggleCombinedTable(f.state);
    for (const std::string& id : simpleItems) EXPECT_TRUE(f.state.shell.menuItems[id].enabled) << id;
    // In a simple table the combined item is the one disabled.
    toggleSynopticTable(f.state, 2);
    EXPECT_FALSE(f.state.shell.menuItems["percwithvali"].enabled);
    EXPECT_TRUE(f.state.shell.menuItems["synopt(1)"].enabled);
}

// Choosing a synoptic table gives the horizontal bar its range over the
// groups, not only a resize of the window: 3 steps a group below type 10,
// 4.5 from 10 up; back in the relevé table the range is the relevés' again.
TEST(SynopticCommands, ChoosingATableSetsTheHorizontalRangeOverItsGroups) {
    AppState state;
    fillTable(state.table, 1, 100, std::vector<Occurrence>{{1, 1, 5}});
    for (std::int32_t c = 1; c <= 39; ++c) state.table.releveSeparatorLevels[c] = 1;  // 40 groups
    setReleveScrollRange(state);
    ASSERT_EQ(state.view.releveScroll.Max, 49);
    struct Choice {
        std::function<void(AppState&)> choose;
        std::int32_t max;
    };
    const Choice choices[] = {
        {[](AppState& s) { toggleSynopticTable(s, 1); }, 118},
        {[](AppState& s) { toggleAbundanceTable(s, 5); }, 178},
        {[](AppState& s) { toggleAbundanceTable(s, 5); }, 49},  // off again
        {[](AppState& s) { toggleCombinedTable(s); }, 178},
    };
    for (const Choice& c : choices) {
        c.choose(state);
        redrawTable(state);
        EXPECT_EQ(state.view.releveScroll.Max, c.max) << "type " << state.view.synopticTableType;
    }
}

TEST(SynopticCommands, RedrawDrawsTheSimpleTableOfTheGroupsNow) {
    SynopticFixture f;
    f.state.view.canvas = {1200, 600, 8, 12};
    toggleSynopticTable(f.state, 1);
    f.state.selectors.separatorHierarchy = false;  // five groups from now on
    redrawTable(f.state);
    const DisplayList& list = f.state.view.display;
    EXPECT_TRUE(shows(list, "Percentage synoptic table"));
    EXPECT_TRUE(shows(list, "     1     2     3     4     5"));
    EXPECT_TRUE(shows(list, "   100"));
    EXPECT_TRUE(shows(list, "Species 6 "));
}

TEST(SynopticCommands, MergeTakesTheUndoBackupAndAsksFirst) {
    SynopticFixture f;
    ScriptedPlatform p;
    toggleSynopticTable(f.state, 1);
    p.messageAnswers = {MsgResult::No};
    mergeNearestColumns(f.state, p, 1);
    EXPECT_EQ(p.clipboard.substr(0, 50), "The 'Euclidean Distance' value of columns 1, 2 is ");
    EXPECT_FALSE(f.state.menus.undoEnabled);
    EXPECT_EQ(f.state.table.releveSeparatorLevels[3], 2);

    p.messageAnswers = {MsgResult::Yes};
    mergeNearestColumns(f.state, p, 0);
    EXPECT_NE(p.lastMessage().find("'Average Frequency' value"), std::string::npos);
    EXPECT_TRUE(f.state.menus.undoEnabled);
    settleSynopticView(f.state);
    EXPECT_EQ(f.state.table.releveGroupNumbers[20], 3);

    // Three columns left after two merges: the message, and nothing changes.
    p.messageAnswers = {MsgResult::Yes};
    mergeNearestColumns(f.state, p, 1);
    p.messages.clear();
    mergeNearestColumns(f.state, p, 1);
    EXPECT_EQ(p.lastMessage(), "The synoptic table must contain 3 columns as minimum for this function!");
}

// The relevé IDs of each group, each group in ascending order, groups
// parted by "|": the merge may reorder the relevés inside a group.
std::string groupsOf(const Table& t) {
    std::string text;
    std::vector<std::int32_t> group;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        group.push_back(t.releveNumbers[c].id);
        if (t.releveSeparatorLevels[c] == 0 && c < t.releveCount) continue;
        std::sort(group.begin(), group.end());
        for (const std::int32_t id : group) text += std::to_string(id) + " ";
        if (c < t.releveCount) text += "| ";
        group.clear();
    }
    return text;
}

TEST(SynopticCommands, MergeJoinsTheLeftColumnToTheRightOneAcrossOthers) {
    // Columns 1 and 3 hold the same species: the nearest pair, not neighbours
    // (columns 2 and 4 are as near, but come later).
    AppState state;
    const std::vector<Occurrence> cells = {{1, 1, 5}, {1, 2, 5}, {1, 5, 5}, {1, 6, 5}, {2, 3, 5}, {2, 4, 5}, {2, 7, 5}};
    fillTable(state.table, 2, 7, cells);
    state.table.releveSeparatorLevels[2] = 1;
    state.table.releveSeparatorLevels[4] = 2;
    state.table.releveSeparatorLevels[6] = 1;
    state.selectors.separatorHierarchy = false;
    ScriptedPlatform p;
    toggleSynopticTable(state, 1);
    p.messageAnswers = {MsgResult::Yes};
    mergeNearestColumns(state, p, 1);
    EXPECT_NE(p.lastMessage().find(" of columns 1, 3 is 0.00000."), std::string::npos);
    EXPECT_EQ(groupsOf(state.table), "3 4 | 1 2 5 6 | 7 ");
    // Only level-1 separators remain, one after each group but the last.
    for (std::int32_t c = 1; c <= 7; ++c) EXPECT_EQ(state.table.releveSeparatorLevels[c], c == 2 || c == 6 ? 1 : 0) << c;
}

TEST(SynopticCommands, SavedImageComparesAtOneHundredPercent) {
    SynopticFixture f;
    ScriptedPlatform p;
    toggleSynopticTable(f.state, 4);
    const std::string path = testing::TempDir() + "/kavro_st_image_" + std::to_string(::getpid()) + ".txt";
    p.fileAnswers = {path, path};
    saveSynopticImage(f.state, p);
    compareSynopticImage(f.state, p);
    EXPECT_EQ(p.lastMessage(), "Similarity of two tables: 100.0 %\r\rED matrix and total similarity\rwas saved into the clipboard!");
    toggleSynopticTable(f.state, 1);
    p.messages.clear();
    EXPECT_FALSE(compareWithSynopticImage(f.state, p, path));
    EXPECT_EQ(p.lastMessage(), "These tables have different formats");
}

// An image of many groups compares under the progress box: its bar moves
// and Cancel stops the work, leaving the clipboard as it was and saying
// nothing; run to its end the clipboard holds the distances.
TEST(SynopticCommands, ComparingWithALargeImageShowsProgressAndCanBeCancelled) {
    SynopticFixture f;
    toggleSynopticTable(f.state, 1);
    constexpr int kGroups = 5000;
    std::string image = "Synoptic table image\r\nTable type: 1\r\nNo. of species: 1\r\nNo. of groups: " +
                        std::to_string(kGroups) + "\r\nCarex davalliana\r\n 6 \r\n";
    for (int k = 0; k < kGroups; ++k) image += std::to_string(k % 7 * 10) + "\r\n";
    const std::string path = testing::TempDir() + "/kavro_st_large_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << image;

    for (const int cancelAfter : {0, 3}) {
        SCOPED_TRACE(cancelAfter);
        ScriptedPlatform p;
        p.clipboard = "kept";
        p.cancelLongWorkAfterPolls = cancelAfter;
        EXPECT_FALSE(compareWithSynopticImage(f.state, p, path));
        EXPECT_TRUE(p.clipboard == "kept");
        EXPECT_TRUE(p.messages.empty()) << p.lastMessage();
        EXPECT_EQ(p.longWorkCaptions, std::vector<std::string>{"Load Image and Compare"});
        EXPECT_FALSE(p.longWorkOpen);
        EXPECT_FALSE(p.progressVisible);
    }

    ScriptedPlatform p;
    const std::optional<double> similarity = compareWithSynopticImage(f.state, p, path);
    ASSERT_TRUE(similarity);
    EXPECT_EQ(p.longWorkCaptions, std::vector<std::string>{"Load Image and Compare"});
    EXPECT_GE(p.progressDrawn.size(), 50u);
    EXPECT_TRUE(std::is_sorted(p.progressDrawn.begin(), p.progressDrawn.end()));
    EXPECT_FALSE(p.longWorkOpen);
    EXPECT_EQ(std::count(p.clipboard.begin(), p.clipboard.end(), '\r'), kGroups + 1);
    EXPECT_NE(p.clipboard.find("\rSimilarity of two tables: \t"), std::string::npos);
    std::filesystem::remove(path);
}

// A name typed without an extension is saved with ".txt", which Load
// Image lists; an image of that name already there is replaced only on Yes.
TEST(SynopticCommands, SavedImageGetsTheTextExtension) {
    SynopticFixture f;
    toggleSynopticTable(f.state, 1);
    ScriptedPlatform p;
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("kavro_st_extension_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    p.fileAnswers = {(dir / "ST_image").string()};
    saveSynopticImage(f.state, p);
    EXPECT_EQ(p.fileDialogs.back().fileName, "ST_image");
    EXPECT_FALSE(std::filesystem::exists(dir / "ST_image"));
    ASSERT_TRUE(std::filesystem::exists(dir / "ST_image.txt"));
    EXPECT_TRUE(p.messages.empty());

    // Saved again under the same bare name: asked first; No keeps the file.
    std::filesystem::resize_file(dir / "ST_image.txt", 0);
    p.fileAnswers = {(dir / "ST_image").string()};
    p.messageAnswers = {MsgResult::No};
    saveSynopticImage(f.state, p);
    EXPECT_EQ(p.lastMessage(), (dir / "ST_image.txt").string() + " already exists.\rDo you want to replace it?");
    EXPECT_EQ(std::filesystem::file_size(dir / "ST_image.txt"), 0u);
    p.fileAnswers = {(dir / "ST_image").string()};
    p.messageAnswers = {MsgResult::Yes};
    saveSynopticImage(f.state, p);
    EXPECT_GT(std::filesystem::file_size(dir / "ST_image.txt"), 0u);

    // A name with an extension of its own is kept as it is.
    p.fileAnswers = {(dir / "image.dat").string()};
    saveSynopticImage(f.state, p);
    EXPECT_TRUE(std::filesystem::exists(dir / "image.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "image.dat.txt"));
    std::filesystem::remove_all(dir);
}

TEST(SynopticCommands, ColumnTestAsksForTheColumn) {
    SynopticFixture f;
    ScriptedPlatform p;
    f.state.table.releveSeparatorLevels[1] = 1;
    p.inputAnswers = {std::string("1")};
    runSynopticColumnTest(f.state, p);
    EXPECT_EQ(p.inputs.back().prompt, "Write No of synoptic column:");
    EXPECT_EQ(p.lastMessage(), "0");
    p.messages.clear();
    p.inputAnswers = {std::nullopt};
    runSynopticColumnTest(f.state, p);
    EXPECT_TRUE(p.messages.empty());
    // A column the table does not have, or no number, is refused naming the
    // columns there are, and the box asks again.
    for (const char* typed : {"7", "xyz", "1.5", "0", "2x"}) {
        p.messages.clear();
        p.inputAnswers = {std::string(typed)};
        runSynopticColumnTest(f.state, p);
        ASSERT_EQ(p.messages.size(), 1u) << typed;
        EXPECT_EQ(p.lastMessage(),
                  "Synoptic column: \"" + std::string(typed) + "\" is not accepted.\rType a whole number from 1 to 5.");
        EXPECT_EQ(p.inputs.back().defaultText, typed);
    }
}

}  // namespace
}  // namespace kavro
