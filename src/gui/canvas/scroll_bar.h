#pragma once
// The program's own scroll-bar control: two arrow buttons, a white track in
// two parts and a grey thumb with its grip, drawn here. It shows a
// ScrollBarModel of the core; the value rules live in core/view/scroll_model.
// Writing the model from the program (sync) raises nothing; only the user's
// presses, repeats and drops raise userChanged.

#include <QTimer>
#include <QWidget>

#include "core/view/scroll_model.h"
#include "core/view/view_state.h"

namespace kavro::gui {

class ScrollBarView : public QWidget {
    Q_OBJECT
public:
    ScrollBarView(Qt::Orientation orientation, ScrollBarModel& model, QWidget* parent = nullptr);

    // Shows the model's range, value, steps, enabled and visible states.
    void sync();
    ScrollBarModel& model() { return model_; }
    Qt::Orientation orientation() const { return orientation_; }

    // A move as if made by the user: clamps, then raises userChanged.
    void setValue(int value);
    int value() const { return model_.value(); }

    // Places of the parts in the widget, for the holder and for tests.
    QRect arrowRect(bool maxEnd) const;
    QRect thumbRect() const;
    int trackLength() const;
    bool repeating() const { return repeatTimer_.isActive(); }

    QSize sizeHint() const override;

signals:
    // The user moved the bar; the model holds the new value.
    void userChanged(int value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    enum class Press { None, MinArrow, MaxArrow, MinTrack, MaxTrack, Thumb };

    ScrollMetrics metrics() const;
    int length() const;
    int breadth() const;
    int along(const QPoint& p) const;
    QRect partRect(int start, int len) const;
    int thumbOffset() const;
    void notifyChange();
    bool stepOnce();
    void repeatTick();

    Qt::Orientation orientation_;
    ScrollBarModel& model_;
    Press press_ = Press::None;
    int grabOffset_ = 0;      // where the thumb was pressed, from its own start
    int dragOffset_ = -1;     // thumb offset on the track while dragged; -1 none
    bool darkTrack_ = false;  // the pressed track part shows dark
    QTimer repeatTimer_;
    QTimer highlightTimer_;
};

}  // namespace kavro::gui
