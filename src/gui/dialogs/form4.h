#pragma once
// "Species Sorting": which species to sort and by the relevés of which
// colour; Continue takes the undo backup and sorts. Modeless.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "core/app/sorting_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class Form4 : public QDialog {
public:
    Form4(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // The choices as they stand.
    SortSpeciesParams params() const;
    void Command1_Click();

    QButtonGroup* option3D2() const { return option3D2_; }  // species colour
    QButtonGroup* option3D1() const { return option3D1_; }  // relevé colour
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
