// Species colours saved to a file and loaded back, the proposed name, a
// failed save, a refused file, and Undo after loading and removing colours.

#include <gtest/gtest.h>

#include "core/app/species/species_colour_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/app/species/species_fixture.h"

namespace kavro {
namespace {

using testing::buildSpeciesTable;
using testing::readBytes;
using testing::writeBytes;

// Row 3 lies past shownSpeciesCount, so it counts as deleted although it has a colour of its own;
// the tests use it to show what a colour file leaves out.
class SpeciesColours : public testing::TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        buildSpeciesTable(state, {{"Poa annua", 1, 6, 1}, {"Carex", 2, 6, 3}, {"Hidden", 3, 6, 2}}, 1, {{1, 1, 5}});
        state.table.shownSpeciesCount = 2;
        // Two dots, so the proposed name shows where it is cut: at the first one, giving
        // meadows.cls.
        state.currentTableFile = at("meadows.v2.zmb");
    }
};

TEST_F(SpeciesColours, SavedColoursComeBackAndUndoTakesThemBack) {
    ui.fileAnswers = {at("colours.cls")};
    saveSpeciesColours(state, ui);
    EXPECT_EQ(ui.fileDialogs[0].fileName, "meadows.cls");
    EXPECT_EQ(ui.fileDialogs[0].title, "SPECIES COLOUR EXPORT");
    const std::vector<ColourEntry> saved(state.table.speciesColours.begin() + 1, state.table.speciesColours.begin() + 4);

    removeAllSpeciesColours(state, ui);
    EXPECT_EQ(state.table.speciesColours[1], (ColourEntry{0, 0}));
    restoreUndoBackup(state);  // ALL took its own backup
    EXPECT_EQ(state.table.speciesColours[1].index, 1);
    // Undo just brought the colours back, so they are removed again; otherwise the load would have
    // nothing to prove.
    removeAllSpeciesColours(state, ui);

    ui.fileAnswers = {at("colours.cls")};
    loadSpeciesColours(state, ui);
    EXPECT_EQ(state.table.speciesColours[1], saved[0]);
    EXPECT_EQ(state.table.speciesColours[2], saved[1]);
    EXPECT_EQ(state.table.speciesColours[3], (ColourEntry{0, 0}));  // formally deleted: not in the file
    // Loading took its own backup, of the table without colours.
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesColours[1], (ColourEntry{0, 0}));
}

TEST_F(SpeciesColours, ARefusedFileAndAFailedSaveAreToldAndChangeNothing) {
    // The record takes four lines, and the 9 on the fourth is what gets refused.
    writeBytes(at("bad.cls"), "Poa annua\r\n 6 \r\n 255 \r\n 9 \r\n");
    // Cleared first, so a backup taken by the refused load would show in the flag.
    state.menus.undoEnabled = false;
    const Table before = state.table;
    ui.fileAnswers = {at("bad.cls")};
    loadSpeciesColours(state, ui);
    EXPECT_NE(ui.lastMessage().find("(line 4)"), std::string::npos);
    EXPECT_EQ(state.table.speciesColours, before.speciesColours);
    EXPECT_FALSE(state.menus.undoEnabled);

    ui.fileAnswers = {at("no-such-folder/colours.cls")};
    saveSpeciesColours(state, ui);
    EXPECT_TRUE(ui.lastMessage().starts_with("The species colours could not be saved"));

    // With no file open there is no name to derive, and a fixed one is proposed.
    state.currentTableFile.clear();
    EXPECT_EQ(proposedColourFileName(state), "colour.cls");
}

}  // namespace
}  // namespace kavro
