#pragma once
// "Cluster Analysis - PC-ORD 4.17" (modeless, topmost): the relevé colour,
// distance measure, group linkage method (beta for Flexible Beta), data
// transformation, number of clusters and the output file; Continue runs
// continuePcOrd and closes once the result went to the viewer.

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/classification/pcord_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class PcOrdClusterDialog : public QDialog {
public:
    PcOrdClusterDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // The dialog's choices as a parameter set (DELMORA's Add reads them too).
    PcOrdParams params() const;
    // Sets every box and option from a parameter set.
    void setParams(const PcOrdParams& params);
    // "&Continue >>>".
    bool continueRun();
    // "Chan&ge path".
    void changePath();
    // A click on the colour sample: forward, or backward with a modifier.
    void stepColour(bool backward);

    QButtonGroup* distanceChoice() const { return distance_; }
    QButtonGroup* linkageChoice() const { return linkage_; }
    QButtonGroup* transformationChoice() const { return transformation_; }
    QComboBox* colours() const { return colourBox_; }
    QLineEdit* powerBox() const { return powerBox_; }
    QLineEdit* cutLevelsBox() const { return cutLevelsBox_; }
    QLineEdit* betaBox() const { return betaBox_; }
    QLineEdit* clustersBox() const { return clustersBox_; }
    QLabel* maximumLabel() const { return maximumLabel_; }
    QLabel* outputLabel() const { return outputLabel_; }
    QPushButton* continueButton() const { return continueButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Stores the position: Escape closes through here without a close event.
    void done(int result) override;

private:
    void colourChosen();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* distance_ = nullptr;
    QButtonGroup* linkage_ = nullptr;
    QButtonGroup* transformation_ = nullptr;
    QComboBox* colourBox_ = nullptr;
    QLabel* sample_ = nullptr;
    QLineEdit* powerBox_ = nullptr;
    QLineEdit* cutLevelsBox_ = nullptr;
    QLineEdit* betaBox_ = nullptr;
    QLineEdit* clustersBox_ = nullptr;
    QLabel* maximumLabel_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::string outputPath_;
};

}  // namespace kavro::gui
