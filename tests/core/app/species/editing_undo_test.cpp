// Undo after the commands that change occurrence strings and counts: each
// keeps the whole table, so that Undo gives back the very file a save wrote
// before, header data included.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/app/command_table.h"
#include "core/app/file/table_install.h"
#include "core/app/settings.h"
#include "core/app/queries/expert_commands.h"
#include "core/app/species/autorepeat_commands.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/app/view/releve_window_commands.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "../shell/shell_test_support.h"

namespace kavro {
namespace {

using testing::readBytes;

// Everything the case steps call is public here: a TEST_F body belongs to a class derived from
// this one, and C++ does not let such a class reach protected members through a plain
// EditingUndo&. The steps receive the running fixture as that reference, so they share one state,
// one platform and one folder.
class EditingUndo : public testing::StartedProgramTest {
public:
    // For the steps of the case table.
    using testing::StartedProgramTest::platform;
    using testing::StartedProgramTest::state;

    // Puts the example back as the open table, whatever the case before did to it. A failed ASSERT
    // ends just this function, and the caller goes on with the table it had.
    void openMeadows() {
        // The tests call this repeatedly in one folder, so the copies must overwrite: without that
        // option copy_file reports the existing file as an error.
        for (const char* ext : {".zmb", ".str", ".exp"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/examples/meadows" + ext,
                                       folder.file(std::string("meadows") + ext),
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(openTableFile(state, platform, folder.file("meadows.zmb")).status, LoadStatus::Loaded);
    }
    // The steps that `edit` logs on the example, saved with it and loaded
    // for Autorepeat on the example as it was.
    void loadStepsOf(const std::function<void(EditingUndo&)>& edit) {
        edit(*this);
        ASSERT_TRUE(saveTableFile(state, platform, folder.file("steps.zmb")));
        // Reopening drops the edited table; without it the steps would replay on rows that already
        // show their result.
        openMeadows();
        openAutorepeat(state, platform);
        platform.fileAnswers = {folder.file("steps.zmb")};
        loadAutorepeatSteps(state, platform);
        ASSERT_FALSE(state.speciesEdit.autorepeat.steps.empty());
    }

protected:
    // The table file a save writes now, and the header data beside it.
    std::string saved(const std::string& name) {
        // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(saveTableFile(state, platform, folder.file(name + ".zmb")));
        return readBytes(folder.file(name + ".zmb")) + "|" + readBytes(headerDataWorkFile(state));
    }
    std::int32_t firstShownRowOfColour(std::int32_t colour) const {
        for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r)
            if (state.table.speciesColours[static_cast<std::size_t>(r)].index == colour) return r;
        return 0;
    }
};

// Each case runs prepare, save, command, save, Undo, save, and compares the first save with the
// last. The save in the middle must differ, or a command that did nothing would pass.
TEST_F(EditingUndo, UndoGivesBackTheTableAsItWasSaved) {
    using Step = std::function<void(EditingUndo&)>;
    struct Case {
        const char* what;
        Step prepare;  // before the reference save
        Step command;
    };
    const auto menu = [](const char* id) { return [id](EditingUndo& f) { runMenuEntry(id, f.state, f.platform); }; };
    const Step nothing = [](EditingUndo&) {};
    // Serves as a command, as the preparation for Undelete and as a step to log for Autorepeat.
    // Deleted species stay as rows past shownSpeciesCount, so the assertion proves that at least
    // one row was found to delete.
    const Step deleteGreen = [](EditingUndo& f) {
        f.state.selectors.speciesColourIndex = 4;
        f.platform.messageAnswers = {MsgResult::Ok};
        runMenuEntry("druhmaza", f.state, f.platform);
        ASSERT_LT(f.state.table.shownSpeciesCount, f.state.table.speciesRowCount);
    };
    const std::vector<Case> cases = {
        {"Merge BLACK Species (Ctrl+L)", nothing,
         [](EditingUndo& f) {
             f.platform.inputAnswers = {"Herbae", "6"};
             runMenuEntry("sloucdruh", f.state, f.platform);
         }},
        {"Merge ALL Same Species across layers", nothing,
         [](EditingUndo& f) {
             // The menu entry gathers the repeated names into sameNames; the merge is then called
             // directly with the first id of every entry.
             f.platform.messageAnswers = {MsgResult::No};
             runMenuEntry("mergsame", f.state, f.platform);
             SameSpeciesParams params;
             for (const SameNameEntry& e : f.state.speciesEdit.sameNames.entries) params.firstIds.push_back(e.firstId);
             ASSERT_FALSE(params.firstIds.empty());
             mergeSameSpecies(f.state, f.platform, params);
         }},
        {"Divide Species", nothing,
         [](EditingUndo& f) {
             f.state.view.currentSpeciesRow = 3;
             f.platform.inputAnswers = {"25"};
             runMenuEntry("blokrozdedruh", f.state, f.platform);
         }},
        {"Delete GREEN Species", nothing, deleteGreen},
        {"Undelete Species", deleteGreen,
         [](EditingUndo& f) {
             // Rows from shownSpeciesCount + 1 to speciesRowCount are the deleted ones, so this
             // names the first and the last of them. The preparation makes sure that there is one;
             // with just one, both numbers are the same.
             const Table& t = f.state.table;
             ASSERT_TRUE(undeleteSpecies(f.state, f.platform, {{t.shownSpeciesCount + 1, t.speciesRowCount}}));
         }},
        {"Add Empty Species", nothing,
         [](EditingUndo& f) {
             f.platform.inputAnswers = {"Nova species", "6"};
             runMenuEntry("addempty", f.state, f.platform);
         }},
        {"Combine Layers", nothing,
         [](EditingUndo& f) {
             runMenuEntry("comblaye", f.state, f.platform);
             LayerCombinationParams params;
             params.checked.fill(true);
             params.targetLayer = 6;
             ASSERT_TRUE(startLayerCombination(f.state, f.platform, params));
             mergeLayerCombinationAutomatically(f.state, f.platform);
         }},
        {"Delete RED Relev\xE9s",
         [](EditingUndo& f) {
             // Coloured in the preparation, so the reference file is saved with the red columns
             // and Undo must bring back their colours with them.
             for (std::size_t c : {1u, 4u, 5u}) f.state.table.releveColours[c] = {0x9999FF, 1};
         },
         [](EditingUndo& f) {
             f.state.selectors.releveColourIndex = 1;
             f.platform.messageAnswers = {MsgResult::Yes};
             runMenuEntry("delerele", f.state, f.platform);
         }},
        {"Transform the covers", nothing, menu("tabl(1)")},
        {"Autorepeat, Run Step", [=](EditingUndo& f) { f.loadStepsOf(deleteGreen); },
         [](EditingUndo& f) { runAutorepeatStep(f.state, f.platform); }},
        {"Autorepeat, Run All",
         [=](EditingUndo& f) {
             // The merge first: a step that took a backup of its own would leave it out of Undo.
             f.loadStepsOf([=](EditingUndo& g) {
                 g.platform.inputAnswers = {"Herbae", "6"};
                 runMenuEntry("sloucdruh", g.state, g.platform);
                 deleteGreen(g);
             });
             ASSERT_EQ(f.state.speciesEdit.autorepeat.steps.size(), 2u);
         },
         [](EditingUndo& f) {
             // Two rows fewer is the least accepted: from 50 rows, 49 fails and 48 passes, so the
             // loss of a single row does not count as both steps.
             const std::int32_t rows = f.state.table.shownSpeciesCount;
             runAllAutorepeatSteps(f.state, f.platform);
             // Both steps ran: the deletion and the merge.
             ASSERT_LT(f.state.table.shownSpeciesCount, rows - 1);
         }},
        {"Expert system, Delete Juveniles",
         [](EditingUndo& f) {
             for (std::size_t r : {2u, 5u}) f.state.table.speciesLayers[r] = 7;
         },
         [](EditingUndo& f) {
             ExpertDialogState dialog;
             deleteJuveniles(f.state, f.platform, dialog);
         }},
        {"Relev\xE9 window, delete the species", nothing,
         [](EditingUndo& f) {
             // Occurrence strings are indexed by relevé id, not by column, hence the way through
             // releveNumbers. The first packed cell names a species sure to occur in that relevé;
             // this needs a relevé that is not empty.
             const Table& t = f.state.table;
             const std::int32_t releve = t.releveNumbers[1].id;
             const std::int32_t species = packedCellAt(t.releveOccurrences[static_cast<std::size_t>(releve)], 0).number;
             f.platform.messageAnswers = {MsgResult::Yes};
             ASSERT_TRUE(deleteReleveSpecies(f.state, f.platform, {releve, species}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openMeadows();
        c.prepare(*this);
        const std::string before = saved("before");
        const Table table = state.table;
        c.command(*this);
        ASSERT_NE(saved("changed"), before);
        ASSERT_TRUE(state.menus.undoEnabled);
        // display(0) is Undo. It works once: the flag is off afterwards.
        runMenuEntry("display(0)", state, platform);
        EXPECT_FALSE(state.menus.undoEnabled);
        EXPECT_EQ(checkTableConsistency(state.table), "");
        EXPECT_EQ(state.table.speciesRecords, table.speciesRecords);
        // The scroll maximum is kept in the view rather than in the table, so it is checked
        // separately. It stays at 1 when no species is shown.
        EXPECT_EQ(state.view.speciesScroll.Max, std::max(1, table.shownSpeciesCount));
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the bytes of both files on a
        // mismatch.
        EXPECT_TRUE(saved("undone") == before);
        // An answer that a command did not ask for would otherwise be given to a question of the
        // next case.
        platform.messageAnswers.clear();
        platform.inputAnswers.clear();
    }
}

TEST_F(EditingUndo, CtrlLOnTheExampleComesBackWithCtrlZ) {
    openMeadows();
    const std::int32_t rows = state.table.shownSpeciesCount;
    const std::string before = saved("before");
    platform.inputAnswers = {"Herbae", "6"};
    runMenuEntry("sloucdruh", state, platform);
    ASSERT_LT(state.table.shownSpeciesCount, rows);
    runMenuEntry("display(0)", state, platform);
    EXPECT_EQ(state.table.shownSpeciesCount, rows);
    EXPECT_EQ(saved("after"), before);
}

// Runs the same merge twice, refused and then accepted. With a limit of 0 MB no copy of the table
// fits, so the merge has to ask. Refusal must leave rows, occurrences and log alone, since a
// logged step that never ran could be replayed by Autorepeat. Acceptance merges the rows and
// leaves Undo off, because the older backup no longer matches the table.
TEST_F(EditingUndo, AboveTheLimitTheCommandAsksFirstAndNoChangesNothing) {
    openMeadows();
    setSettingText(state, Setting::undoSnapshotLimitMB, "0");
    // An older backup of the arrangement: a command that goes on without Undo voids it.
    takeUndoBackup(state);
    const Table table = state.table;

    platform.inputAnswers = {"Herbae", "6"};
    platform.messageAnswers = {MsgResult::No};
    runMenuEntry("sloucdruh", state, platform);
    ASSERT_FALSE(platform.messages.empty());
    const std::string question = platform.messages.back().text;
    EXPECT_NE(question.find("Merging the BLACK species cannot be undone"), std::string::npos) << question;
    EXPECT_EQ(state.table.speciesRecords, table.speciesRecords);
    EXPECT_EQ(state.table.releveOccurrences, table.releveOccurrences);
    EXPECT_EQ(state.table.editingLog, table.editingLog);

    platform.inputAnswers = {"Herbae", "6"};
    platform.messageAnswers = {MsgResult::Yes};
    runMenuEntry("sloucdruh", state, platform);
    EXPECT_LT(state.table.shownSpeciesCount, table.shownSpeciesCount);
    EXPECT_FALSE(state.menus.undoEnabled);
}

// The question counts the relevés of the chosen colour: with columns 2 and 7 red, 36 - 2 = 34 are
// white. Colour indices 0, 1 and 2 read WHITE, RED and BLUE.
TEST_F(EditingUndo, DeleteRelevesNamesHowManyOfHowManyGo) {
    struct Case {
        std::vector<std::size_t> red;
        std::int32_t colour;
        const char* question;
    };
    const Case cases[] = {
        {{}, 0, "Do you wish to delete the WHITE relev\xE9s, 36 of 36 relev\xE9s?"},
        {{2, 7}, 1, "Do you wish to delete the RED relev\xE9s, 2 of 36 relev\xE9s?"},
        {{2, 7}, 0, "Do you wish to delete the WHITE relev\xE9s, 34 of 36 relev\xE9s?"},
    };
    for (const Case& c : cases) {
        openMeadows();
        ASSERT_EQ(state.table.releveCount, 36);
        for (std::size_t column : c.red) state.table.releveColours[column] = {0x9999FF, 1};
        state.selectors.releveColourIndex = c.colour;
        platform.messages.clear();
        platform.messageAnswers = {MsgResult::No};
        runMenuEntry("delerele", state, platform);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.question);
        EXPECT_EQ(state.table.releveCount, 36);
    }
    // No relevé of the colour: said so, nothing asked or deleted.
    openMeadows();
    // The example was just reopened, so no column is blue and the count is 0: a single message
    // states it instead of asking.
    state.selectors.releveColourIndex = 2;
    platform.messages.clear();
    runMenuEntry("delerele", state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "No relev\xE9 is BLUE: nothing was deleted.");
    EXPECT_EQ(state.table.releveCount, 36);
}

}  // namespace
}  // namespace kavro
