/*
 * Runs the commands behind the species parameter and layer colour dialogs with no window: the
 * six-relevé fixture fills an AppState, and ScriptedPlatform collects the messages. The parameter
 * tests read the current row into a fields struct, change its text boxes, and hand it to the save
 * function. A save reports Next and moves the current row down, Last when there is no further row,
 * or Refused with a message and the row left alone. The fields must therefore be read again after
 * a save that moved on.
 */
#include "core/app/species/species_dialog_commands.h"

#include <gtest/gtest.h>

#include "core/app/command_table.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/util/numtext.h"
#include "six_releves_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::loadSixReleves;

TEST(SpeciesParameters, LayerBoxIsCheckedBeforeTheBackup) {
    struct Case {
        const char* layer;
        int stored;  // -1: refused
    };
    // Letters, a blank box, a number with letters after it and a fraction are
    // refused, not read as 0, 5 or the layer below.
    const Case cases[] = {{"9", 9},     {"9.2", -1}, {"8.6", -1}, {"8.5", -1}, {"2.5", -1}, {"-0.3", -1}, {"abc", -1},
                          {"", -1},     {"5x", -1},  {"0.4", -1}, {" 3 ", 3},  {"0", 0},    {"10", -1},   {"4.0", 4}};
    for (const Case& c : cases) {
        AppState state;
        // A new state for each case puts the current row back to 1, since an accepted save moves
        // it to 2.
        loadSixReleves(state);
        ScriptedPlatform platform;
        // The backup holds the name "Abies alba", and the table is changed only afterwards. If a
        // refused save took its own backup, the restore below would bring back "Changed before"
        // instead.
        takeUndoBackup(state);
        state.table.speciesRecords[1].name = "Changed before";
        SpeciesParametersFields fields = speciesParametersOf(state);
        fields.layer = c.layer;
        const SpeciesSaveResult result = saveSpeciesParameters(state, platform, fields);
        if (c.stored < 0) {
            EXPECT_EQ(result, SpeciesSaveResult::Refused) << c.layer;
            // Only the start and end are compared here, because the text between them depends on
            // what was typed.
            EXPECT_TRUE(platform.lastMessage().starts_with("Layer: ")) << platform.lastMessage();
            EXPECT_TRUE(platform.lastMessage().ends_with(".\rType a whole number from 0 to 9.")) << platform.lastMessage();
            EXPECT_EQ(state.view.currentSpeciesRow, 1);
            EXPECT_EQ(state.table.speciesLayers[1], 1);
            // The older backup is still the one Undo restores.
            restoreUndoBackup(state);
            EXPECT_EQ(state.table.speciesRecords[1].name, "Abies alba") << c.layer;
        } else {
            EXPECT_EQ(result, SpeciesSaveResult::Next) << c.layer;
            // The value counts, not its spelling: " 3 " is stored as 3 and "4.0" as 4, while "8.6"
            // is not rounded to 9.
            EXPECT_EQ(state.table.speciesLayers[1], c.stored) << c.layer;
            EXPECT_EQ(state.view.currentSpeciesRow, 2);
            EXPECT_TRUE(platform.messages.empty());
        }
    }
}

TEST(SpeciesParameters, StoresTheBoxesAndWalksToTheLastRow) {
    AppState state;
    loadSixReleves(state);
    ScriptedPlatform platform;
    EXPECT_EQ(runMenuEntry("zmenjmen", state, platform).dialog, "SpeciesParametersDialog");
    Table& t = state.table;
    SpeciesParametersFields fields = speciesParametersOf(state);
    EXPECT_EQ(fields.name, "Abies alba");
    EXPECT_EQ(fields.layer, "1");
    EXPECT_EQ(fields.data, "own1");
    // A name of blanks keeps the old name, so a row cannot lose its name through this box.
    fields.name = "   ";
    // Only the blanks at the end of the data text are cut. Those in front are kept, so "  data  "
    // is stored as "  data".
    fields.data = "  data  ";
    saveSpeciesParameters(state, platform, fields);
    EXPECT_EQ(t.speciesRecords[1].name, "Abies alba");
    EXPECT_EQ(t.speciesDataTexts[1], "  data");
    // The first save moved the current row to 2, so the fields are filled again from that row.
    fields = speciesParametersOf(state);
    fields.name = " Picea omorika ";
    // Unlike the name, an empty data box is stored as it is and clears the text.
    fields.data = "";
    saveSpeciesParameters(state, platform, fields);
    EXPECT_EQ(t.speciesRecords[2].name, "Picea omorika");
    EXPECT_EQ(t.speciesDataTexts[2], "");
    EXPECT_TRUE(state.tableModified);
    // Row 5 is the last one to walk to: the save still goes through but reports Last, and the
    // current row has nowhere to move.
    state.view.currentSpeciesRow = 5;
    EXPECT_EQ(saveSpeciesParameters(state, platform, speciesParametersOf(state)), SpeciesSaveResult::Last);
    EXPECT_EQ(state.view.currentSpeciesRow, 5);
}

// A new species number is a whole number from 40001 to 65000, as the box's
// tooltip says; a refused one stores nothing of the row and keeps the older
// backup. The row's own number, as the box shows it, and a blank box keep
// the number even where it lies outside that range.
TEST(SpeciesParameters, NumberBoxTakesANewNumberFrom40001To65000) {
    struct Case {
        const char* number;
        std::int32_t stored;  // 0: refused
    };
    // Both ends of the range are accepted, and the values next to them, 40000 and 65001, are
    // refused. 2147483648 is one more than a 32-bit signed integer can hold, so it has to be
    // refused before it is narrowed to the stored type.
    const Case cases[] = {{"40001", 40001}, {"65000", 65000}, {" 50000 ", 50000}, {"", 7},
                          {"7", 7},         {"7.0", 7},       {"40000", 0},       {"65001", 0},
                          {"-1", 0},        {"99999", 0},     {"abc", 0},         {"50000.5", 0},
                          {"nan", 0},       {"1e308", 0},     {"2147483648", 0}};
    for (const Case& c : cases) {
        AppState state;
        loadSixReleves(state);
        // 7 lies outside the range for new numbers, which lets the "", "7" and "7.0" cases show
        // that the row's own number is exempt from it.
        state.table.speciesRecords[1].number = 7;
        ScriptedPlatform platform;
        takeUndoBackup(state);
        state.table.speciesRecords[1].name = "Changed before";
        SpeciesParametersFields fields = speciesParametersOf(state);
        EXPECT_EQ(fields.number, "7");
        // A valid new name goes along with each number. After a refusal the row must still read
        // "Changed before", which shows that the number is checked before the name is stored.
        fields.name = "Typed";
        fields.number = c.number;
        const SpeciesSaveResult result = saveSpeciesParameters(state, platform, fields);
        if (c.stored == 0) {
            EXPECT_EQ(result, SpeciesSaveResult::Refused) << c.number;
            EXPECT_EQ(platform.lastMessage(), "New species IDN: \"" + trim(c.number) +
                                                  "\" is not accepted.\rType a whole number from 40001 to 65000.");
            EXPECT_EQ(state.table.speciesRecords[1].number, 7);
            EXPECT_EQ(state.table.speciesRecords[1].name, "Changed before") << c.number;
            EXPECT_EQ(state.view.currentSpeciesRow, 1);
            restoreUndoBackup(state);
            EXPECT_EQ(state.table.speciesRecords[1].name, "Abies alba") << c.number;
        } else {
            EXPECT_EQ(result, SpeciesSaveResult::Next) << c.number;
            EXPECT_TRUE(platform.messages.empty()) << c.number;
            EXPECT_EQ(state.table.speciesRecords[1].number, c.stored) << c.number;
            EXPECT_EQ(state.table.speciesRecords[1].name, "Typed") << c.number;
        }
    }
}

TEST(SpeciesParameters, LayerViewShowsTheNewLayerAtOnce) {
    AppState state;
    loadSixReleves(state);
    ScriptedPlatform platform;
    runMenuEntry("innumb(1)", state, platform);
    SpeciesParametersFields fields = speciesParametersOf(state);
    fields.layer = "4";
    // The text typed here does not show up in the column: while the layer view is on, the save
    // fills the data text from the new layer 4.
    fields.data = "typed";
    saveSpeciesParameters(state, platform, fields);
    EXPECT_EQ(state.table.speciesDataTexts[1], "4 - Shrub (high)");
}

TEST(LayerColours, ContinueColoursShownRowsByLayerAndKeepsTheChoices) {
    AppState state;
    loadSixReleves(state);
    Table& t = state.table;
    // Row 5 is now below the shown rows, so its colour 6 must survive, while row 3 is shown and
    // loses its colour 1.
    t.shownSpeciesCount = 4;
    t.speciesColours[3] = {colourPalette()[1].speciesColour, 1};
    t.speciesColours[5] = {colourPalette()[6].speciesColour, 6};
    ScriptedPlatform platform;
    EXPECT_EQ(runMenuEntry("blokoznapatr", state, platform).dialog, "LayerColourDialog");
    EXPECT_TRUE(state.menus.undoEnabled);
    // The dialog works on a copy of the choices. Colouring the rows also writes the changed copy
    // back to the state, as checked below.
    LayerColourChoices choices = state.layerColourChoices;
    choices.colours[1] = 5;
    colourSpeciesByLayer(state, choices);
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{colourPalette()[5].speciesColour, 5}));
    EXPECT_EQ(t.speciesColours[3], (ColourEntry{0, 0}));
    EXPECT_EQ(t.speciesColours[5].index, 6);
    EXPECT_EQ(state.layerColourChoices.colours[1], 5);
    restoreUndoBackup(state);
    EXPECT_EQ(t.speciesColours[3].index, 1);

    // A table without species opens no dialog and takes no backup, so Undo stays off.
    AppState empty;
    EXPECT_TRUE(runMenuEntry("blokoznapatr", empty, platform).dialog.empty());
    EXPECT_FALSE(empty.menus.undoEnabled);
}

}  // namespace
}  // namespace kavro
