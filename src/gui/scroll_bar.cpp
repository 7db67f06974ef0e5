/*
 * Keeps a Qt scroll bar and a ScrollBarModel in step: the bar's moves go to the model, and sync()
 * copies the model's state back.
 */
#include "gui/scroll_bar.h"

#include <algorithm>

namespace kavro::gui {

ScrollBarView::ScrollBarView(Qt::Orientation orientation, ScrollBarModel& model, QWidget* parent)
    : QScrollBar(orientation, parent), model_(model) {
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_) return;
        model_.setValue(value);
        emit userChanged(model_.value());
    });
    sync();
}

void ScrollBarView::sync() {
    // setRange() and setValue() can emit valueChanged; the flag keeps those emissions from
    // reaching the model or userChanged.
    syncing_ = true;
    const int lo = model_.Min;
    const int hi = std::max(model_.Min, model_.Max);
    setRange(lo, hi);
    setValue(std::clamp(model_.value(), lo, hi));
    // A page step of 0 or less still moves by one.
    setPageStep(std::max(1, model_.LargeChange));
    setSingleStep(std::max(1, model_.SmallChange));
    setEnabled(model_.Enabled);
    setVisible(model_.Visible);
    syncing_ = false;
}

}  // namespace kavro::gui
