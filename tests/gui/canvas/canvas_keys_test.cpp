// Keys and the wheel sent to the table canvas of the main window, as the
// window system delivers them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <memory>

#include "core/app/app_state.h"
#include "core/app/canvas/canvas_keys.h"
#include "core/app/shell/startup.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/canvas/table_canvas.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Sends key and wheel events straight to the canvas of a started main window and reads the result
// back from the shared view state. The setup first makes a table through the menu action, so that
// both scroll bars have a range to move in. The helpers deliver events synchronously with
// sendEvent, so a test can check the scroll positions and the redraw count right after each call.
class CanvasKeysGui : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        form->resize(900, 600);
        QApplication::processEvents();
        // Table > Make Empty Table: 60 species, 100 relevés.
        scripted.inputAnswers = {std::string("60"), std::string("100")};
        // The two answers must be queued before the trigger, because the action takes them as the
        // species and relevé counts while it runs.
        form->action(QStringLiteral("maketabl"))->trigger();
        ASSERT_EQ(state.table.releveCount, 100);
        // Stops the test early if the window shows so many relevés that there is little left to
        // scroll.
        ASSERT_GT(state.view.releveScroll.Max, 10);
    }

    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(form->canvas(), &press);
    }

    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(200, 200);
        QWheelEvent event(at, form->canvas()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->canvas(), &event);
    }

    std::int32_t rows() const { return state.view.speciesScroll.value(); }
    std::int32_t releves() const { return state.view.releveScroll.value(); }
};

TEST_F(CanvasKeysGui, KeysScrollAndRedrawWithoutChangingTheCurrentSpecies) {
    const auto current = state.view.currentSpeciesRow;
    auto redraws = state.view.redrawCount;
    key(Qt::Key_Down);
    EXPECT_EQ(rows(), 2);
    EXPECT_GT(state.view.redrawCount, redraws);
    key(Qt::Key_PageDown);
    // Positions count from 1, so Down gave 2 and the page step is added to that.
    EXPECT_EQ(rows(), 2 + state.view.speciesScroll.LargeChange);
    key(Qt::Key_Right);
    EXPECT_EQ(releves(), 2);

    key(Qt::Key_End, Qt::ControlModifier);
    // The two directions end differently: rows stop one short of Max, while relevés reach Max
    // itself.
    EXPECT_EQ(rows(), state.view.speciesScroll.Max - 1);
    EXPECT_EQ(releves(), state.view.releveScroll.Max);
    key(Qt::Key_Home);
    EXPECT_EQ(releves(), 1);
    // Home without Control resets the relevés only, so the rows stay where Control+End left them.
    EXPECT_EQ(rows(), state.view.speciesScroll.Max - 1);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(rows(), 1);

    // An unhandled key still redraws.
    redraws = state.view.redrawCount;
    key(Qt::Key_Q);
    EXPECT_GT(state.view.redrawCount, redraws);
    EXPECT_EQ(state.view.currentSpeciesRow, current);
}

TEST_F(CanvasKeysGui, TheWheelMovesRowsAndWithShiftReleves) {
    // Qt reports 120 for one notch of an ordinary wheel, and a negative y moves forward through
    // the rows.
    wheel({0, -120});
    EXPECT_EQ(rows(), 1 + kWheelLinesPerNotch);
    wheel({0, 120});
    EXPECT_EQ(rows(), 1);
    wheel({0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(releves(), 1 + kWheelLinesPerNotch);
    EXPECT_EQ(rows(), 1);
    // A sideways wheel (a touchpad) moves the relevés as well.
    wheel({120, 0});
    // A positive x scrolls back, so one notch undoes the Shift step above and returns to 1.
    EXPECT_EQ(releves(), 1);
    // Parts of a notch add up.
    wheel({0, -60});
    // Half a notch moves nothing yet; the next 60 completes 120, which works only if the remainder
    // is kept between events.
    EXPECT_EQ(rows(), 1);
    wheel({0, -60});
    EXPECT_EQ(rows(), 1 + kWheelLinesPerNotch);
}

}  // namespace
}  // namespace kavro::gui
