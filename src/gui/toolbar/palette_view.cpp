/*
 * Shows palette colours as the label's pixmap and turns mouse events on them into palette
 * commands. resizeEvent() redraws the cells at the new size. The mouse handlers share choose(),
 * which converts an event to button bits, shift bits and twips and runs paletteMouse() through the
 * runner.
 */
#include "gui/toolbar/palette_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "core/app/shell/palette.h"
#include "gui/command_runner.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

int buttonBits(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? kLeftButton : 0) | (buttons & Qt::RightButton ? kRightButton : 0) |
           (buttons & Qt::MiddleButton ? kMiddleButton : 0);
}

int shiftBits(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kShiftKey : 0) | (modifiers & Qt::ControlModifier ? kCtrlKey : 0) |
           (modifiers & Qt::AltModifier ? kAltKey : 0);
}

// The low byte is red: 0xFF8000 gives red 0, green 128 and blue 255.
QColor qcolor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

PaletteView::PaletteView(PaletteStrip strip, AppState& state, CommandRunner& runner, QWidget* parent)
    : QLabel(parent), strip_(strip), state_(state), runner_(runner) {
    setObjectName(strip == PaletteStrip::Releve ? QStringLiteral("releveColourStrip") : QStringLiteral("speciesColourStrip"));
    setToolTip(strip == PaletteStrip::Releve ? QStringLiteral("Relevé colours") : QStringLiteral("Species colours"));
    setFocusPolicy(Qt::NoFocus);
}

void PaletteView::drawCells() {
    // A pixmap without area is null and cannot be painted on.
    if (width() <= 0 || height() <= 0) return;
    QPixmap pixmap(size());
    QPainter p(&pixmap);
    const int w = pixmap.width(), h = pixmap.height();
    const auto& palette = colourPalette();
    for (int i = 0; i < kPaletteColours; ++i) {
        const auto& row = palette[static_cast<std::size_t>(i)];
        const std::int32_t c = strip_ == PaletteStrip::Releve ? row.releveColour : row.speciesColour;
        // Both edges come from the full width, so rounding leaves no gap: at w = 100, cell 0
        // covers 0 to 11 and cell 1 covers 12 to 24. The divisor 8 has to agree with
        // kPaletteColours.
        p.fillRect(QRect(QPoint(w * i / 8, 0), QPoint(w * (i + 1) / 8 - 1, h - 1)), qcolor(c));
    }
    // Painting ends before the label takes the pixmap.
    p.end();
    setPixmap(pixmap);
}

void PaletteView::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // The picture always covers the strip, so its cells stay where the
    // pointer is mapped.
    drawCells();
}

void PaletteView::choose(PaletteEvent kind, QMouseEvent* event) {
    // A release reports the button let go; a press and a move the buttons held.
    const int buttons = buttonBits(kind == PaletteEvent::Release ? event->button() : event->buttons()) |
                        (kind == PaletteEvent::Press ? buttonBits(event->button()) : 0);
    const int shift = shiftBits(event->modifiers());
    const double tpp = twipsPerPixel();
    // Position and width get the same factor, so x / w stays the pointer's share of the strip.
    // During a drag x can fall below 0 or beyond w.
    const double x = event->position().x() * tpp;
    const double w = width() * tpp;
    // Nothing but the selectors and their captions change: no redraw, and
    // the choice can simply run again.
    runner_.run([&] { paletteMouse(state_, strip_, kind, buttons, shift, x, w); },
                RunOptions{RetryPolicy::Rerun, false});
    event->accept();
}

void PaletteView::mousePressEvent(QMouseEvent* event) { choose(PaletteEvent::Press, event); }
void PaletteView::mouseMoveEvent(QMouseEvent* event) { choose(PaletteEvent::Move, event); }
void PaletteView::mouseReleaseEvent(QMouseEvent* event) { choose(PaletteEvent::Release, event); }

}  // namespace kavro::gui
