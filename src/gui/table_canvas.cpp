/*
 * Paints the view's display list through a cached raster image and passes mouse events on to the
 * canvas commands. replay() renders the list into backing_ and notes the redrawCount it belongs
 * to; paintEvent() renders again when that count has moved on, or when there are items but no
 * image. The mouse handlers go through act(), which runs the command, refreshes the cursor and
 * asks for a repaint if the count changed. applyFont() and resizeEvent() each fill in their own
 * part of the canvas metrics and hand the whole to applyCanvasMetrics().
 */
#include "gui/table_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <variant>

#include "core/app/app_state.h"
#include "core/app/view_commands.h"
#include "core/util/numtext.h"
#include "core/app/canvas_commands.h"
#include "core/view/painter.h"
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

// The raster operation of a draw mode; mask, invert and not-xor only work
// on a raster image, which is why the canvas draws into one.
QPainter::CompositionMode composition(DrawMode mode) {
    switch (mode) {
        case DrawMode::Copy: return QPainter::CompositionMode_SourceOver;
        case DrawMode::Mask: return QPainter::RasterOp_SourceAndDestination;
        case DrawMode::Invert: return QPainter::RasterOp_NotDestination;
        // Drawing the same shape twice restores the picture: source bits 0xF0 over 0x3C give 0x0F
        // ^ 0x3C = 0x33, and a second pass gives 0x0F ^ 0x33 = 0x3C.
        case DrawMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

MouseButton mouseButton(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return MouseButton::Left;
    if (b == Qt::RightButton) return MouseButton::Right;
    return MouseButton::Middle;
}

// A move has no single button, only the set held down; left wins over right, and anything else
// counts as middle.
MouseButton heldButton(Qt::MouseButtons buttons) {
    if (buttons & Qt::LeftButton) return MouseButton::Left;
    if (buttons & Qt::RightButton) return MouseButton::Right;
    return MouseButton::Middle;
}

// Text and the fonts to draw it in, set up once per replay.
class TextPainter {
public:
    TextPainter(QPainter& p, const QFont& font, QColor background) : p_(p), background_(background) {
        QFont bold = font;
        bold.setBold(true);
        QFont plain = font;
        plain.setBold(false);
        fonts_[0] = plain;
        fonts_[1] = bold;
        raw_[0] = QRawFont::fromFont(plain);
        raw_[1] = QRawFont::fromFont(bold);
    }

    // With a positive pitch, character i starts at x + pitch * i; without one Qt lays out the
    // whole string by the font's own advances.
    void draw(const TextRun& t) {
        const int b = t.bold ? 1 : 0;
        const QFontMetrics fm(fonts_[b]);
        const QString text = fromCp1250(t.text);
        if (text.isEmpty()) return;
        const int advance = t.pitch > 0 ? t.pitch : fm.horizontalAdvance(text) / std::max<int>(1, static_cast<int>(text.size()));
        // The painter is shared with the rectangles and lines of the list, which may have left a
        // raster operation set.
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // A pitched run clears the grid's width, not the font's: 5 characters at pitch 8 clear 40
        // pixels.
        if (t.opaque) p_.fillRect(QRect(t.x, t.y, t.pitch > 0 ? advance * static_cast<int>(text.size()) : fm.horizontalAdvance(text), fm.height()), background_);
        p_.setPen(qcolor(t.colour));
        p_.setFont(fonts_[b]);
        if (t.pitch <= 0) {
            // t.y is the top of the line, while drawText() expects the baseline.
            p_.drawText(QPoint(t.x, t.y + fm.ascent()), text);
            return;
        }
        // Every character on the grid, whatever the font's own advance.
        const QRawFont& raw = raw_[b];
        QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>{};
        // Glyph i must belong to character i, and index 0 is the font's missing glyph. If either
        // test fails, the characters are drawn singly with drawText(), which can take a glyph from
        // another font; a glyph run cannot.
        const bool complete = glyphs.size() == text.size() && !glyphs.contains(0u);
        if (!complete) {
            for (qsizetype i = 0; i < text.size(); ++i)
                p_.drawText(QPoint(t.x + advance * static_cast<int>(i), t.y + fm.ascent()), QString(text[i]));
            return;
        }
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        const double baseline = t.y + raw.ascent();
        for (qsizetype i = 0; i < glyphs.size(); ++i) positions.append(QPointF(t.x + advance * static_cast<double>(i), baseline));
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p_.drawGlyphRun(QPointF(0, 0), run);
    }

private:
    QPainter& p_;
    QColor background_;
    QFont fonts_[2];
    QRawFont raw_[2];
};

}  // namespace

TableCanvas::TableCanvas(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    // Qt no longer clears the widget before a paint, so paintEvent() has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    applyFont();
}

QFont TableCanvas::tableFont(const std::string& name, double size, bool bold) {
    QFont font(isTableFont(name) ? QString::fromLatin1(kTableFontName) : fromCp1250(name));
    // The hint and the fixed pitch steer Qt to a monospaced substitute when the named family is
    // not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // setPointSizeF() takes only positive sizes; otherwise the font keeps Qt's default size.
    if (size > 0) font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

void TableCanvas::applyFont() {
    const CanvasFont& f = state_.shell.canvasFont;
    font_ = tableFont(f.name, f.size, f.bold);
    const QFontMetricsF fm(font_);
    // Working on a copy of the current metrics keeps the width and height that resizeEvent() put
    // there.
    CanvasMetrics m = state_.view.canvas;
    // One relevé column is the font's advance taken to whole pixels; the
    // canvas puts every character on that grid.
    m.charWidth = std::max(1, static_cast<int>(roundHalfEven(fm.horizontalAdvance(QChar('.')))));
    // Rows are set tighter than the font's height: 20 pixels become 17. The lower bound of 1 keeps
    // a tiny font from giving rows of no height.
    m.rowHeight = std::max(1, static_cast<int>(roundHalfEven(fm.height() * 0.85)));
    applyCanvasMetrics(state_, m);
}

void TableCanvas::updateCursor() {
    switch (state_.view.pointer) {
        case CanvasPointer::Arrow: setCursor(Qt::ArrowCursor); break;
        case CanvasPointer::ArrowQuestion: setCursor(Qt::WhatsThisCursor); break;
        case CanvasPointer::Hourglass: setCursor(Qt::WaitCursor); break;
    }
}

QImage TableCanvas::render(const DisplayList& list, const QFont& baseFont) {
    // A QImage without area is null and cannot be painted on, hence at least 1 x 1.
    QImage image(std::max(1, list.width), std::max(1, list.height), QImage::Format_RGB32);
    image.fill(qcolor(list.background));
    QPainter p(&image);
    TextPainter texts(p, baseFont, qcolor(list.background));
    // The list's order matters: later items cover earlier ones, and the raster operations combine
    // with what is already drawn.
    for (const DisplayItem& item : list.items) {
        if (const auto* t = std::get_if<TextRun>(&item)) {
            texts.draw(*t);
        } else if (const auto* r = std::get_if<FilledRect>(&item)) {
            p.setCompositionMode(composition(r->mode));
            // x2 and y2 lie just outside the rectangle, but QRect includes both corners: x1 = 10
            // and x2 = 14 fill pixels 10 to 13.
            p.fillRect(QRect(QPoint(r->x1, r->y1), QPoint(r->x2 - 1, r->y2 - 1)), qcolor(r->colour));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            p.setCompositionMode(composition(l->mode));
            p.setPen(QPen(qcolor(l->colour), 1, penStyle(l->style)));
            p.drawLine(l->x1, l->y1, l->x2, l->y2);
        }
    }
    return image;
}

void TableCanvas::replay() {
    backingRedraw_ = state_.view.redrawCount;
    const DisplayList& list = state_.view.display;
    backing_ = list.width > 0 && list.height > 0 ? render(list, font_) : QImage();
}

void TableCanvas::paintEvent(QPaintEvent*) {
    if (backingRedraw_ != state_.view.redrawCount || (backing_.isNull() && !state_.view.display.items.empty())) replay();
    QPainter p(this);
    const DisplayList& list = state_.view.display;
    // This also covers the part of the widget that the image does not reach.
    p.fillRect(rect(), list.width > 0 ? qcolor(list.background) : QColor(Qt::white));
    if (!backing_.isNull() && !state_.view.display.items.empty()) p.drawImage(0, 0, backing_);
}

void TableCanvas::resizeEvent(QResizeEvent*) {
    CanvasMetrics m = state_.view.canvas;
    m.width = width();
    m.height = height();
    applyCanvasMetrics(state_, m);
}

void TableCanvas::act(const std::function<void()>& action) {
    // Taken before the action, so that a redraw made by it shows as a difference afterwards.
    // changed() goes out even when the count stays the same.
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
    // Sent before the command, so directly connected slots still see the state from before the
    // click.
    emit pressed();
    const QPoint pos = event->position().toPoint();
    const MouseButton button = mouseButton(event->button());
    act([this, pos, button] { canvasMouseDown(state_, pos.x(), pos.y(), button); });
}

void TableCanvas::mouseMoveEvent(QMouseEvent* event) {
    // A move without a button is dropped here; heldButton() would report it as the middle one.
    if (event->buttons() == Qt::NoButton) return;
    const QPoint pos = event->position().toPoint();
    const MouseButton button = heldButton(event->buttons());
    act([this, pos, button] { canvasMouseMove(state_, pos.x(), pos.y(), true, button); });
}

void TableCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The button let go is no longer in buttons(), so button() has to name it.
    const MouseButton button = mouseButton(event->button());
    act([this, pos, button] { canvasMouseUp(state_, pos.x(), pos.y(), button); });
}

}  // namespace kavro::gui
