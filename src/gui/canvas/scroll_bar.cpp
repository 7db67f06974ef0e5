/*
 * Draws a scroll bar over a shared model and turns mouse input into changes of its value. A press
 * stores the part hit in press_, makes one step and starts the repeat timer, whose ticks step
 * again until the value cannot move or the button is released. A thumb drag moves only the drawn
 * thumb through dragOffset_, and the release converts that place into a value. Painting and hit
 * testing take their rectangles from the same helpers, so what is drawn is what can be pressed.
 */
#include "gui/canvas/scroll_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavro::gui {

namespace {
const QColor kTrackBack(244, 244, 244);
const QColor kTrackFill(255, 255, 255);
const QColor kTrackBorder(192, 192, 192);
const QColor kTrackPressed(32, 32, 32);
const QColor kThumbFace(192, 192, 192);
const QColor kButtonFace(224, 224, 224);
}  // namespace

// The model is held by reference and must outlive the widget.
ScrollBarView::ScrollBarView(Qt::Orientation orientation, ScrollBarModel& model, QWidget* parent)
    : QWidget(parent), orientation_(orientation), model_(model) {
    // Qt then does not clear the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    repeatTimer_.setSingleShot(false);
    connect(&repeatTimer_, &QTimer::timeout, this, &ScrollBarView::repeatTick);
    highlightTimer_.setSingleShot(true);
    highlightTimer_.setInterval(kScrollHighlightResetMs);
    connect(&highlightTimer_, &QTimer::timeout, this, [this] {
        darkTrack_ = false;
        // A track release leaves press_ on its part for the highlight, so it is cleared here. An
        // arrow or thumb press is left as it is.
        if (press_ == Press::MinTrack || press_ == Press::MaxTrack) press_ = Press::None;
        update();
    });
    sync();
}

QSize ScrollBarView::sizeHint() const {
    const ScrollMetrics m = metrics();
    // Leaves 40 pixels of thumb travel: a vertical bar 17 wide asks for 2 * 17 + 37 + 40 = 111.
    const int along = 2 * m.arrowLength + m.thumbLength + 40;
    return orientation_ == Qt::Vertical ? QSize(17, along) : QSize(along, 17);
}

void ScrollBarView::sync() {
    setEnabled(model_.Enabled);
    setVisible(model_.Visible);
    update();
}

void ScrollBarView::setValue(int value) {
    model_.setValue(value);
    // Raised even when the clamped value equals the old one; listeners must cope with a repeated
    // value.
    notifyChange();
    update();
}

ScrollMetrics ScrollBarView::metrics() const {
    // Square arrows as broad as the bar; the thumb keeps its length whatever the range.
    ScrollMetrics m;
    m.arrowLength = std::max(1, breadth());
    m.thumbLength = orientation_ == Qt::Vertical ? 37 : 41;
    return m;
}

int ScrollBarView::length() const { return orientation_ == Qt::Vertical ? height() : width(); }
int ScrollBarView::breadth() const { return orientation_ == Qt::Vertical ? width() : height(); }
int ScrollBarView::along(const QPoint& p) const { return orientation_ == Qt::Vertical ? p.y() : p.x(); }

QRect ScrollBarView::partRect(int start, int len) const {
    // On a bar too short for its parts a length can come out negative; it becomes an empty
    // rectangle, which the track drawing skips.
    len = std::max(0, len);
    return orientation_ == Qt::Vertical ? QRect(0, start, width(), len) : QRect(start, 0, len, height());
}

int ScrollBarView::trackLength() const { return scrollTrackLength(length(), metrics()); }

// While a drag runs, its offset wins over the model's value, and it is clamped again because the
// track may have shrunk since the last move.
int ScrollBarView::thumbOffset() const {
    // Drawn from the value every time, so a resize leaves the thumb at the value.
    if (dragOffset_ >= 0) return clampThumbOffset(dragOffset_, trackLength());
    return thumbOffsetOfValue(model_.Min, model_.Max, model_.value(), trackLength());
}

QRect ScrollBarView::arrowRect(bool maxEnd) const {
    const ScrollMetrics m = metrics();
    return partRect(maxEnd ? length() - m.arrowLength : 0, m.arrowLength);
}

QRect ScrollBarView::thumbRect() const {
    const ScrollMetrics m = metrics();
    return partRect(m.arrowLength + thumbOffset(), m.thumbLength);
}

void ScrollBarView::notifyChange() {
    // An empty or inverted range has nothing to scroll and raises nothing.
    if (model_.Min < model_.Max) emit userChanged(model_.value());
}

void ScrollBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ScrollMetrics m = metrics();
    const bool vertical = orientation_ == Qt::Vertical;
    p.fillRect(rect(), kTrackBack);

    const QRect thumb = thumbRect();
    const int trackStart = m.arrowLength;
    const int thumbStart = vertical ? thumb.top() : thumb.left();
    const QRect before = partRect(trackStart, thumbStart - trackStart);
    // The rest up to the max arrow: on a bar 200 long with arrows of 17 and the thumb at 67, this
    // part starts at 104 and is 200 - 17 - 67 - 37 = 79 long, ending just before the arrow at 183.
    const QRect after = partRect(thumbStart + m.thumbLength, length() - m.arrowLength - thumbStart - m.thumbLength);
    auto track = [&](const QRect& r, bool dark) {
        if (r.isEmpty()) return;
        p.setPen(dark ? kTrackPressed : kTrackBorder);
        p.setBrush(dark ? kTrackPressed : kTrackFill);
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so the
        // rectangle is made smaller by one.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    track(before, darkTrack_ && press_ == Press::MinTrack);
    track(after, darkTrack_ && press_ == Press::MaxTrack);

    // Light top and left edges with dark bottom and right ones look raised; swapping the two
    // colours makes the same face look sunken.
    auto button = [&](const QRect& r, const QColor& face, bool sunken) {
        p.fillRect(r, face);
        p.setPen(sunken ? QColor(128, 128, 128) : Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(sunken ? Qt::white : QColor(128, 128, 128));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    const QColor arrowColour = isEnabled() ? QColor(0, 0, 0) : QColor(160, 160, 160);
    for (const bool maxEnd : {false, true}) {
        const QRect r = arrowRect(maxEnd);
        button(r, kButtonFace, press_ == (maxEnd ? Press::MaxArrow : Press::MinArrow));
        const QPointF c = QRectF(r).center();
        // A quarter of the smaller side, at least 2: a 17-pixel button gives s = 4.25. The tip
        // lies at d = s / 2 from the centre and the base at -d, so the sign of d turns the
        // triangle toward its own end of the bar.
        const qreal s = std::max(2.0, std::min(r.width(), r.height()) / 4.0);
        QPainterPath tri;
        if (vertical) {
            const qreal d = maxEnd ? s / 2 : -s / 2;
            tri.moveTo(c.x(), c.y() + d);
            tri.lineTo(c.x() - s, c.y() - d);
            tri.lineTo(c.x() + s, c.y() - d);
        } else {
            const qreal d = maxEnd ? s / 2 : -s / 2;
            tri.moveTo(c.x() + d, c.y());
            tri.lineTo(c.x() - d, c.y() - s);
            tri.lineTo(c.x() - d, c.y() + s);
        }
        tri.closeSubpath();
        p.fillPath(tri, arrowColour);
    }

    // Grey thumb with a grip of three ridges across its middle; sunken while held.
    const bool held = press_ == Press::Thumb;
    button(thumb, kThumbFace, held);
    const QPoint c = thumb.center();
    for (int i = -1; i <= 1; ++i) {
        const int k = i * 3;
        // A breadth of 17 gives 8 - 4 = 4, so each ridge runs from 4 pixels before the centre to 3
        // after it. The ridges sit at -3, 0 and 3, each a light line with a dark one beside it.
        const int half = std::max(2, breadth() / 2 - 4);
        p.setPen(held ? QColor(128, 128, 128) : Qt::white);
        if (vertical) p.drawLine(c.x() - half, c.y() + k, c.x() + half - 1, c.y() + k);
        else p.drawLine(c.x() + k, c.y() - half, c.x() + k, c.y() + half - 1);
        p.setPen(held ? Qt::white : QColor(128, 128, 128));
        if (vertical) p.drawLine(c.x() - half, c.y() + k + 1, c.x() + half - 1, c.y() + k + 1);
        else p.drawLine(c.x() + k + 1, c.y() - half, c.x() + k + 1, c.y() + half - 1);
    }
}

// Picks step size and direction from press_ and changes the model only. The caller raises the
// notification, and false tells it that there is nothing left to repeat.
bool ScrollBarView::stepOnce() {
    const bool arrow = press_ == Press::MinArrow || press_ == Press::MaxArrow;
    const bool towardMax = press_ == Press::MaxArrow || press_ == Press::MaxTrack;
    const std::int32_t step = arrow ? model_.SmallChange : model_.LargeChange;
    if (!scrollStepCanMove(model_.Min, model_.Max, model_.value(), step, towardMax)) return false;
    model_.setValue(stepScrollValue(model_.Min, model_.Max, model_.value(), step, towardMax));
    return true;
}

void ScrollBarView::mousePressEvent(QMouseEvent* e) {
    // A disabled bar does not scroll.
    if (!model_.Enabled || !isEnabled() || e->button() != Qt::LeftButton) return;
    const int a = along(e->position().toPoint());
    const QRect thumb = thumbRect();
    const int thumbStart = orientation_ == Qt::Vertical ? thumb.top() : thumb.left();
    const ScrollMetrics m = metrics();
    highlightTimer_.stop();
    darkTrack_ = false;
    // The arrows are tested first, so where a very short bar makes the thumb overlap one, the
    // arrow takes the press.
    if (arrowRect(false).contains(e->position().toPoint())) press_ = Press::MinArrow;
    else if (arrowRect(true).contains(e->position().toPoint())) press_ = Press::MaxArrow;
    else if (a >= thumbStart && a < thumbStart + m.thumbLength) press_ = Press::Thumb;
    else press_ = a < thumbStart ? Press::MinTrack : Press::MaxTrack;

    if (press_ == Press::Thumb) {
        // Keeps the thumb from jumping under the pointer: with arrows of 17, a thumb at 67 pressed
        // at 75 gives a grab of 8 and an offset of 50; moving to 95 gives 95 - 8 - 17 = 70.
        grabOffset_ = a - thumbStart;
        dragOffset_ = thumbStart - m.arrowLength;
        update();
        return;
    }
    const bool arrow = press_ == Press::MinArrow || press_ == Press::MaxArrow;
    // A step that cannot move starts no repeat, so a zero step or a bar at its
    // end never redraws in a loop.
    if (!stepOnce()) {
        // An arrow stays in press_ and so is drawn sunken until the release; a track part that
        // cannot move is dropped at once.
        if (!arrow) press_ = Press::None;
        update();
        return;
    }
    darkTrack_ = !arrow;
    notifyChange();
    repeatTimer_.start(kScrollRepeatDelayMs);
    update();
}

void ScrollBarView::repeatTick() {
    const bool arrow = press_ == Press::MinArrow || press_ == Press::MaxArrow;
    // The first tick comes after the longer press delay; from here on the timer runs at the
    // shorter interval of the part held.
    repeatTimer_.setInterval(arrow ? kScrollArrowRepeatMs : kScrollTrackRepeatMs);
    if (press_ == Press::None || press_ == Press::Thumb || !stepOnce()) {
        repeatTimer_.stop();
        // A track part that reached the end loses its dark colour shortly after, even with the
        // button still down; an arrow stays sunken until the release.
        if (!arrow) highlightTimer_.start();
        return;
    }
    notifyChange();
    update();
}

void ScrollBarView::mouseMoveEvent(QMouseEvent* e) {
    if (press_ != Press::Thumb || !(e->buttons() & Qt::LeftButton)) return;
    // The model is not touched during the drag, so userChanged comes once, on the drop.
    dragOffset_ = clampThumbOffset(along(e->position().toPoint()) - grabOffset_ - metrics().arrowLength, trackLength());
    update();
}

void ScrollBarView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const Press was = press_;
    press_ = Press::None;
    if (was == Press::Thumb) {
        // Read before the reset to -1, which hands the thumb's place back to the model's value.
        // With an empty range the drop leaves the value unchanged and raises nothing.
        const int at = dragOffset_;
        dragOffset_ = -1;
        model_.setValue(valueOfThumbOffset(model_.Min, model_.Max, at, trackLength(), model_.value()));
        notifyChange();
    } else if (was == Press::MinTrack || was == Press::MaxTrack) {
        // The pressed part stays dark a moment after the repeat ends.
        repeatTimer_.stop();
        // Painting needs the part to know which side is dark; the highlight timer clears it
        // afterwards.
        press_ = was;
        highlightTimer_.start();
    } else {
        repeatTimer_.stop();
    }
    update();
}

void ScrollBarView::resizeEvent(QResizeEvent*) {
    // A drag in progress keeps its place on the new track; otherwise the
    // thumb is drawn from the value.
    update();
}

}  // namespace kavro::gui
