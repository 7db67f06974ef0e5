// Grid-cell numbers from the coordinates of the header data.

#include <gtest/gtest.h>

#include "core/app/head/grid_commands.h"
#include "core/app/table/header_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/header/head_fixture.h"
#include "core/header/header_fields.h"

namespace kavro::testing {
namespace {

using V = std::vector<std::string>;

// Checks how the coordinates in the header data become grid-cell numbers in the short headers. The
// load helpers write a header layout and its records into the work folder and read the layout
// back; storeGridCellNumbers then finds the two coordinate fields, sorts the relevés into cells of
// the given spacing and numbers the cells. The last test calls the field search and the conversion
// to arc-seconds directly.
class GridCells : public TableFileTest {
protected:
    // Relevé number (6), LATITUDE DDMMSS (6), Longitude DDDMMSS (7), a last field (3).
    void load(const std::string& structure, const std::vector<std::string>& records) {
        // The fixture comes first, then both header files, and only then is the layout read, since
        // loadHeaderLayout needs the files in place.
        headFixture(state);
        writeBytes(workFile("hlavicka.stc"), structure);
        std::string data;
        for (const auto& r : records) data += r + "\r\n";
        writeBytes(workFile("hlavicka.exc"), data);
        loadHeaderLayout(state, ui);
        // A value no numbering would produce, so a test can tell untouched short headers from
        // rewritten ones.
        for (std::int32_t id = 1; id <= 4; ++id) state.table.shortHeaderValues[id] = "old";
    }
    void loadFourReleves() {
        // Relevés 1 and 3 share one position, relevé 2 lies one second further north and relevé 4
        // has blank coordinates. The names differ in case and surrounding blanks, which must not
        // hinder finding them.
        load("   1  Releve number\r\n   7  LATITUDE\r\n  13   Longitude \r\n  20  X\r\n",
             {"     1484459016302000A", "     2484500016302000A", "     3484459016302000A",
              "     4                "});
    }
};

TEST_F(GridCells, CellsInTheOrderTheColumnsReachThem) {
    loadFourReleves();
    // 48°44'59'' is latitude cell 3899, 48°45'00'' lies on the line and opens 3900; blanks are cell (0, 0).
    EXPECT_TRUE(storeGridCellNumbers(state, ui, {}));
    // With 0.75' spacing, 48°45' is 2925' / 0.75 = 3900 exactly, and one second less gives
    // 3899.98, cut to 3899. Cells are numbered as they first appear, so relevé 3 gets 1 again.
    EXPECT_EQ(shortHeaders(state.table), (V{"1", "2", "1", "3"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GridCells, GroupsNumberTheirCellsAfresh) {
    loadFourReleves();
    // The separator after relevé 2 makes the groups {1, 2} and {3, 4}. Only relevé 4 tells the two
    // modes apart: it is the second cell of its group but the third of the table.
    state.table.releveSeparatorLevels[2] = 1;
    EXPECT_TRUE(storeGridCellNumbers(state, ui, {"0.75", "1.25", true}));
    EXPECT_EQ(shortHeaders(state.table), (V{"1", "2", "1", "2"}));
    EXPECT_EQ(state.table.releveGroupNumbers[3], 2);
    EXPECT_TRUE(storeGridCellNumbers(state, ui, {"0.75", "1.25", false}));
    EXPECT_EQ(shortHeaders(state.table), (V{"1", "2", "1", "3"}));
}

// A spacing its box does not take is refused by the box's caption, and the
// short headers stay as they were.
TEST_F(GridCells, ABadSpacingIsRefusedByItsBoxBeforeAnyChange) {
    loadFourReleves();
    const std::string range = ".\rType a number from 0.01 to 1000000000.";
    for (const char* spacing : {"0", "-1", "abc", "nan", "2abc", "0.001", "1e10", "1e308"}) {
        // Cleared for each spacing, so that the count of 2 below means one message from each box.
        ui.messages.clear();
        EXPECT_FALSE(storeGridCellNumbers(state, ui, {spacing, "1.25", false})) << spacing;
        EXPECT_EQ(ui.lastMessage(), "Latitude ('): \"" + std::string(spacing) + "\" is not accepted" + range);
        EXPECT_FALSE(storeGridCellNumbers(state, ui, {"0.75", spacing, false})) << spacing;
        EXPECT_EQ(ui.lastMessage(), "Longitude ('): \"" + std::string(spacing) + "\" is not accepted" + range);
        EXPECT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(shortHeaders(state.table), (V{"old", "old", "old", "old"})) << spacing;
    }
    // An empty box has its own wording, but the same range follows.
    EXPECT_FALSE(storeGridCellNumbers(state, ui, {"", "1.25", false}));
    EXPECT_EQ(ui.lastMessage(), "Latitude ('): nothing was typed" + range);
    // The smallest spacing is one arc-second: every relevé of the fixture has a cell of its own but 1 and 3.
    EXPECT_TRUE(storeGridCellNumbers(state, ui, {"0.01", "0.01", false}));
    EXPECT_EQ(shortHeaders(state.table), (V{"1", "2", "1", "3"}));
}

TEST_F(GridCells, WithoutBothCoordinatesNothingChanges) {
    load("   1  Releve number\r\n   7  LATITUDE_DEG\r\n  13  LONGITUDE\r\n", {"     1484459016302"});
    // LATITUDE_DEG is not taken for the latitude field. The result is still true although nothing
    // is stored; false is what a refused spacing returns.
    EXPECT_TRUE(storeGridCellNumbers(state, ui, {}));
    EXPECT_EQ(ui.lastMessage(), "Header has no information about relev\xE9 geographical position!");
    EXPECT_EQ(shortHeaders(state.table), (V{"old", "old", "old", "old"}));
}

TEST(CoordinateFieldsTest, ALastFieldTakesTheOthersWidth) {
    HeaderFieldTable f;
    f.fieldCount = 3;
    f.recordLength = 20;
    // Entry 0 is a filler, as fields count from 1. Longitude runs from 7 to 12, so it is 6 wide.
    // Latitude is last and would reach to the record's end, 8 characters, but takes the 6 of
    // longitude.
    f.fields = {{}, {1, "Releve"}, {7, "LONGITUDE"}, {13, "latitude"}};
    const GridCoordinateFields c = findGridCoordinateFields(f);
    EXPECT_EQ(c.latitude.field, 3);
    EXPECT_EQ(c.latitude.width, 6);
    EXPECT_EQ(c.longitude.width, 6);
    // 6 characters: DDMMSS; otherwise DDDMMSS.
    EXPECT_EQ(packedArcSeconds("485020", 6), 48 * 3600 + 50 * 60 + 20);
    EXPECT_EQ(packedArcSeconds("0163020", 7), 16 * 3600 + 30 * 60 + 20);
    // Blank coordinates count as zero, which is why the relevé without a position above falls into
    // cell (0, 0).
    EXPECT_EQ(packedArcSeconds("       ", 7), 0);
}

}  // namespace
}  // namespace kavro::testing
