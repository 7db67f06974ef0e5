/*
 * Turns mouse events on the window surface into the core's marker press, move and release
 * commands, each passed through the runner. The press stores which marker was hit in target_, the
 * moves hand that target back, and the release resets it. pressed_ ties the three together, so
 * moves and releases without a press taken here go on to the surface.
 */
#include "gui/canvas/column_markers.h"

#include <QMouseEvent>

#include "core/app/app_state.h"
#include "core/app/view/column_widths.h"

namespace kavro::gui {

namespace {

class MarkerDrag : public QObject {
public:
    MarkerDrag(QWidget* surface, QWidget* toolbarPanel, QWidget* tablePanel, QWidget* canvas, QLabel* nameMarker,
               AppState& state, Runner run)
        : QObject(surface),
          surface_(surface),
          toolbar_(toolbarPanel),
          table_(tablePanel),
          canvas_(canvas),
          marker_(nameMarker),
          state_(state),
          run_(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != surface_) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // Only the bare surface: presses that a control let through are not ours.
            if (surface_->childAt(e->position().toPoint())) return false;
            pressed_ = true;
            const int x = canvasX(e);
            const bool strip = inStrip(e);
            run_([this, x, strip] { target_ = columnMarkerPress(state_, x, strip); });
            return true;
        }
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // A move with no button down is left alone even if the release never arrived here.
            if (!pressed_ || e->buttons() == Qt::NoButton) return false;
            const int x = canvasX(e);
            // Half the name marker's width is passed whichever marker is dragged.
            const int half = marker_->width() / 2;
            run_([this, x, half] { columnMarkerMove(state_, target_, x, half); });
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!pressed_) return false;
            pressed_ = false;
            run_([this] {
                columnMarkerRelease(state_);
                target_ = MarkerTarget::Name;
            });
            return true;
        default: return false;
        }
    }

private:
    // The pointer from the canvas's left edge, where the markers are measured from.
    int canvasX(const QMouseEvent* e) const {
        // With the canvas starting 12 pixels into the surface, a pointer at 40 gives 28.
        return e->position().toPoint().x() - canvas_->mapTo(surface_, QPoint(0, 0)).x();
    }
    bool inStrip(const QMouseEvent* e) const {
        const int y = e->position().toPoint().y();
        // bottom() is the panel's last pixel row: a toolbar at 0 of height 30 has bottom 29, so
        // the strip starts at 30 and ends one row above the table. The comparison needs both
        // panels to be direct children of the surface, as their positions are relative to their
        // parent.
        return y > toolbar_->geometry().bottom() && y < table_->y();
    }

    QWidget* surface_;
    QWidget* toolbar_;
    QWidget* table_;
    QWidget* canvas_;
    QLabel* marker_;
    AppState& state_;
    Runner run_;
    MarkerTarget target_ = MarkerTarget::Name;
    bool pressed_ = false;
};

}  // namespace

void wireColumnMarkers(QWidget* surface, QWidget* toolbarPanel, QWidget* tablePanel, QWidget* canvas,
                       QLabel* nameMarker, AppState& state, const Runner& run) {
    // The surface is the filter's parent and deletes it. The filter keeps a reference to state,
    // which must outlive the surface.
    surface->installEventFilter(new MarkerDrag(surface, toolbarPanel, tablePanel, canvas, nameMarker, state, run));
}

}  // namespace kavro::gui
