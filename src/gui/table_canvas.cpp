#include "gui/table_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <variant>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "core/view/canvas_input.h"
#include "gui/qt_platform.h"

namespace kavro::gui {

namespace {

QColor qcolor(std::int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

Qt::PenStyle penStyle(LineStyle style) {
    switch (style) {
        case LineStyle::Solid: return Qt::SolidLine;
        case LineStyle::Dash: return Qt::DashLine;
        case LineStyle::DashDot: return Qt::DashDotLine;
        case LineStyle::DashDotDot: return Qt::DashDotDotLine;
        case LineStyle::Dot: return Qt::DotLine;
    }
    return Qt::SolidLine;
}

MouseButton mouseButton(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return MouseButton::Left;
    if (b == Qt::RightButton) return MouseButton::Right;
    return MouseButton::Middle;
}

MouseButton heldButton(Qt::MouseButtons buttons) {
    if (buttons & Qt::LeftButton) return MouseButton::Left;
    if (buttons & Qt::RightButton) return MouseButton::Right;
    return MouseButton::Middle;
}

}  // namespace

TableCanvas::TableCanvas(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    applyFont();
}

void TableCanvas::applyFont() {
    const CanvasFont& f = state_.shell.canvasFont;
    font_ = QFont(fromCp1250(f.name));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    if (f.size > 0) font_.setPointSizeF(f.size);
    font_.setBold(f.bold);
    const QFontMetrics fm(font_);
    CanvasMetrics& m = state_.view.canvas;
    m.charWidth = std::max(1, fm.horizontalAdvance(QChar('.')));
    m.rowHeight = std::max(1, static_cast<int>(roundHalfEven(fm.height() * 0.85)));
}

void TableCanvas::updateCursor() {
    switch (state_.view.pointer) {
        case CanvasPointer::Arrow: setCursor(Qt::ArrowCursor); break;
        case CanvasPointer::ArrowQuestion: setCursor(Qt::WhatsThisCursor); break;
        case CanvasPointer::Hourglass: setCursor(Qt::WaitCursor); break;
    }
}

QImage TableCanvas::render(const DisplayList& list, const QFont& baseFont) {
    QImage image(std::max(1, list.width), std::max(1, list.height), QImage::Format_RGB32);
    image.fill(qcolor(list.background));
    QPainter p(&image);
    QFont font = baseFont;
    p.setBackground(qcolor(list.background));
    for (const DisplayItem& item : list.items) {
        if (const auto* t = std::get_if<TextRun>(&item)) {
            font.setBold(t->bold);
            p.setFont(font);
            p.setBackgroundMode(t->opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            p.setPen(qcolor(t->colour));
            p.drawText(QPoint(t->x, t->y + QFontMetrics(font).ascent()), fromCp1250(t->text));
        } else if (const auto* r = std::get_if<FilledRect>(&item)) {
            p.setCompositionMode(r->mask ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_SourceOver);
            p.fillRect(QRect(QPoint(r->x1, r->y1), QPoint(r->x2 - 1, r->y2 - 1)), qcolor(r->colour));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            p.setCompositionMode(l->mask ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_SourceOver);
            p.setBackgroundMode(Qt::TransparentMode);
            p.setPen(QPen(qcolor(l->colour), 1, penStyle(l->style)));
            p.drawLine(l->x1, l->y1, l->x2, l->y2);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    return image;
}

void TableCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const DisplayList& list = state_.view.display;
    if (list.width <= 0 || list.height <= 0) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    p.fillRect(rect(), qcolor(list.background));
    p.drawImage(0, 0, render(list, font_));
}

void TableCanvas::resizeEvent(QResizeEvent*) {
    state_.view.canvas.width = width();
    state_.view.canvas.height = height();
}

void TableCanvas::act(const std::function<void()>& action) {
    const auto before = state_.view.redrawCount;
    if (runAction)
        runAction(action);
    else
        action();
    updateCursor();
    if (state_.view.redrawCount != before) update();
    emit changed();
}

void TableCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    emit pressed();
    const QPoint pos = event->position().toPoint();
    const MouseButton button = mouseButton(event->button());
    act([this, pos, button] { canvasMouseDown(state_, pos.x(), pos.y(), button); });
}

void TableCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) return;
    const QPoint pos = event->position().toPoint();
    const MouseButton button = heldButton(event->buttons());
    act([this, pos, button] { canvasMouseMove(state_, pos.x(), pos.y(), true, button); });
}

void TableCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const MouseButton button = mouseButton(event->button());
    act([this, pos, button] { canvasMouseUp(state_, pos.x(), pos.y(), button); });
}

}  // namespace kavro::gui
