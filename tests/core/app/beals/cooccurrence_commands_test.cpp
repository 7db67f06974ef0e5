// Analysis > Co-occurring Species with the scripted platform.

#include "core/app/beals/cooccurrence_commands.h"

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/beals/beals_tables.h"
#include "core/similarity/association_result.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Runs the co-occurrence menu entries on a table of seven relevés and three species, small enough
// to count the shared relevés by hand. The entries leave their results in the menu captions, in
// the association of the returned request or, when they refuse, in a message of the scripted
// platform.
struct CoOccurrenceCommands : testing::Test {
    CoOccurrenceCommands() {
        // A in relevés 1-6, B in 1-5 and 7, C in every relevé.
        state.table = test::presenceTable(
            {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 1, 1}},
            {"Abies alba", "Carex alba", "Poa annua"});
    }
    AppState state;
    ScriptedPlatform ui;
};

TEST_F(CoOccurrenceCommands, ColourEntryNamesTheSelectedColour) {
    state.selectors.releveColourIndex = 3;
    runMenuEntry("shodvysk", state, ui);
    EXPECT_EQ(state.shell.menuItems["coobar(0)"].caption, "&SEA-GREEN");
    state.selectors.releveColourIndex = 0;
    runMenuEntry("shodvysk", state, ui);
    EXPECT_EQ(state.shell.menuItems["coobar(0)"].caption, "&WHITE");
}

TEST_F(CoOccurrenceCommands, FillsTheAssociationWindowForTheClampedCurrentSpecies) {
    // Row 2 lies beyond the one shown row, so the command sets the current species back to row 1,
    // Abies, before it computes.
    state.view.currentSpeciesRow = 2;
    state.table.shownSpeciesCount = 1;  // rows 2 and 3 formally deleted
    GuiRequest r = runMenuEntry("coobar(9)", state, ui);
    EXPECT_EQ(state.view.currentSpeciesRow, 1);
    EXPECT_EQ(state.shell.menuItems["coodruh"].caption, "&of Species Abies alba for Relev\xE9s");
    EXPECT_EQ(state.shell.menuItems["zavidruh"].caption, "&of Species Abies alba for Relev\xE9s");
    ASSERT_TRUE(r.association);
    EXPECT_EQ(r.association->title, "Abies alba");
    EXPECT_TRUE(ui.messages.empty());

    state.table.shownSpeciesCount = 3;
    state.view.currentSpeciesRow = 2;
    r = runMenuEntry("coobar(9)", state, ui);
    ASSERT_TRUE(r.association);
    // Poa shares all 6 of Carex' relevés, Abies 5.
    ASSERT_EQ(r.association->positive.size(), 2u);
    // Abies shares 5 of the 6 relevés of Carex, 83.33 percent, shown as 83.30. The maximum of
    // 100.00 is that of Poa with 6 of 6.
    EXPECT_EQ(r.association->positive[1].text.substr(0, 8), " (83.30)");
    EXPECT_EQ(r.association->maximumText, "100.00");
}

TEST_F(CoOccurrenceCommands, RefusalsAreTold) {
    // Poa stands in all 7 relevés, which leaves none without it to compare with; 6 would be the
    // most allowed.
    state.view.currentSpeciesRow = 3;
    GuiRequest r = runMenuEntry("coobar(9)", state, ui);
    EXPECT_FALSE(r.association);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Maximum number of relev\xE9s with Poa annua must be by 1 lower than the number of "
                                   "relev\xE9s in the colour group!!!");
    EXPECT_EQ(ui.messages[0].title, "KAVRO");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);

    // Only relevé 7 has colour 4, and Abies is absent there, so its count within the colour is 0,
    // although it has 6 in the whole table.
    state.table.releveColours[7].index = 4;
    state.selectors.releveColourIndex = 4;
    state.view.currentSpeciesRow = 1;
    r = runMenuEntry("coobar(0)", state, ui);
    EXPECT_FALSE(r.association);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Minimum number of relev\xE9s with Abies alba must be higher than 0!!!");
}

}  // namespace
}  // namespace kavro
