#pragma once
// "Species Sorting Parameters": species rows by their species-data texts,
// alphabetically or numerically, ascending or descending, of the selector's
// colour or all. Stays open after a sort. Modeless.

#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cctype>

#include "core/app/sorting/sorting_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class Form48 : public QDialog {
public:
    Form48(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    SpeciesDataSortParams params() const;
    void Command1_Click();  // Continue
    // Keeps the colour option's caption in step with the species colour selector.
    void Timer1_Timer();

    QButtonGroup* option1() const { return option1_; }
    QButtonGroup* option2() const { return option2_; }
    QButtonGroup* option3() const { return option3_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* option1_ = nullptr;
    QButtonGroup* option2_ = nullptr;
    QButtonGroup* option3_ = nullptr;
    QTimer timer1_;
};

}  // namespace kavro::gui
