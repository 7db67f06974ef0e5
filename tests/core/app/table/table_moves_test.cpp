// Moving one relevé column, one species row and one synoptic relevé group,
// and the relevé order check after a release: the orders and separators
// the moves leave, what travels with a column or a row, the undo backup.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/table_moves.h"
#include "core/app/table/undo_commands.h"
#include "core/model/consistency.h"
#include "core/sorting/sorting_fixture.h"
#include "support/scripted_platform.h"
#include "support/case_names.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::buildTable;
using testing::columnIds;
using testing::rowIds;
using V = std::vector<std::int32_t>;

// IDs in display order with "|" for every separator, "| " first when the
// unseen place before the first entry holds one: "1 2 | 3 |".
std::string picture(const V& ids, const std::vector<std::int16_t>& sep) {
    std::string text = sep[0] > 0 ? "| " : "";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(ids[i]);
        if (sep[i + 1] > 0) text += " |";
    }
    return text;
}

std::string columns(const Table& t) { return picture(columnIds(t), t.releveSeparatorLevels); }
std::string rows(const Table& t) { return picture(rowIds(t), t.speciesSeparatorLevels); }

// n relevés and n species; relevé r holds species 1..r, so its species
// count names it. Every value that travels carries its ID.
void squareTable(AppState& s, std::int32_t n) {
    std::vector<Occurrence> cells;
    for (std::int32_t r = 1; r <= n; ++r)
        for (std::int32_t sp = 1; sp <= r; ++sp) cells.push_back({sp, r, 5});
    buildTable(s, n, n, cells);
    Table& t = s.table;
    for (std::int32_t i = 1; i <= n; ++i) {
        t.releveNumbers[i].sourceNumber = 1000 + i;
        t.releveColours[i] = {100 * i, i % 8};
        t.speciesLayers[i] = static_cast<std::int16_t>(i % 10);
        t.speciesColours[i] = {200 * i, i % 8};
        t.speciesDataTexts[i] = "d" + std::to_string(i);
    }
    numberHeadByReleveId(s);  // running numbers: each short header is the relevé ID
}

// Ten by ten, with separators after column and row 5 and 10.
void tenByTen(AppState& s) {
    squareTable(s, 10);
    Table& t = s.table;
    t.releveSeparatorLevels[5] = t.releveSeparatorLevels[10] = 1;
    t.speciesSeparatorLevels[5] = t.speciesSeparatorLevels[10] = 1;
}

// Everything a column or a row carries still belongs to its ID.
void expectValuesTravelled(const Table& t) {
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        EXPECT_EQ(t.releveNumbers[c].sourceNumber, 1000 + id) << "column " << c;
        EXPECT_EQ(t.releveColours[c], (ColourEntry{100 * id, id % 8})) << "column " << c;
        EXPECT_EQ(t.releveSpeciesCounts[c], id) << "column " << c;
    }
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        EXPECT_EQ(t.speciesRecords[r].name, "Species " + std::to_string(id));
        EXPECT_EQ(t.speciesLayers[r], id % 10) << "row " << r;
        EXPECT_EQ(t.speciesColours[r], (ColourEntry{200 * id, id % 8})) << "row " << r;
        EXPECT_EQ(t.speciesDataTexts[r], "d" + std::to_string(id)) << "row " << r;
        EXPECT_EQ(t.speciesFrequencies[r], t.releveCount + 1 - id) << "row " << r;
    }
}

struct MoveCase {
    std::int32_t start;
    std::int32_t drop;
    std::vector<std::int32_t> extraSeparators;  // besides 5 and 10
    std::string expected;
};

std::string moveCaseName(const MoveCase& c) {
    return "from" + std::to_string(c.start) + "_to" + std::to_string(c.drop) +
           (c.extraSeparators.empty() ? "" : "_separatorsAfter_" + test::numbersName(c.extraSeparators));
}

class ReleveColumnMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ReleveColumnMove, LeavesTheOrderAndSeparatorsOfTheRule) {
    const MoveCase& c = GetParam();
    AppState s;
    tenByTen(s);
    for (std::int32_t i : c.extraSeparators) s.table.releveSeparatorLevels[i] = 1;
    const std::string before = columns(s.table);

    ASSERT_TRUE(moveReleveColumn(s, c.start, c.drop));
    EXPECT_EQ(columns(s.table), c.expected);
    expectValuesTravelled(s.table);
    EXPECT_TRUE(assertTableConsistent(s.table));
    EXPECT_TRUE(s.tableModified);

    ASSERT_TRUE(s.menus.undoEnabled);
    restoreUndoBackup(s);
    EXPECT_EQ(columns(s.table), before);
}

INSTANTIATE_TEST_SUITE_P(
    TableMoves, ReleveColumnMove,
    ::testing::Values(
        // The worked examples.
        MoveCase{8, 3, {}, "1 2 3 8 4 5 | 6 7 9 10 |"}, MoveCase{3, 8, {}, "1 2 4 5 | 6 7 8 3 9 10 |"},
        MoveCase{3, 6, {}, "1 2 4 5 | 6 3 7 8 9 10 |"}, MoveCase{8, 5, {}, "1 2 3 4 5 | 8 6 7 9 10 |"},
        MoveCase{3, 5, {}, "1 2 4 5 3 | 6 7 8 9 10 |"},
        // Before the first relevé, and after the last one.
        MoveCase{3, 0, {}, "3 1 2 4 5 | 6 7 8 9 10 |"}, MoveCase{7, 0, {}, "7 1 2 3 4 5 | 6 8 9 10 |"},
        MoveCase{3, 10, {}, "1 2 4 5 | 6 7 8 9 10 3 |"},
        // Relevé 6 alone in its group: passing over one neighbour swaps it
        // with that neighbour, anywhere else its group is gone.
        MoveCase{6, 7, {6}, "1 2 3 4 5 | 7 | 6 8 9 10 |"}, MoveCase{6, 4, {6}, "1 2 3 4 6 | 5 | 7 8 9 10 |"},
        MoveCase{6, 2, {6}, "1 2 6 3 4 5 | 7 8 9 10 |"}, MoveCase{6, 9, {6}, "1 2 3 4 5 | 7 8 9 6 10 |"},
        // The first relevé alone: its separator goes to the unseen place 0.
        MoveCase{1, 3, {1}, "| 2 3 1 4 5 | 6 7 8 9 10 |"}),
    [](const auto& info) { return moveCaseName(info.param); });

TEST(TableMoves, AColumnMoveShowsTheStoredShortHeadersInTheNewOrder) {
    AppState s;
    tenByTen(s);
    ASSERT_EQ(s.view.headerRows[6], "1234567890");
    ASSERT_TRUE(moveReleveColumn(s, 8, 3));
    EXPECT_EQ(s.view.headNumbering, HeadNumbering::Stored);
    EXPECT_EQ(s.view.headRowLabel, "Running number:");
    EXPECT_EQ(s.view.headerRows[6], "1238456790");
    EXPECT_EQ(s.view.headerRows[5], "         1");
}

class SpeciesRowMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SpeciesRowMove, LeavesTheOrderAndSeparatorsOfTheRule) {
    const MoveCase& c = GetParam();
    AppState s;
    tenByTen(s);
    for (std::int32_t i : c.extraSeparators) s.table.speciesSeparatorLevels[i] = 1;
    const std::string before = rows(s.table);

    ASSERT_TRUE(moveSpeciesRow(s, c.start, c.drop));
    EXPECT_EQ(rows(s.table), c.expected);
    expectValuesTravelled(s.table);
    EXPECT_TRUE(assertTableConsistent(s.table));

    ASSERT_TRUE(s.menus.undoEnabled);
    restoreUndoBackup(s);
    EXPECT_EQ(rows(s.table), before);
}

INSTANTIATE_TEST_SUITE_P(
    TableMoves, SpeciesRowMove,
    ::testing::Values(
        // The worked examples.
        MoveCase{8, 3, {}, "1 2 3 8 4 5 | 6 7 9 10 |"}, MoveCase{8, 5, {}, "1 2 3 4 5 8 | 6 7 9 10 |"},
        MoveCase{7, 5, {}, "1 2 3 4 5 7 | 6 8 9 10 |"}, MoveCase{3, 8, {}, "1 2 4 5 | 6 7 8 3 9 10 |"},
        MoveCase{3, 5, {}, "1 2 4 5 3 | 6 7 8 9 10 |"}, MoveCase{3, 6, {}, "1 2 4 5 | 6 3 7 8 9 10 |"},
        // To the top, and to the last row.
        MoveCase{3, 0, {}, "3 1 2 4 5 | 6 7 8 9 10 |"}, MoveCase{3, 10, {}, "1 2 4 5 | 6 7 8 9 10 3 |"},
        // Species 6 alone in its group: dropped on the row below it swaps
        // with that row; anywhere else its group is gone.
        MoveCase{6, 7, {6}, "1 2 3 4 5 | 7 | 6 8 9 10 |"}, MoveCase{6, 3, {6}, "1 2 3 6 4 5 | 7 8 9 10 |"},
        MoveCase{6, 9, {6}, "1 2 3 4 5 | 7 8 9 6 10 |"},
        MoveCase{1, 3, {1}, "| 2 3 1 4 5 | 6 7 8 9 10 |"}),
    [](const auto& info) { return moveCaseName(info.param); });

TEST(TableMoves, ASeparatorLeftAboveTheFirstRowGoesWithTheNextRowMovedToTheTop) {
    AppState s;
    tenByTen(s);
    s.table.speciesSeparatorLevels[1] = 3;
    ASSERT_TRUE(moveSpeciesRow(s, 1, 3));
    ASSERT_EQ(rows(s.table), "| 2 3 1 4 5 | 6 7 8 9 10 |");
    ASSERT_TRUE(moveSpeciesRow(s, 4, 0));
    EXPECT_EQ(rows(s.table), "4 | 2 3 1 5 | 6 7 8 9 10 |");
    EXPECT_EQ(s.table.speciesSeparatorLevels[1], 3);  // levels move as numbers
}

TEST(TableMoves, ARowMoveLeavesTheDeletedRowsAndTheMarksByIdAlone) {
    AppState s;
    tenByTen(s);
    Table& t = s.table;
    t.shownSpeciesCount = 8;  // rows 9 and 10 formally deleted
    t.speciesMarks[3] = 'S';
    ASSERT_TRUE(moveSpeciesRow(s, 3, 8));
    EXPECT_EQ(rowIds(t), (V{1, 2, 4, 5, 6, 7, 8, 3}));
    EXPECT_EQ(t.speciesRecords[9].id, 9);
    EXPECT_EQ(t.speciesRecords[10].id, 10);
    EXPECT_EQ(t.speciesRowById[9], 9);
    EXPECT_EQ(t.speciesRowById[3], 8);
    EXPECT_EQ(t.speciesMarks[3], 'S');
    for (std::int32_t r = 1; r <= 8; ++r) EXPECT_EQ(t.speciesRowById[t.speciesRecords[r].id], r);
}

TEST(TableMoves, RefusedMovesChangeNothingAndTakeNoBackup) {
    struct Refused {
        std::int32_t start, drop;
    };
    for (const Refused r : {Refused{0, 3}, Refused{3, -1}, Refused{3, 3}, Refused{3, 2}, Refused{11, 3},
                            Refused{3, 11}, Refused{-2, 4}}) {
        AppState s;
        tenByTen(s);
        const AppState before = s;
        EXPECT_FALSE(moveReleveColumn(s, r.start, r.drop)) << r.start << " -> " << r.drop;
        EXPECT_FALSE(moveSpeciesRow(s, r.start, r.drop)) << r.start << " -> " << r.drop;
        EXPECT_FALSE(s.menus.undoEnabled);
        EXPECT_FALSE(s.tableModified);
        EXPECT_EQ(columns(s.table), columns(before.table));
        EXPECT_EQ(rows(s.table), rows(before.table));
        EXPECT_EQ(s.view.headNumbering, HeadNumbering::Running);
    }
}

// Nine relevés in four groups: 1-3 | 4-5 | 6-8 | 9, with a level-6
// separator after relevé 1 that the hierarchy (cut at level 2) ignores.
void fourGroups(AppState& s) {
    squareTable(s, 9);
    Table& t = s.table;
    t.releveSeparatorLevels[1] = 6;
    t.releveSeparatorLevels[3] = t.releveSeparatorLevels[5] = t.releveSeparatorLevels[8] = 2;
    s.selectors.separatorHierarchy = true;
    s.selectors.separatorLevelIndex = 1;
    numberHeadByGroup(s);
    ASSERT_EQ(std::vector<std::int32_t>(t.releveGroupNumbers.begin() + 1, t.releveGroupNumbers.begin() + 10),
              (V{1, 1, 1, 2, 2, 3, 3, 3, 4}));
}

// The group number of every relevé of a picture, one digit each.
std::string groupDigits(const std::string& picture) {
    std::string digits;
    char group = '1';
    bool inNumber = false;
    for (const char ch : picture) {
        if (ch == '|') ++group;
        const bool digit = ch >= '0' && ch <= '9';
        if (digit && !inNumber) digits += group;
        inNumber = digit;
    }
    return digits;
}

struct GroupCase {
    std::int32_t start, drop;
    std::string expected;
};

class ReleveGroupMove : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ReleveGroupMove, MovesTheGroupAsOneBlockAndSeparatesEveryGroup) {
    const GroupCase& c = GetParam();
    AppState s;
    fourGroups(s);
    const std::string before = columns(s.table);

    ASSERT_TRUE(moveReleveGroup(s, c.start, c.drop));
    EXPECT_EQ(columns(s.table), c.expected);
    expectValuesTravelled(s.table);
    EXPECT_TRUE(assertTableConsistent(s.table));
    EXPECT_FALSE(s.selectors.separatorHierarchy);
    EXPECT_EQ(s.view.headNumbering, HeadNumbering::Group);
    EXPECT_EQ(s.view.headerRows[6], groupDigits(c.expected));

    ASSERT_TRUE(s.menus.undoEnabled);
    restoreUndoBackup(s);
    EXPECT_EQ(columns(s.table), before);
}

INSTANTIATE_TEST_SUITE_P(
    TableMoves, ReleveGroupMove,
    ::testing::Values(GroupCase{2, 0, "6 7 8 | 1 2 3 | 4 5 | 9"}, GroupCase{0, 4, "4 5 | 6 7 8 | 9 | 1 2 3"},
                      GroupCase{0, 2, "4 5 | 1 2 3 | 6 7 8 | 9"}, GroupCase{3, 1, "1 2 3 | 9 | 4 5 | 6 7 8"},
                      GroupCase{2, 1, "1 2 3 | 6 7 8 | 4 5 | 9"},
                      // Dropped at its own right edge: the order stays, the rest is done.
                      GroupCase{1, 2, "1 2 3 | 4 5 | 6 7 8 | 9"}),
    [](const auto& info) { return "group" + std::to_string(info.param.start) + "_droppedAt" + std::to_string(info.param.drop); });

TEST(TableMoves, AGroupMoveDragFromItsOwnPlaceIsNoMove) {
    AppState s;
    fourGroups(s);
    EXPECT_FALSE(moveReleveGroup(s, 1, 1));
    EXPECT_FALSE(moveReleveGroup(s, -1, 2));
    EXPECT_FALSE(s.menus.undoEnabled);
    EXPECT_TRUE(s.selectors.separatorHierarchy);
}

// Keys spaced 100000 per group would mix groups of more than 50000 relevés;
// a table at the relevé limit must still get the block order.
TEST(TableMoves, AGroupMoveAtTheReleveLimitKeepsTheBlockOrder) {
    constexpr std::int32_t n = kLargestMaxReleves;
    AppState s;
    s.table = Table(n, 10);
    Table& t = s.table;
    t.releveCount = n;
    for (std::int32_t c = 1; c <= n; ++c) {
        t.releveNumbers[c] = {c, c};
        t.releveColumnById[c] = c;
        t.releveGroupNumbers[c] = c <= 600000 ? 1 : (c < n ? 2 : 3);
    }
    ASSERT_TRUE(moveReleveGroup(s, 2, 1));  // the one-relevé last group between groups 1 and 2
    EXPECT_EQ(t.releveNumbers[600000].id, 600000);
    EXPECT_EQ(t.releveNumbers[600001].id, n);
    EXPECT_EQ(t.releveNumbers[600002].id, 600001);
    EXPECT_EQ(t.releveNumbers[n].id, n - 1);
    bool othersInOrder = true;
    for (std::int32_t c = 1; c < n; ++c) {
        const std::int32_t expected = c <= 600000 ? c : (c == 600001 ? n : c - 1);
        if (t.releveNumbers[c].id != expected || t.releveColumnById[expected] != c) othersInOrder = false;
    }
    EXPECT_TRUE(othersInOrder);
    EXPECT_EQ(t.releveSeparatorLevels[600000], 1);
    EXPECT_EQ(t.releveSeparatorLevels[600001], 1);
    EXPECT_EQ(t.releveSeparatorLevels[n], 0);
    EXPECT_EQ(t.releveGroupNumbers[n], 3);
}

struct OrderCase {
    std::vector<std::int32_t> ids;   // relevé ID per column before the check
    std::vector<std::int32_t> after; // after the repair
    std::int32_t firstMissing;       // 0: the order was whole
};

class ReleveOrderCheck : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReleveOrderCheck, RebuildsTheIndexAndRepairsInsteadOfEnding) {
    const OrderCase& c = GetParam();
    AppState s;
    std::vector<Occurrence> cells;
    for (std::int32_t r = 1; r <= 4; ++r)
        for (std::int32_t sp = 1; sp <= r; ++sp) cells.push_back({sp, r, 5});
    buildTable(s, 4, 4, cells);
    Table& t = s.table;
    for (std::int32_t col = 1; col <= 4; ++col) {
        t.releveNumbers[col].id = c.ids[col - 1];
        t.releveColumnById[col] = 0;
        t.releveSpeciesCounts[col] = 0;
    }
    ScriptedPlatform platform;

    EXPECT_EQ(checkReleveOrder(s, platform), c.firstMissing == 0);
    EXPECT_EQ(columnIds(t), c.after);
    for (std::int32_t col = 1; col <= 4; ++col) EXPECT_EQ(t.releveColumnById[t.releveNumbers[col].id], col);
    if (c.firstMissing == 0) {
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_FALSE(s.tableModified);
        return;
    }
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text.rfind("Data error <empty relev\xE9 " + std::to_string(c.firstMissing) + ">", 0),
              0u);
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(s.tableModified);
    // A repaired column counts the species of the relevé it now holds.
    for (std::int32_t col = 1; col <= 4; ++col) {
        if (c.ids[col - 1] == c.after[col - 1]) continue;
        EXPECT_EQ(t.releveSpeciesCounts[col], c.after[col - 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(TableMoves, ReleveOrderCheck,
                         ::testing::Values(OrderCase{{3, 1, 4, 2}, {3, 1, 4, 2}, 0},
                                           OrderCase{{1, 2, 2, 4}, {1, 2, 3, 4}, 3},
                                           OrderCase{{4, 0, 3, 99}, {4, 1, 3, 2}, 1},
                                           OrderCase{{2, 2, 2, 2}, {2, 1, 3, 4}, 1}),
    [](const auto& info) { return "ids_" + test::numbersName(info.param.ids); });

}  // namespace
}  // namespace kavro
