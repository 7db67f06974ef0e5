// Head > Header Data Histogram on the example table: the modal window lists
// the header fields, Continue shows the categories of the chosen field.
// With KAVRO_IMPORT_SHOTS set the picture is saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "core/app/app_state.h"
#include "gui/dialogs/head/group_averages_window.h"
#include "gui/dialogs/head/header_analysis_dialog.h"
#include "gui/dialogs/head/stratified_resampling_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Exercises the header histogram, the group averages and the stratified resampling on a freshly
// loaded example table for each test. The histogram opened from the menu is modal, so its checks
// run from a timer inside the window's own event loop and pass their findings out through captured
// variables. The other windows do not block, and the tests call them directly. Averages are
// followed to the clipboard, resampling to the relevé colours and back through undo.
TEST(HeaderAnalysisWindow, ContinueListsTheCategoriesOfTheChosenField) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 4);
    // The first four columns red, red chosen in the main window.
    for (std::size_t j = 1; j <= 4; ++j) state.table.releveColours[j] = {255, 1};
    // The same index as the one given to the four columns above, so that the selected colour and
    // the painted columns agree.
    state.selectors.releveColourIndex = 1;

    QStringList shown;
    bool checked = false;
    // Has to be queued before the action is triggered, because trigger() does not return until the
    // modal window closes. The captured locals are still alive when it fires.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<HeaderAnalysisDialog*>(QApplication::activeModalWidget());
        // A fatal assertion inside the lambda leaves only the lambda, so the checked flag tells
        // the test body whether the window was found at all.
        ASSERT_NE(window, nullptr);
        checked = true;
        EXPECT_FALSE(window->syntaxonButton()->isEnabled());
        EXPECT_FALSE(window->rtfButton()->isEnabled());
        // Matching the start allows for further text after the field name; exactly one match is
        // required because found[0] is used.
        const auto found = window->fieldList()->findItems(QStringLiteral("Locality"), Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1);
        window->fieldList()->setCurrentItem(found[0]);
        window->analyse();
        // analyse() puts its results into the same list that held the fields, so the texts are
        // copied before the window closes.
        for (int k = 0; k < window->fieldList()->count(); ++k) shown << window->fieldList()->item(k)->text();
        EXPECT_FALSE(window->continueButton()->isEnabled());
        EXPECT_TRUE(window->rtfButton()->isEnabled());
        // isHidden() tells that the option itself was hidden, whatever the visibility of its
        // parent.
        EXPECT_TRUE(window->longOption()->isHidden());
        saveShot(window, "header_analysis_window.png");
        // Ends the modal loop, which lets trigger() return to the test body.
        window->reject();
    });
    form.action(QStringLiteral("histhead"))->trigger();
    ASSERT_TRUE(checked);
    // Guards the reads of entries 0 and 4 below.
    ASSERT_GT(shown.size(), 6);
    EXPECT_EQ(shown[0], QStringLiteral("Results:"));
    EXPECT_TRUE(shown[4].startsWith(QStringLiteral("4      ")));
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();
}

TEST(HeaderAnalysisWindow, LongHeadersWithoutAFieldCloseTheWindow) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    // A runner that calls the function at once and reports success. The dialog lives on the stack
    // and has the main window as parent; being declared later, it is destroyed first and leaves
    // the parent's child list in time.
    HeaderAnalysisDialog window(state, scripted.platform(), [](const std::function<void()>& f) {
        f();
        return true;
    }, &form);
    window.show();
    window.fieldList()->clearSelection();
    // Clearing the selection leaves the current item in place, so that is reset as well to have
    // truly no field chosen.
    window.fieldList()->setCurrentItem(nullptr);
    window.analyse();
    EXPECT_EQ(window.fieldList()->count(), 0);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(HeaderAnalysisWindow, ShortHeaderAveragesAndSpeciesDataAveragesShareOneWindow) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    form.action(QStringLiteral("grounumb"))->trigger();
    form.action(QStringLiteral("shheaver"))->trigger();
    auto* window = form.findChild<GroupAveragesWindow*>(QStringLiteral("GroupAveragesWindow"));
    ASSERT_NE(window, nullptr);
    ASSERT_GT(window->groupList()->count(), 0);
    EXPECT_TRUE(window->groupList()->item(0)->text().startsWith(QStringLiteral("Group    1")));
    EXPECT_TRUE(scripted.clipboard.starts_with("SHORT HEAD AVERAGES"));
    // Choosing another option writes the clipboard text anew.
    window->option(2)->click();
    EXPECT_NE(scripted.clipboard.find("Group maximum"), std::string::npos);
    saveShot(window, "group_averages_window.png");
    // The species data fill the same window, named now.
    form.action(QStringLiteral("zobrpatr(54)"))->trigger();
    // One window in all, and the title is read through the old pointer, so the second command has
    // reused the first window.
    EXPECT_EQ(form.findChildren<GroupAveragesWindow*>().size(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Species Data Averages"));
    EXPECT_TRUE(scripted.clipboard.starts_with("SPECIES DATA AVERAGES"));
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST(HeaderAnalysisWindow, ResamplingDialogColoursTheSurplusAndUndoRestores) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    const auto before = state.table.releveColours;
    form.action(QStringLiteral("findmult"))->trigger();
    auto* dialog = form.findChild<StratifiedResamplingDialog*>(QStringLiteral("StratifiedResamplingDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->gridToShortHeadersBox()->isChecked());
    EXPECT_TRUE(dialog->requiredColumnsLabel()->text().endsWith(QStringLiteral("Area, Slope")));
    // The example's header has positions and years only: the other criteria are cleared.
    for (int k = 0; k < 8; ++k) dialog->criterionBox(k)->setChecked(false);
    // The loop clears criteria 0 to 7 and this line the ninth, so none is left set.
    dialog->criterionBox(8)->setChecked(false);
    dialog->groupsBox()->setChecked(false);
    dialog->smallGroupBox()->setChecked(false);
    dialog->gridToShortHeadersBox()->setChecked(true);
    dialog->colourList()->setCurrentIndex(1);
    saveShot(dialog, "stratified_resampling_dialog.png");
    dialog->resample();
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();
    // One relevé stays uncoloured at each place: nine places with four relevés make 36, of which
    // 27 get colour index 1.
    int coloured = 0;
    for (std::int32_t j = 1; j <= state.table.releveCount; ++j)
        coloured += state.table.releveColours[static_cast<std::size_t>(j)].index == 1;
    // The example holds nine places, four relevés at each.
    EXPECT_EQ(coloured, state.table.releveCount - 9);
    saveShot(&form, "stratified_resampling_table.png");
    form.action(QStringLiteral("display(0)"))->trigger();
    // Undo must bring back every colour entry, not just those with index 1, so the whole container
    // is compared.
    EXPECT_EQ(state.table.releveColours, before);
}

}  // namespace
}  // namespace kavro::gui
