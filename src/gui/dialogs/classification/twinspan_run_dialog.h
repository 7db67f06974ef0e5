#pragma once
// "Initiation of Groups": the TWINSPAN parameters, the relevé colour to
// classify, species sorting and separators; Run classifies and applies.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/classification/twinspan_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class TwinspanRunDialog : public QDialog {
public:
    TwinspanRunDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // "&Run TWINSPAN": the run through the runner; the dialog closes once a
    // result was applied or the engine divided nothing.
    TwinspanOutcome run();
    // Steps the colour as a click on the sample does: forward, or backward
    // with a modifier (never down to index 0).
    void stepColour(bool backward);
    TwinspanRunParams params() const;

    QComboBox* colours() const { return colourBox_; }
    QLineEdit* cutLevelCountBox() const { return cutLevelCountBox_; }
    QLineEdit* cutLevelsBox() const { return cutLevelsBox_; }
    QLineEdit* minimumGroupBox() const { return minimumGroupBox_; }
    QLineEdit* maximumLevelBox() const { return maximumLevelBox_; }
    QCheckBox* speciesSortingBox() const { return speciesSortingBox_; }
    QCheckBox* separatorsBox() const { return separatorsBox_; }
    QPushButton* runButton() const { return runButton_; }
    QLabel* waitLabel() const { return waitLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintSample();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QComboBox* colourBox_ = nullptr;
    QLabel* sample_ = nullptr;
    QLineEdit* cutLevelCountBox_ = nullptr;
    QLineEdit* cutLevelsBox_ = nullptr;
    QLineEdit* minimumGroupBox_ = nullptr;
    QLineEdit* maximumLevelBox_ = nullptr;
    QCheckBox* speciesSortingBox_ = nullptr;
    QCheckBox* separatorsBox_ = nullptr;
    QLabel* waitLabel_ = nullptr;
    QPushButton* runButton_ = nullptr;
};

}  // namespace kavro::gui
