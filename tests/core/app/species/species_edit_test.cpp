// Deleting, undeleting, merging, dividing and adding species rows: the rows
// they leave shown and hidden, the cells, the log, and what a refusal keeps.

#include <functional>

#include <gtest/gtest.h>

#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/editing/species_numbers.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/app/species/species_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::buildSpeciesTable;
using testing::rowNames;
using Lines = std::vector<std::string>;

// Shared ground for the row commands: one state, a platform that answers from a queue, and helpers
// that find species by name, since a command may move their rows.
class SpeciesEditing : public ::testing::Test {
public:
    AppState state;
    ScriptedPlatform ui;
    // A reference to the member, so it still names the current table after a test assigns a new
    // one to state.table.
    Table& t = state.table;

    // A, B*, C, D*, E with * = red (1); B and D share relevé 1.
    void fiveRows() {
        // A row gives name, number, layer and colour index; a cell gives row, relevé and cover in
        // percent. B has 50 in relevé 1 and 20 in relevé 3, D has 30 in relevé 1 and 10 in relevé
        // 2.
        buildSpeciesTable(state,
                          {{"A", 1}, {"B", 12, 6, 1}, {"C", 3}, {"D", 40, 6, 1}, {"E", 5}}, 3,
                          {{1, 1, 5}, {2, 1, 50}, {2, 3, 20}, {3, 2, 5}, {4, 1, 30}, {4, 2, 10}, {5, 3, 5}});
    }
    // Rows count from 1, and the search runs over the hidden rows too. The first match wins, so
    // with equal names the upper row is found; 0 means there is none.
    std::int32_t rowOf(const std::string& name) const {
        for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
            if (trim(t.speciesRecords[static_cast<std::size_t>(r)].name) == name) return r;
        return 0;
    }
    // The reference points into the table's records, so take it after the command under test, not
    // before, as adding a row can move them. The name must exist, or the result is entry 0, which
    // is no species row.
    const SpeciesRecord& record(const std::string& name) const {
        return t.speciesRecords[static_cast<std::size_t>(rowOf(name))];
    }
    // The cover code of species `name` in relevé `releve`, 0 when it has none there.
    int coverIn(const std::string& name, std::int32_t releve) const {
        // Cells are kept by species id and not by row, so they stay with their species when rows
        // change places.
        const std::string& cells = t.speciesOccurrences[static_cast<std::size_t>(record(name).id)];
        // The position counts from 1 so that 0 can mean "not found", hence the step back by one
        // when the cell is read.
        const std::size_t pos = findCellPosition(cells, packNumber(releve));
        return pos == 0 ? 0 : packedCellAt(cells, pos - 1).cover;
    }
    // A refusal leaves the whole table, its log and Undo as they were.
    void expectUnchanged(const Table& before, bool undo) {
        EXPECT_EQ(t.speciesRecords, before.speciesRecords);
        EXPECT_EQ(t.speciesColours, before.speciesColours);
        EXPECT_EQ(t.releveOccurrences, before.releveOccurrences);
        EXPECT_EQ(t.shownSpeciesCount, before.shownSpeciesCount);
        EXPECT_EQ(t.speciesRowCount, before.speciesRowCount);
        EXPECT_EQ(t.editingLog, before.editingLog);
        EXPECT_EQ(state.menus.undoEnabled, undo);
    }
};

// ---- Deleting ----

TEST_F(SpeciesEditing, DeleteHidesTheColourAndLogsTheStep) {
    fiveRows();
    takeUndoBackup(state);
    // The result is the number of rows hidden, here B and D. The last argument turns the logging
    // on; the second deletion passes false and the log keeps its 12 lines.
    EXPECT_EQ(deleteSpeciesOfColour(state, ui, 1, true), 2);
    EXPECT_EQ(rowNames(t), "A C E | D B");
    // The block opens with the first species, its number, its layer and the count of 2, then gives
    // name, number and layer of each member.
    EXPECT_EQ(t.editingLog, (Lines{"DDD", "B", " 12 ", " 6 ", " 2 ", "   B", " 12 ", " 6 ", "   D", " 40 ", " 6 ", "***"}));
    EXPECT_TRUE(assertTableConsistent(t));

    // Deleted again with the last shown row among them: table order; earlier ones follow.
    t.speciesColours[2] = {0, 1};
    t.speciesColours[3] = {0, 1};
    deleteSpeciesOfColour(state, ui, 1, false);
    EXPECT_EQ(rowNames(t), "A | C E D B");
    EXPECT_EQ(t.editingLog.size(), 12u);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SpeciesEditing, DeleteMenuAsksBlackensTheHiddenRowsAndRefusesAll) {
    fiveRows();
    state.selectors.speciesColourIndex = 1;
    t.speciesColours[1] = {0x40, 4};
    // A is hidden with colour 4 still on it, so the loop below proves that the menu command
    // blackens the rows hidden earlier as well as B and D.
    deleteSpeciesOfColour(state, ui, 4, false);  // A hidden earlier, green
    deleteSpeciesMenu(state, ui);
    EXPECT_EQ(ui.messages.front().text, "Are you sure you want to delete RED species?");
    EXPECT_EQ(rowNames(t), "C E | D B A");
    for (std::int32_t r = 3; r <= 5; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)], (ColourEntry{0, 0}));

    // C and E are both black, so colour 0 would hide every shown row, and a table must keep at
    // least one.
    state.selectors.speciesColourIndex = 0;  // every shown row is black now
    const Table before = t;
    deleteSpeciesMenu(state, ui);
    EXPECT_EQ(ui.lastMessage(), "All species cannot be deleted!!!");
    expectUnchanged(before, true);  // Undo still takes back the first deletion
}

TEST_F(SpeciesEditing, RefusedOrEmptyDeletionChangesNothing) {
    fiveRows();
    takeUndoBackup(state);
    const Table before = t;
    state.selectors.speciesColourIndex = 7;  // no grey row
    deleteSpeciesMenu(state, ui);
    expectUnchanged(before, true);

    // Rows B and D are red again as the chosen colour, so this time it is the empty file name
    // alone that stops the deletion.
    state.currentTableFile.clear();
    state.selectors.speciesColourIndex = 1;
    deleteSpeciesMenu(state, ui);
    EXPECT_EQ(ui.lastMessage(), "Save your file first!!!");
    EXPECT_EQ(ui.messages.back().title, "WARNING!!!");
    expectUnchanged(before, true);
}

// ---- Undeleting ----

TEST_F(SpeciesEditing, UndeleteBringsRowsBackInTableOrderAndLogsListOrder) {
    fiveRows();
    // With E red as well, the last shown row is among the deleted ones, which keeps B, D and E in
    // table order.
    t.speciesColours[5] = {0, 1};
    deleteSpeciesOfColour(state, ui, 1, false);
    ASSERT_EQ(rowNames(t), "A C | B D E");
    // The second argument picks the layout of the list: 1 puts the name first and the layer after
    // it, 2 puts a number in front of the name, and 0 starts with the layer.
    const auto byName = undeleteEntries(state, 1);
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName[0].text, leftAlign("B", 50) + " 6");
    // Selected as B then E in the list: they come back as E, B (their table order).
    ASSERT_TRUE(undeleteSpecies(state, ui, {{rowOf("B"), rowOf("E")}}));
    // B and E leave hidden rows 3 and 5 and become shown rows 3 and 4, while D, which was not
    // selected, moves down to row 5.
    EXPECT_EQ(rowNames(t), "A C B E | D");
    // B appears with 2 here, its place in the built table, and not with its species number 12 as
    // in the log of a deletion.
    EXPECT_EQ(t.editingLog, (Lines{"UUU", "B", " 2 ", " 6 ", " 2 ", "    B", " 2 ", " 6 ", "    E", " 5 ", " 6 ", "+++"}));
    for (std::int32_t r = 3; r <= 5; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)], (ColourEntry{0, 0}));
    EXPECT_TRUE(assertTableConsistent(t));

    // D is the only row still hidden, so it is the first entry in either layout and no sorting
    // enters into these checks.
    const auto byTime = undeleteEntries(state, 2);
    EXPECT_EQ(byTime[0].text, "     1  " + leftAlign("D", 50) + " 6");
    EXPECT_EQ(undeleteEntries(state, 0)[0].text, "6 D");
}

TEST_F(SpeciesEditing, UndeleteOfNothingOrWithoutTableFileChangesNothing) {
    fiveRows();
    deleteSpeciesOfColour(state, ui, 1, false);
    // The deletion called directly leaves no backup of its own to rely on, so one is taken here to
    // have Undo on before the two calls.
    takeUndoBackup(state);
    const Table before = t;
    // An empty selection counts as done and returns true; only the missing table file below gives
    // false.
    EXPECT_TRUE(undeleteSpecies(state, ui, {}));
    expectUnchanged(before, true);
    state.currentTableFile.clear();
    // Row 4 is the hidden D, a valid choice, so the refusal comes from the file name and not from
    // the selection.
    EXPECT_FALSE(undeleteSpecies(state, ui, {{4}}));
    EXPECT_EQ(ui.lastMessage(), "Save your file first!!!");
    expectUnchanged(before, true);
}

// ---- Merging ----

TEST_F(SpeciesEditing, MergeCombinesCoversKeepsTheCommonNumberAndLogs) {
    fiveRows();
    t.speciesRecords[4].number = 12;  // B and D share a number: no mark
    state.selectors.mergeColourIndex = 1;
    // The answers are used in the order of the questions: first the name of the merged species,
    // then its layer.
    ui.inputAnswers = {"Festuca agg.", "6"};
    mergeSpeciesMenu(state, ui);
    // The topmost member supplies both suggestions, its name and its layer.
    EXPECT_EQ(ui.inputs[0].defaultText, "B");
    EXPECT_EQ(ui.inputs[1].defaultText, "6");
    // The merged row takes the place of its topmost member, row 2, and the members go to the
    // hidden rows.
    EXPECT_EQ(rowNames(t), "A Festuca agg. C E | D B");
    const SpeciesRecord& merged = record("Festuca agg.");
    EXPECT_EQ(merged.number, 12);
    EXPECT_EQ(merged.id, 6);
    EXPECT_EQ(t.speciesMarks[6], 'S');
    // Covers in the same relevé overlap instead of adding up: 50 and 30 give 50 + 30 * (100 - 50)
    // / 100 = 65. B's relevés 1 and 3 come first, and relevé 2, which only D has, is appended.
    EXPECT_EQ(t.speciesOccurrences[6], cell(1, coverCode(65)) + cell(3, coverCode(20)) + cell(2, coverCode(10)));
    // Frequencies go by row and marks and cells by id: the merged species is row 2 but has id 6,
    // the next after the five built ones.
    EXPECT_EQ(t.speciesFrequencies[2], 3);
    // The members keep their cells, hidden and black.
    EXPECT_EQ(coverIn("B", 1), coverCode(50));
    EXPECT_EQ(t.speciesColours[5], (ColourEntry{0, 0}));
    EXPECT_EQ(t.editingLog, (Lines{"---", "Festuca agg.", " 12 ", " 6 ", " 2 ", "     B", " 12 ", " 6 ", "     D", " 12 ",
                                   " 6 ", "XXX"}));
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SpeciesEditing, MergeMarksDifferentNumbersWithTheLowestFreeNumber) {
    // The members' numbers differ, so none of them can be kept. 58001 is already held by "Taken",
    // which makes 58002 the lowest free one.
    buildSpeciesTable(state, {{"X", 1, 6, 2}, {"Y", 2, 6, 2}, {"Z", 3, 6, 2}, {"Taken", 58001}}, 1,
                      {{1, 1, 20}, {2, 1, 20}, {3, 1, 20}, {4, 1, 5}});
    state.selectors.mergeColourIndex = 2;
    // A layer is a whole number: a fraction is refused and asked again.
    ui.inputAnswers = {"(S) Agg", "3.5", "4"};
    mergeSpeciesButton(state, ui);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Layer: \"3.5\" is not accepted.\rType a whole number from 0 to 9.");
    const std::int32_t row = rowOf("(S) Agg");
    ASSERT_EQ(row, 1);
    EXPECT_EQ(t.speciesRecords[1].number, 58002);
    EXPECT_EQ(t.speciesLayers[1], 4);
    // Three covers of 20 build up as 20, then 20 + 16 = 36, then 36 + 12.8 = 48.8, and the code
    // expected is that of 48.
    EXPECT_EQ(coverIn("(S) Agg", 1), coverCode(48));
    // The log takes the name without the mark, although it was typed with it.
    EXPECT_EQ(t.editingLog[1], "Agg");
    // The toolbar leaves no marker colour on the hidden members.
    for (std::int32_t r = 3; r <= 5; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)].index, 0);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SpeciesEditing, AMemberNamedWithTheMarkSetsTheMark) {
    // Both numbers are 7, so the numbers give no reason for a mark. It comes from the first
    // member's name, and with it the merged species gets a program number instead of 7.
    buildSpeciesTable(state, {{"(S) Poa", 7, 6, 1}, {"Poa", 7, 6, 1}}, 1, {{1, 1, 5}});
    state.selectors.mergeColourIndex = 1;
    ui.inputAnswers = {"Poa", "6"};
    mergeSpeciesMenu(state, ui);
    EXPECT_EQ(t.speciesRecords[1].name, "(S) Poa");
    EXPECT_EQ(t.speciesRecords[1].number, kFirstProgramNumber);
}

TEST_F(SpeciesEditing, RefusedMergesChangeNothing) {
    struct Case {
        const char* what;
        // Runs after the table, the colour choice and the backup are ready, so it can spoil just
        // one condition. The copy to compare with is taken after it and includes that change.
        std::function<void(SpeciesEditing&)> setUp;
        std::vector<std::optional<std::string>> answers;
        // Empty when the command stops without a word.
        const char* message;
    };
    const Case cases[] = {
        {"no row of the colour", [](SpeciesEditing& f) { f.state.selectors.mergeColourIndex = 5; }, {"N", "6"}, ""},
        {"no table file", [](SpeciesEditing& f) { f.state.currentTableFile.clear(); }, {"N", "6"},
         "Save your file first!!!"},
        {"no room", [](SpeciesEditing& f) { f.t.maxSpecies = f.t.speciesRowCount; }, {"N", "6"},
         "Please save the table and increase the table size limit."},
        {"layer of two blanks", [](SpeciesEditing&) {}, {"N", "  "}, ""},
        {"name cancelled", [](SpeciesEditing&) {}, {std::nullopt, "6"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "no room" case lowers the limit to the row count, and the next case needs room
        // again.
        t.maxSpecies = kDefaultMaxSpecies;
        fiveRows();
        state.selectors.mergeColourIndex = 1;
        takeUndoBackup(state);
        c.setUp(*this);
        const Table before = t;
        ui.messages.clear();
        // A merge refused before its questions leaves answers in the queue; assigning replaces
        // them so that they cannot answer the next case.
        ui.inputAnswers.assign(c.answers.begin(), c.answers.end());
        const GuiRequest request = mergeSpeciesMenu(state, ui);
        EXPECT_EQ(ui.lastMessage(), c.message);
        expectUnchanged(before, true);
        // Only the lack of room asks the window for an options tab, the one numbered 4; -1 means
        // no tab.
        EXPECT_EQ(request.optionsTab, std::string(c.what) == "no room" ? 4 : -1);
    }
}

TEST_F(SpeciesEditing, NoFreeNumberOnlyWhenTheTableCarriesThemAll) {
    // Both ends of the number range belong to it, hence the + 1.
    const std::int32_t all = kLastProgramNumber - kFirstProgramNumber + 1;
    // The table is built with X, Y and all - 1 further rows, which is all + 1, and each merge adds
    // one more, so a limit of all + 10 leaves enough room. Otherwise the size limit would stop the
    // merge before the numbers run out.
    state.table = Table(5, all + 10);
    std::vector<testing::SpeciesRow> rows{{"X", 1, 6, 1}, {"Y", 2, 6, 1}};
    // Every program number except the last is taken, so the first merge must find exactly
    // kLastProgramNumber.
    for (std::int32_t k = 0; k < all - 1; ++k) rows.push_back({"n", kFirstProgramNumber + k});
    buildSpeciesTable(state, rows, 1, {{1, 1, 5}});
    state.selectors.mergeColourIndex = 1;
    ui.inputAnswers = {"Agg", "6"};
    mergeSpeciesMenu(state, ui);
    EXPECT_EQ(t.speciesRecords[1].number, kLastProgramNumber);

    // The table now carries every number; rows 2 and 3 differ in theirs.
    t.speciesColours[2] = {0, 1};
    t.speciesColours[3] = {0, 1};
    ui.inputAnswers = {"Agg2", "6"};
    mergeSpeciesMenu(state, ui);
    EXPECT_EQ(ui.lastMessage(), "Number failure. Please contact author of the program for correction.");
}

// ---- Dividing ----

TEST_F(SpeciesEditing, DivideSplitsAtTheThresholdBelowTheSource) {
    buildSpeciesTable(state, {{"Poa", 5}, {"Carex", 6}}, 3, {{1, 1, 25}, {1, 2, 24}, {1, 3, 60}, {2, 1, 5}});
    state.view.currentSpeciesRow = 1;
    // The percent sign may be typed along with the number.
    ui.inputAnswers = {"25%"};
    divideCurrentSpecies(state, ui);
    EXPECT_EQ(rowNames(t), "Poa (r) Poa (D) Poa Carex |");
    // The two parts take the two lowest free program numbers, the (r) part first.
    EXPECT_EQ(record("(r) Poa").number, 58001);
    EXPECT_EQ(record("(D) Poa").number, 58002);
    EXPECT_EQ(t.speciesMarks[3], 'r');
    EXPECT_EQ(t.speciesMarks[4], 'D');
    // A cover equal to the threshold belongs to the dominant part: 25 and 60 go to (D), and 24 to
    // (r).
    EXPECT_EQ(t.speciesOccurrences[4], cell(1, coverCode(25)) + cell(3, coverCode(60)));
    EXPECT_EQ(t.speciesOccurrences[3], cell(2, coverCode(24)));
    // The source keeps its three cells; the parts receive copies of them.
    EXPECT_EQ(t.speciesFrequencies[1], 3);
    EXPECT_EQ(state.view.currentSpeciesRow, 1);
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SpeciesEditing, DivideWithDeletedRowsPutsTheDominantPartFirst) {
    buildSpeciesTable(state, {{"Poa", 5}, {"D1", 6, 6, 1}, {"D2", 7, 6, 1}, {"D3", 8, 6, 1}}, 1, {{1, 1, 50}});
    deleteSpeciesOfColour(state, ui, 1, false);
    ASSERT_EQ(rowNames(t), "Poa | D1 D2 D3");
    state.view.currentSpeciesRow = 1;
    ui.inputAnswers = {"30"};
    divideCurrentSpecies(state, ui);
    // The new parts take rows 2 and 3, where D1 and D2 stood. Those end up in rows 6 and 5, while
    // D3 stays in row 4.
    EXPECT_EQ(rowNames(t), "Poa (D) Poa (r) Poa | D3 D2 D1");
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(SpeciesEditing, DivideRefusalsChangeNothing) {
    // A threshold out of range or not a number is refused naming the field
    // and its range; a blank answer stops without a word.
    const auto refused = [](const char* typed) {
        return "Dominance threshold (%): \"" + std::string(typed) +
               "\" is not accepted.\rType a number more than 1 and less than 96.";
    };
    struct Case {
        const char* answer;
        std::int32_t maxSpecies;
        std::string message;
    } cases[] = {{"1", 100, refused("1")}, {"96", 100, refused("96")}, {"", 100, ""}, {"abc", 100, refused("abc")},
                 {"12abc", 100, refused("12abc")},
                 {"50", 3, "The number of species exceeds the KAVRO limit! Please, change the dimension of the program first."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        buildSpeciesTable(state, {{"Poa", 5}, {"Carex", 6}}, 1, {{1, 1, 25}});
        t.maxSpecies = c.maxSpecies;
        state.view.currentSpeciesRow = 1;
        takeUndoBackup(state);
        const Table before = t;
        ui.messages.clear();
        ui.inputAnswers = {c.answer};
        divideCurrentSpecies(state, ui);
        EXPECT_EQ(ui.lastMessage(), c.message);
        expectUnchanged(before, true);
    }
}

// ---- Adding ----

TEST_F(SpeciesEditing, AddEmptySpeciesBecomesTheLastShownRow) {
    buildSpeciesTable(state, {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 58001, 6, 1}, {"E", 5, 6, 1}}, 1, {{1, 1, 5}});
    deleteSpeciesOfColour(state, ui, 1, false);
    ASSERT_EQ(rowNames(t), "A B C | D E");
    // A name of three blanks is accepted and stored as typed, whereas the two blanks in the
    // refusal test below add nothing. The layer answer is trimmed.
    ui.inputAnswers = {"   ", " 6 "};
    // The result is the new species' row, which also serves as true; a refusal gives a false
    // value.
    ASSERT_EQ(addEmptySpecies(state, ui), 4);
    EXPECT_EQ(t.speciesRecords[4].name, "   ");
    EXPECT_EQ(t.speciesRecords[4].id, 6);
    EXPECT_EQ(t.speciesRecords[4].number, 58002);  // the hidden D holds 58001
    EXPECT_EQ(t.speciesLayers[4], 6);
    EXPECT_EQ(t.speciesDataTexts[4], "     ");
    EXPECT_EQ(trim(t.speciesRecords[5].name), "E");
    // The new species takes row 4 from D, the first hidden row, and D goes to the end behind E.
    EXPECT_EQ(trim(t.speciesRecords[6].name), "D");
    EXPECT_TRUE(t.editingLog.empty());
    EXPECT_TRUE(assertTableConsistent(t));

    // A layer out of range or not a number is refused and asked again; the
    // box offers the refused answer; Cancel then gives layer 0.
    ui.messages.clear();
    ui.inputs.clear();
    ui.inputAnswers = {"X", "12", "abc", "7"};
    ASSERT_TRUE(addEmptySpecies(state, ui));
    EXPECT_EQ(t.speciesLayers[5], 7);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Layer: \"12\" is not accepted.\rType a whole number from 0 to 9.");
    EXPECT_EQ(ui.messages[1].text, "Layer: \"abc\" is not accepted.\rType a whole number from 0 to 9.");
    EXPECT_EQ(ui.inputs.back().defaultText, "abc");
    // "12" is refused and no further answer is queued, which acts as Cancel. The species is added
    // all the same, with layer 0.
    ui.inputAnswers = {"Y", "12"};
    ASSERT_TRUE(addEmptySpecies(state, ui));
    EXPECT_EQ(t.speciesLayers[6], 0);
}

TEST_F(SpeciesEditing, AddEmptySpeciesRefusalsChangeNothing) {
    buildSpeciesTable(state, {{"A", 1}}, 1, {{1, 1, 5}});
    takeUndoBackup(state);
    const Table before = t;
    ui.inputAnswers = {"  "};
    EXPECT_FALSE(addEmptySpecies(state, ui));
    // An empty optional stands for Cancel in the name box.
    ui.inputAnswers = {std::nullopt};
    EXPECT_FALSE(addEmptySpecies(state, ui));
    // One row is present, so a limit of 1 leaves no room even with good answers.
    t.maxSpecies = 1;
    ui.inputAnswers = {"New", "6"};
    EXPECT_FALSE(addEmptySpecies(state, ui));
    EXPECT_EQ(ui.lastMessage(), "Please save the table and increase the table size limit.");
    t.maxSpecies = before.maxSpecies;
    expectUnchanged(before, true);
}

TEST_F(SpeciesEditing, AddSpeciesToTheReleveChecksCoverAndDuplicates) {
    buildSpeciesTable(state, {{"(S) Carex humilis", 58001}, {"Poa", 2}}, 2, {{1, 1, 5}});
    const auto entries = addSpeciesEntries(state);
    // The list shows the name without its "(S) " mark, padded to 51 characters, then the layer in
    // brackets.
    EXPECT_EQ(entries[0].text, leftAlign("Carex humilis", 51) + "[6]");
    struct Case {
        const char* cover;
        std::int32_t row;
        const char* message;
    } refused[] = {{"0.3", 2, "Cover: \"0.3\" is not accepted.\rType a number more than 0.5 and less than 95.5."},
                   {"95.5", 2, "Cover: \"95.5\" is not accepted.\rType a number more than 0.5 and less than 95.5."},
                   {"abc", 2, "Cover: \"abc\" is not accepted.\rType a number more than 0.5 and less than 95.5."},
                   {"10", 1, "Duplicate definition of species!"}};
    const Table before = t;
    for (const Case& c : refused) {
        ui.messages.clear();
        EXPECT_FALSE(addSpeciesToReleve(state, ui, {1, c.row, c.cover})) << c.cover;
        EXPECT_EQ(ui.lastMessage(), c.message) << c.cover;
    }
    EXPECT_EQ(t.releveOccurrences, before.releveOccurrences);

    ASSERT_TRUE(addSpeciesToReleve(state, ui, {1, 2, "95.4"}));
    // 95.4 lies just under the open upper bound of 95.5 and is stored with cover code 255.
    EXPECT_EQ(t.speciesOccurrences[2], cell(1, 255));
    EXPECT_EQ(t.speciesFrequencies[2], 1);
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(t));
}

// ---- Separators ----

// The shown rows with "/level" after each separator, "|", the hidden rows.
std::string rowsWithSeparators(const Table& t) {
    std::string out;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        // The bar comes before the first hidden row, so a table with no hidden rows gets none. The
        // expected strings of such cases end without it.
        if (r == t.shownSpeciesCount + 1) out += "| ";
        out += trim(t.speciesRecords[static_cast<std::size_t>(r)].name) + " ";
        if (const int level = t.speciesSeparatorLevels[static_cast<std::size_t>(r)]; level != 0)
            out += "/" + std::to_string(level) + " ";
    }
    return trim(out);
}

// A separator closes the group of the species above it: rows that leave
// hand it up, a merged row takes its topmost member's, new rows join the
// group above them, and no separator waits under the hidden rows.
TEST_F(SpeciesEditing, SeparatorsStayWithTheirSpecies) {
    using Step = std::function<void(SpeciesEditing&)>;
    struct Case {
        const char* what;
        Step command;
        const char* rows;
    };
    const std::vector<Case> cases = {
        {"delete B and D", [](SpeciesEditing& f) { deleteSpeciesOfColour(f.state, f.ui, 1, false); },
         "A /1 C /2 E | D B"},
        {"merge B and D",
         [](SpeciesEditing& f) {
             // The merged row stands in B's place and takes its level 1, while D's level 2 still
             // goes up to C.
             f.state.selectors.mergeColourIndex = 1;
             f.ui.inputAnswers = {"BD", "6"};
             mergeSpeciesMenu(f.state, f.ui);
         },
         "A (S) BD /1 C /2 E | D B"},
        {"divide B",
         [](SpeciesEditing& f) {
             // The parts come below B, so the level moves from B to the last part and all three
             // stay in one group.
             f.state.view.currentSpeciesRow = 2;
             f.ui.inputAnswers = {"25"};
             divideCurrentSpecies(f.state, f.ui);
         },
         "A B (r) B (D) B /1 C D /2 E"},
        {"divide C",
         [](SpeciesEditing& f) {
             // C has no separator of its own, so the parts just enter its group and D still closes
             // it.
             f.state.view.currentSpeciesRow = 3;
             f.ui.inputAnswers = {"25"};
             divideCurrentSpecies(f.state, f.ui);
         },
         "A B /1 C (r) C (D) C D /2 E"},
        {"delete B and D, then undelete them",
         [](SpeciesEditing& f) {
             deleteSpeciesOfColour(f.state, f.ui, 1, false);
             // Rows 4 and 5 are the hidden D and B. They come back below E without separators, as
             // theirs were handed up when they left.
             undeleteSpecies(f.state, f.ui, {{4, 5}});
         },
         "A /1 C /2 E D B"},
        {"delete B and D, then divide C with deleted rows",
         [](SpeciesEditing& f) {
             deleteSpeciesOfColour(f.state, f.ui, 1, false);
             // C is row 2 after the deletion and has D's level 2, which then moves on to its last
             // part, here (r).
             f.state.view.currentSpeciesRow = 2;
             f.ui.inputAnswers = {"25"};
             divideCurrentSpecies(f.state, f.ui);
         },
         "A /1 C (D) C (r) C /2 E | B D"},
        {"add a species under E /3",
         [](SpeciesEditing& f) {
             // E is the last shown row, so the new F lands in its group and takes over the closing
             // level 3.
             f.t.speciesSeparatorLevels[5] = 3;
             f.ui.inputAnswers = {"F", "6"};
             addEmptySpecies(f.state, f.ui);
         },
         "A B /1 C D /2 E F /3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiveRows();
        // Each case starts from "A B /1 C D /2 E".
        t.speciesSeparatorLevels[2] = 1;
        t.speciesSeparatorLevels[4] = 2;
        c.command(*this);
        EXPECT_EQ(rowsWithSeparators(t), c.rows);
        EXPECT_TRUE(assertTableConsistent(t));
        // Answers that a command did not use must not reach the next case.
        ui.inputAnswers.clear();
    }
}

}  // namespace
}  // namespace kavro
