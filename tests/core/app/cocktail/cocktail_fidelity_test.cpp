// Fidelity of every species to a species group and the INI groups' run,
// both through the association engine; phi against R's 100 * cor(x, g).

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/cocktail/cocktail_fidelity.h"
#include "core/app/cocktail/ini_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/cocktail/cocktail_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Sets up a group with one listed species, number 101, and colour 3 as the group's colour, which
// column 6 already bears.
class GroupFidelity : public ::testing::Test {
protected:
    void SetUp() override {
        testing::buildGroupTable(t);
        testing::colourColumns(t, {6}, 3);  // bore the group colour before
        chooseCocktailReleveColour(state, w, 3);
        w.list = {{"Carex davalliana Sm. \x96 \xC8" "echy", 101}};
        w.groupBoxText = "Caricion";
    }
    AppState state;
    // A reference into state, so state has to stay declared before it.
    Table& t = state.table;
    CocktailWindowState w;
    ScriptedPlatform ui;
};

// Calls the analysis once and follows it from the marked columns through the measured rows to the
// list texts. For Carex, 12 relevés, 7 in the group and 6:6 give (12 * 6 - 6 * 7) / sqrt(6 * 6 * 7
// * 5) = 30 / 35.50, the 84.52 of the first line.
TEST_F(GroupFidelity, MarksTheGroupAndMeasuresEverySpeciesAgainstItsColour) {
    const auto result = groupFidelity(state, w, ui);
    ASSERT_TRUE(result);
    EXPECT_TRUE(state.menus.undoEnabled);  // the marking took the backup
    std::vector<int> colours;
    for (std::int32_t c = 1; c <= 12; ++c) colours.push_back(t.releveColours[static_cast<std::size_t>(c)].index);
    // Column 6 keeps the colour it had before, which is why the group counts 7 relevés while Carex
    // occurs in 6.
    EXPECT_EQ(colours, (std::vector<int>{3, 0, 3, 0, 3, 3, 3, 0, 3, 0, 3, 0}));
    // R: 100 * cor(X[, s], g) for g = relevés 1, 3, 5, 6, 7, 9, 11.
    const double phi[] = {84.5154254729, -11.9522860933, 16.9030850946, 23.9045721867, 37.1428571429};
    ASSERT_EQ(result->rows.size(), 5u);
    // Looked up by species id, counted from 1, so the check does not depend on the order of the
    // rows.
    for (const AssociationRow& row : result->rows)
        EXPECT_NEAR(row.value, phi[row.speciesId - 1], 1e-9) << row.name;
    EXPECT_EQ(result->title, "Group:  Caricion");
    EXPECT_EQ(result->totalText, "12");
    EXPECT_EQ(result->presenceText, "7");
    EXPECT_EQ(result->maximumText, "100.00");
    EXPECT_EQ(result->listedSpeciesCount, 1);
    EXPECT_EQ(result->source, AssociationSource::SpeciesGroup);
    // The positive list runs from the highest phi down, so the last of its four lines is Festuca
    // at 16.90; the one negative value has a list of its own.
    ASSERT_EQ(result->positive.size(), 4u);
    EXPECT_EQ(result->positive[0].text, " (84.52)  Carex davalliana Sm. \x96 \xC8" "echy [6]    6:6   ");
    EXPECT_EQ(result->positive[3].text, " (16.90)  Festuca rubra                [6]    6:4   ");
    ASSERT_EQ(result->negative.size(), 1u);
    EXPECT_EQ(result->negative[0].text, " (-11.95)  Poa annua                    [6]    4:2   ");
    // Indexes the positive list: the listed species comes up selected and its row carries mark 1,
    // while the next line's row has mark 0.
    EXPECT_EQ(result->preselected, std::vector<std::size_t>{0});
    EXPECT_EQ(result->rows[result->positive[0].row].mark, 1);
    EXPECT_EQ(result->rows[result->positive[1].row].mark, 0);
    // Twice: the same lists, not doubled.
    EXPECT_EQ(groupFidelity(state, w, ui)->positive.size(), 4u);
}

// Column 6 was coloured before the run, so undo has to bring that colour back and not merely clear
// the group's colour.
TEST_F(GroupFidelity, UndoGivesTheColoursOfBeforeTheMarkingBack) {
    const std::vector<ColourEntry> before = t.releveColours;
    ASSERT_TRUE(groupFidelity(state, w, ui));
    // Without a real change here the comparison after the undo would prove nothing.
    ASSERT_NE(t.releveColours, before);
    restoreUndoBackup(state);
    EXPECT_EQ(t.releveColours, before);
    EXPECT_FALSE(state.menus.undoEnabled);
}

TEST_F(GroupFidelity, GroupRowsAreNoSpecies) {
    t.speciesRecords[4].name = "### Caricion";
    const auto result = groupFidelity(state, w, ui);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rows.size(), 4u);
    for (const AssociationRow& row : result->rows) EXPECT_NE(row.speciesId, 4);
}

// Each case breaks one condition: no column bears colour 5, the whole table bears colour 3, or the
// minimum is 0. The run must then return nothing and show exactly one message.
TEST_F(GroupFidelity, ChecksStopItWithTheirMessages) {
    struct Case {
        int colour;
        bool everyReleve;
        std::int32_t minimum;
        const char* message;
    } cases[] = {
        {5, false, 1, "Minimum number of relev\xE9s in selected group must be higher than 0!!!"},
        {3, true, 1, "Change colour of relev\xE9s in SPECIES GROUP!!!"},
        {3, false, 0, "Minimum number of species must be higher than 0!!!"},
    };
    for (const Case& c : cases) {
        // Rebuilds the table in place, since colours painted by one case would otherwise reach the
        // next.
        SetUp();
        // With no listed species, the colours set by the case alone decide which relevés form the
        // group.
        w.list.clear();
        chooseCocktailReleveColour(state, w, c.colour);
        if (c.everyReleve) testing::colourColumns(t, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3);
        if (c.minimum == 0) {
            setManualMinimum(state, w, true);
            w.frequenciesUpToDate = true;
            w.minimumSpecies = 0;
        }
        // The platform object outlives each round, so old messages would spoil the count below.
        ui.messages.clear();
        EXPECT_FALSE(groupFidelity(state, w, ui));
        ASSERT_EQ(ui.messages.size(), 1u) << c.message;
        EXPECT_EQ(ui.messages[0].text, c.message);
    }
}

class IniRun : public ::testing::Test {
protected:
    void SetUp() override { testing::buildGroupTable(t); }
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

// Values are indexed by species from 1, and species 3 against itself gives 100. The two species in
// 4 relevés get 0 in place of a correlation, while a negative correlation is kept.
TEST_F(IniRun, ValuesAgreeWithRAndSpareRareSpeciesAndGroupRows) {
    // R: 100 * cor(X[, s], X[, 3]); Poa annua and Ranunculus are in 4 relevés.
    const auto values = iniAssociationValues(t, 3, fidelitySettings(state));
    ASSERT_TRUE(values);
    EXPECT_NEAR((*values)[1], 33.3333333333, 1e-9);
    EXPECT_EQ((*values)[2], 0);
    EXPECT_NEAR((*values)[3], 100, 1e-9);
    EXPECT_EQ((*values)[4], 0);
    EXPECT_NEAR((*values)[5], -16.9030850946, 1e-9);
    // The same species had 33.33 a moment ago; the group row name alone turns it into 0.
    t.speciesRecords[1].name = "### Caricion";
    EXPECT_EQ((*iniAssociationValues(t, 3, fidelitySettings(state)))[1], 0);
    // Fewer than 5 relevés with the species, or without it: no values.
    EXPECT_FALSE(iniAssociationValues(t, 2, fidelitySettings(state)));
}

// Starting from Carex, the number to add caps how many ranked species join, and a value of 0 keeps
// a species out even when the cap leaves room. That is why 3 and 10 end with the same list.
TEST_F(IniRun, ListGrowsByPositivelyAssociatedSpeciesOnly) {
    struct Case {
        std::int32_t numberToAdd;
        std::vector<std::int32_t> grown;
    } cases[] = {
        {1, {101, 103}},
        // Ranks 4 and 5 hold Poa annua and Ranunculus at 0: they never join.
        {3, {101, 103, 105}},
        {10, {101, 103, 105}},
    };
    for (const Case& c : cases) {
        // The run grows the list in place, so each case starts again from one species.
        w.list = {{"Carex davalliana", 101}};
        setIniNumberToAdd(w, c.numberToAdd);
        runIniAnalysis(state, w, ui);
        EXPECT_EQ(listed(), c.grown) << c.numberToAdd;
    }
    EXPECT_EQ(state.view.currentSpeciesRow, 5);  // the last species analysed
}

// Number 102 is in 4 relevés, too few for values, and 999 is in no row. Both stay listed, nothing
// joins them, and an empty list stays empty.
TEST_F(IniRun, StartSpeciesTooRareOrMissingAddNothing) {
    w.list = {{"Poa annua", 102}, {"Nowhere", 999}};
    setIniNumberToAdd(w, 10);
    runIniAnalysis(state, w, ui);
    EXPECT_EQ(listed(), (std::vector<std::int32_t>{102, 999}));
    w.list.clear();
    runIniAnalysis(state, w, ui);
    EXPECT_TRUE(w.list.empty());
}

}  // namespace
}  // namespace kavro
