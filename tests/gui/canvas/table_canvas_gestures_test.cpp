// Mouse gestures on the table canvas of the main window, sent as real
// mouse events: drags with their drop markers, colouring, the fidelity pick
// and the double click.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/startup.h"
#include "core/model/table_fill.h"
#include "core/view/painter.h"
#include "gui/example_table.h"
#include "gui/dialogs/ecology/ecological_analysis_window.h"
#include "gui/dialogs/fidelity/releve_fidelity_window.h"
#include "gui/main_window.h"
#include "gui/canvas/table_canvas.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Runs mouse gestures against a complete MainWindow and checks them in three places: the table and
// gesture state, the redraw counter and the pixels of the grabbed canvas. SetUp starts the window
// with a scripted platform and then puts in a small table whose relevé ids equal their columns, so
// an order after a drag can be read directly. The points for the mouse come from the current table
// geometry at each call and therefore follow a resize or a newly opened table. A gesture is a
// press, any moves with the button held, and a release, in that order.
class TableCanvasGestures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<MainWindow>(state, scripted.platform());
        form->onQuit = [] {};
        StartupInputs inputs;
        inputs.programFolder = dir.path().toStdString() + "/program";
        inputs.programFile = dir.path().toStdString() + "/no-such-program";
        inputs.currentFolder = dir.path().toStdString();
        form->startUp(inputs, false);
        form->resize(1000, 650);
        form->show();
        QApplication::processEvents();
        scripted.messages.clear();

        // Ten species by twelve relevés; species i in relevés i and i + 1.
        std::vector<Occurrence> cells;
        // Gives 20 occurrences along a diagonal: species 1 in relevés 1 and 2, species 10 in 10
        // and 11. Relevé 12 stays empty.
        for (std::int32_t s = 1; s <= 10; ++s)
            for (std::int32_t r : {s, s + 1}) cells.push_back({s, r, 25});
        form->runCommand([&] {
            // The arrays are made anew before the fill, so nothing of an earlier table is mixed
            // into this one.
            state.table.recreateArrays();
            fillTable(state.table, 10, 12, cells);
            state.view.releveScroll.Max = 5;
            state.view.speciesScroll.Max = 10;
        });
        QApplication::processEvents();
    }

    TableCanvas* canvas() const { return form->canvas(); }
    TableGeometry geo() const { return tableGeometry(state); }
    // The middle of the column, two row heights down, which is inside the head; a press here takes
    // hold of the relevé rather than of a cell.
    QPoint head(std::int32_t column) const { return {geo().cellX(column) + geo().cw / 2, 2 * geo().rh}; }
    QPoint cellAt(std::int32_t column, std::int32_t row) const {
        // Row 4 gives 11.4 row heights from the top. The fraction keeps the point inside the row,
        // clear of its edges, even after the cast cuts off the decimals.
        return {geo().cellX(column) + geo().cw / 2, static_cast<int>((row + 7.4) * geo().rh)};
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, QPointF(at), canvas()->mapToGlobal(QPointF(at)), button, held, modifiers);
        QApplication::sendEvent(canvas(), &event);
    }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        send(QEvent::MouseButtonPress, at, b, b, m);
    }
    // A move changes no button, so the first value is NoButton and the dragging button appears
    // only among the held ones.
    void moveHeld(QPoint at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseMove, at, Qt::NoButton, b); }
    void release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonRelease, at, b, Qt::NoButton); }
    // Grabs the widget anew at each call, so it also sees markers that are not in the display
    // list. Image pixels match widget points at a device pixel ratio of 1.
    QRgb pixel(QPoint at) { return canvas()->grab().toImage().pixel(at); }

    // Ids by column from left to right; columns count from 1, the returned vector from 0.
    std::vector<std::int32_t> releveOrder() const {
        std::vector<std::int32_t> ids;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c) ids.push_back(state.table.releveNumbers[c].id);
        return ids;
    }

    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    // Declared last and so destroyed first, while the state and the platform that the window works
    // on still exist.
    std::unique_ptr<MainWindow> form;
};

TEST_F(TableCanvasGestures, ColumnDragShowsItsMarkerAndMovesAtTheRelease) {
    const auto redraws = state.view.redrawCount;
    press(head(8));
    // The stop at column 5 draws a marker there first, so that the next move has one to erase.
    moveHeld(head(5));
    moveHeld(head(3));
    // The drag repaints nothing; its drop marker stands at the right edge of column 3.
    EXPECT_EQ(state.view.redrawCount, redraws);
    EXPECT_EQ(state.gesture.dragCurrentColumn, 3);
    const int markerX = geo().cellX(4) - 1;
    EXPECT_EQ(QColor(pixel({markerX, 5})), QColor(Qt::black));
    // The marker after column 5 is gone, both of its pixels.
    EXPECT_NE(QColor(pixel({geo().cellX(6) - 1, 5})), QColor(Qt::black));
    EXPECT_NE(QColor(pixel({geo().cellX(6), 5})), QColor(Qt::black));
    if (qEnvironmentVariableIsSet("KAVRO_CANVAS_SHOTS"))
        canvas()->grab().save(qEnvironmentVariable("KAVRO_CANVAS_SHOTS") + "/column_drag.png");
    release(head(3));
    // The dragged column lands behind the one it is dropped on: 8 dropped on 3 stands fourth, and
    // 4 to 7 each move one place to the right.
    EXPECT_EQ(releveOrder(), (std::vector<std::int32_t>{1, 2, 3, 8, 4, 5, 6, 7, 9, 10, 11, 12}));
    EXPECT_GT(state.view.redrawCount, redraws);
    EXPECT_TRUE(form->action(QStringLiteral("display(0)"))->isEnabled());  // Undo
    // The repaint took the marker away.
    EXPECT_NE(QColor(pixel({markerX, 5})), QColor(Qt::black));
}

TEST_F(TableCanvasGestures, RightDragColoursTheRelevesItPasses) {
    form->releveColourSelector()->setCurrentIndex(2);
    press(head(2), Qt::RightButton);
    moveHeld(head(3), Qt::RightButton);
    moveHeld(head(4), Qt::RightButton);
    // Each relevé passed shows its colour in the head before the release.
    const QColor chosen(redOf(releveSelectorEntries()[2].colour), greenOf(releveSelectorEntries()[2].colour),
                        blueOf(releveSelectorEntries()[2].colour));
    // Column 3 was passed over and is neither the start nor the end of the drag; the point lies in
    // the cell's upper left corner.
    EXPECT_EQ(QColor(pixel({geo().cellX(3) + 1, 1})), chosen);
    release(head(4), Qt::RightButton);
    for (std::int32_t c : {2, 3, 4}) EXPECT_EQ(state.table.releveColours[c].index, 2) << c;
    // The column just beyond the last one passed keeps index 0, so the colouring stops where the
    // pointer did.
    EXPECT_EQ(state.table.releveColours[5].index, 0);
}

TEST_F(TableCanvasGestures, FidelityPickOpensTheViewForTheClickedReleve) {
    form->action(QStringLiteral("relrelfid"))->trigger();
    EXPECT_EQ(canvas()->cursor().shape(), Qt::WhatsThisCursor);
    press(cellAt(5, 4));
    release(cellAt(5, 4));
    QApplication::processEvents();
    ReleveFidelityWindow* view = nullptr;
    // The window may have several children of this type, so the visible one is taken.
    for (ReleveFidelityWindow* f : form->findChildren<ReleveFidelityWindow*>())
        if (f->isVisible()) view = f;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(state.releveFidelityPickedReleve, 5);
    // The arrow is back after one click: this pick is used up by it, unlike the ecological one,
    // which stays pending until its window closes.
    EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor);
    view->close();
}

TEST_F(TableCanvasGestures, EcologicalAnalysisPickOpensOneWindowThatFollowsTheClicks) {
    form->action(QStringLiteral("cfsi"))->trigger();
    press(cellAt(5, 4));
    release(cellAt(5, 4));
    QApplication::processEvents();
    auto* window = form->findChild<EcologicalAnalysisWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->releveLabel()->text(), QStringLiteral("5 (Turb.: 5)"));
    // A further click picks again; the same window follows at its next tick.
    press(cellAt(7, 6));
    release(cellAt(7, 6));
    // Called directly in place of waiting for the window's timer, which keeps the test independent
    // of timing.
    window->follow();
    EXPECT_EQ(form->findChildren<EcologicalAnalysisWindow*>().size(), 1);
    EXPECT_EQ(window->releveLabel()->text(), QStringLiteral("7 (Turb.: 7)"));
    EXPECT_EQ(state.gesture.pendingPickMode, kPickEcologicalAnalysis);
    window->close();
    EXPECT_EQ(state.gesture.pendingPickMode, 0);
}

TEST_F(TableCanvasGestures, DoubleClickAsksForTheReleveWindow) {
    press(cellAt(6, 2));
    release(cellAt(6, 2));
    // Qt sends the double click in place of the second press, so the sequence is press, release,
    // double click, release.
    send(QEvent::MouseButtonDblClick, cellAt(6, 2), Qt::LeftButton, Qt::LeftButton);
    release(cellAt(6, 2));
    EXPECT_EQ(state.releveWindowReleve, 6);
    EXPECT_EQ(state.view.currentSpeciesRow, 2);
}

TEST_F(TableCanvasGestures, RowDragOnTheExampleTable) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form->action(QStringLiteral("file(0)"))->trigger();
    QApplication::processEvents();
    ASSERT_GE(state.table.shownSpeciesCount, 6);
    std::vector<std::int32_t> ids;
    for (std::int32_t r = 1; r <= 6; ++r) ids.push_back(state.table.speciesRecords[r].id);
    // Two character widths into the line, over the species name, where a drag moves rows. The
    // height follows the same formula as cellAt.
    press(QPoint(geo().left + 2 * geo().cw, static_cast<int>((5 + 7.4) * geo().rh)));
    moveHeld(QPoint(geo().left + 2 * geo().cw, static_cast<int>((2 + 7.4) * geo().rh)));
    if (qEnvironmentVariableIsSet("KAVRO_CANVAS_SHOTS"))
        canvas()->grab().save(qEnvironmentVariable("KAVRO_CANVAS_SHOTS") + "/row_drag.png");
    release(QPoint(geo().left + 2 * geo().cw, static_cast<int>((2 + 7.4) * geo().rh)));
    // ids counts from 0, so ids[4] is the species from row 5. Dropped on row 2 it lands in row 3,
    // and the former rows 3 and 4 move down to 4 and 5.
    EXPECT_EQ(state.table.speciesRecords[3].id, ids[4]);
    EXPECT_EQ(state.table.speciesRecords[4].id, ids[2]);
    EXPECT_EQ(state.table.speciesRecords[5].id, ids[3]);
    EXPECT_TRUE(form->action(QStringLiteral("display(0)"))->isEnabled());
}

TEST_F(TableCanvasGestures, StatusLineNamesTheRowAndColumnUnderThePointer) {
    form->resize(1200, 650);
    QApplication::processEvents();
    ASSERT_TRUE(form->rowStatus()->isVisible());
    // No button is held: plain hovering is enough to fill the two fields.
    send(QEvent::MouseMove, cellAt(4, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->rowStatus()->text(), QStringLiteral("3"));
    EXPECT_EQ(form->columnStatus()->text(), QStringLiteral("4"));
    // Over the head of a relevé column both fields are empty.
    send(QEvent::MouseMove, head(5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->rowStatus()->text(), QString());
    EXPECT_EQ(form->columnStatus()->text(), QString());
    // A narrow window drops the two fields.
    form->resize(800, 600);
    QApplication::processEvents();
    EXPECT_FALSE(form->rowStatus()->isVisible());
    EXPECT_FALSE(form->columnStatus()->isVisible());
}

}  // namespace
}  // namespace kavro::gui
