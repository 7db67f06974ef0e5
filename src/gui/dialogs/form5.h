#pragma once
// "Relevé Sorting": which relevés to sort and by the species of which
// colour, or by their number only; Continue takes the undo backup and sorts.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "core/app/sorting_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class Form5 : public QDialog {
public:
    Form5(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // The choices as they stand.
    SortRelevesParams params() const;
    void Command1_Click();

    QButtonGroup* option3D2() const { return option3D2_; }  // relevé colour
    QButtonGroup* option3D1() const { return option3D1_; }  // species colour
    QCheckBox* check1() const { return check1_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* option3D2_ = nullptr;
    QButtonGroup* option3D1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

}  // namespace kavro::gui
