#pragma once
// "Stratified Resampling": the colour of the relevés not kept, how many are
// kept per grid cell and syntaxon, the grid spacing and the priority
// criteria; also the grid spacing test. Modeless.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/head/resampling_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class StratifiedResamplingDialog : public QDialog {
    Q_OBJECT
public:
    StratifiedResamplingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    ResamplingParams params() const;
    void resample();           // &Continue >>>
    void testGridSpacing();    // Geographical Grid Spacing Test
    void stepColour(bool backwards);  // a press on the colour sample

    QComboBox* colourList() const { return colourList_; }
    QLabel* colourSample() const { return colourSample_; }
    QLineEdit* keepBox() const { return keepBox_; }
    QLineEdit* latitudeBox() const { return latitudeBox_; }
    QLineEdit* longitudeBox() const { return longitudeBox_; }
    QCheckBox* groupsBox() const { return groupsBox_; }
    QCheckBox* gridToShortHeadersBox() const { return gridBox_; }
    QCheckBox* smallGroupBox() const { return smallGroupBox_; }
    // The criterion boxes in their order on the dialog: mosses, area, bias,
    // trees, shrubs, herbs, moss layer, slope, year.
    QCheckBox* criterionBox(int k) const { return criteria_[static_cast<std::size_t>(k)]; }
    QLabel* requiredColumnsLabel() const { return requiredLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showColour();
    void showRequiredColumns();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QComboBox* colourList_ = nullptr;
    QLabel* colourSample_ = nullptr;
    QLineEdit* keepBox_ = nullptr;
    QLineEdit* latitudeBox_ = nullptr;
    QLineEdit* longitudeBox_ = nullptr;
    QCheckBox* gridBox_ = nullptr;
    QCheckBox* groupsBox_ = nullptr;
    std::array<QCheckBox*, 9> criteria_{};
    QCheckBox* smallGroupBox_ = nullptr;
    QLabel* requiredLabel_ = nullptr;
};

}  // namespace kavro::gui
