// The INI groups window's list: adding by colour and the current species,
// deleting, marking in the table.

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/cocktail/ini_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/cocktail/cocktail_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Gives rows 3 and 5 the same species number, so tests can tell matching by number from matching
// by name or row.
class IniCommands : public ::testing::Test {
protected:
    void SetUp() override {
        testing::buildGroupTable(t);
        t.speciesRecords[5].number = 103;  // Briza media shares Festuca rubra's number
    }
    std::vector<std::int32_t> listed() const {
        std::vector<std::int32_t> numbers;
        for (const SpeciesGroupMember& m : w.list) numbers.push_back(m.value);
        return numbers;
    }
    AppState state;
    Table& t = state.table;
    IniGroupsState w;
    ScriptedPlatform ui;
};

// Three rows bear the colour but two share number 103, so the list gets two entries.
TEST_F(IniCommands, AddingByColourListsEachNumberOnceAndStopsPastFifty) {
    const std::int32_t red = colourPalette()[1].speciesColour;
    for (std::int32_t r : {2, 3, 5}) t.speciesColours[static_cast<std::size_t>(r)] = {red, 1};
    chooseIniColour(w, 1);
    addIniColourSpecies(state, w);
    EXPECT_EQ(listed(), (std::vector<std::int32_t>{102, 103}));
    // The limit is tested after an entry is added: 51 entries grow to 52 with row 2's number, and
    // row 3 is not reached.
    w.list.assign(51, {"x", 1});
    addIniColourSpecies(state, w);
    EXPECT_EQ(w.list.size(), 52u);  // the first row of the colour, then it stops
    EXPECT_EQ(w.list.back().value, 102);
}

TEST_F(IniCommands, CurrentSpeciesIsAddedEvenWhenListed) {
    state.view.currentSpeciesRow = 4;
    addIniCurrentSpecies(state, w);
    addIniCurrentSpecies(state, w);
    EXPECT_EQ(listed(), (std::vector<std::int32_t>{104, 104}));
    // Row 0 stands for no current species, so nothing is added.
    state.view.currentSpeciesRow = 0;
    addIniCurrentSpecies(state, w);
    EXPECT_EQ(w.list.size(), 2u);
}

// An empty selection means the whole list; {1} is a position counted from 0 and removes "b".
// Cancel leaves the list as it was.
TEST_F(IniCommands, DeletingAsksAndTakesTheSelectionOrAll) {
    w.list = {{"a", 1}, {"b", 2}, {"c", 3}};
    ui.messageAnswers = {MsgResult::Cancel};
    deleteIniSpecies(w, ui, {});
    EXPECT_EQ(w.list.size(), 3u);
    EXPECT_EQ(ui.messages.back().text, "Do you wish to delete species from the group?");
    EXPECT_EQ(ui.messages.back().title, "Query");
    deleteIniSpecies(w, ui, {1});
    EXPECT_EQ(listed(), (std::vector<std::int32_t>{1, 3}));
    deleteIniSpecies(w, ui, {});
    EXPECT_TRUE(w.list.empty());
}

// Rows are found by name, with the trailing space ignored. Row 5 has number 103 too but another
// name, so it stays uncoloured, and a name found nowhere is passed over.
TEST_F(IniCommands, MarkingColoursTheFirstRowOfEachNameAfterABackup) {
    w.list = {{"Festuca rubra ", 103}, {"Nowhere", 9}};
    chooseIniColour(w, 4);
    markIniSpeciesInTable(state, w);
    EXPECT_EQ(t.speciesColours[3], (ColourEntry{colourPalette()[4].speciesColour, 4}));
    EXPECT_EQ(t.speciesColours[5].index, 0);
    EXPECT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    EXPECT_EQ(t.speciesColours[3].index, 0);
}

}  // namespace
}  // namespace kavro
