// Keys and the mouse wheel on the table canvas.
#include <QKeyEvent>
#include <QVariant>
#include <QWheelEvent>

#include "core/app/canvas/canvas_keys.h"
#include "gui/canvas/table_canvas.h"

namespace kavro::gui {

namespace {

// The virtual key code the core knows a key by; 0 for keys it has no code for.
int virtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp: return canvas_key::kPageUp;
    case Qt::Key_PageDown: return canvas_key::kPageDown;
    case Qt::Key_End: return canvas_key::kEnd;
    case Qt::Key_Home: return canvas_key::kHome;
    case Qt::Key_Left: return canvas_key::kLeft;
    case Qt::Key_Up: return canvas_key::kUp;
    case Qt::Key_Right: return canvas_key::kRight;
    case Qt::Key_Down: return canvas_key::kDown;
    default: break;
    }
    // Letters and digits have the same codes in both.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    return 0;
}

// One notch of a common wheel in eighths of a degree.
constexpr int kNotch = 120;
// Fine wheels and touchpads send parts of a notch: the rest is kept here.
constexpr const char* kWheelRest = "kavroWheelRest";

}  // namespace

void TableCanvas::keyPressEvent(QKeyEvent* event) {
    if (!canvasTakesKeys(state_)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int code = virtualKey(event->key());
    const int shift = modifierMask(event->modifiers());
    // Every key redraws, handled or not.
    act([this, code, shift] { canvasKeyDown(state_, code, shift); });
    event->accept();
}

void TableCanvas::wheelEvent(QWheelEvent* event) {
    if (!canvasTakesKeys(state_)) {
        QWidget::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    const bool horizontal = delta.y() == 0 && delta.x() != 0;
    const int rest = property(kWheelRest).toInt() + (horizontal ? delta.x() : delta.y());
    const int notches = rest / kNotch;
    setProperty(kWheelRest, rest - notches * kNotch);
    event->accept();
    if (notches == 0) return;
    const int shift = modifierMask(event->modifiers());
    act([this, notches, shift, horizontal] { canvasWheel(state_, notches, shift, horizontal); });
}

}  // namespace kavro::gui
