// Open and Append show the reader's progress in the box with Cancel; a
// cancelled read tells nothing and leaves the table and its work files as
// they were.

#include "core/util/files.h"
#include "core/formats/tablefile_test_support.h"

namespace kavro::testing {
namespace {

class CancelledRead : public TableFileTest {
protected:
    // A table of `releves` relevés, relevé r holding species r % species + 1.
    std::string writeTable(const std::string& name, std::int32_t species, std::int32_t releves,
                           const std::string& log) {
        AppState other;
        other.runFolder = (dir / ("run-" + name)).string();
        fs::create_directories(other.runFolder);
        std::vector<Occurrence> cells;
        for (std::int32_t r = 1; r <= releves; ++r) cells.push_back({r % species + 1, r, 5});
        fillTable(other.table, species, releves, cells);
        other.table.editingLog = splitTextLines(log);
        EXPECT_TRUE(saveTableFile(other, ui, at(name)));
        return at(name);
    }

    void loadSmall() {
        ASSERT_EQ(openNativeTableFile(state, ui, writeTable("small.zmb", 3, 2, "small step\r\n")), LoadStatus::Loaded);
        takeMessages();
    }

    void expectSmallTableKept() {
        const Table& t = state.table;
        EXPECT_EQ(t.releveCount, 2);
        EXPECT_EQ(t.speciesRowCount, 3);
        EXPECT_EQ(t.releveOccurrences[1], cell(2, coverCode(5)));
        EXPECT_EQ(t.speciesOccurrences[2], cell(1, coverCode(5)));
        EXPECT_EQ(state.currentTableFile, at("small.zmb"));
        EXPECT_FALSE(state.tableModified);
        EXPECT_EQ(t.editingLog, std::vector<std::string>{"small step"});
        EXPECT_TRUE(takeMessages().empty());  // the user knows: no message
        EXPECT_FALSE(ui.longWorkOpen);
    }
};

TEST_F(CancelledRead, OpenLeavesTheTableAsItWas) {
    loadSmall();
    const std::string big = writeTable("big.zmb", 7, 3000, "big step\r\n");
    ui.cancelLongWorkAfterPolls = 2;
    EXPECT_EQ(openTableFile(state, ui, big).status, LoadStatus::Failed);
    ASSERT_FALSE(ui.longWorkCaptions.empty());
    EXPECT_EQ(ui.longWorkCaptions.back(), "Open Table");
    EXPECT_GT(ui.longWorkPolls, 2);
    expectSmallTableKept();

    // Not cancelled, the same file opens.
    ui.cancelLongWorkAfterPolls = -1;
    EXPECT_EQ(openTableFile(state, ui, big).status, LoadStatus::Loaded);
    EXPECT_EQ(state.table.releveCount, 3000);
    EXPECT_FALSE(ui.progressDrawn.empty());
}

TEST_F(CancelledRead, AppendLeavesTheTableAsItWas) {
    loadSmall();
    const std::string big = writeTable("big.zmb", 7, 3000, "big step\r\n");
    ui.cancelLongWorkAfterPolls = 2;
    EXPECT_EQ(appendTable(state, ui, big), LoadStatus::Failed);
    ASSERT_FALSE(ui.longWorkCaptions.empty());
    EXPECT_EQ(ui.longWorkCaptions.back(), "Append Table");
    expectSmallTableKept();
}

}  // namespace
}  // namespace kavro::testing
