/*
 * Checks the view that shows layer codes or layer names in the species data column in place of the
 * rows' own texts. Switching it on keeps those texts aside by species, and switching it off puts
 * them back, even when rows have moved or the mode has changed in between. The first tests work on
 * a small table built in memory. The last ones save a table to a file and read it in again by
 * three ways of opening, to show that the view ends there and the file's texts are neither lost
 * nor replaced by codes.
 */
#include "core/app/view/layer_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "core/app/settings.h"
#include "core/app/shell/startup.h"
#include "core/app/table/table_commands.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/model/table_fill.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/app/shell/shell_test_support.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Four species rows with their own data texts and layers 6, 0, 9, 1.
AppState layeredTable() {
    AppState state;
    const Occurrence cells[] = {{1, 1, 5}, {2, 1, 20}, {3, 2, 1}, {4, 2, 1}};
    fillTable(state.table, 4, 2, cells, {"Abies alba", "Briza media", "Carex nigra", "Dactylis glomerata"});
    const std::array<std::int16_t, 4> layers{6, 0, 9, 1};
    const std::array<const char*, 4> texts{"tall", "", "wet", "B\xECl\xE1"};
    for (std::int32_t r = 1; r <= 4; ++r) {
        // Table rows count from 1 and the local arrays from 0, hence the r - 1 on the right.
        state.table.speciesLayers[ix(r)] = layers[ix(r - 1)];
        state.table.speciesDataTexts[ix(r)] = texts[ix(r - 1)];
    }
    return state;
}

// Entry 0 is not a row, so the copy starts at entry 1 and ends after speciesRowCount rows, leaving
// out whatever the array holds beyond them.
std::vector<std::string> column(const AppState& state) {
    const Table& t = state.table;
    return {t.speciesDataTexts.begin() + 1, t.speciesDataTexts.begin() + 1 + t.speciesRowCount};
}

// Swaps two rows as a reordering command does: every per-row array moves.
void swapRows(Table& t, std::int32_t a, std::int32_t b) {
    std::swap(t.speciesRecords[ix(a)], t.speciesRecords[ix(b)]);
    std::swap(t.speciesLayers[ix(a)], t.speciesLayers[ix(b)]);
    std::swap(t.speciesDataTexts[ix(a)], t.speciesDataTexts[ix(b)]);
    // Done after the records have changed places, so each id now read from a row is the one that
    // moved there. Without this the lookup from species to row would still give the old places.
    t.speciesRowById[ix(t.speciesRecords[ix(a)].id)] = a;
    t.speciesRowById[ix(t.speciesRecords[ix(b)].id)] = b;
}

TEST(LayerView, PressShowsTheLayerCodesAndASecondPressTheTexts) {
    AppState state = layeredTable();
    toggleLayerView(state);
    EXPECT_EQ(state.view.layerViewMode, 1);
    EXPECT_EQ(column(state), (std::vector<std::string>{"6", "0", "9", "1"}));
    toggleLayerView(state);
    EXPECT_EQ(state.view.layerViewMode, 0);
    EXPECT_EQ(column(state), (std::vector<std::string>{"tall", "", "wet", "B\xECl\xE1"}));
}

TEST(LayerView, TextsFollowTheirSpeciesWhenRowsMoveMeanwhile) {
    AppState state = layeredTable();
    toggleLayerView(state);
    // The column holds codes at this moment, so the swaps move codes and not texts. The right
    // texts can come back only if they were kept by species: "tall" belongs to the species now in
    // row 3.
    swapRows(state.table, 1, 3);
    swapRows(state.table, 2, 4);
    toggleLayerView(state);
    EXPECT_EQ(column(state), (std::vector<std::string>{"wet", "B\xECl\xE1", "tall", ""}));
}

TEST(LayerView, TextTypedWhileOnGivesWayToTheKeptOne) {
    AppState state = layeredTable();
    toggleLayerView(state);
    // Text written over a code is lost when the view goes off, as the column is filled again from
    // the kept texts.
    state.table.speciesDataTexts[1] = "typed";
    toggleLayerView(state);
    EXPECT_EQ(state.table.speciesDataTexts[1], "tall");
}

TEST(LayerView, SwitchingBetweenModesKeepsTheRowsOwnTexts) {
    AppState state = layeredTable();
    layerViewOn(state, 1);
    // Going straight from one mode to another must not keep the column a second time: it holds "6"
    // by now, and that would come back as the row's own text at the end.
    layerViewOn(state, 2);
    EXPECT_EQ(state.table.speciesDataTexts[1], "6 - Herb");
    layerViewOn(state, 3);
    EXPECT_EQ(state.table.speciesDataTexts[3], "Moss/lichen");
    toggleLayerView(state);  // any layer view on: the press switches it off
    EXPECT_EQ(state.view.layerViewMode, 0);
    EXPECT_EQ(column(state), (std::vector<std::string>{"tall", "", "wet", "B\xECl\xE1"}));
}

TEST(LayerView, TableWithoutRowsOnlyFlipsTheView) {
    AppState state;
    // An entry outside the rows. Switching on and off clears it even though the table has no row
    // to show.
    state.table.speciesDataTexts[0] = "stale";
    toggleLayerView(state);
    EXPECT_EQ(state.view.layerViewMode, 1);
    toggleLayerView(state);
    EXPECT_EQ(state.view.layerViewMode, 0);
    EXPECT_EQ(state.table.speciesDataTexts[0], "");
}

TEST(LayerView, TheButtonTakesNoUndoBackup) {
    AppState state = layeredTable();
    toggleLayerView(state);
    EXPECT_FALSE(state.menus.undoEnabled);
}

// A layer view on when a table is read in ends, and the table read keeps
// the species data of its file: Open from the menu, from the toolbar and
// from the recent files alike.
class LayerViewAndOpen : public testing::StartedProgramTest {
protected:
    // The path member is set before this body runs, so it can answer the save dialog here. Checks
    // are EXPECT because ASSERT returns from the function, which a constructor does not allow.
    LayerViewAndOpen() {
        EXPECT_FALSE(makeEmptyTable(state, 3, 2).has_value());
        // The literal is split after \xC8 because the letters e and c are hex digits and would be
        // read as part of the escape.
        const std::array<const char*, 3> texts{"dry", "", "\xC8" "echy"};
        for (std::int32_t r = 1; r <= 3; ++r) {
            state.table.speciesDataTexts[ix(r)] = texts[ix(r - 1)];
            // Gives layers 4, 5 and 6, the codes the tests expect in the column while the view is
            // on.
            state.table.speciesLayers[ix(r)] = static_cast<std::int16_t>(r + 3);
        }
        platform.fileAnswers.push_back(path);
        EXPECT_EQ(chooseAndSaveTable(state, platform), SaveOutcome::Saved);
        platform.messages.clear();
    }
    // Leaves out blanks at the ends, so that padding of the texts on their way through the file
    // does not count as a difference.
    std::vector<std::string> trimmedColumn() {
        std::vector<std::string> texts;
        for (const std::string& t : column(state)) texts.push_back(trim(t));
        return texts;
    }

    std::string path = folder.file("layers.zmb");
};

TEST_F(LayerViewAndOpen, OpenedTableShowsItsOwnSpeciesData) {
    const std::vector<std::string> fileTexts{"dry", "", "\xC8" "echy"};
    struct Case {
        const char* what;
        std::function<GuiRequest(AppState&, Platform&)> open;
        bool dialog;
    };
    for (const Case& c : {Case{"toolbar Open", toolbarOpen, true}, Case{"File > Open", openTable, true},
                          Case{"recent file", [](AppState& s, Platform& p) { return openRecentTable(s, p, 1); },
                               false}}) {
        // The recent-file case opens entry 1, so the saved table must stand there; the check stops
        // the test before a wrong file is opened.
        ASSERT_EQ(recentFile(state, 1), path) << c.what;
        // Needs the view to be off at the start of each round; the two presses at the end of the
        // round before see to that.
        toggleLayerView(state);
        ASSERT_EQ(column(state), (std::vector<std::string>{"4", "5", "6"})) << c.what;
        state.tableModified = true;
        // Assigned rather than appended, so an answer left from an earlier round cannot be taken.
        // No lets the open go on without saving the modified table, whose column shows codes at
        // this point.
        platform.messageAnswers = {MsgResult::No};
        // Opening a recent file asks for no name, so an answer put in for it would stay in the
        // queue.
        if (c.dialog) platform.fileAnswers.push_back(path);
        const GuiRequest request = c.open(state, platform);
        ASSERT_TRUE(request.tableReplaced) << c.what;
        EXPECT_EQ(state.view.layerViewMode, 0) << c.what;
        EXPECT_EQ(trimmedColumn(), fileTexts) << c.what;
        // The next two presses show the codes and give the file's texts back.
        toggleLayerView(state);
        EXPECT_EQ(column(state), (std::vector<std::string>{"4", "5", "6"})) << c.what;
        toggleLayerView(state);
        EXPECT_EQ(trimmedColumn(), fileTexts) << c.what;
    }
}

}  // namespace
}  // namespace kavro
