#pragma once
// The relevé list panel over the right edge of the table canvas: the lines
// of the last relevé list, up until a click on the canvas.

#include <QFrame>
#include <QListWidget>
#include <string>
#include <vector>

namespace kavro {
struct ReleveListPanel;
}

namespace kavro::gui {

class ReleveListView : public QFrame {
public:
    explicit ReleveListView(QWidget* canvasPanel);
    // Mirrors the state: its lines (refilled only when they changed) and whether it is up.
    void sync(const ReleveListPanel& panel);
    QListWidget* list() const { return list_; }

private:
    void place();

    QListWidget* list_ = nullptr;
    std::vector<std::string> shown_;
};

}  // namespace kavro::gui
