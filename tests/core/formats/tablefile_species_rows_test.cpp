/*
 * Checks a round trip of the mark prefixes: one toggle strips them from the species names, the
 * next puts them back, and a name without a mark comes out unchanged.
 */
#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/table/species_commands.h"
#include "core/editing/species_marks.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

TEST(SpeciesMarks, HighlightShowsAndHidesThePrefixes) {
    AppState state;
    Table& t = state.table;
    fillTable(t, 2, 1, {}, {"(S) Carex nigra", "Abies alba"});
    t.speciesRecords[1].number = 58001;
    rebuildSpeciesMarks(t);
    state.menus.highlightMarksChecked = true;
    EXPECT_EQ(t.speciesMarks[1], 'S');
    EXPECT_EQ(t.speciesMarks[2], ' ');
    toggleMarkPrefixes(state);
    EXPECT_EQ(t.speciesRecords[1].name, "Carex nigra");
    // Element 0 belongs to no species: it is '1' while prefixes are hidden, '0' while shown.
    EXPECT_EQ(t.speciesMarks[0], '1');
    EXPECT_FALSE(state.menus.highlightMarksChecked);
    toggleMarkPrefixes(state);
    EXPECT_EQ(t.speciesRecords[1].name, "(S) Carex nigra");
    EXPECT_EQ(t.speciesRecords[2].name, "Abies alba");
    EXPECT_EQ(t.speciesMarks[0], '0');
}

}  // namespace
}  // namespace kavro
