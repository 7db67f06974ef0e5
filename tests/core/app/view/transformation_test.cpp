/*
 * Checks the command that replaces each cover by 1 or 2 percent, depending on a threshold kept as
 * text in the species data. A cover below the threshold becomes 1, any other becomes 2. The tests
 * fill a small table, run the command and read the packed strings back, since species and relevé
 * strings must change together. The command also takes its own backup, from which Undo restores
 * the table.
 */
#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/app/table/table_commands.h"
#include "core/app/table/undo_commands.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

struct TransformCase {
    const char* speciesData;
    int cover;
    int expectedPercent;
};

TEST(Transformation, CoversBecomeOneOrTwoPercentByTheSpeciesThreshold) {
    // An empty or non-numeric text gives 2 even for cover 1. Halves round to the even number: 12.5
    // acts as 12, so cover 12 gives 2, while 13.5 acts as 14, so cover 13 gives 1. A leading blank
    // is skipped, and a comma is not taken as a decimal point: "1,5" does not act as 2.
    const TransformCase cases[] = {
        {"", 50, 2},      {"abc", 1, 2},    {"10", 9, 1},      {"10", 10, 2},   {"10", 95, 2},
        {"12.5", 12, 2},  {"12.5", 11, 1},  {"13.5", 13, 1},   {" 3", 2, 1},    {"1,5", 1, 2},
    };
    for (const auto& c : cases) {
        AppState state;
        ScriptedPlatform platform;
        const Occurrence cells[] = {{1, 1, c.cover}, {2, 1, 50}};
        fillTable(state.table, 2, 1, cells);
        // Rows reversed so the threshold must be found through speciesRowById.
        std::swap(state.table.speciesRecords[1], state.table.speciesRecords[2]);
        std::swap(state.table.speciesFrequencies[1], state.table.speciesFrequencies[2]);
        state.table.speciesRowById[1] = 2;
        state.table.speciesRowById[2] = 1;
        // Data texts are stored by row, and species 1 now stands in row 2. Its occurrence string,
        // read below, is stored by species ID and so remains at [1].
        state.table.speciesDataTexts[2] = c.speciesData;
        transformCovers(state, platform.platform().ui);
        EXPECT_EQ(coverPercent(packedCellAt(state.table.speciesOccurrences[1], 0).cover), c.expectedPercent) << c.speciesData;
        EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table)) << c.speciesData;
    }
}

TEST(Transformation, SecondRunDependsOnTheThreshold) {
    // The first run turns covers 1 and 40 into 1 and 2 for thresholds 3 and 2. With 3, both are
    // then below it and end as 1; with 2, they stay 1 and 2, and the expected 0 stands for
    // "unchanged". With 1 or 0 both become 2 at once.
    const std::pair<const char*, int> cases[] = {{"3", 1}, {"2", 0}, {"1", 2}, {"0", 2}};
    for (auto [threshold, expected] : cases) {
        AppState state;
        ScriptedPlatform platform;
        const Occurrence cells[] = {{1, 1, 1}, {1, 2, 40}};
        fillTable(state.table, 1, 2, cells);
        state.table.speciesDataTexts[1] = threshold;
        transformCovers(state, platform.platform().ui);
        const std::string first = state.table.speciesOccurrences[1];
        transformCovers(state, platform.platform().ui);
        const std::string& s = state.table.speciesOccurrences[1];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            if (expected == 0)
                EXPECT_EQ(s[pos + 3], first[pos + 3]) << threshold;
            else
                EXPECT_EQ(coverPercent(packedCellAt(s, pos).cover), expected) << threshold;
        }
    }
}

TEST(Transformation, UndoReturnsTheWholeTableAsItWas) {
    AppState state;
    ScriptedPlatform platform;
    const Occurrence cells[] = {{1, 1, 30}, {2, 2, 5}, {1, 2, 7}};
    fillTable(state.table, 2, 2, cells, {"Abies alba", "Carex nigra"});
    state.table.speciesDataTexts[1] = "10";
    // An earlier edit left Undo enabled with an older backup.
    takeUndoBackup(state);
    // Makes the table differ from the older backup. If the command kept that backup, the texts
    // would come back in the wrong order.
    std::swap(state.table.speciesDataTexts[1], state.table.speciesDataTexts[2]);
    const Table before = state.table;

    transformCovers(state, platform.platform().ui);
    EXPECT_TRUE(state.tableModified);
    // Without a real change the comparisons after Undo would prove nothing.
    ASSERT_NE(state.table.speciesOccurrences, before.speciesOccurrences);
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesOccurrences, before.speciesOccurrences);
    EXPECT_EQ(state.table.releveOccurrences, before.releveOccurrences);
    EXPECT_EQ(state.table.speciesDataTexts, before.speciesDataTexts);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table));
    // The copies of the strings are not kept once used.
    EXPECT_EQ(state.undo.wholeTable, nullptr);
}

TEST(Transformation, LeavesCountsAndNamesAloneAndEnablesUndo) {
    AppState state;
    ScriptedPlatform platform;
    const Occurrence cells[] = {{1, 1, 30}, {2, 2, 5}, {1, 2, 7}};
    fillTable(state.table, 2, 2, cells, {"Abies alba", "Carex nigra"});
    takeUndoBackup(state);
    const Table before = state.table;
    transformCovers(state, platform.platform().ui);
    // Covers change in place and no cell comes or goes, so frequencies and counts must stay the
    // same.
    EXPECT_EQ(state.table.speciesFrequencies, before.speciesFrequencies);
    EXPECT_EQ(state.table.releveSpeciesCounts, before.releveSpeciesCounts);
    EXPECT_EQ(state.table.speciesRecords, before.speciesRecords);
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_FALSE(platform.progressVisible);
}

}  // namespace
}  // namespace kavro
