// The Head menu in the running window on the example table: stored values
// reach the header rows, Undo brings the numbering back, and the grid
// dialog numbers the cells. With KAVRO_IMPORT_SHOTS set the pictures are saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "gui/dialogs/head/grid_cell_dialog.h"
#include "gui/dialogs/head/irradiation_dialog.h"
#include "gui/dialogs/head/releve_distance_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Checks Head menu commands from the menu action down to the values stored in the table. Each test
// builds its own state, scripted platform and main window and loads the example table before it
// triggers an action. The dialogs are then looked up as children of the main window, which keeps
// their ownership. Stored results are read from shortHeaderValues, whose index is the relevé's id
// and not its column, so a column first goes through releveNumbers.
TEST(HeadMenuWindow, StoredValuesShowInTheHeaderRowsAndUndoRestores) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 2);

    form.action(QStringLiteral("relanum"))->trigger();
    // A copy taken after numbering and before the values are shown; both the change and the undo
    // are compared with it.
    const auto numbered = state.view.headerRows;
    form.action(QStringLiteral("sh_store(4)"))->trigger();
    QApplication::processEvents();
    // Shannon-Wiener values such as " 2.345" put the point in the third row.
    EXPECT_EQ(state.view.headerRows[3][0], '.');
    EXPECT_NE(state.view.headerRows, numbered);
    saveShot(&form, "head_rows.png");
    form.action(QStringLiteral("display(0)"))->trigger();
    EXPECT_EQ(state.view.headerRows, numbered);

    form.action(QStringLiteral("sh_store(6)"))->trigger();
    auto* grid = form.findChild<GridCellDialog*>(QStringLiteral("GridCellDialog"));
    ASSERT_NE(grid, nullptr);
    grid->latitudeBox()->setText(QStringLiteral("5"));
    grid->longitudeBox()->setText(QStringLiteral("5"));
    saveShot(grid, "grid_cell_dialog.png");
    // The cell size is taken from the two boxes, so both are filled before this call.
    grid->numberAndClose();
    QApplication::processEvents();
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();
    // Cell numbers start at 1, and the relevé in the first column falls into the first cell.
    EXPECT_EQ(state.table.shortHeaderValues[static_cast<std::size_t>(state.table.releveNumbers[1].id)], "1");
}

TEST(HeadMenuWindow, DistanceWindowListsTheMostSimilarFirst) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    form.action(QStringLiteral("sh_store(9)"))->trigger();
    auto* window = form.findChild<ReleveDistanceDialog*>(QStringLiteral("ReleveDistanceDialog"));
    ASSERT_NE(window, nullptr);
    state.view.currentReleveColumn = 3;
    // Setting the column in the state does not by itself reach the label checked next; this call
    // makes the window take column 3, which it shows by relevé id.
    window->followCurrentReleve();
    EXPECT_EQ(window->releveLabel()->text().toStdString(), std::to_string(state.table.releveNumbers[3].id));
    window->option(1)->setChecked(true);
    window->calculate();
    // The list keeps the chosen relevé too, so its length equals the full relevé count. Its
    // distance to itself is 0, which puts 0.000 on top.
    ASSERT_EQ(window->distanceList()->count(), state.table.releveCount);
    EXPECT_TRUE(window->distanceList()->item(0)->text().startsWith(QStringLiteral("    0.000")));
    saveShot(window, "distance_window.png");
    window->save();
    const auto id = static_cast<std::size_t>(state.table.releveNumbers[3].id);
    // The stored text has no padding: the list shows 0.000 with four leading spaces, the header
    // value is just 0.000.
    EXPECT_EQ(state.table.shortHeaderValues[id], "0.000");
}

TEST(HeadMenuWindow, IrradiationWindowTestsAndWrites) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    form.action(QStringLiteral("sh_store(10)"))->trigger();
    auto* window = form.findChild<IrradiationDialog*>(QStringLiteral("IrradiationDialog"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->radiationLabel()->text(), QStringLiteral("-0.1369"));
    window->model(2)->click();
    // Choosing a model updates the result at once, with no separate calculate call.
    EXPECT_EQ(window->heatLabel()->text(), QStringLiteral("0.8966"));
    saveShot(window, "irradiation_window.png");
    // The example's header has Latitude, Slope and Aspect.
    ASSERT_TRUE(window->writeButton()->isEnabled());
    // Called directly and not through the button, which is why the button's enabled state is
    // asserted first.
    window->write();
    const auto id = static_cast<std::size_t>(state.table.releveNumbers[1].id);
    EXPECT_NE(state.table.shortHeaderValues[id], "");
}

}  // namespace
}  // namespace kavro::gui
