// Steps logged on an edited copy of a table, saved with it, read back from
// its file and replayed on the original: the same shown species result.

#include <gtest/gtest.h>

#include "core/app/settings.h"
#include "core/app/species/autorepeat_commands.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/model/consistency.h"
#include "core/app/species/species_fixture.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::buildSpeciesTable;
using testing::readBytes;
using testing::writeBytes;

class Autorepeat : public testing::TableFileTest {
protected:
    Table& t = state.table;

    void original() {
        buildSpeciesTable(state,
                          {{"Abies alba", 1, 1}, {"Carex nigra", 2}, {"Carex flava", 3}, {"Poa annua", 4},
                           {"Ranunculus aconitifolius B\xECl\xE1", 5}, {"Festuca rubra", 6}},
                          3,
                          {{1, 1, 5}, {2, 1, 50}, {3, 1, 30}, {3, 2, 10}, {4, 2, 20}, {5, 3, 5}, {6, 3, 40}});
        state.currentTableFile = at("original.zmb");
        t.editingLog.clear();
    }
    void colour(const std::vector<std::int32_t>& rows, std::int32_t index) {
        for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) t.speciesColours[static_cast<std::size_t>(r)] = {0, 0};
        for (std::int32_t r : rows) t.speciesColours[static_cast<std::size_t>(r)] = {0, index};
    }
    // Name, layer and cells of every shown row.
    std::vector<std::string> shown() const {
        std::vector<std::string> rows;
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
            std::string cells;
            const std::string& own = t.speciesOccurrences[static_cast<std::size_t>(rec.id)];
            for (std::size_t pos = 0; pos < own.size(); pos += kCellSize)
                cells += " " + std::to_string(packedCellAt(own, pos).number) + ":" + std::to_string(packedCellAt(own, pos).cover);
            rows.push_back(trim(rec.name) + "/" + std::to_string(t.speciesLayers[static_cast<std::size_t>(r)]) + cells);
        }
        return rows;
    }
    int rowOf(const std::string& name) const {
        for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
            if (trim(t.speciesRecords[static_cast<std::size_t>(r)].name) == name) return r;
        return 0;
    }
};

TEST_F(Autorepeat, StepsSavedWithAnEditedCopyReplayOnTheOriginal) {
    original();
    // Edit the copy: merge the two Carex, delete Poa and Ranunculus, bring Poa back.
    colour({2, 3}, 3);
    state.selectors.mergeColourIndex = 3;
    ui.inputAnswers = {"Carex agg.", "6"};
    mergeSpeciesMenu(state, ui);
    colour({rowOf("Poa annua"), rowOf("Ranunculus aconitifolius B\xECl\xE1")}, 2);
    state.selectors.speciesColourIndex = 2;
    deleteSpeciesMenu(state, ui);
    ASSERT_TRUE(undeleteSpecies(state, ui, {{rowOf("Poa annua")}}));
    const std::vector<std::string> edited = shown();
    ASSERT_TRUE(saveTableFile(state, ui, at("edited.zmb")));

    original();
    openAutorepeat(state, ui);
    ui.fileAnswers = {at("edited.zmb")};
    loadAutorepeatSteps(state, ui);
    const AutorepeatState& a = state.speciesEdit.autorepeat;
    ASSERT_EQ(a.steps.size(), 3u);
    EXPECT_EQ(a.stepTexts[0], "CONCAT. " + leftAlign("Carex agg.", 44) + " 6");
    EXPECT_EQ(a.speciesItems, (std::vector<std::string>{" 6 Carex nigra", " 6 Carex flava"}));
    runAllAutorepeatSteps(state, ui);
    EXPECT_EQ(shown(), edited);
    EXPECT_TRUE(assertTableConsistent(t));
    // Each replayed step is logged again in the open table's log.
    EXPECT_EQ(t.editingLog.size(), 12u + 12u + 9u);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)].index, 0);
}

TEST_F(Autorepeat, UnavailableSpeciesAreMarkedAndAReplayedMergeKeepsItsLongName) {
    original();
    const std::string longName = "Carex nigra and Carex flava, an aggregate of two";
    t.editingLog = {"---", longName, " 2", " 3", " 2", "     Carex nigra", " 2", " 6", "     (S) Carex flava", " 3",
                    " 6", "XXX", "UUU", "Poa annua", " 4", " 6", " 1", "    Poa annua", " 4", " 6", "+++"};
    ASSERT_TRUE(saveTableFile(state, ui, at("steps.zmb")));
    t.editingLog.clear();
    ui.fileAnswers = {at("steps.zmb")};
    loadAutorepeatSteps(state, ui);
    AutorepeatState& a = state.speciesEdit.autorepeat;
    ASSERT_EQ(a.steps.size(), 2u);
    selectAutorepeatStep(state, 1);
    EXPECT_EQ(a.speciesItems, (std::vector<std::string>{"???  6 Poa annua"}));  // shown, so not undeletable
    selectAutorepeatStep(state, 0);
    runAutorepeatStep(state, ui);
    EXPECT_EQ(a.selected, 1);
    EXPECT_EQ(t.speciesRecords[2].name, "(S) " + longName);
    EXPECT_EQ(t.speciesLayers[2], 3);
    runAutorepeatStep(state, ui);  // nothing to undelete
    EXPECT_EQ(t.editingLog.size(), 12u);
}

// The first row of a name and layer decides: an undelete whose species is
// shown lists it with "???" and leaves its formally deleted twin hidden.
TEST_F(Autorepeat, AnUndeleteWhoseFirstRowIsShownLeavesTheHiddenTwin) {
    buildSpeciesTable(state, {{"Abies alba", 1}, {"Poa annua", 4}, {"Festuca rubra", 6}, {"Poa annua", 4}}, 2,
                      {{1, 1, 5}, {2, 1, 5}, {3, 2, 5}, {4, 2, 5}});
    t.shownSpeciesCount = 3;
    state.currentTableFile = at("twins.zmb");
    t.editingLog = {"UUU", "Poa annua", " 4", " 6", " 1", "    Poa annua", " 4", " 6", "+++"};
    ASSERT_TRUE(saveTableFile(state, ui, at("steps.zmb")));
    t.editingLog.clear();
    ui.fileAnswers = {at("steps.zmb")};
    loadAutorepeatSteps(state, ui);
    const AutorepeatState& a = state.speciesEdit.autorepeat;
    ASSERT_EQ(a.steps.size(), 1u);
    EXPECT_EQ(a.speciesItems, (std::vector<std::string>{"???  6 Poa annua"}));
    runAutorepeatStep(state, ui);
    EXPECT_EQ(testing::rowNames(t), "Abies alba Poa annua Festuca rubra | Poa annua");
    EXPECT_TRUE(t.editingLog.empty());
}

// A merged name is marked once, by the exact prefix "(S) "; a "(S)" inside
// the name is the name's own and reads back from the file as it was saved.
TEST_F(Autorepeat, MergedNamesHoldingTheMarkReadBackAsSaved) {
    struct Case {
        const char* typed;
        const char* name;
    };
    const Case cases[] = {
        {"(S)-cuculi", "(S) (S)-cuculi"},
        {"Carex (S) x", "(S) Carex (S) x"},
        {"(S) Carex agg.", "(S) Carex agg."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        original();
        colour({2, 3}, 3);  // numbers 2 and 3 differ: the merge is marked
        state.selectors.mergeColourIndex = 3;
        ui.inputAnswers = {c.typed, "6"};
        mergeSpeciesMenu(state, ui);
        ASSERT_EQ(rowOf(c.name), 2);
        ASSERT_TRUE(saveTableFile(state, ui, at("marked.zmb")));
        ASSERT_EQ(openNativeTableFile(state, ui, at("marked.zmb")), LoadStatus::Loaded);
        EXPECT_EQ(t.speciesRecords[2].name, leftAlign(c.name, 50));
        EXPECT_EQ(t.speciesMarks[static_cast<std::size_t>(t.speciesRecords[2].id)], 'S');
    }
}

TEST_F(Autorepeat, LoadRefusesOlderAndForeignFilesWithoutTouchingTheTable) {
    original();
    const Table before = t;
    writeBytes(at("notes.zmb"), "ve64 this is not a table at all");
    writeBytes(at("text.zmb"), "hello");
    ui.fileAnswers = {at("notes.zmb"), at("text.zmb"), std::nullopt};
    loadAutorepeatSteps(state, ui);
    EXPECT_TRUE(ui.lastMessage().find("cannot be read") != std::string::npos);
    loadAutorepeatSteps(state, ui);
    EXPECT_TRUE(ui.lastMessage().find("not a KAVRO table file") != std::string::npos);
    loadAutorepeatSteps(state, ui);  // cancelled
    EXPECT_TRUE(state.speciesEdit.autorepeat.steps.empty());

    // An empty log: the file has no included function.
    ASSERT_TRUE(saveTableFile(state, ui, at("empty.zmb")));
    ui.fileAnswers = {at("empty.zmb")};
    loadAutorepeatSteps(state, ui);
    EXPECT_EQ(ui.lastMessage(), "The file has no included function");

    // Without the log section, an older file.
    std::string bytes = readBytes(at("empty.zmb"));
    ASSERT_EQ(bytes.substr(bytes.size() - 12, 4), "0021");
    bytes.erase(bytes.size() - 12, 8);
    writeBytes(at("older.zmb"), bytes);
    ui.fileAnswers = {at("older.zmb")};
    loadAutorepeatSteps(state, ui);
    EXPECT_EQ(ui.lastMessage(), "Sorry, this is the older version of table file!!!");
    EXPECT_EQ(t.speciesRecords, before.speciesRecords);
    EXPECT_EQ(t.releveOccurrences, before.releveOccurrences);
}

TEST_F(Autorepeat, CancelledRunAllLeavesTableAndLogAsTheyWere) {
    original();
    t.editingLog = {"DDD", "Poa annua", " 4", " 6", " 1", "   Poa annua", " 4", " 6", "***"};
    ASSERT_TRUE(saveTableFile(state, ui, at("steps.zmb")));
    t.editingLog.clear();
    ui.fileAnswers = {at("steps.zmb")};
    loadAutorepeatSteps(state, ui);
    const Table before = t;
    ui.cancelLongWorkAfterPolls = 0;
    runAllAutorepeatSteps(state, ui);
    EXPECT_EQ(t.speciesRecords, before.speciesRecords);
    EXPECT_EQ(t.shownSpeciesCount, before.shownSpeciesCount);
    EXPECT_TRUE(t.editingLog.empty());
}

// Cancel at the first step, or No where Run All asks whether to go on
// without Undo, leaves Undo as it found it: the command before can still be
// undone, and with nothing to undo Undo stays off.
TEST_F(Autorepeat, StoppedRunAllKeepsTheUndoOfTheCommandBefore) {
    for (const bool atUndoQuestion : {false, true})
        for (const bool commandBefore : {true, false}) {
            SCOPED_TRACE(std::string(atUndoQuestion ? "No at the Undo question" : "cancelled") +
                         (commandBefore ? ", after a deletion" : ", with nothing to undo"));
            original();
            setSettingText(state, Setting::undoSnapshotLimitMB, "");
            t.editingLog = {"DDD", "Poa annua", " 4", " 6", " 1", "   Poa annua", " 4", " 6", "***"};
            ASSERT_TRUE(saveTableFile(state, ui, at("steps.zmb")));
            t.editingLog.clear();
            state.undo = UndoBackup{};
            state.menus.undoEnabled = false;
            const Table whole = t;
            if (commandBefore) {
                // A head of stored values, which only the backup keeps; what the
                // head shows afterwards must not become the Undo's head.
                state.view.headNumbering = HeadNumbering::Stored;
                state.view.headRowLabel = "Before:";
                colour({rowOf("Festuca rubra")}, 2);
                state.selectors.speciesColourIndex = 2;
                deleteSpeciesMenu(state, ui);
                ASSERT_TRUE(state.menus.undoEnabled);
                state.view.headRowLabel = "Between:";
            }
            ui.fileAnswers = {at("steps.zmb")};
            loadAutorepeatSteps(state, ui);
            const Table before = t;
            ui.messages.clear();
            if (atUndoQuestion) {
                // No copy of the table fits: Run All asks, and is answered No.
                setSettingText(state, Setting::undoSnapshotLimitMB, "0");
                ui.messageAnswers = {MsgResult::No};
            } else {
                ui.cancelLongWorkAfterPolls = 0;
            }
            runAllAutorepeatSteps(state, ui);
            ui.cancelLongWorkAfterPolls = -1;
            EXPECT_EQ(ui.messages.size(), atUndoQuestion ? 1u : 0u);
            if (atUndoQuestion) {
                EXPECT_NE(ui.lastMessage().find("Running all the editing steps cannot be undone"), std::string::npos)
                    << ui.lastMessage();
            }
            EXPECT_EQ(t.speciesRecords, before.speciesRecords);
            EXPECT_EQ(t.speciesOccurrences, before.speciesOccurrences);
            EXPECT_EQ(state.menus.undoEnabled, commandBefore);
            if (!commandBefore) continue;
            restoreUndoBackup(state);
            EXPECT_EQ(state.view.headRowLabel, "Before:");
            EXPECT_EQ(t.shownSpeciesCount, whole.shownSpeciesCount);
            EXPECT_EQ(t.speciesRecords, whole.speciesRecords);
            EXPECT_EQ(t.speciesOccurrences, whole.speciesOccurrences);
        }
}

}  // namespace
}  // namespace kavro
