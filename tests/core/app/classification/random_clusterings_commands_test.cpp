/*
 * Runs the random clustering command on small tables made in memory and checks the text it puts on
 * the clipboard and the partition it leaves in the table. With n relevés it makes n - 2 passes,
 * writes one line for each, and keeps the groups of the last one as separators and group numbers.
 * The scripted clock seeds the random series, so a fixed time makes the result repeatable. Refused
 * and cancelled runs must leave both clipboard and table alone.
 */
#include "core/app/classification/random_clusterings_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/table/undo_commands.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// A table with one cell for each relevé, a separator set by the user and a fixed clock. With 0
// relevés the table stays empty.
struct Clustered {
    AppState state;
    ScriptedPlatform platform;
    explicit Clustered(std::int32_t releves) {
        std::vector<Occurrence> cells;
        for (std::int32_t r = 1; r <= releves; ++r) cells.push_back({1, r, 5});
        state.table.recreateArrays();
        fillTable(state.table, 1, releves, cells);
        // Short headers with a blank, a word and a fraction: the word counts 0.
        const char* heads[] = {" 12", "abc", "3.5", "7", "", "20x", "4", "9"};
        // The eight headers repeat: relevé 9 gets the first one again.
        for (std::int32_t r = 1; r <= releves; ++r) state.table.shortHeaderValues[r] = heads[(r - 1) % 8];
        // Level 3 marks the separator as the user's, since the command itself sets only 0 and 1.
        state.table.releveSeparatorLevels[2] = 3;
        platform.clockSeconds = 40000;
    }
};

TEST(RandomClusteringsCommand, PassesToTwoLessThanTheRelevesAndKeepsTheLastPartition) {
    Clustered f(8);
    runMenuEntry("cluster(5)", f.state, f.platform);
    const std::string& text = f.platform.clipboard;
    // Eight relevés give passes 1 to 6, each ending in a line feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(text.starts_with(" 1\t"));
    EXPECT_NE(text.find("\n 6\t"), std::string::npos);
    EXPECT_EQ(f.platform.lastMessage(), "Finished");

    const Table& t = f.state.table;
    std::int32_t separators = 0;
    for (std::int32_t c = 1; c <= 8; ++c) {
        EXPECT_TRUE(t.releveSeparatorLevels[c] == 0 || t.releveSeparatorLevels[c] == 1);
        separators += t.releveSeparatorLevels[c];
    }
    // The last pass leaves 7 groups, and 7 groups side by side have 6 borders. The last column has
    // none, as no group follows it.
    EXPECT_EQ(separators, 6);
    EXPECT_EQ(t.releveSeparatorLevels[8], 0);
    EXPECT_EQ(t.releveGroupNumbers[1], 1);
    EXPECT_EQ(t.releveGroupNumbers[8], 7);
    EXPECT_TRUE(f.state.tableModified);

    // The same clock gives the same series: the generator is seeded once per run.
    const std::string first = text;
    // The second run starts from the table the first one changed and still gives the same text.
    runRandomClusterings(f.state, f.platform);
    EXPECT_EQ(f.platform.clipboard, first);
}

TEST(RandomClusteringsCommand, UndoBringsBackTheUsersSeparators) {
    Clustered f(5);
    runRandomClusterings(f.state, f.platform);
    // The backup made by the command brings back level 3 on column 2 and 0 elsewhere.
    restoreUndoBackup(f.state);
    for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(f.state.table.releveSeparatorLevels[c], c == 2 ? 3 : 0) << c;
}

TEST(RandomClusteringsCommand, TooFewRelevesAreRefused) {
    // With 1 or 2 relevés, n - 2 leaves no pass to make.
    for (std::int32_t releves : {1, 2}) {
        Clustered f(releves);
        f.platform.clipboard = "kept";
        runRandomClusterings(f.state, f.platform);
        EXPECT_EQ(f.platform.lastMessage(), "Random clusterings need at least 3 relev\xE9s.");
        EXPECT_EQ(f.platform.clipboard, "kept");
        EXPECT_FALSE(f.state.tableModified);
    }
    // An empty table is passed over without a message, unlike one with too few relevés.
    Clustered empty(0);
    runRandomClusterings(empty.state, empty.platform);
    EXPECT_TRUE(empty.platform.messages.empty());
}

TEST(RandomClusteringsCommand, CancelChangesNothing) {
    Clustered f(60);
    // The cancel is there from the first poll, so the old clipboard text and the user's separator
    // show that nothing is written before the passes are done.
    f.platform.cancelLongWorkAfterPolls = 0;
    f.platform.clipboard = "kept";
    runRandomClusterings(f.state, f.platform);
    EXPECT_EQ(f.platform.clipboard, "kept");
    EXPECT_EQ(f.state.table.releveSeparatorLevels[2], 3);
    EXPECT_FALSE(f.state.tableModified);
}

}  // namespace
}  // namespace kavro
