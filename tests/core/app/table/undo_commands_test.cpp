/*
 * Checks the one-step undo of table commands. takeUndoBackup copies the table's arrangement and
 * sets menus.undoEnabled, a command then changes rows, colours or headers, and restoreUndoBackup
 * puts the copy back and clears the flag. With the flag clear, a restore leaves the table as it
 * is. Occurrences are expected to be the same before and after, so a command that changes them has
 * to call disableUndo. The tests start from the same small table and compare its fields after each
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/app_state.h"
#include "core/model/consistency.h"
#include "core/model/table_fill.h"
#include "core/app/table/undo_commands.h"

namespace kavro {
namespace {

// Three species in reverse alphabetical order, two relevés.
AppState smallTable() {
    AppState state;
    const Occurrence cells[] = {{1, 1, 5}, {2, 1, 20}, {3, 2, 1}};
    fillTable(state.table, 3, 2, cells, {"Carex nigra", "Briza media", "Abies alba"});
    state.table.speciesDataTexts[1] = "12";
    state.table.shortHeaderValues[1] = "     1";
    state.table.shortHeaderValues[2] = "     2";
    return state;
}

// Reorders the rows alphabetically, as a sort command does: positional arrays move together.
void sortRowsByName(Table& t) {
    // Holds old row numbers in their new order. For smallTable the names sort to 3, 2, 1.
    std::vector<std::int32_t> order(t.speciesRowCount);
    for (std::int32_t i = 0; i < t.speciesRowCount; ++i) order[i] = i + 1;
    std::sort(order.begin(), order.end(),
              [&](auto a, auto b) { return t.speciesRecords[a].name < t.speciesRecords[b].name; });
    // Rows are read from this copy because the loop overwrites them: with order 3, 2, 1, row 1 is
    // already replaced when row 3 needs it.
    const Table before = t;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t from = order[r - 1];
        t.speciesRecords[r] = before.speciesRecords[from];
        t.speciesFrequencies[r] = before.speciesFrequencies[from];
        t.speciesDataTexts[r] = before.speciesDataTexts[from];
        t.speciesColours[r] = before.speciesColours[from];
        // The index by species ID has to follow every row, or a lookup by ID would land on the old
        // place.
        t.speciesRowById[t.speciesRecords[r].id] = r;
    }
}

TEST(Undo, RestoresRowOrderAndLeavesOccurrencesAlone) {
    AppState state = smallTable();
    const Table before = state.table;
    EXPECT_FALSE(state.menus.undoEnabled);

    takeUndoBackup(state);
    EXPECT_TRUE(state.menus.undoEnabled);
    sortRowsByName(state.table);
    // These two edits go beyond the sort, so the restore must also bring back colours and short
    // headers.
    state.table.speciesColours[1] = {0xFF, 1};
    state.table.shortHeaderValues[1] = "    99";
    ASSERT_EQ(state.table.speciesRecords[1].name, "Abies alba");

    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesRecords, before.speciesRecords);
    EXPECT_EQ(state.table.speciesRowById, before.speciesRowById);
    EXPECT_EQ(state.table.speciesDataTexts, before.speciesDataTexts);
    EXPECT_EQ(state.table.speciesColours, before.speciesColours);
    EXPECT_EQ(state.table.shortHeaderValues, before.shortHeaderValues);
    EXPECT_EQ(state.table.speciesOccurrences, before.speciesOccurrences);
    // Row 6 takes the sixth character of each short header: "     1" and "     2" give "12", while
    // the edited "    99" would have given "92".
    EXPECT_EQ(state.view.headerRows[6], "12");  // header rows rebuilt from the restored values
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(state.table));
}

TEST(Undo, SecondUndoDoesNothingAndLastBackupWins) {
    AppState state = smallTable();
    takeUndoBackup(state);
    state.table.speciesColours[1] = {1, 1};
    // Replaces the first backup, so the restore gives {1, 1} and not the colour the table was
    // built with.
    takeUndoBackup(state);
    state.table.speciesColours[1] = {2, 2};
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesColours[1], (ColourEntry{1, 1}));
    state.table.speciesColours[1] = {3, 3};
    restoreUndoBackup(state);  // disabled: nothing happens
    EXPECT_EQ(state.table.speciesColours[1], (ColourEntry{3, 3}));
}

TEST(Undo, VoidedByACommandThatChangesOccurrences) {
    AppState state = smallTable();
    takeUndoBackup(state);
    state.table.speciesColours[1] = {1, 1};
    disableUndo(state);
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesColours[1], (ColourEntry{1, 1}));
}

}  // namespace
}  // namespace kavro
