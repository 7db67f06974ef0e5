/*
 * A toolbar button that acts on the press and whose icon follows state_.view.layerViewMode.
 * mousePressEvent() hands layerViewButton to the runner and then calls sync(), which changes the
 * icon only when the state differs from shownOn_. Both icons are painted by picture().
 */
#include "gui/toolbar/layer_view_button.h"

#include <QMouseEvent>
#include <array>
#include <QPainter>
#include <QPainterPath>

#include "core/app/app_state.h"
#include "core/app/view/layer_view.h"
#include "gui/command_runner.h"

namespace kavro::gui {

namespace {

// One layer of vegetation: a flat slab seen from above at an angle.
void slab(QPainter& p, int top, const QColor& fill) {
    QPainterPath path;
    path.moveTo(3, top + 3);
    path.lineTo(9, top);
    path.lineTo(21, top);
    path.lineTo(15, top + 3);
    path.closeSubpath();
    p.fillPath(path, fill);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawPath(path);
}

}  // namespace

QPixmap LayerViewButton::picture(bool on) {
    QPixmap pixmap(24, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Tree, shrub and herb layers from the top; lit in the layer view.
    const std::array<QColor, 3> lit{QColor(0, 128, 0), QColor(120, 170, 40), QColor(200, 190, 60)};
    // The slabs start at y 3, 9 and 15 and are 3 high, so the lowest ends at 18, inside the 22
    // rows.
    for (int k = 0; k < 3; ++k) slab(p, 3 + 6 * k, on ? lit[static_cast<std::size_t>(k)] : QColor(225, 225, 225));
    if (on) {
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(204, 0, 0));
        p.drawText(QRect(15, 11, 9, 11), Qt::AlignCenter, QStringLiteral("6"));
    }
    return pixmap;
}

LayerViewButton::LayerViewButton(AppState& state, CommandRunner& runner, QWidget* parent)
    : QToolButton(parent), state_(state), runner_(runner) {
    setObjectName(QStringLiteral("layerViewButton"));
    setToolTip(QStringLiteral("Layer"));
    setIconSize(QSize(24, 22));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // Has to match the initial shownOn_ of false, or the first sync() could leave a wrong picture
    // standing.
    setIcon(QIcon(picture(false)));
}

void LayerViewButton::sync() {
    const bool on = state_.view.layerViewMode != 0;
    if (on == shownOn_) return;
    shownOn_ = on;
    setIcon(QIcon(picture(on)));
}

void LayerViewButton::mousePressEvent(QMouseEvent* event) {
    // The press does the work, whichever button it is.
    event->accept();
    runner_.run(layerViewButton);
    sync();
    // Paints at once instead of waiting for the event loop.
    repaint();
}

// Neither mouse handler calls QToolButton's own, so a mouse click raises no clicked() signal.
void LayerViewButton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace kavro::gui
