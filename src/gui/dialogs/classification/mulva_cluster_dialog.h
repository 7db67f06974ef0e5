#pragma once
// "Cluster Analysis via MULVA" (modeless, topmost): the relevé colour, data
// scale, scalar and vector transformations, resemblance function, linkage,
// number of clusters and the interval; Continue runs runMulva and closes
// once the table is sorted (or the viewer opened, or FSPA's files written).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/classification/mulva_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class MulvaClusterDialog : public QDialog {
public:
    MulvaClusterDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    MulvaParams params() const;
    // "&Continue >>>": true when the run is over and the dialog closed.
    bool continueRun();
    void stepColour(bool backward);

    QComboBox* colours() const { return colourBox_; }
    QButtonGroup* scaleChoice() const { return scale_; }
    QButtonGroup* scalarChoice() const { return scalar_; }
    QButtonGroup* vectorChoice() const { return vector_; }
    QButtonGroup* resemblanceChoice() const { return resemblance_; }
    QButtonGroup* linkageChoice() const { return linkage_; }
    QLineEdit* clustersBox() const { return clustersBox_; }
    QCheckBox* intervalBox() const { return intervalBox_; }
    QLabel* maximumLabel() const { return maximumLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colourChosen(bool recount);
    void scaleChosen();
    void clustersTyped();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QComboBox* colourBox_ = nullptr;
    QLabel* sample_ = nullptr;
    QButtonGroup* scale_ = nullptr;
    QButtonGroup* scalar_ = nullptr;
    QButtonGroup* vector_ = nullptr;
    QButtonGroup* resemblance_ = nullptr;
    QButtonGroup* linkage_ = nullptr;
    QLineEdit* clustersBox_ = nullptr;
    QCheckBox* intervalBox_ = nullptr;
    QLabel* maximumLabel_ = nullptr;
    QPushButton* continueButton_ = nullptr;
};

}  // namespace kavro::gui
