// Presses and drags on the window surface between the toolbar and the
// table, sent as the window system sends them, set the field widths.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "core/app/app_state.h"
#include "core/app/view/column_widths.h"
#include "gui/canvas/column_markers.h"

namespace kavro::gui {
namespace {

// Builds a bare surface with a toolbar above and a table below, leaving a strip from y 40 to 60
// where the column markers are dragged. Wiring the markers connects mouse events on these widgets
// to the shared state, and the tests read field widths and marker positions from there. Changes go
// through a runner callback that counts its calls, so a test can also tell that nothing was run.
class ColumnMarkersGui : public ::testing::Test {
protected:
    void SetUp() override {
        surface.resize(600, 400);
        toolbar = new QWidget(&surface);
        toolbar->setGeometry(0, 0, 600, 40);
        table = new QWidget(&surface);
        table->setGeometry(0, 60, 600, 340);
        canvas = new QWidget(table);
        canvas->setGeometry(0, 0, 600, 340);
        // Set before the snap, which works in character cells: 184 is 8 * 23, three cells more
        // than the name width of 20.
        state.view.canvas.charWidth = 8;
        snapColumnMarkers(state);  // name marker at 184, data marker at 216
        nameMarker = new QLabel(&surface);
        nameMarker->setGeometry(state.view.nameMarkerX, 50, 9, 8);
        wireColumnMarkers(&surface, toolbar, table, canvas, nameMarker, state, [this](const std::function<void()>& f) {
            ++runs;
            f();
            return true;
        });
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        // Where childAt finds no child, as in the open strip, the event goes to the surface
        // itself.
        QWidget* target = surface.childAt(at) ? surface.childAt(at) : &surface;
        // The local position must be in the target's own coordinates, so the surface point is
        // mapped first.
        QMouseEvent local(type, target->mapFrom(&surface, at), surface.mapToGlobal(at), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &local);
    }
    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::LeftButton); }
    // No button is held any more once the release arrives, unlike during a press or move.
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    QWidget surface;
    // The surface is the Qt parent of these widgets, directly or through the table, and deletes
    // them with itself.
    QWidget* toolbar = nullptr;
    QWidget* table = nullptr;
    QWidget* canvas = nullptr;
    QLabel* nameMarker = nullptr;
    AppState state;
    int runs = 0;
};

TEST_F(ColumnMarkersGui, AClickInTheStripWidensTheNameField) {
    // This point is 12 pixels from the name marker and 20 from the data marker, and it is the name
    // field that changes.
    press({196, 50});
    release({196, 50});
    EXPECT_EQ(state.shell.speciesNameWidth, 21);
    EXPECT_EQ(state.view.nameMarkerX, 8 * 24);
    EXPECT_EQ(runs, 2);
}

TEST_F(ColumnMarkersGui, DraggingTheDataMarkerSetsTheDataField) {
    press({205, 50});
    move({260, 52});
    move({300, 52});
    release({300, 52});
    // The drag ends 116 pixels right of the name marker at 184, which holds 14 whole cells of 8;
    // the field is one less, 13, and the marker lands at 296.
    EXPECT_EQ(state.shell.speciesDataWidth, 13);
    EXPECT_EQ(state.shell.speciesNameWidth, 20);
    EXPECT_EQ(state.view.dataMarkerX, state.view.nameMarkerX + 8 * 14);
}

TEST_F(ColumnMarkersGui, PressesOnControlsOrTheMarkerAreNotOurs) {
    press({188, 52});  // on the name marker
    release({188, 52});
    // The toolbar starts at the surface's origin, so the same point serves as its local position.
    QMouseEvent onToolbar(QEvent::MouseButtonPress, QPointF(190, 20), surface.mapToGlobal(QPointF(190, 20)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(toolbar, &onToolbar);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(state.shell.speciesNameWidth, 20);
}

}  // namespace
}  // namespace kavro::gui
