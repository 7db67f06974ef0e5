#pragma once
// "Modified TWINSPAN Algorithm": the pseudospecies cut levels, the minimum
// group size, the number of clusters and the heterogeneity summary of the
// weighted TWINSPAN loop; Run starts the loop, which hands its memberships
// to the cluster-partition viewer. Opening the dialog changes nothing.

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app/classification/weighted_twinspan_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class WeightedTwinspanDialog : public QDialog {
public:
    WeightedTwinspanDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    WeightedTwinspanParams params() const;
    // "&Run TWINSPAN": the loop through the runner; the dialog closes once
    // it ran (a refused box keeps it open with its values).
    void run();

    QLineEdit* cutLevelCountBox() const { return cutLevelCountBox_; }
    QLineEdit* cutLevelsBox() const { return cutLevelsBox_; }
    QLineEdit* minimumGroupBox() const { return minimumGroupBox_; }
    QLineEdit* clusterCountBox() const { return clusterCountBox_; }
    QLabel* limitLabel() const { return limitLabel_; }
    QRadioButton* option(int index) const { return options_[index]; }
    QPushButton* runButton() const { return runButton_; }

protected:
    void done(int result) override;

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLineEdit* cutLevelCountBox_ = nullptr;
    QLineEdit* cutLevelsBox_ = nullptr;
    QLineEdit* minimumGroupBox_ = nullptr;
    QLineEdit* clusterCountBox_ = nullptr;
    QLabel* limitLabel_ = nullptr;
    QRadioButton* options_[3] = {};
    QButtonGroup* optionGroup_ = nullptr;
    QPushButton* runButton_ = nullptr;
};

}  // namespace kavro::gui
