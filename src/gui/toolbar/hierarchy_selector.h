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

    QCheckBox* check1() const { return check1_; }
    QComboBox* combo4() const { return combo4_; }
    QLabel* label11() const { return label11_; }

private:
    AppState& state_;
    CommandRunner& runner_;
    QCheckBox* check1_ = nullptr;
    QLabel* label11_ = nullptr;
    QComboBox* combo4_ = nullptr;
};

}  // namespace kavro::gui
