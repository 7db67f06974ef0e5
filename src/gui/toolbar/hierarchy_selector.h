#pragma once
// The toolbar's separator hierarchy: the bare box that switches it on, the
// label "Separator hierarchy" beside it and the list of levels 1..6, whose
// items carry the pen style of their level's separator lines. A change runs
// its handler through the runner; the main window's refresh sets both
// controls to the state's values, which runs nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CommandRunner;

class HierarchySelector : public QWidget {
    Q_OBJECT
public:
    HierarchySelector(AppState& state, CommandRunner& runner, QWidget* parent = nullptr);

    QCheckBox* separatorHierarchyBox() const { return box_; }
    QComboBox* separatorLevelList() const { return levelList_; }
    QLabel* caption() const { return caption_; }

private:
    AppState& state_;
    CommandRunner& runner_;
    QCheckBox* box_ = nullptr;
    QLabel* caption_ = nullptr;
    QComboBox* levelList_ = nullptr;
};

}  // namespace kavro::gui
