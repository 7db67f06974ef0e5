// The extended head shows the header work files as they are after each
// command, not as they were when the view was switched on.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/app/command_table.h"
#include "core/app/file/file_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/table/table_commands.h"
#include "core/app/table/work_files.h"
#include "core/app/view/releve_window_commands.h"
#include "core/app/view/view_commands.h"
#include "core/util/files.h"
#include "core/view/painter.h"
#include "support/redraw.h"

namespace kavro {
namespace {

using testing::writeBytes;

class ExtendedHeadFollows : public testing::StartedProgramTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(makeEmptyTable(state, 1, 3).has_value());
        state.view.canvas = CanvasMetrics{800, 600, 8, 10};
        writeBytes(headerStructureWorkFile(state), "   1  Nr\r\n   5  Altitude\r\n  11  Place\r\n");
        writeBytes(headerDataWorkFile(state),
                   "0001   210Brno      \r\n0002   250Praha     \r\n0003   220Olomouc   \r\n");
    }

    // The text line of the relevé in display column `column` after a redraw.
    std::string lineOf(std::int32_t column) {
        redrawTable(state);
        const TableGeometry g = tableGeometry(state);
        const std::int32_t s = column - g.firstShownColumn + 1;
        const int y = static_cast<int>(std::lround((s + 6.7) * g.rh + 2));
        for (const DisplayItem& item : state.view.display.items)
            if (const auto* t = std::get_if<TextRun>(&item); t && t->y == y && t->x == g.left) return t->text;
        return "";
    }
    bool shows(std::int32_t column, const std::string& text) { return lineOf(column).find(text) != std::string::npos; }
};

TEST_F(ExtendedHeadFollows, AHeaderEditWhileItIsOn) {
    toggleExtendedHead(state, platform);
    ASSERT_TRUE(state.menus.extendedHeadChecked);
    EXPECT_TRUE(shows(2, "Praha"));
    ASSERT_TRUE(saveReleveHeader(state, platform, {2, {"0002", "250", "Zlin"}}));
    EXPECT_TRUE(shows(2, "Zlin"));
    EXPECT_FALSE(shows(2, "Praha"));
    EXPECT_TRUE(shows(3, "Olomouc"));
}

TEST_F(ExtendedHeadFollows, OpenShowsTheRecordsOfTheNewTable) {
    const std::string path = folder.file("towns.zmb");
    ASSERT_TRUE(saveTableFile(state, platform, path));
    // The work files change after the save; the view is switched on on them.
    writeBytes(headerStructureWorkFile(state), "   1  Nr\r\n   5  Remark\r\n");
    writeBytes(headerDataWorkFile(state), "0001 old record\r\n");
    toggleExtendedHead(state, platform);
    EXPECT_TRUE(shows(1, "old record"));
    platform.fileAnswers.push_back(path);
    openTable(state, platform);
    ASSERT_EQ(state.currentTableFile, path);
    ASSERT_TRUE(state.menus.extendedHeadChecked);
    EXPECT_TRUE(shows(1, "Brno"));
    EXPECT_TRUE(shows(3, "Olomouc"));
    // The field titles are those of the new table, and the bar that moves
    // the field texts takes its record length.
    bool placeTitle = false;
    for (const DisplayItem& item : state.view.display.items)
        if (const auto* t = std::get_if<TextRun>(&item)) placeTitle |= t->text == "Place";
    EXPECT_TRUE(placeTitle);
    EXPECT_EQ(state.view.secondHorizontalScroll.Max, 1);  // record length 20 - 20
}

TEST_F(ExtendedHeadFollows, RepaintsOfUnchangedFilesReadNothing) {
    toggleExtendedHead(state, platform);
    int reads = 0;
    setFileReadHook([&](const std::string&) { ++reads; });
    redrawTable(state);
    redrawTable(state);
    setFileReadHook({});
    EXPECT_EQ(reads, 0);
}

class ExtendedHeadWithoutReleves : public testing::StartedProgramTest {};

TEST_F(ExtendedHeadWithoutReleves, TheMenuItemDoesNothing) {
    ASSERT_EQ(state.table.releveCount, 0);
    runMenuEntry("zobrhlav", state, platform);
    EXPECT_FALSE(state.menus.extendedHeadChecked);
    EXPECT_TRUE(state.view.speciesScroll.Visible);
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kavro
