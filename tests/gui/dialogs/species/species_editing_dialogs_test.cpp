// The species editing windows on the example table, used as a person would:
// the toolbar's merge and divide buttons, Undelete, Merge ALL, Combine
// Layers and the Autorepeat. With KAVRO_IMPORT_SHOTS set to a folder the
// windows are pictured there.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "core/app/file/table_install.h"
#include "core/app/species/species_merge_commands.h"
#include "core/editing/species_marks.h"
#include "core/util/numtext.h"
#include "gui/dialogs/species/species_editing_dialogs.h"
#include "gui/toolbar/toolbar_icons.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Owns a main window on the example table and lends its state, platform and runner to dialogs that
// the tests build themselves. Those dialogs are shown without a modal loop, so a test can call
// their methods one after another and still look at them after they close.
class SpeciesEditingDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<MainWindow>(state, scripted.platform());
        openExampleTableForPictures(*form, scripted, dir.path().toStdString());
        // The tests write to rows up to 5, so at least five shown species are needed.
        ASSERT_GT(state.table.shownSpeciesCount, 4);
        // Black rows, so that only the rows a test colours take part.
        for (std::int32_t r = 1; r <= state.table.speciesRowCount; ++r)
            state.table.speciesColours[static_cast<std::size_t>(r)] = {0, 0};
        scripted.messages.clear();
    }
    // Dialogs made by a test get the main window's own runner, so their commands go the same way
    // as those of the window.
    Runner runner() { return form->runner(); }
    // Looks at the shown rows only. Hidden species are kept in the rows after shownSpeciesCount,
    // up to speciesRowCount, and must not be counted.
    std::int32_t countNamed(const std::string& prefix) const {
        std::int32_t n = 0;
        for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r)
            n += state.table.speciesRecords[static_cast<std::size_t>(r)].name.starts_with(prefix) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    // Declared last and so destroyed first, while the state and the platform it was built on still
    // exist.
    std::unique_ptr<MainWindow> form;
};

TEST_F(SpeciesEditingDialogs, MergeButtonThenUndeleteBringsTheMembersBack) {
    Table& t = state.table;
    const std::int32_t shown = t.shownSpeciesCount;
    // Rows 2 and 4 are deliberately not neighbours: the merge gathers rows by colour, and the new
    // row takes the place of the first member, row 2.
    t.speciesColours[2] = {0x0000FF, 1};
    t.speciesColours[4] = {0x0000FF, 1};
    form->mergeColourSelector()->setCurrentIndex(1);
    ImageButton* merge = form->imageButton(QStringLiteral("mergeSpeciesButton"));
    // clicked() is called directly below, without a mouse, so whether a user could press the
    // button is checked here.
    ASSERT_TRUE(merge->isEnabled());
    // Both answers are queued before the click and used in order, the name first.
    scripted.inputAnswers = {"Merged aggregate", "6"};
    merge->clicked();
    // Two members leave the shown rows and one merged row joins them: shown - 2 + 1. Its name
    // carries a mark in front, which is stripped before comparing.
    EXPECT_EQ(t.shownSpeciesCount, shown - 1);
    EXPECT_EQ(trim(withoutMarkPrefix(t.speciesRecords[2].name)), "Merged aggregate");
    saveShot(form.get(), "species-merged.png");

    UndeleteSpeciesDialog undelete(state, scripted.platform(), runner(), form.get());
    // Includes rows that were hidden before the merge, so the list need not hold just the two
    // members.
    const int hidden = t.speciesRowCount - t.shownSpeciesCount;
    ASSERT_EQ(undelete.list()->count(), hidden);
    undelete.show();
    QApplication::processEvents();
    saveShot(&undelete, "species-undelete.png");
    undelete.list()->selectAll();
    undelete.undelete();
    // Undelete brings back every listed row but does not take the merged one away. With 20 shown
    // and nothing hidden at first, the merge gives 19 and the undelete 19 + 2 = 21.
    EXPECT_EQ(t.shownSpeciesCount, shown - 1 + hidden);
    EXPECT_EQ(undelete.result(), QDialog::Accepted);
}

TEST_F(SpeciesEditingDialogs, DivideButtonAddsDominantAndRareRows) {
    state.view.currentSpeciesRow = 1;
    // The example table may already hold rows with these prefixes, so the test compares with the
    // counts before the division.
    const std::int32_t dominant = countNamed("(D) "), rare = countNamed("(r) ");
    scripted.inputAnswers = {"30"};
    form->imageButton(QStringLiteral("divideSpeciesButton"))->clicked();
    EXPECT_EQ(countNamed("(D) "), dominant + 1);
    EXPECT_EQ(countNamed("(r) "), rare + 1);
    saveShot(form.get(), "species-divided.png");
}

TEST_F(SpeciesEditingDialogs, CombineLayersAndMergeAllRunFromTheirWindows) {
    Table& t = state.table;
    // Two rows of one name in two layers.
    t.speciesRecords[3].name = t.speciesRecords[1].name;
    t.speciesLayers[1] = 1;
    t.speciesLayers[3] = 6;
    // Counts hidden rows too. Combining adds one new row while its members stay in the table, so
    // this number grows by one where the shown count would fall.
    const std::int32_t rows = t.speciesRowCount;
    openLayerCombination(state, scripted.platform());
    LayerCombinationDialog layers(state, scripted.platform(), runner(), form.get());
    // Layers 1 and 6 are joined into layer 6. Only rows 1 and 3 share a name across the two, so
    // start() lists a single species, and nothing is changed until confirm().
    layers.layerBox(1)->setChecked(true);
    layers.layerBox(6)->setChecked(true);
    layers.targetOption(6)->setChecked(true);
    layers.show();
    layers.start();
    ASSERT_EQ(layers.list()->count(), 1);
    QApplication::processEvents();
    saveShot(&layers, "species-layer-combination.png");
    layers.confirm();
    EXPECT_EQ(t.speciesRowCount, rows + 1);

    t.speciesRecords[5].name = t.speciesRecords[4].name;
    // Opening asks a question first, so its answer has to be waiting before the call.
    scripted.messageAnswers = {MsgResult::No};
    ASSERT_EQ(openSameSpeciesDialog(state, scripted.platform()).dialog, "SameSpeciesDialog");
    SameSpeciesDialog same(state, scripted.platform(), runner(), form.get());
    // A real example table may contain more repeated names than the pair made here, so this check
    // and the last one set only a lower bound.
    ASSERT_GE(same.list()->count(), 1);
    same.show();
    QApplication::processEvents();
    saveShot(&same, "species-merge-all.png");
    same.mergeAndClose();
    EXPECT_EQ(same.result(), QDialog::Accepted);
    EXPECT_GT(t.speciesRowCount, rows + 1);
}

TEST_F(SpeciesEditingDialogs, AutorepeatReplaysTheStepsOfASavedCopy) {
    Table& t = state.table;
    // Kept before the copy is saved, as the later reload must not depend on which file is current
    // by then.
    const std::string original = state.currentTableFile;
    t.speciesColours[1] = {0xFF, 1};
    form->speciesColourSelector()->setCurrentIndex(1);
    form->action(QStringLiteral("druhmaza"))->trigger();  // asks, then deletes the red row
    // Taken after the deletion, this is the count the replay has to reach again. The reopened
    // original has one row more.
    const std::int32_t shown = t.shownSpeciesCount;
    const std::string copy = dir.path().toStdString() + "/edited.zmb";
    ASSERT_TRUE(saveTableFile(state, scripted.platform(), copy));
    ASSERT_EQ(openTableFile(state, scripted.platform(), original).status, LoadStatus::Loaded);
    ASSERT_EQ(t.shownSpeciesCount, shown + 1);
    // The reopened file brings its row colours back. With all rows black a deletion by colour
    // would find nothing, so the drop at the end comes from the replayed step.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) t.speciesColours[static_cast<std::size_t>(r)] = {0, 0};

    AutorepeatDialog repeat(state, scripted.platform(), runner(), form.get());
    scripted.fileAnswers = {copy};
    repeat.load();
    // The copy carries the steps made on it, here the one deletion.
    ASSERT_EQ(repeat.steps()->count(), 1);
    EXPECT_TRUE(repeat.currentStep()->text().startsWith(QStringLiteral("DEL.")));
    repeat.show();
    QApplication::processEvents();
    saveShot(&repeat, "species-autorepeat.png");
    repeat.runAll();
    EXPECT_EQ(t.shownSpeciesCount, shown);
}

}  // namespace
}  // namespace kavro::gui
