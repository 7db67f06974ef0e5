/*
 * Shows the core's table by replaying its display list into a backing image, and sends mouse
 * events back to the core as commands. The image is stale when backingRedraw_ differs from the
 * view's redrawCount; painting then replays the list, otherwise it copies the image. A gesture
 * runs its command, carries out a requested repaint, and then draws the command's marks into the
 * image, where they last until the next replay. Font and size changes go the other way, into the
 * core's canvas metrics.
 */
#include "gui/canvas/table_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <deque>
#include <variant>

#include "core/app/app_state.h"
#include "core/app/view/view_commands.h"
#include "core/util/numtext.h"
#include "core/app/canvas/canvas_commands.h"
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
        case DrawMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

// Buttons and modifier keys as masks: 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
int buttonMask(Qt::MouseButtons buttons) {
    // The bits add up, so left and right together give 3; other buttons give 0.
    return (buttons & Qt::LeftButton ? kButtonLeft : 0) | (buttons & Qt::RightButton ? kButtonRight : 0) |
           (buttons & Qt::MiddleButton ? kButtonMiddle : 0);
}


// Text and the fonts to draw it in, set up once per replay.
class TextPainter {
public:
    TextPainter(QPainter& p, const QFont& font, QColor background) : p_(p), base_(font), background_(background) {
        for (const bool bold : {false, true}) faces_.push_back(makeFace(bold, 1.0));
    }

    void draw(const TextRun& t) {
        const Face& face = faceOf(t.bold, t.fontScale);
        const QFontMetrics fm(face.font);
        const QString text = fromCp1250(t.text);
        if (text.isEmpty()) return;
        const int advance = t.pitch > 0 ? t.pitch : fm.horizontalAdvance(text) / std::max<int>(1, static_cast<int>(text.size()));
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The background is as wide as the text will be: ten characters at a pitch of 8 fill 80
        // pixels, whatever the font's own advance.
        if (t.opaque) p_.fillRect(QRect(t.x, t.y, t.pitch > 0 ? advance * static_cast<int>(text.size()) : fm.horizontalAdvance(text), fm.height()), background_);
        p_.setPen(qcolor(t.colour));
        p_.setFont(face.font);
        if (t.pitch <= 0) {
            // drawText takes the baseline, while the run's y is the top of its row, hence the
            // added ascent.
            p_.drawText(QPoint(t.x, t.y + fm.ascent()), text);
            return;
        }
        // A run narrower than its height is drawn squeezed: the painter
        // scales across, and the grid is spread out again in its units.
        const double squeeze = t.widthScale > 0 && t.fontScale > 0 ? t.widthScale / t.fontScale : 1.0;
        // With widthScale 0.5, fontScale 1 and a pitch of 8, squeeze is 0.5 and the step 16;
        // scaled across by 0.5, the characters still land 8 pixels apart.
        const double step = advance / squeeze;
        // The shift and the scaling must not reach the items drawn after this run. Only x is
        // moved, so y is still passed as a canvas position.
        p_.save();
        p_.translate(t.x, 0);
        p_.scale(squeeze, 1);
        drawOnGrid(face, fm, text, step, t.y);
        p_.restore();
    }

private:
    struct Face;

    // Every character on the grid from x = 0, whatever the font's own advance.
    void drawOnGrid(const Face& face, const QFontMetrics& fm, const QString& text, double step, int y) {
        const QRawFont& raw = face.raw;
        QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>{};
        // Glyph index 0 means the font lacks the character, and a differing count means glyphs and
        // characters do not pair up. In both cases the text is drawn character by character
        // through drawText, which can substitute another font.
        const bool complete = glyphs.size() == text.size() && !glyphs.contains(0u);
        if (!complete) {
            for (qsizetype i = 0; i < text.size(); ++i)
                p_.drawText(QPointF(step * static_cast<double>(i), y + fm.ascent()), QString(text[i]));
            return;
        }
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        const double baseline = y + raw.ascent();
        for (qsizetype i = 0; i < glyphs.size(); ++i) positions.append(QPointF(step * static_cast<double>(i), baseline));
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p_.drawGlyphRun(QPointF(0, 0), run);
    }

    struct Face {
        bool bold = false;
        double scale = 1;
        QFont font;
        QRawFont raw;
    };

    Face makeFace(bool bold, double scale) const {
        QFont font = base_;
        font.setBold(bold);
        if (scale != 1.0) {
            // A QFont carries either a point size or a pixel size, the other being -1, so the one
            // in use is scaled. Pixel sizes are whole and at least 1: 15 at a scale of 0.5 becomes
            // 8.
            if (base_.pointSizeF() > 0) font.setPointSizeF(base_.pointSizeF() * scale);
            else if (base_.pixelSize() > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(base_.pixelSize() * scale))));
        }
        return Face{bold, scale, font, QRawFont::fromFont(font)};
    }

    // A run in another size than the canvas font (the half-size fields of
    // the combined synoptic table) gets its font made once per replay.
    const Face& faceOf(bool bold, double scale) {
        // Written this way round so that NaN falls back to 1.0 along with zero and negative
        // scales.
        if (!(scale > 0)) scale = 1.0;
        for (const Face& f : faces_)
            if (f.bold == bold && f.scale == scale) return f;
        faces_.push_back(makeFace(bold, scale));
        return faces_.back();
    }

    QPainter& p_;
    QFont base_;
    QColor background_;
    // A deque, since adding at its end keeps references to earlier elements valid; faceOf hands
    // out such references.
    std::deque<Face> faces_;
};

}  // namespace

int modifierMask(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kKeyShift : 0) | (modifiers & Qt::ControlModifier ? kKeyCtrl : 0) |
           (modifiers & Qt::AltModifier ? kKeyAlt : 0);
}

// Keeps a reference to the state, which must outlive the widget. Construction already writes to
// it, as applyFont sets the font-dependent metrics.
TableCanvas::TableCanvas(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Movement without a button shows the row and column under the pointer.
    setMouseTracking(true);
    applyFont();
}

QFont TableCanvas::tableFont(const std::string& name, double size, bool bold) {
    QFont font(isTableFont(name) ? QString::fromLatin1(kTableFontName) : fromCp1250(name));
    // If the named font is not installed, the hint steers Qt toward another fixed-width one.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // A size of zero or less leaves Qt's default size in place.
    if (size > 0) font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

void TableCanvas::applyFont() {
    const CanvasFont& f = state_.shell.canvasFont;
    font_ = tableFont(f.name, f.size, f.bold);
    const QFontMetricsF fm(font_);
    // Starts from a copy of the current metrics, so the canvas width and height survive a font
    // change.
    CanvasMetrics m = state_.view.canvas;
    // One relevé column is the font's advance taken to whole pixels; the
    // canvas puts every character on that grid.
    m.charWidth = std::max(1, static_cast<int>(roundHalfEven(fm.horizontalAdvance(QChar('.')))));
    // A row holds the font's whole height: each row is printed with an
    // opaque background, which would cut the descenders of the row above.
    m.rowHeight = std::max(1, static_cast<int>(std::ceil(fm.height())));
    applyCanvasMetrics(state_, m);
}

void TableCanvas::updateCursor() {
    switch (state_.view.pointer) {
        case CanvasPointer::Arrow: setCursor(Qt::ArrowCursor); break;
        case CanvasPointer::ArrowQuestion: setCursor(Qt::WhatsThisCursor); break;
        case CanvasPointer::Hourglass: setCursor(Qt::WaitCursor); break;
    }
}

// Builds the picture from the list and the font alone. Items are drawn in list order, because
// later ones cover or combine with the pixels already there.
QImage TableCanvas::render(const DisplayList& list, const QFont& baseFont) {
    // An image with a zero side is null and cannot be painted on, hence at least 1 by 1.
    QImage image(std::max(1, list.width), std::max(1, list.height), QImage::Format_RGB32);
    image.fill(qcolor(list.background));
    QPainter p(&image);
    TextPainter texts(p, baseFont, qcolor(list.background));
    for (const DisplayItem& item : list.items) {
        if (const auto* t = std::get_if<TextRun>(&item)) {
            texts.draw(*t);
        } else if (const auto* r = std::get_if<FilledRect>(&item)) {
            // Set for each item, as the painter would otherwise keep the mode of the one before.
            p.setCompositionMode(composition(r->mode));
            // x2 and y2 are exclusive, while this QRect constructor includes both corners: x1 = 10
            // and x2 = 20 fill columns 10 to 19.
            p.fillRect(QRect(QPoint(r->x1, r->y1), QPoint(r->x2 - 1, r->y2 - 1)), qcolor(r->colour));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            p.setCompositionMode(composition(l->mode));
            p.setPen(QPen(qcolor(l->colour), 1, penStyle(l->style)));
            p.drawLine(l->x1, l->y1, l->x2, l->y2);
        }
    }
    return image;
}

// Notes the count the image belongs to, so later paints reuse it until the count changes. A list
// without width or height gives a null image.
void TableCanvas::replay() {
    backingRedraw_ = state_.view.redrawCount;
    const DisplayList& list = state_.view.display;
    backing_ = list.width > 0 && list.height > 0 ? render(list, font_) : QImage();
}

void TableCanvas::paintEvent(QPaintEvent*) {
    if (backingRedraw_ != state_.view.redrawCount || (backing_.isNull() && !state_.view.display.items.empty())) replay();
    QPainter p(this);
    const DisplayList& list = state_.view.display;
    // The image may be smaller than the widget, and Qt clears nothing here, so the whole area is
    // filled first.
    p.fillRect(rect(), list.width > 0 ? qcolor(list.background) : QColor(Qt::white));
    if (!backing_.isNull() && !state_.view.display.items.empty()) p.drawImage(0, 0, backing_);
}

void TableCanvas::resizeEvent(QResizeEvent*) {
    CanvasMetrics m = state_.view.canvas;
    m.width = width();
    m.height = height();
    applyCanvasMetrics(state_, m);
}

// Runs an action through runAction if that is set, otherwise directly. A repaint is asked for only
// if the action raised redrawCount, but changed() is emitted either way.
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

void TableCanvas::gesture(const Command& command, RunOptions options) {
    CanvasGesture& g = state_.gesture;
    // Leftovers from before must not be taken for this command's own marks or repaint request.
    g.marks.clear();
    g.repaint = false;
    // The handler's repaint runs after it, so that its marks land on the new picture.
    options.redraw = false;
    // runGesture is preferred, being the one that takes the options; runRequest gets the command
    // alone.
    if (runGesture)
        runGesture(command, options);
    else if (runRequest)
        runRequest(command);
    if (g.repaint) {
        g.repaint = false;
        // The action is empty because only the redraw that the runner adds is wanted.
        if (runAction) runAction([] {});
    }
    // Must come before drawMarks, since a replay replaces the image and would wipe the marks. It
    // also brings backingRedraw_ up to date, so the paint event that follows keeps them.
    if (backingRedraw_ != state_.view.redrawCount) replay();
    drawMarks();
    updateCursor();
    update();
    emit changed();
}

void TableCanvas::drawMarks() {
    std::vector<DisplayItem>& marks = state_.gesture.marks;
    if (!backing_.isNull() && !marks.empty()) {
        QPainter p(&backing_);
        TextPainter texts(p, font_, qcolor(state_.view.display.background));
        for (const DisplayItem& item : marks) {
            if (const auto* t = std::get_if<TextRun>(&item)) {
                texts.draw(*t);
            } else if (const auto* r = std::get_if<FilledRect>(&item)) {
                p.setCompositionMode(composition(r->mode));
                p.fillRect(QRect(QPoint(r->x1, r->y1), QPoint(r->x2 - 1, r->y2 - 1)), qcolor(r->colour));
            }
        }
    }
    // Emptied even when there was no image to draw on, so old marks never turn up on a later
    // picture.
    marks.clear();
}

void TableCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    emit pressed();
    afterDoubleClick_ = false;
    const QPoint pos = event->position().toPoint();
    const int button = buttonMask(event->button());
    const int shift = modifierMask(event->modifiers());
    // Position and masks are captured by value, and the hit is worked out inside the command from
    // the state it is given, so a rerun does not depend on the event object.
    gesture([pos, button, shift](AppState& s, Platform& p) {
        return canvasPress(s, p, canvasHit(s, pos.x(), pos.y()), button, shift);
    });
}

void TableCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A move reports the buttons held down; press and release pass the single button that changed.
    const int buttons = buttonMask(event->buttons());
    const int shift = modifierMask(event->modifiers());
    // Painting a colour or a cover again is harmless, so Retry may simply run it again.
    gesture(
        [pos, buttons, shift](AppState& s, Platform& p) {
            return canvasMove(s, p, canvasHit(s, pos.x(), pos.y()), buttons, shift);
        },
        {RetryPolicy::Rerun, false});
}

void TableCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int button = buttonMask(event->button());
    const int shift = modifierMask(event->modifiers());
    gesture([pos, button, shift](AppState& s, Platform& p) {
        return canvasRelease(s, p, canvasHit(s, pos.x(), pos.y()), button, shift);
    });
    // Qt sends a double click as press, release, double click, release. The flag keeps that second
    // release from counting as another click, and a release outside the widget is no click either.
    const bool click = !afterDoubleClick_ && rect().contains(pos);
    afterDoubleClick_ = false;
    if (!click) return;
    // A second gesture of its own, so the release is complete, with its repaint and marks, before
    // the click is handled.
    gesture([](AppState& s, Platform& p) { return canvasClick(s, p); });
    emit clicked();
}

void TableCanvas::mouseDoubleClickEvent(QMouseEvent*) {
    // Set before the gesture and read by the release that follows; the next plain press or release
    // clears it.
    afterDoubleClick_ = true;
    gesture([](AppState& s, Platform& p) { return canvasDoubleClick(s, p); }, {RetryPolicy::Rerun, false});
}

}  // namespace kavro::gui
