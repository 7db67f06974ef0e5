// With no table in memory, Open reads a native table file in one pass and
// builds the new table in the arrays of the empty one. A refused or
// cancelled file must leave that empty table as it was, say what the
// two-pass open of a loaded table says, and never cost a species group or
// an Undo that the empty table still has.

#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/native_table.h"
#include "core/formats/tablefile_test_support.h"
#include "core/model/consistency.h"

namespace kavro::testing {
namespace {

std::string written(const Table& t) {
    ByteWriter out;
    writeNativeTable(t, {}, out);
    return out.buffer();
}

Table workedExample() {
    Table t;
    buildWorkedExample(t);
    return t;
}

struct BadFile {
    const char* what;
    std::string (*bytes)();
};

const BadFile kBadFiles[] = {
    {"covers swapped in the species copy",
     [] {
         Table t = workedExample();
         std::swap(t.speciesOccurrences[1][3], t.speciesOccurrences[1][7]);
         return written(t);
     }},
    {"a relevé listing a species twice",
     [] {
         Table t = workedExample();
         t.releveOccurrences[2] += cell(1, coverCode(20));
         return written(t);
     }},
    {"a cell missing from the species copy",
     [] {
         Table t = workedExample();
         t.speciesOccurrences[2].clear();
         return written(t);
     }},
    {"cut short", [] {
         const std::string whole = written(workedExample());
         return whole.substr(0, whole.size() - 30);
     }},
    {"a species naming relevé 9 of 2", [] {
         Table t = workedExample();
         t.speciesOccurrences[2] = cell(9, coverCode(1));
         return written(t);
     }},
};

class FirstOpen : public TableFileTest {
protected:
    // The empty table as the program starts with it, with a marks flag set.
    void startEmpty() {
        state.table = Table(kDefaultMaxReleves, kDefaultMaxSpecies);
        state.table.speciesMarks[0] = '1';
        state.table.fileReleveCount = 0;
    }

    void expectEmptyTableKept() {
        const Table& t = state.table;
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.maxReleves, kDefaultMaxReleves);
        EXPECT_EQ(t.maxSpecies, kDefaultMaxSpecies);
        EXPECT_EQ(t.releveOccurrences.size(), static_cast<std::size_t>(kDefaultMaxReleves) + 1);
        EXPECT_EQ(t.speciesRecords.size(), static_cast<std::size_t>(kDefaultMaxSpecies) + 1);
        EXPECT_TRUE(t.releveOccurrences[1].empty());
        EXPECT_TRUE(t.speciesOccurrences[1].empty());
        EXPECT_EQ(t.speciesMarks[0], '1');
        EXPECT_EQ(state.currentTableFile, "");
        EXPECT_TRUE(t.editingLog.empty());
    }

    // The one message of a refused open ("" when there was none).
    std::string refusal(const std::string& path) {
        EXPECT_EQ(openTableFile(state, ui, path).status, LoadStatus::Failed);
        const auto shown = takeMessages();
        EXPECT_LE(shown.size(), 1u);
        return shown.empty() ? std::string() : shown[0].text;
    }
};

TEST_F(FirstOpen, ABadFileLeavesTheEmptyTableAndIsToldAsWithATableLoaded) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        writeBytes(at("bad.zmb"), bad.bytes());

        startEmpty();
        const std::string alone = refusal(at("bad.zmb"));
        expectEmptyTableKept();

        buildWorkedExample(state.table);
        ASSERT_FALSE(state.table.empty());
        const std::string beside = refusal(at("bad.zmb"));
        EXPECT_FALSE(alone.empty());
        EXPECT_EQ(alone, beside);
    }
    // The arrays given back hold the next table.
    startEmpty();
    writeBytes(at("good.zmb"), written(workedExample()));
    ASSERT_EQ(openTableFile(state, ui, at("good.zmb")).status, LoadStatus::Loaded);
    EXPECT_EQ(state.table.releveOccurrences, workedExample().releveOccurrences);
    EXPECT_EQ(state.table.speciesOccurrences, workedExample().speciesOccurrences);
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(FirstOpen, ACancelledReadLeavesTheEmptyTableAndSaysNothing) {
    AppState other;
    other.runFolder = state.runFolder;
    std::vector<Occurrence> cells;
    for (std::int32_t r = 1; r <= 3000; ++r) cells.push_back({r % 7 + 1, r, 5});
    fillTable(other.table, 7, 3000, cells);
    ASSERT_TRUE(saveTableFile(other, ui, at("big.zmb")));
    takeMessages();

    startEmpty();
    ui.cancelLongWorkAfterPolls = 2;
    EXPECT_EQ(refusal(at("big.zmb")), "");
    EXPECT_EQ(ui.longWorkCaptions.back(), "Open Table");
    EXPECT_FALSE(ui.longWorkOpen);
    expectEmptyTableKept();

    ui.cancelLongWorkAfterPolls = -1;
    ASSERT_EQ(openTableFile(state, ui, at("big.zmb")).status, LoadStatus::Loaded);
    EXPECT_EQ(state.table.releveCount, 3000);
    EXPECT_TRUE(assertTableConsistent(state.table));
}

TEST_F(FirstOpen, AFileBeyondTheLimitsLeavesTheEmptyTable) {
    Table wide = workedExample();
    writeBytes(at("wide.zmb"), written(wide));
    state.table = Table(1, kDefaultMaxSpecies);
    EXPECT_EQ(openTableFile(state, ui, at("wide.zmb")).status, LoadStatus::LimitsExceeded);
    EXPECT_EQ(state.table.maxReleves, 1);
    EXPECT_EQ(state.table.releveOccurrences.size(), 2u);
    EXPECT_TRUE(state.table.empty());
}

// An empty table may still have species groups, or an Undo that brings a
// table back: a refused file must cost neither.
TEST_F(FirstOpen, GroupsAndUndoOfAnEmptyTableOutliveABadFile) {
    writeBytes(at("bad.zmb"), kBadFiles[0].bytes());

    startEmpty();
    state.table.speciesGroups = {{"Group", {{"Abies alba", 1}}}};
    EXPECT_FALSE(refusal(at("bad.zmb")).empty());
    ASSERT_EQ(state.table.speciesGroups.size(), 1u);
    EXPECT_EQ(state.table.speciesGroups[0].name, "Group");

    buildWorkedExample(state.table);
    takeUndoBackup(state);
    state.table = Table(kDefaultMaxReleves, kDefaultMaxSpecies);
    EXPECT_FALSE(refusal(at("bad.zmb")).empty());
    EXPECT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.releveNumbers[2], workedExample().releveNumbers[2]);
}

TEST(StorageOfARefusedRead, GetsItsArraysBackEmptied) {
    const std::string whole = written(workedExample());
    const TableLimits limits{kDefaultMaxReleves, kDefaultMaxSpecies};
    Table storage(limits.maxReleves, limits.maxSpecies);
    storage.releveOccurrences[1] = "left over";
    const auto* arrays = storage.releveOccurrences.data();
    ByteReader in(std::string_view(whole).substr(0, whole.size() - 30));
    const auto read = readNativeTable(in, limits, nullptr, false, &storage);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(storage.releveOccurrences.data(), arrays);
    EXPECT_EQ(storage.releveOccurrences.size(), static_cast<std::size_t>(limits.maxReleves) + 1);
    EXPECT_TRUE(storage.releveOccurrences[1].empty());
    EXPECT_TRUE(storage.empty());
}

}  // namespace
}  // namespace kavro::testing
