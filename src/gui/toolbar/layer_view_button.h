#pragma once
// The toolbar's layer button: a press with any mouse button switches the
// species-data column between the rows' texts and their layer codes. It
// shows one picture while a layer view is on and another while it is off.

#include <QIcon>
#include <QToolButton>

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CommandRunner;

class LayerViewButton : public QToolButton {
    Q_OBJECT
public:
    LayerViewButton(AppState& state, CommandRunner& runner, QWidget* parent = nullptr);

    // Shows the picture of the state's layer view (the refresh calls it).
    void sync();
    // The two pictures, 24 x 22 pixels: layer codes shown or not.
    static QPixmap picture(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppState& state_;
    CommandRunner& runner_;
    bool shownOn_ = false;
};

}  // namespace kavro::gui
