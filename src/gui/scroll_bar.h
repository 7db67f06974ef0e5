#pragma once
// The program's own scroll-bar control on Qt: a QScrollBar that shows a
// ScrollBarModel of the core. Setting the model never raises a change; only
// the user's moves do.

#include <QScrollBar>

#include "core/view/view_state.h"

namespace kavro::gui {

class ScrollBarView : public QScrollBar {
    Q_OBJECT
public:
    ScrollBarView(Qt::Orientation orientation, ScrollBarModel& model, QWidget* parent = nullptr);

    // Shows the model's range, value, steps, enabled and visible states.
    void sync();
    ScrollBarModel& model() { return model_; }

signals:
    // The user moved the bar; the model holds the new value.
    void userChanged(int value);

private:
    ScrollBarModel& model_;
    bool syncing_ = false;
};

}  // namespace kavro::gui
