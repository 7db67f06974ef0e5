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

class DependenceSortingDialog : public QDialog {
public:
    DependenceSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    DependenceParams params() const;
    void sortAndClose();  // Continue
    // Leaving the minimum-frequency box: outside 1..the relevé count, the focus stays.
    bool checkMinFrequency();

    QButtonGroup* speciesColourChoice() const { return speciesColourChoice_; }
    QButtonGroup* averages() const { return averages_; }
    QLineEdit* minFrequencyBox() const { return minFrequencyBox_; }
    QLabel* estimateLabel() const { return estimateLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEstimate();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* speciesColourChoice_ = nullptr;
    QButtonGroup* averages_ = nullptr;
    QLineEdit* minFrequencyBox_ = nullptr;
    QLabel* estimateLabel_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace kavro::gui
