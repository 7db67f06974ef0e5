#include "core/editing/species_moves.h"

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/table/species_commands.h"
#include "core/editing/species_marks.h"
#include "core/model/consistency.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

std::string rowNames(const Table& t) {
    std::string names;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) names += t.speciesRecords[r].name;
    return names;
}

TEST(SpeciesMoves, RowsOfOneColourGatherBehindTheFirstOfThem) {
    AppState state;
    Table& t = state.table;
    const std::vector<Occurrence> cells = {{1, 1, 5}, {3, 1, 5}, {5, 1, 50}};
    fillTable(t, 6, 1, cells, {"a", "b", "c", "d", "e", "f"});
    t.speciesSeparatorLevels[2] = 4;
    t.speciesDataTexts[4] = "data of d";
    for (const std::int32_t r : {2, 4, 6}) t.speciesColours[r].index = 3;
    gatherColourRowsAfterFirst(state, 3);
    EXPECT_EQ(rowNames(t), "abdfce");
    EXPECT_EQ(t.speciesDataTexts[3], "data of d");
    EXPECT_EQ(t.speciesSeparatorLevels[2], 4);  // separators stay at their positions
    EXPECT_EQ(t.speciesFrequencies[5], 1);      // species c moved with its frequency
    EXPECT_TRUE(testing::assertTableConsistent(t));

    gatherColourRowsAfterFirst(state, 7);  // no row of that colour: nothing moves
    EXPECT_EQ(rowNames(t), "abdfce");
}

TEST(SpeciesMarks, HighlightShowsAndHidesThePrefixes) {
    AppState state;
    Table& t = state.table;
    fillTable(t, 2, 1, {}, {"(S) Carex nigra", "Abies alba"});
    rebuildSpeciesMarks(t);
    state.menus.highlightMarksChecked = true;
    EXPECT_EQ(t.speciesMarks[1], 'S');
    EXPECT_EQ(t.speciesMarks[2], ' ');
    toggleMarkPrefixes(state);
    EXPECT_EQ(t.speciesRecords[1].name, "Carex nigra");
    EXPECT_EQ(t.speciesMarks[0], '1');
    EXPECT_FALSE(state.menus.highlightMarksChecked);
    toggleMarkPrefixes(state);
    EXPECT_EQ(t.speciesRecords[1].name, "(S) Carex nigra");
    EXPECT_EQ(t.speciesRecords[2].name, "Abies alba");
    EXPECT_EQ(t.speciesMarks[0], '0');
}

}  // namespace
}  // namespace kavro
