#pragma once
// "Dependence Sorting": the species colour that takes part, the kind of
// average, the minimum frequency, and the expected processing time. Modal.

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/sorting/sorting_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class Form27 : public QDialog {
public:
    Form27(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    DependenceParams params() const;
    void Command1_Click();  // Continue
    // Leaving the minimum-frequency box: outside 1..the relevé count, the focus stays.
    bool Text1_LostFocus();

    QButtonGroup* option3D2() const { return option3D2_; }
    QButtonGroup* averages() const { return averages_; }
    QLineEdit* text1() const { return text1_; }
    QLabel* label2() const { return label2_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEstimate();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* option3D2_ = nullptr;
    QButtonGroup* averages_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

}  // namespace kavro::gui
