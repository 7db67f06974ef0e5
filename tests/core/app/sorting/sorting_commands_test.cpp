// The Sorting menu's commands on small tables: the order they install, what
// travels with a row or a column, the undo backup, and a consistent table.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/table/undo_commands.h"
#include "support/scripted_platform.h"
#include "core/model/consistency.h"
#include "core/sorting/sorting_fixture.h"
#include "core/app/shell/shell_test_support.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::buildTable;
using testing::colourColumns;
using testing::colourRows;
using testing::columnIds;
using testing::rowIds;
using V = std::vector<std::int32_t>;

// Each TEST_F gets its own fixture object, so s and platform start fresh in every test. Within one
// test they carry over from command to command, which is why several tests rebuild the table or
// reset fields between steps.
class SortingCommands : public ::testing::Test {
protected:
    AppState s;
    ScriptedPlatform platform;

    // Runs the undo itself and then compares both orders by id. The table stays restored
    // afterwards, so a caller that goes on sorting starts from rowsBefore and columnsBefore again.
    void restoresOnUndo(const V& rowsBefore, const V& columnsBefore) {
        restoreUndoBackup(s);
        EXPECT_EQ(rowIds(s.table), rowsBefore);
        EXPECT_EQ(columnIds(s.table), columnsBefore);
        // The species counts follow the restored columns, too.
        EXPECT_TRUE(assertTableConsistent(s.table));
    }
};

// sp1 in r3 r4; sp2 in r1 r2 r3; sp3 in r1 r4; sp4 in r2.
void diagonalTable(AppState& s) {
    // Each triple is species, relevé, cover: {1, 3, 5} puts sp1 into r3 with cover 5. Equal covers
    // leave the presence pattern as what tells the rows and columns apart.
    buildTable(s, 4, 4, {{1, 3, 5}, {1, 4, 5}, {2, 1, 5}, {2, 2, 5}, {2, 3, 5}, {3, 1, 5}, {3, 4, 5}, {4, 2, 5}});
}

TEST_F(SortingCommands, SortSpeciesCarriesSeparatorsAndTakesTheBackup) {
    diagonalTable(s);
    // Separator levels are indexed by row, counted from 1, and the level at a row describes the
    // line below it.
    s.table.speciesSeparatorLevels[1] = 2;  // below sp1
    s.table.speciesDataTexts[1] = "a1";
    ASSERT_TRUE(sortSpecies(s, {}, platform));
    // sp2 leads with three relevés and sp4 with one comes last. sp1 and sp3 tie at two; sp3, which
    // starts in r1, goes above sp1, which starts in r3.
    EXPECT_EQ(rowIds(s.table), (V{2, 3, 1, 4}));
    // sp1 went from row 1 to row 3, and its separator and its text went along. Row 1 now holds
    // sp2, which had no separator, so its level must read 0.
    EXPECT_EQ(s.table.speciesSeparatorLevels[3], 2);
    EXPECT_EQ(s.table.speciesSeparatorLevels[1], 0);
    EXPECT_EQ(s.table.speciesDataTexts[3], "a1");
    EXPECT_TRUE(s.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(s.table));
    restoresOnUndo({1, 2, 3, 4}, {1, 2, 3, 4});
}

TEST_F(SortingCommands, LayerViewLeavesSpeciesDataTextsAlone) {
    diagonalTable(s);
    s.view.layerViewMode = 1;
    // Each text names the id of its species, so the check after the sort can tell whether text and
    // species still share a row, whatever order comes out.
    for (std::int32_t r = 1; r <= 4; ++r) s.table.speciesDataTexts[r] = "d" + std::to_string(r);
    SortSpeciesParams params;
    params.layerAsMainCriterion = false;
    ASSERT_TRUE(sortSpecies(s, params, platform));
    for (std::int32_t r = 1; r <= 4; ++r)
        EXPECT_EQ(s.table.speciesDataTexts[r], "d" + std::to_string(s.table.speciesRecords[r].id));
}

TEST_F(SortingCommands, LayerCriterionCountsOnlyInLayerView) {
    diagonalTable(s);
    // Outside layer view this layer must not matter: sp2 comes first on its three relevés. In
    // layer view the same default parameters put sp4 on top.
    s.table.speciesLayers[4] = 1;  // sp4, the rarest, in the highest tree layer
    ASSERT_TRUE(sortSpecies(s, {}, platform));
    EXPECT_EQ(rowIds(s.table).front(), 2);
    // The first sort moved the rows. A fresh table puts them back to 1 to 4, so both sorts start
    // alike and index 4 means sp4 again.
    diagonalTable(s);
    s.table.speciesLayers[4] = 1;
    s.view.layerViewMode = 1;
    ASSERT_TRUE(sortSpecies(s, {}, platform));
    EXPECT_EQ(rowIds(s.table).front(), 4);
}

TEST_F(SortingCommands, SortSpeciesRefusalChangesNothingButLeavesUndo) {
    diagonalTable(s);
    SortSpeciesParams params;
    // No species in the table has colour 5, so there is nothing to sort and the command answers
    // with a message and false.
    params.speciesColour = 5;
    EXPECT_FALSE(sortSpecies(s, params, platform));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kNoSpeciesOfColour);
    EXPECT_EQ(platform.messages[0].title, "Program Info");
    EXPECT_EQ(rowIds(s.table), (V{1, 2, 3, 4}));
    // Undo is on although no row moved, so a refusal here does not mean that the undo state is
    // untouched. The refused header data sorts further down leave it off.
    EXPECT_TRUE(s.menus.undoEnabled);
    EXPECT_FALSE(platform.progressVisible);
}

TEST_F(SortingCommands, SortRelevesRebuildsIndexAndHeaderRows) {
    diagonalTable(s);
    // Short headers are indexed by relevé id, not by column, so a sort leaves this array alone and
    // the header row has to be composed again.
    for (std::int32_t id = 1; id <= 4; ++id) s.table.shortHeaderValues[id] = std::to_string(id);
    s.table.releveSeparatorLevels[2] = 1;
    ASSERT_TRUE(sortReleves(s, {}, platform));
    // Two species each; then by the highest rows: r3 {1,2}, r4 {1,3}, r1 {2,3}, r2 {2,4}.
    EXPECT_EQ(columnIds(s.table), (V{3, 4, 1, 2}));
    // The one-character headers read in the new column order 3, 4, 1, 2. A stale header row would
    // still show the order before the sort.
    EXPECT_EQ(s.view.headerRows[6], "3412");
    EXPECT_EQ(s.table.releveSeparatorLevels[2], 1);  // separators stay at their positions
    EXPECT_TRUE(assertTableConsistent(s.table));
}

TEST_F(SortingCommands, SortRelevesRefusalShowsTheRelevéMessage) {
    diagonalTable(s);
    SortRelevesParams params;
    params.releveColour = 4;
    EXPECT_FALSE(sortReleves(s, params, platform));
    EXPECT_EQ(platform.lastMessage(), kNoRelevesOfColour);
    EXPECT_EQ(columnIds(s.table), (V{1, 2, 3, 4}));
}

TEST_F(SortingCommands, MoveSpeciesLeavesSeparatorsAtTheirRows) {
    buildTable(s, 6, 1, {});
    // The list starts at row 1, so sp2 and sp5 have colour 3, the colour selected below.
    colourRows(s.table, {0, 3, 0, 0, 3, 0});
    s.table.speciesSeparatorLevels[3] = 1;
    s.selectors.speciesColourIndex = 3;
    moveSpecies(s, true);
    // Moving up gathers the coloured species at the topmost of them: sp2 keeps row 2, sp5 comes up
    // to row 3, and sp3 and sp4 slide down by one.
    EXPECT_EQ(rowIds(s.table), (V{1, 2, 5, 3, 4, 6}));
    // Row 3 now holds sp5 instead of sp3, yet the level is still at row 3. Sort Species, in
    // contrast, carries the level along with the species.
    EXPECT_EQ(s.table.speciesSeparatorLevels[3], 1);
    EXPECT_EQ(s.view.currentSpeciesRow, 1);
    EXPECT_TRUE(s.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(s.table));
    restoresOnUndo({1, 2, 3, 4, 5, 6}, {1});

    moveSpecies(s, false);
    // From the restored order, moving down gathers at the lowest coloured row: sp2 goes to row 4,
    // directly above sp5.
    EXPECT_EQ(rowIds(s.table), (V{1, 3, 4, 2, 5, 6}));
}

// Move Species and Sort Species by Species Data end with row 1 as the
// current species, named in the association menu.
TEST_F(SortingCommands, SpeciesReordersMakeTheFirstRowCurrent) {
    // Captures by reference, so each call sees the table and the menu as they are then. The
    // caption is compared byte for byte; \xE9 is the é of a single-byte code page, and the escape
    // ends at the s because s is no hex digit.
    const auto namesRowOne = [&] {
        const std::string name = trim(s.table.speciesRecords[1].name);
        return s.view.currentSpeciesRow == 1 && s.shell.menuItems["zavidruh"].caption == "&of Species " + name + " for Relev\xE9s";
    };
    buildTable(s, 3, 1, {}, {"Abies alba", "Betula pendula", "Carex nigra"});
    colourRows(s.table, {0, 0, 3});
    s.selectors.speciesColourIndex = 3;
    // Starting at row 2 gives the check its force: a command that left the current row alone would
    // fail it.
    s.view.currentSpeciesRow = 2;
    moveSpecies(s, true);
    EXPECT_TRUE(namesRowOne());

    s.table.speciesDataTexts[1] = "b";
    s.table.speciesDataTexts[2] = "c";
    s.table.speciesDataTexts[3] = "a";
    s.view.currentSpeciesRow = 2;
    SpeciesDataSortParams byText;
    byText.allSpecies = true;
    sortSpeciesBySpeciesData(s, byText);
    // Makes sure that another species has reached row 1. Otherwise the caption left by the move
    // before could satisfy the next check.
    ASSERT_EQ(trim(s.table.speciesRecords[1].name), "Carex nigra");
    EXPECT_TRUE(namesRowOne());
}

TEST_F(SortingCommands, MoveRelevesCarrySeparators) {
    // The one occurrence is in relevé 5, a column that moves, so the consistency check covers an
    // entry whose column changes.
    buildTable(s, 1, 6, {{1, 5, 3}});
    colourColumns(s.table, {0, 3, 0, 0, 3, 0});
    s.table.releveSeparatorLevels[3] = 2;  // after C
    s.table.releveSeparatorLevels[5] = 1;  // after E
    s.selectors.releveColourIndex = 3;
    moveReleves(s, ReleveMove::Left);
    EXPECT_EQ(columnIds(s.table), (V{1, 2, 5, 3, 4, 6}));
    // The new order is A B E C D F. The level 1 after E is now at column 3 and the level 2 after C
    // at column 4.
    EXPECT_EQ(s.table.releveSeparatorLevels[3], 1);
    EXPECT_EQ(s.table.releveSeparatorLevels[4], 2);
    EXPECT_TRUE(assertTableConsistent(s.table));
    restoresOnUndo({1}, {1, 2, 3, 4, 5, 6});

    moveReleves(s, ReleveMove::Right);
    EXPECT_EQ(columnIds(s.table), (V{1, 3, 4, 2, 5, 6}));
    // Moved right, B goes to column 4 beside E, so C slides to column 2 and takes its level 2
    // there.
    EXPECT_EQ(s.table.releveSeparatorLevels[2], 2);
}

TEST_F(SortingCommands, MoveRelevesWithinGroupsKeepsTheGroups) {
    buildTable(s, 1, 8, {});
    colourColumns(s.table, {0, 3, 0, 3, 0, 0, 3, 0});
    // Splits the columns into the groups 1 to 5 and 6 to 8.
    s.table.releveSeparatorLevels[5] = 1;
    s.selectors.releveColourIndex = 3;
    moveReleves(s, ReleveMove::LeftInGroups);
    // Coloured relevés go to the left end of their own group: 2 and 4 before 1, 3, 5, and 7 before
    // 6, 8. Relevé 7 does not cross the separator.
    EXPECT_EQ(columnIds(s.table), (V{2, 4, 1, 3, 5, 7, 6, 8}));
    EXPECT_EQ(s.table.releveSeparatorLevels[5], 1);
    // Group numbers belong to column positions: column 5 still closes group 1 and column 6 opens
    // group 2.
    EXPECT_EQ(s.table.releveGroupNumbers[5], 1);
    EXPECT_EQ(s.table.releveGroupNumbers[6], 2);
    EXPECT_TRUE(assertTableConsistent(s.table));
}

TEST_F(SortingCommands, HierarchyDeletesDeeperSeparatorsAndJoinsTheirGroups) {
    buildTable(s, 1, 4, {});
    colourColumns(s.table, {0, 0, 0, 3});
    s.table.releveSeparatorLevels[2] = 4;
    s.selectors.separatorHierarchy = true;
    // The index counts from 0, the levels from 1. With the hierarchy on, the level 4 separator is
    // deeper than the chosen level 2 and is deleted.
    s.selectors.separatorLevelIndex = 1;  // level 2
    s.selectors.releveColourIndex = 3;
    moveReleves(s, ReleveMove::LeftInGroups);
    EXPECT_EQ(s.table.releveSeparatorLevels[2], 0);
    // With the separator gone, all four columns form one group and relevé 4 goes to its front. Had
    // the groups 1, 2 and 3, 4 remained, the result would be 1, 2, 4, 3.
    EXPECT_EQ(columnIds(s.table), (V{4, 1, 2, 3}));
}

TEST_F(SortingCommands, MoveToEndPressesTakeTheBackupAndSwitchingOffKeepsIt) {
    buildTable(s, 1, 4, {{1, 2, 5}});
    s.table.releveSeparatorLevels[2] = 1;
    toggleMoveToEnd(s);
    EXPECT_EQ(s.shell.moveToEndMode, 1);
    ASSERT_TRUE(moveReleveToEnd(s, 1));
    // The argument is a column, not an id. The first press leaves 2, 3, 4, 1, so this one moves
    // relevé 2, and its separator goes along to column 4.
    ASSERT_TRUE(moveReleveToEnd(s, 1));
    EXPECT_EQ(columnIds(s.table), (V{3, 4, 1, 2}));
    EXPECT_EQ(s.table.releveSeparatorLevels[4], 1);  // stays after relevé 2
    EXPECT_FALSE(moveReleveToEnd(s, 4));             // the last column: nothing to do
    // The backup must survive both the press that did nothing and the switching off. The undo
    // below therefore returns to 2, 3, 4, 1, the order between the two presses.
    toggleMoveToEnd(s);
    EXPECT_EQ(s.shell.moveToEndMode, 0);
    // Undo takes back the last press only.
    restoresOnUndo({1}, {2, 3, 4, 1});
}

TEST_F(SortingCommands, ShortHeadersNumerically) {
    // Covers what people type into headers: "abc" and the empty text read as 0, "1,5" as 1 because
    // the comma ends the number, "2E1" as 20, and "1 2" as 12 because the blank is skipped.
    const std::vector<std::string> headers = {"12", "abc", "-3", "  7", "1,5", "2E1", "1 2", ""};
    buildTable(s, 1, 8, {});
    for (std::int32_t id = 1; id <= 8; ++id) s.table.shortHeaderValues[id] = headers[id - 1];
    sortShortHeaders(s, true, 9, platform);
    std::vector<double> read;
    // Compares the numbers read, not the ids, since equal values such as "12" and "1 2" may stand
    // in either order.
    for (const auto id : columnIds(s.table)) read.push_back(sorting::leadingNumber(headers[id - 1]));
    EXPECT_EQ(read, (std::vector<double>{-3, 0, 0, 1, 7, 12, 12, 20}));
    EXPECT_TRUE(s.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(s.table));
}

TEST_F(SortingCommands, ShortHeadersAlphabeticallyForOneColour) {
    const std::vector<std::string> headers = {"     9", "b", "    10", "B", "", "10", "9"};
    buildTable(s, 1, 7, {});
    for (std::int32_t id = 1; id <= 7; ++id) s.table.shortHeaderValues[id] = headers[id - 1];
    sortShortHeaders(s, false, 9, platform);
    // Compared as text: the empty header first, then five blanks before four, "10" before "9"
    // because 1 is lower than 9, and capital "B" before "b".
    EXPECT_EQ(columnIds(s.table), (V{5, 1, 3, 6, 7, 4, 2}));

    buildTable(s, 1, 3, {});
    s.table.shortHeaderValues[1] = "z";
    s.table.shortHeaderValues[2] = "a";
    s.table.shortHeaderValues[3] = "m";
    colourColumns(s.table, {1, 0, 1});
    s.selectors.releveColourIndex = 1;
    sortShortHeaders(s, false, 0, platform);
    // Only columns 1 and 3 have the selected colour, so "m" and "z" change places between them and
    // "a" keeps column 2. Sorting all columns would give 2, 3, 1.
    EXPECT_EQ(columnIds(s.table), (V{3, 2, 1}));
}

TEST_F(SortingCommands, AlphabeticalMedianRichnessAndSpeciesData) {
    buildTable(s, 4, 3, {{1, 1, 5}, {2, 1, 50}, {2, 2, 40}, {3, 3, 20}}, {"b", "Z", "a", "a-b"});
    sortSpeciesAlphabetically(s, 9);
    // Capitals sort before small letters, so "Z" leads, and "a" comes before the longer "a-b" that
    // begins with it.
    EXPECT_EQ(rowIds(s.table), (V{2, 3, 4, 1}));
    EXPECT_TRUE(assertTableConsistent(s.table));

    buildTable(s, 4, 3, {{1, 1, 5}, {2, 1, 50}, {2, 2, 40}, {3, 3, 20}});
    sortSpeciesByMedianCover(s, 9, platform);
    // Highest median first: sp2 with 50 and 40, sp3 with 20, sp1 with 5. sp4 occurs nowhere and
    // goes last.
    EXPECT_EQ(rowIds(s.table), (V{2, 3, 1, 4}));
    EXPECT_TRUE(assertTableConsistent(s.table));

    // r1 holds three species, r2 and r3 one each. sp3 grows only in the poorest kind of relevé, so
    // it must end at the bottom; the order of the others is left open.
    buildTable(s, 4, 3, {{1, 1, 5}, {2, 1, 50}, {2, 2, 40}, {3, 3, 20}, {4, 1, 5}});
    sortSpeciesByRichness(s, 8, platform);
    EXPECT_EQ(rowIds(s.table).back(), 3);  // alone in its relevé
    EXPECT_TRUE(assertTableConsistent(s.table));

    buildTable(s, 3, 1, {});
    s.table.speciesDataTexts[1] = "10 cm";
    s.table.speciesDataTexts[2] = " 9";
    s.table.speciesDataTexts[3] = "1,5";
    SpeciesDataSortParams numeric;
    numeric.allSpecies = true;
    numeric.numerically = true;
    sortSpeciesBySpeciesData(s, numeric);
    // Read as numbers, "1,5" is lower than 9 and "10 cm" counts as 10, so the ids come out
    // reversed.
    EXPECT_EQ(rowIds(s.table), (V{3, 2, 1}));
    SpeciesDataSortParams text;
    text.allSpecies = true;
    sortSpeciesBySpeciesData(s, text);
    EXPECT_EQ(rowIds(s.table), (V{2, 3, 1}));  // " 9" first: a blank is lowest; "1,5" before "10 cm"
    EXPECT_TRUE(assertTableConsistent(s.table));
}

// Alphabetically, only all species in descending order compare the texts
// without their outer blanks; the other orders keep a leading blank, which
// is lower than every letter.
TEST_F(SortingCommands, SpeciesDataTextsLoseTheirBlanksOnlyForAllSpeciesDescending) {
    struct Case {
        const char* what;
        bool allSpecies, descending;
        V order;
    };
    // The leading blanks of "  b" decide each case. Without them the descending order is c, b, a,
    // that is 3, 1, 2; with them "  b" is lowest, which gives 3, 2, 1. Ascending puts "  b" first,
    // where trimmed texts would give 2, 1, 3.
    const Case cases[] = {
        {"all, descending", true, true, {3, 1, 2}},
        {"colour, descending", false, true, {3, 2, 1}},
        {"all, ascending", true, false, {1, 2, 3}},
        {"colour, ascending", false, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        buildTable(s, 3, 1, {});
        s.table.speciesDataTexts[1] = "  b";
        s.table.speciesDataTexts[2] = "a  ";
        s.table.speciesDataTexts[3] = "c";
        // The freshly built species match colour index 0, so the two colour cases sort all three
        // rows and can be compared with the others.
        s.selectors.speciesColourIndex = 0;
        SpeciesDataSortParams params;
        params.allSpecies = c.allSpecies;
        params.descending = c.descending;
        sortSpeciesBySpeciesData(s, params);
        EXPECT_EQ(rowIds(s.table), c.order) << c.what;
    }
}

TEST_F(SortingCommands, NumberSortsWithoutRelevesTakeNoBackup) {
    // No table is built here. Both sorts must return before they take a backup, or Undo would be
    // offered for nothing.
    sortSpeciesByMedianCover(s, 9, platform);
    sortSpeciesByRichness(s, 8, platform);
    EXPECT_FALSE(s.menus.undoEnabled);
}

TEST_F(SortingCommands, DependenceSortingWritesCodesAndSorts) {
    buildTable(s, 4, 4, {{1, 1, 5}, {1, 2, 5}, {2, 1, 5}, {2, 2, 5}, {3, 3, 5}, {4, 1, 5}, {4, 3, 5}});
    for (std::int32_t r = 1; r <= 4; ++r) s.table.speciesDataTexts[r] = "old";
    DependenceParams params;
    params.averaged = 1;
    ASSERT_TRUE(dependenceSorting(s, params, platform));
    for (std::int32_t r = 1; r <= 4; ++r) EXPECT_EQ(s.table.speciesDataTexts[r].size(), 3u);
    EXPECT_LE(s.table.speciesDataTexts[1], s.table.speciesDataTexts[4]);  // higher value: lower code, on top
    EXPECT_TRUE(assertTableConsistent(s.table));
    restoreUndoBackup(s);
    // The sort overwrites the species data texts with its codes, so the backup has to bring back
    // the texts as well as the row order.
    EXPECT_EQ(s.table.speciesDataTexts[1], "old");
    EXPECT_TRUE(assertTableConsistent(s.table));

    AppState empty;
    // A state without a table is refused before the backup is taken, so Undo stays off.
    EXPECT_FALSE(dependenceSorting(empty, params, platform));
    EXPECT_FALSE(empty.menus.undoEnabled);
}

TEST_F(SortingCommands, CancelledSortsLeaveTheTableAsItWas) {
    // 300 relevés, relevé r holding the species r % 7 + 1: both sorts would move things.
    std::vector<Occurrence> occurrences;
    for (std::int32_t r = 1; r <= 300; ++r) occurrences.push_back({r % 7 + 1, r, 5});
    buildTable(s, 7, 300, occurrences);
    const V rows = rowIds(s.table), columns = columnIds(s.table);
    // The scripted platform reports a cancel after three polls. The table is large enough for a
    // sort to poll that often before it is done.
    platform.cancelLongWorkAfterPolls = 3;
    EXPECT_FALSE(sortReleves(s, {}, platform));
    EXPECT_EQ(columnIds(s.table), columns);
    ASSERT_FALSE(platform.longWorkCaptions.empty());
    EXPECT_EQ(platform.longWorkCaptions.back(), "Sort Relev\xE9s");
    EXPECT_FALSE(platform.longWorkOpen);

    // The poll count runs on across commands, so it is set back to let the species sort begin
    // before it is cancelled.
    platform.longWorkPolls = 0;
    EXPECT_FALSE(sortSpecies(s, {}, platform));
    EXPECT_EQ(rowIds(s.table), rows);
    EXPECT_TRUE(assertTableConsistent(s.table));

    // -1 switches the cancelling off. The same sort now moves columns, which shows that the
    // unchanged order above came from the cancel and not from a table already in order.
    platform.cancelLongWorkAfterPolls = -1;
    EXPECT_TRUE(sortReleves(s, {}, platform));
    EXPECT_NE(columnIds(s.table), columns);
}

// Adds a temporary folder that holds the header data file, so the header sorts read real bytes
// from disk. A test builds its table first and then writes one record per relevé, in id order.
class HeaderDataSort : public SortingCommands {
protected:
    testing::TempFolder folder;

    // Fields "Syntaxon" (columns 1..4) and "Place" (5..8); records of 8 characters.
    void headerData(const std::vector<std::string>& records, const std::string& lineEnd = "\r\n") {
        // The command looks for the file in the run folder, so this has to be set before any
        // header sort is called.
        s.runFolder = folder.str();
        std::string bytes;
        for (const auto& r : records) bytes += r + lineEnd;
        testing::writeBytes(folder.file("hlavicka.exc"), bytes);
        s.headerFieldTable.fieldCount = 2;
        s.headerFieldTable.recordLength = 8;
        // Fields count from 1, so entry 0 is a placeholder that fieldCount leaves out. The record
        // length of 8 leaves out the line end, too.
        s.headerFieldTable.fields = {HeaderField{}, HeaderField{1, "Syntaxon"}, HeaderField{5, "Place"}};
    }
};

TEST_F(HeaderDataSort, SortsCutsAndFillsShortHeaders) {
    buildTable(s, 1, 4, {});
    headerData({"BB  x   ", "AA  y   ", "BA  z   ", "AA  w   "});
    EXPECT_EQ(headerFieldChoice(s).preselected, 1);
    HeaderSortParams params;
    params.field = 1;
    // Length 1 cuts the field for separators and short headers: "BA" and "BB" both count as "B",
    // so there is one separator, between the A and the B columns, and none between relevés 3 and
    // 1.
    params.length = "1";
    params.toShortHeaders = true;
    const HeaderSortResult result = sortByHeaderData(s, params, platform);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.fieldName, "Syntaxon");
    // Relevés 2 and 4 both hold "AA". A stable sort would give 2, 4, 3, 1, so replacing the
    // sorting method would break this line.
    EXPECT_EQ(columnIds(s.table), (V{4, 2, 3, 1}));  // equal keys as the exchanges leave them
    EXPECT_EQ((V{s.table.releveSeparatorLevels[1], s.table.releveSeparatorLevels[2], s.table.releveSeparatorLevels[3]}),
              (V{0, 1, 0}));
    EXPECT_EQ(s.table.shortHeaderValues[3], "B");
    EXPECT_EQ(s.view.headerRows[6], "AABB");
    EXPECT_TRUE(assertTableConsistent(s.table));
}

TEST_F(HeaderDataSort, RecordsEndedByLfAloneAreReadAtTheirOwnStride) {
    // With CR LF a record takes 10 bytes, with LF alone 9. Reading the LF file in steps of 10
    // would slip one more character with each record, and relevé 2 would lose its "y".
    for (const char* end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        // The pass before left the columns sorted, so each line end starts again from the order 1
        // to 4.
        buildTable(s, 1, 4, {});
        headerData({"BB  x   ", "AA  y   ", "BA  z   ", "AA  w   "}, end);
        HeaderSortParams params;
        params.field = 2;
        params.length = "4";
        params.toShortHeaders = true;
        ASSERT_TRUE(sortByHeaderData(s, params, platform).done) << platform.lastMessage();
        EXPECT_EQ(columnIds(s.table), (V{4, 1, 2, 3}));  // w, x, y, z
        EXPECT_EQ(s.table.shortHeaderValues[4], "w");
    }
}

TEST_F(HeaderDataSort, WithoutTheShortHeadBoxShortHeadersStay) {
    buildTable(s, 1, 2, {});
    headerData({"BB  x   ", "AA  y   "});
    s.table.shortHeaderValues[1] = "keep1";
    s.table.shortHeaderValues[2] = "keep2";
    HeaderSortParams params;
    params.field = 2;
    params.length = "4";
    ASSERT_TRUE(sortByHeaderData(s, params, platform).done);
    EXPECT_EQ(columnIds(s.table), (V{1, 2}));  // the Place field "x" before "y"
    EXPECT_EQ(s.table.shortHeaderValues[1], "keep1");
    EXPECT_EQ(s.table.shortHeaderValues[2], "keep2");
}

TEST_F(HeaderDataSort, OnlyShortHeadersChangeWithoutSort) {
    buildTable(s, 1, 2, {});
    headerData({"BB  x   ", "AA  y   "});
    s.table.releveSeparatorLevels[1] = 3;
    HeaderSortParams params;
    params.field = 1;
    params.sort = false;
    // With sort and separators both off, the existing level 3 must survive, and "BB" stays before
    // "AA".
    params.separators = false;
    params.toShortHeaders = true;
    params.length = "2";
    ASSERT_TRUE(sortByHeaderData(s, params, platform).done);
    EXPECT_EQ(columnIds(s.table), (V{1, 2}));
    EXPECT_EQ(s.table.releveSeparatorLevels[1], 3);
    EXPECT_EQ(s.table.shortHeaderValues[1], "BB");
}

TEST_F(HeaderDataSort, AnUnreadableRecordIsReportedAndNothingChanges) {
    buildTable(s, 1, 3, {});
    headerData({"BB  x   ", "AA  y   "});  // no record for relevé 3
    HeaderSortParams params;
    params.field = 1;
    params.length = "4";
    EXPECT_FALSE(sortByHeaderData(s, params, platform).done);
    EXPECT_NE(platform.lastMessage().find("relev\xE9 3"), std::string::npos);
    EXPECT_EQ(columnIds(s.table), (V{1, 2, 3}));
    // The missing record is noticed before the backup is taken, so neither the columns nor the
    // undo state change.
    EXPECT_FALSE(s.menus.undoEnabled);
}

TEST_F(HeaderDataSort, ALengthTheBoxDoesNotTakeIsRefusedByNameAndNothingChanges) {
    buildTable(s, 1, 2, {});
    headerData({"BB  x   ", "AA  y   "});
    s.table.shortHeaderValues[1] = "keep1";
    // Field 1 is 4 characters long; "2abc" is not its leading 2.
    for (const char* typed : {"abc", "nan", "-1", "5", "1e999", "2.5", "2abc", ""}) {
        SCOPED_TRACE(typed);
        // Messages pile up on the platform, so they are cleared to let each typed text be checked
        // for exactly one refusal.
        platform.messages.clear();
        HeaderSortParams params;
        params.field = 1;
        params.length = typed;
        params.toShortHeaders = true;
        EXPECT_FALSE(sortByHeaderData(s, params, platform).done);
        ASSERT_EQ(platform.messages.size(), 1u);
        // The expected text comes from the program's own helper, so the two checks below also pin
        // the wording: it starts with the caption and states the range 1 to 4.
        EXPECT_EQ(platform.messages[0].text, numberRefusal(typed, headerSortLengthField(s, 1)));
        // Named as the box is captioned.
        EXPECT_EQ(platform.messages[0].text.rfind("Length: ", 0), 0u);
        EXPECT_NE(platform.messages[0].text.find("whole number from 1 to 4"), std::string::npos);
        EXPECT_EQ(columnIds(s.table), (V{1, 2}));
        EXPECT_EQ(s.table.shortHeaderValues[1], "keep1");
        EXPECT_FALSE(s.menus.undoEnabled);
    }
    // Sort alone counts no characters, so the box is not asked.
    HeaderSortParams sortOnly;
    sortOnly.field = 1;
    sortOnly.length = "abc";
    // With separators off and the short headers not asked for, nothing needs the length, so "abc"
    // is no obstacle and "AA" sorts before "BB".
    sortOnly.separators = false;
    EXPECT_TRUE(sortByHeaderData(s, sortOnly, platform).done);
    EXPECT_EQ(columnIds(s.table), (V{2, 1}));
}

}  // namespace
}  // namespace kavro
