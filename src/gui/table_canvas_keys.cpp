// Keys and the mouse wheel on the table canvas.
#include <QKeyEvent>
#include <QWheelEvent>

#include "gui/table_canvas.h"

namespace kavro::gui {

void TableCanvas::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

void TableCanvas::wheelEvent(QWheelEvent* event) { QWidget::wheelEvent(event); }

}  // namespace kavro::gui
