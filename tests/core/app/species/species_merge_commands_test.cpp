// Merge ALL Same Species and Combine Layers: which rows merge, their names,
// layers and colours, the room and table-file checks, and Cancel.

#include <gtest/gtest.h>

#include "core/app/species/species_merge_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/app/species/species_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::buildSpeciesTable;
using testing::rowNames;

// The fixture holds what the merge tests share. openSameSpeciesDialog has to run before
// allEntries(), because it fills state.speciesEdit.sameNames, and the ids found there are what
// mergeSameSpecies takes. The scripted answer picks the mode: Yes groups rows by name and layer,
// No groups them by name across layers.
class SameSpecies : public ::testing::Test {
protected:
    AppState state;
    ScriptedPlatform ui;
    // Declared after state because members are initialised in declaration order. As a reference it
    // shows each command's changes at once, so a test that needs the earlier table has to copy it
    // by value, as "before" does.
    Table& t = state.table;

    // Poa twice in layer 1 and twice in layer 6; "(S) Carex" and " Carex " share a key, "carex" does not.
    void table() {
        // Cells are species, relevé, cover. Within one layer no two rows of a name share a relevé,
        // so same-layer merges fold no covers. Across layers Poa meets itself twice: 50 and 30 in
        // relevé 1, 20 and 20 in relevé 2.
        buildSpeciesTable(state,
                          {{"Poa", 1, 1, 2}, {"(S) Carex", 58001, 6}, {"Poa", 1, 6}, {" Carex ", 3, 6}, {"Poa", 1, 1},
                           {"carex", 4, 6}, {"Poa", 1, 6}},
                          2, {{1, 1, 50}, {3, 1, 30}, {5, 2, 20}, {7, 2, 20}, {2, 1, 5}, {4, 2, 5}, {6, 1, 5}});
    }
    std::vector<std::int32_t> allEntries() const {
        std::vector<std::int32_t> ids;
        for (const SameNameEntry& e : state.speciesEdit.sameNames.entries) ids.push_back(e.firstId);
        return ids;
    }
};

TEST_F(SameSpecies, SameLayerEntriesMergeIntoOneRowPerNameAndLayer) {
    table();
    ui.messageAnswers = {MsgResult::Yes};
    ASSERT_EQ(openSameSpeciesDialog(state, ui).dialog, "SameSpeciesDialog");
    const auto& entries = state.speciesEdit.sameNames.entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, leftAlign("Poa", 51) + " (1)  2x");
    // Entries follow the first row of their group: Poa of layer 1 from row 1, Carex from row 2,
    // Poa of layer 6 from row 3. The text shows the name without "(S)" and outer blanks, padded to
    // 51, then the layer and the number of rows.
    EXPECT_EQ(entries[1].text, leftAlign("Carex", 51) + " (6)  2x");
    EXPECT_EQ(entries[2].text, leftAlign("Poa", 51) + " (6)  2x");

    ASSERT_TRUE(mergeSameSpecies(state, ui, {allEntries()}));
    // A merge adds a row and retires its members instead of erasing them: 7 rows plus 3 merged
    // ones make 10, of which 4 are shown and 6 stand after the bar as formally deleted.
    EXPECT_EQ(rowNames(t), "Poa (S) Carex Poa carex | Poa Poa (S) Carex Poa Poa Carex");
    EXPECT_EQ(t.speciesLayers[1], 1);
    EXPECT_EQ(t.speciesLayers[3], 6);
    // Poa 1 and Poa 1 share the number: unmarked; Carex: numbers differ, marked once, a new number.
    EXPECT_EQ(t.speciesRecords[1].number, 1);
    EXPECT_EQ(t.speciesRecords[2].number, 58002);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)].index, 0);
    EXPECT_EQ(t.editingLog.size(), 3u * 12u);
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(t));
}

// Covers fold in member (row) order whatever order the relevé lists them in:
// 4, 11, 15 give 26, while the relevé's own order 15, 11, 4 would give 27.
// The new cells follow in the order of the merges, not of the relevé's cells.
// Across layers: Poa's rows merge; the green species keep their colour, and
// the separator under the lower Poa closes its group from the row above.
TEST_F(SameSpecies, ColoursAndSeparatorsStayWithTheirSpecies) {
    buildSpeciesTable(state, {{"Abies", 1, 6, 4}, {"Poa", 2, 1}, {"Carex", 3, 6, 4}, {"Poa", 2, 6}, {"Festuca", 5, 6, 4},
                              {"Briza", 7, 6}},
                      1, {{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {4, 1, 5}, {5, 1, 5}, {6, 1, 5}});
    // Level 2 lies under the lower Poa in row 4, which the merge takes away. It has to pass to
    // Carex, the shown row above, while level 1 under Festuca moves up with its species from row 5
    // to row 4.
    t.speciesSeparatorLevels[4] = 2;
    t.speciesSeparatorLevels[5] = 1;
    ui.messageAnswers = {MsgResult::No};
    openSameSpeciesDialog(state, ui);
    ASSERT_TRUE(mergeSameSpecies(state, ui, {allEntries()}));
    ASSERT_EQ(rowNames(t), "Abies Poa Carex Festuca Briza | Poa Poa");
    const std::vector<std::int16_t> levels(t.speciesSeparatorLevels.begin() + 1, t.speciesSeparatorLevels.begin() + 8);
    EXPECT_EQ(levels, (std::vector<std::int16_t>{0, 0, 2, 1, 0, 0, 0}));
    const std::vector<std::int32_t> colours = {4, 0, 4, 4, 0};
    for (std::size_t r = 1; r <= colours.size(); ++r) EXPECT_EQ(t.speciesColours[r].index, colours[r - 1]) << r;
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST_F(SameSpecies, CoversFoldInMemberOrderAndNewCellsFollowTheMerges) {
    // The cells are scrambled on purpose for the checks below: relevé 1 lists Poa's members as 5,
    // 3, 1 and relevé 2 lists Carex before Poa, so a merge that followed the relevé's order would
    // give other strings.
    buildSpeciesTable(state, {{"Poa", 1}, {"Carex", 2}, {"Poa", 1}, {"Carex", 2}, {"Poa", 1}, {"Festuca", 3}}, 2,
                      {{2, 2, 5}, {3, 2, 40}, {4, 1, 30}, {5, 1, 15}, {6, 1, 50}, {3, 1, 11}, {2, 1, 20}, {1, 1, 4}});
    const std::string releve1 = t.releveOccurrences[1];
    const std::string releve2 = t.releveOccurrences[2];
    ui.messageAnswers = {MsgResult::Yes};
    openSameSpeciesDialog(state, ui);
    ASSERT_TRUE(mergeSameSpecies(state, ui, {allEntries()}));
    // Poa is listed first, so it is merge 7 and Carex merge 8.
    ASSERT_EQ(rowNames(t), "Poa Carex Festuca | Carex Carex Poa Poa Poa");
    // The expected 26 fits dropping the fraction at each fold: 4 and 11 give 14.56, kept as 14,
    // and 14 with 15 gives 26.9, kept as 26. For Carex, 20 and 30 give 20 + 30 - 6 = 44.
    EXPECT_EQ(t.releveOccurrences[1], releve1 + cell(7, coverCode(26)) + cell(8, coverCode(44)));
    EXPECT_EQ(t.releveOccurrences[2], releve2 + cell(7, coverCode(40)) + cell(8, coverCode(5)));
    // The species strings: the first member's relevés, then the others' new ones.
    EXPECT_EQ(t.speciesOccurrences[7], cell(1, coverCode(26)) + cell(2, coverCode(40)));
    // Relevé 2 comes before relevé 1 here because Carex's first member, species 2, got its cells
    // in that order. The second member has no new relevé to add and just raises the cover in
    // relevé 1.
    EXPECT_EQ(t.speciesOccurrences[8], cell(2, coverCode(5)) + cell(1, coverCode(44)));
    // The members' cells stay in the relevé strings beside the merged ones, so the counts grow: 6
    // + 2 in relevé 1 and 2 + 2 in relevé 2.
    EXPECT_EQ(t.releveSpeciesCounts[1], 8);
    EXPECT_EQ(t.releveSpeciesCounts[2], 4);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SameSpecies, AcrossLayersMixedRowsGoToLayerZeroAndRemovedEntriesStay) {
    table();
    ui.messageAnswers = {MsgResult::No};
    openSameSpeciesDialog(state, ui);
    const auto& entries = state.speciesEdit.sameNames.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, leftAlign("Poa", 51) + " (-)  4x");
    // Passing just Poa's id stands for a list from which Carex was removed, so both Carex rows
    // must stay shown and unmerged.
    ASSERT_TRUE(mergeSameSpecies(state, ui, {{entries[0].firstId}}));
    EXPECT_EQ(rowNames(t), "Poa (S) Carex Carex carex | Poa Poa Poa Poa");
    EXPECT_EQ(t.speciesLayers[1], 0);
    // The merged species gets the next id, 8 after 7 rows. Its covers overlap rather than add up:
    // 50 and 30 give 80 - 15 = 65, and 20 and 20 give 40 - 4 = 36.
    EXPECT_EQ(t.speciesOccurrences[8], cell(1, coverCode(65)) + cell(2, coverCode(36)));
}

TEST_F(SameSpecies, RefusalsAndCancelChangeNothing) {
    table();
    ui.messageAnswers = {MsgResult::Yes};
    openSameSpeciesDialog(state, ui);
    takeUndoBackup(state);
    const Table before = t;
    const auto unchanged = [&] {
        EXPECT_EQ(t.speciesRecords, before.speciesRecords);
        EXPECT_EQ(t.speciesColours, before.speciesColours);
        EXPECT_EQ(t.editingLog, before.editingLog);
        EXPECT_TRUE(state.menus.undoEnabled);
    };
    // With 0 the work is cancelled at the first poll, and -1 below turns cancelling off again. A
    // cancelled merge still returns true, so the result alone does not tell whether rows were
    // merged; the table has to be compared.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_TRUE(mergeSameSpecies(state, ui, {allEntries()}));
    unchanged();
    ui.cancelLongWorkAfterPolls = -1;

    state.currentTableFile.clear();
    mergeSameSpecies(state, ui, {allEntries()});
    EXPECT_EQ(ui.lastMessage(), "Save your file first!!!");
    unchanged();
    state.currentTableFile = "/nowhere/table.zmb";

    // Room for the first merge only: it is made, then the message stops the rest.
    t.maxSpecies = t.speciesRowCount + 100;
    // The check wants 100 free rows before a merge. With 7 rows and a limit of 107 the first one
    // passes; the second finds 8 rows and 99 free, so it is refused and the first merge remains.
    EXPECT_FALSE(mergeSameSpecies(state, ui, {allEntries()}));
    EXPECT_TRUE(ui.lastMessage().starts_with("The species dimension of the table is not sufficient."));
    EXPECT_EQ(t.speciesRowCount, before.speciesRowCount + 1);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SameSpecies, AnEntryMatchingOneRowIsPassedOver) {
    buildSpeciesTable(state, {{"Poa", 1}, {"Poa", 2}, {"Carex", 3}}, 1, {{1, 1, 5}});
    ui.messageAnswers = {MsgResult::Yes};
    openSameSpeciesDialog(state, ui);
    const std::vector<std::int32_t> ids = allEntries();
    // The merge looks for matching rows again when it runs, rather than relying on the list made
    // at opening. One Poa is left for this entry, so no row is added and nothing is logged.
    t.speciesRecords[2].name = "Festuca";  // changed while the dialog stood open
    const Table before = t;
    mergeSameSpecies(state, ui, {ids});
    EXPECT_EQ(t.speciesRowCount, before.speciesRowCount);
    EXPECT_TRUE(t.editingLog.empty());
}

class CombineLayers : public SameSpecies {
protected:
    // The index into checked is the layer number itself. A target of -1 stands for no result layer
    // chosen, which ContinueRefusals relies on.
    LayerCombinationParams layers(std::initializer_list<int> checked, std::int32_t target) {
        LayerCombinationParams p;
        for (int l : checked) p.checked[static_cast<std::size_t>(l)] = true;
        p.targetLayer = target;
        return p;
    }
};

TEST_F(CombineLayers, WalkOffersEachNameConfirmsAndSkips) {
    table();
    openLayerCombination(state, ui);
    ASSERT_TRUE(startLayerCombination(state, ui, layers({1, 6}, 8)));
    const LayerCombinationState& walk = state.speciesEdit.layerCombination;
    ASSERT_TRUE(walk.walking);
    EXPECT_EQ(walk.candidates, (std::vector<std::int32_t>{1, 3, 5, 7}));
    // The entry gives two characters to each layer from 0 to 9: a blank pair for 0, "X " for 1,
    // eight blanks for 2 to 5, "X " for 6 and six blanks for 7 to 9, followed by the rest of the
    // line.
    const std::string entry = "  X " + std::string(8, ' ') + "X " + std::string(6, ' ') + "  0      Poa";
    EXPECT_EQ(walk.entries.back(), entry);
    EXPECT_EQ(t.speciesColours[2], (ColourEntry{30, 30}));
    confirmLayerCombination(state, ui);
    EXPECT_EQ(walk.entries.front(), entry + " OK");
    // "(S) Carex", " Carex " and "carex" are different names: nothing more to offer.
    EXPECT_FALSE(walk.walking);
    EXPECT_EQ(rowNames(t), "Poa (S) Carex Carex carex | Poa Poa Poa Poa");
    EXPECT_EQ(t.speciesLayers[1], 8);
    // Colours back, the merged row black.
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0, 0}));
    EXPECT_EQ(t.speciesColours[2], (ColourEntry{0, 0}));
    for (std::int32_t r = 5; r <= 8; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)].index, 0);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(CombineLayers, SkippedNamesKeepTheirRowsAndColours) {
    table();
    openLayerCombination(state, ui);
    startLayerCombination(state, ui, layers({1}, 1));
    skipLayerCombination(state);
    EXPECT_FALSE(state.speciesEdit.layerCombination.walking);
    EXPECT_TRUE(state.speciesEdit.layerCombination.entries.back().ends_with("Poa skip"));
    EXPECT_EQ(t.speciesRowCount, 7);
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0x20, 2}));
}

TEST_F(CombineLayers, MergeAutomaticallyStopsForRoomAndCancelChangesNothing) {
    buildSpeciesTable(state, {{"A", 1, 1}, {"B", 2, 1}, {"A", 3, 6}, {"B", 4, 6}, {"C", 5, 6}, {"C", 6, 1}}, 1,
                      {{1, 1, 5}});
    openLayerCombination(state, ui);
    ASSERT_TRUE(startLayerCombination(state, ui, layers({1, 6}, 6)));
    const Table before = t;
    ui.cancelLongWorkAfterPolls = 0;
    // Cancelling leaves the walk open, which is why the second call below can go on without
    // another startLayerCombination.
    mergeLayerCombinationAutomatically(state, ui);
    EXPECT_EQ(t.speciesRecords, before.speciesRecords);
    EXPECT_EQ(t.editingLog, before.editingLog);
    ui.cancelLongWorkAfterPolls = -1;

    // Unlike the same-species merge, this one keeps no spare margin: 6 rows grow to 7 with A and 8
    // with B, and C finds the limit reached. Both C rows stay shown, and the walk ends.
    t.maxSpecies = 8;  // room for two of the three merges
    mergeLayerCombinationAutomatically(state, ui);
    EXPECT_EQ(ui.lastMessage(), "Please save the table and increase the table size limit.");
    EXPECT_EQ(rowNames(t), "(S) A (S) B C C | B B A A");
    EXPECT_FALSE(state.speciesEdit.layerCombination.walking);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(CombineLayers, ContinueRefusals) {
    table();
    openLayerCombination(state, ui);
    EXPECT_FALSE(startLayerCombination(state, ui, layers({}, 1)));
    EXPECT_EQ(ui.lastMessage(), "Please check minimum one layer to be combined!");
    EXPECT_FALSE(startLayerCombination(state, ui, layers({1}, -1)));
    EXPECT_EQ(ui.lastMessage(), "Please check one layer as a result of the combination process!");
    state.currentTableFile.clear();
    EXPECT_FALSE(startLayerCombination(state, ui, layers({1}, 1)));
    EXPECT_EQ(ui.lastMessage(), "Save your file first!!!");
    // The refusals come before any row is recoloured for the walk, so row 1 keeps the colour it
    // was built with: 0x10 * 2 and index 2.
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0x20, 2}));
}

}  // namespace
}  // namespace kavro
