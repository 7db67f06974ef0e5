// The program's own scroll bars under the mouse: arrows, track paging with
// its repeat, thumb drag to either end, a disabled bar, a resize.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <vector>

#include "gui/canvas/scroll_bar.h"

namespace kavro::gui {
namespace {

// Sends hand-made mouse events to a ScrollBarView and checks the value in its ScrollBarModel, the
// values reported by userChanged and the repeat state. Bar joins one model and one view and
// records each reported value in changes, so a test can tell a moved value from a reported one.
// Points to press are taken from the view's own arrow and thumb rectangles, which have to be read
// again once the thumb has moved. Tests of the repeat need a running event loop, which waitFor
// supplies.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    send(w, QEvent::MouseButtonPress, at, b, b);
}
// Qt leaves the released button out of the held buttons, so the second value is NoButton here,
// while a press names its button in both.
void release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}
void moveHeld(QWidget* w, QPoint at) { send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }

struct Bar {
    ScrollBarModel model;
    std::vector<int> changes;
    ScrollBarView* view = nullptr;
    // Owns the view as its child. Being declared after model and changes, it is destroyed before
    // them, so the view never outlives the model it refers to.
    QWidget holder;
    // With the default range and a page of 10, ten pages lead from 1 exactly to 101.
    explicit Bar(Qt::Orientation o, int min = 1, int max = 101) {
        model.Min = min;
        model.Max = max;
        model.SmallChange = 1;
        model.LargeChange = 10;
        model.setValue(min);
        view = new ScrollBarView(o, model, &holder);
        if (o == Qt::Vertical) view->setGeometry(0, 0, 17, 300);
        else view->setGeometry(0, 0, 300, 17);
        QObject::connect(view, &ScrollBarView::userChanged, [this](int v) { changes.push_back(v); });
    }
    QPoint trackPointAfterThumb() const {
        const QRect t = view->thumbRect();
        const QRect end = view->arrowRect(true);
        // Halfway between the thumb and the end arrow, and 8 pixels in, the middle of the 17 pixel
        // wide bar.
        return view->orientation() == Qt::Vertical ? QPoint(8, (t.bottom() + end.top()) / 2)
                                                   : QPoint((t.right() + end.left()) / 2, 8);
    }
};

void waitFor(int ms) {
    // A nested event loop keeps the view's timers firing during the wait; a plain sleep would hold
    // them up.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ScrollBarView, ArrowsStepAndAreStoppedAtTheEnds) {
    for (const auto o : {Qt::Vertical, Qt::Horizontal}) {
        Bar bar(o);
        const QPoint down = bar.view->arrowRect(true).center();
        press(bar.view, down);
        release(bar.view, down);
        EXPECT_EQ(bar.model.value(), 2);
        press(bar.view, bar.view->arrowRect(false).center());
        release(bar.view, bar.view->arrowRect(false).center());
        EXPECT_EQ(bar.model.value(), 1);
        // At min the up arrow moves nothing and starts no repeat.
        press(bar.view, bar.view->arrowRect(false).center());
        EXPECT_FALSE(bar.view->repeating());
        release(bar.view, bar.view->arrowRect(false).center());
        EXPECT_EQ(bar.model.value(), 1);
        // Two entries for three left presses: the press at the minimum reports nothing.
        EXPECT_EQ(bar.changes, (std::vector<int>{2, 1}));
        // Right and middle buttons do nothing.
        press(bar.view, down, Qt::RightButton);
        EXPECT_EQ(bar.model.value(), 1);
    }
}

TEST(ScrollBarView, HeldTrackPagesOnToTheEndFromATimer) {
    Bar bar(Qt::Vertical);
    const QPoint at = bar.trackPointAfterThumb();
    press(bar.view, at);
    EXPECT_EQ(bar.model.value(), 11);
    EXPECT_TRUE(bar.view->repeating());
    // The press has already made the first page, so nine more, 21 to 101, have to fit into these
    // 1100 ms.
    waitFor(300 + 12 * 50 + 200);
    EXPECT_EQ(bar.model.value(), 101);  // goes past the pointer to the end
    EXPECT_FALSE(bar.view->repeating());
    release(bar.view, at);
    EXPECT_EQ(bar.changes.back(), 101);
}

TEST(ScrollBarView, ReleaseStopsTheRepeat) {
    Bar bar(Qt::Vertical);
    const QPoint at = bar.view->arrowRect(true).center();
    press(bar.view, at);
    release(bar.view, at);
    // A repeat that survived the release would carry the value past 2 in this time.
    waitFor(400);
    EXPECT_EQ(bar.model.value(), 2);
}

TEST(ScrollBarView, ZeroStepsNeitherMoveNorRepeat) {
    Bar bar(Qt::Horizontal);
    bar.model.LargeChange = 0;
    bar.model.SmallChange = 0;
    // The value is far from both ends, so only the zero steps can be the reason that nothing
    // moves.
    bar.model.setValue(50);
    press(bar.view, bar.trackPointAfterThumb());
    EXPECT_FALSE(bar.view->repeating());
    release(bar.view, bar.trackPointAfterThumb());
    press(bar.view, bar.view->arrowRect(true).center());
    EXPECT_FALSE(bar.view->repeating());
    release(bar.view, bar.view->arrowRect(true).center());
    EXPECT_EQ(bar.model.value(), 50);
    EXPECT_TRUE(bar.changes.empty());
}

TEST(ScrollBarView, ThumbDraggedToEitherEndGivesMinAndMax) {
    for (const auto o : {Qt::Vertical, Qt::Horizontal}) {
        Bar bar(o, 1, 10000);
        bar.model.setValue(5000);
        bar.view->update();
        // Puts a position along the bar's axis into x or y as the orientation asks, so that one
        // test body serves both.
        auto point = [&](int a) { return o == Qt::Vertical ? QPoint(8, a) : QPoint(a, 8); };
        const QPoint grab = bar.view->thumbRect().center();
        press(bar.view, grab);
        // Far outside the 300 pixel bar, so the thumb position has to be limited to the track
        // before it becomes a value.
        moveHeld(bar.view, point(-500));
        EXPECT_EQ(bar.model.value(), 5000) << "no value while dragging";
        EXPECT_TRUE(bar.changes.empty());
        release(bar.view, point(-500));
        EXPECT_EQ(bar.model.value(), 1);
        press(bar.view, bar.view->thumbRect().center());
        moveHeld(bar.view, point(5000));
        release(bar.view, point(5000));
        EXPECT_EQ(bar.model.value(), 10000);
        // One report for each drag, made at its release.
        EXPECT_EQ(bar.changes, (std::vector<int>{1, 10000}));
    }
}

TEST(ScrollBarView, DisabledBarDoesNotScroll) {
    Bar bar(Qt::Vertical);
    bar.model.Enabled = false;
    bar.view->sync();
    press(bar.view, bar.view->arrowRect(true).center());
    press(bar.view, bar.trackPointAfterThumb());
    EXPECT_EQ(bar.model.value(), 1);
    EXPECT_TRUE(bar.changes.empty());
}

TEST(ScrollBarView, ThumbStandsAtTheValueAfterAResize) {
    Bar bar(Qt::Vertical);
    // 51 is the middle of 1 to 101: (51 - 1) / (101 - 1) = 0.5, so half of the track length should
    // lie before the thumb.
    bar.model.setValue(51);
    bar.view->resize(17, 500);
    const QRect t = bar.view->thumbRect();
    // QRect::bottom() is the last row inside the arrow, so the extra 1 makes this 0 when the thumb
    // touches the arrow.
    const int before = t.top() - bar.view->arrowRect(false).bottom() - 1;
    EXPECT_NEAR(before, bar.view->trackLength() / 2, 1);
    // Too short for a track: nothing divides by zero, a drop keeps the value.
    bar.view->resize(17, 40);
    EXPECT_EQ(bar.view->trackLength(), 0);
    // A point of the thumb that no arrow covers.
    const QPoint onThumb(8, 20);
    ASSERT_TRUE(bar.view->thumbRect().contains(onThumb));
    ASSERT_FALSE(bar.view->arrowRect(false).contains(onThumb) || bar.view->arrowRect(true).contains(onThumb));
    press(bar.view, onThumb);
    moveHeld(bar.view, QPoint(8, 30));
    release(bar.view, QPoint(8, 30));
    EXPECT_EQ(bar.model.value(), 51);
}

TEST(ScrollBarView, DrawsAGreyThumbOnAWhiteTrack) {
    Bar bar(Qt::Vertical);
    bar.model.setValue(51);
    const QImage img = bar.view->grab().toImage();
    const QRect t = bar.view->thumbRect();
    EXPECT_EQ(img.pixelColor(2, t.top() + 3), QColor(192, 192, 192));
    // With the thumb in mid-track, a point 10 pixels below the upper arrow shows the bare track.
    EXPECT_EQ(img.pixelColor(8, bar.view->arrowRect(false).bottom() + 10), QColor(255, 255, 255));
}

}  // namespace
}  // namespace kavro::gui
