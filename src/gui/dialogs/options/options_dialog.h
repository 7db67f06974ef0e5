#pragma once
// The Options dialog: eight tabs, opened modeless on the tab a command needs.
// The tabs edit a typed view of the settings; "&OK" stores it. The table
// limits, the cover scale and the table font act at once through their own
// commands.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <functional>

#include "core/app/options/options_view.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Its buttons run their commands through runner.
    OptionsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    // Loads the dialog when it is not open, selects the tab and shows it
    // without blocking the main window.
    void openOnTab(int tab, bool focusOk);

    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* releveDimensionBox() const { return releveDimensionBox_; }
    QLineEdit* speciesDimensionBox() const { return speciesDimensionBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* confirmLimitsButton() const { return confirmLimitsButton_; }
    const OptionsView& view() const { return view_; }
    QComboBox* fidelityMeasureList() const { return fidelityMeasureList_; }
    QLineEdit* limitBox(LimitKind kind, bool higher) const {
        return limitBoxes_[static_cast<int>(kind)][higher ? 1 : 0];
    }
    QLineEdit* pathBox(int row) const { return pathBoxes_[static_cast<std::size_t>(row)]; }
    QPushButton* pathButton(int row) const { return pathButtons_[static_cast<std::size_t>(row)]; }
    // The two-row tab header: one button per tab.
    QAbstractButton* tabButton(int tab) const { return tabButtons_->button(tab); }
    QPushButton* helpButton() const { return helpButton_; }
    QRadioButton* standardisationOption(int mode) const { return standardisationOptions_[mode]; }
    QCheckBox* targetSizeBox() const { return targetSizeBox_; }
    QRadioButton* scopeOption(int scope) const { return groupScopeOptions_[scope]; }
    QRadioButton* nScopeOption(int scope) const { return nScopeOptions_[scope]; }
    QLineEdit* groupSizeBox() const { return groupSizeBox_; }
    // Which illustration the standardisation frame shows: 0 A, 1 B, 2 C with
    // all groups, 3 C with all but the last group.
    int illustration() const { return illustrationIndex_; }
    QLabel* illustrationLabel() const { return illustrationLabel_; }
    QRadioButton* layoutOption(int i) const { return layoutOptions_[i]; }
    QLabel* preview(int i) const { return layoutPreviews_[i]; }
    QPushButton* colourButton(LimitKind kind, bool higher) const {
        return colourButtons_[static_cast<int>(kind)][higher ? 1 : 0];
    }
    QLabel* colourSample(LimitKind kind, bool higher) const {
        return colourSamples_[static_cast<int>(kind)][higher ? 1 : 0];
    }
    QScrollBar* contrastBar() const { return contrastBar_; }
    QLabel* textSample() const { return textSample_; }
    QCheckBox* boldBox() const { return boldBox_; }
    QPushButton* nameWidthButton(bool plus) const { return plus ? nameWidthPlus_ : nameWidthMinus_; }
    QPushButton* dataWidthButton(bool plus) const { return plus ? dataWidthPlus_ : dataWidthMinus_; }
    QLabel* nameWidthLabel() const { return nameWidthLabel_; }
    QLabel* dataWidthLabel() const { return dataWidthLabel_; }
    QCheckBox* separatorHierarchyBox() const { return separatorHierarchyBox_; }
    QComboBox* separatorLevelList() const { return separatorLevelList_; }

    // "&Confirmation" of new limits (confirmTableLimits): drops the table and sizes the arrays anew.
    void confirmLimits();
    // "&OK" (closeOptions): writes the settings and closes.
    void ok();

protected:
    void reject() override;  // Esc presses OK
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void checkLimitBox(QLineEdit* box, const NumberField& field, const char* reset);
    QWidget* generalTab();
    QWidget* fidelityTab();
    QVBoxLayout* fidelityMeasureColumn();
    QGroupBox* fidelityDataFrame();
    QGroupBox* standardisationFrame();
    QVBoxLayout* standardisationModes(QGroupBox* standardisationFrame);
    void addFisherTestRows(QGridLayout* standardisationGrid);
    QWidget* synopticTab();
    QWidget* displayTab();
    QWidget* separatorsTab();
    QWidget* exportTab();
    QWidget* pathsTab();
    void showView();
    void showStandardisation();
    void limitLeft(LimitKind kind, bool higher);
    // The group-size box's text into the view, or refused (told, the kept size shown again).
    bool groupSizeTaken();
    void pickProgram(int row);
    QWidget* tabHeader();
    void showIllustration(int index);
    void showSample();
    void chooseLayout(int i);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QTabWidget* tabs_;
    QLineEdit* releveDimensionBox_;
    QLineEdit* speciesDimensionBox_;
    QRadioButton* findModeOptions_[2];
    QPushButton* okButton_;
    QPushButton* confirmLimitsButton_;
    bool optionsLoading_ = false;
    bool checking_ = false;
    OptionsView view_;
    QComboBox* fidelityMeasureList_ = nullptr;
    QRadioButton* fidelityDataOptions_[2]{};  // presence/absence, cover
    QWidget* coverTransformationRow_ = nullptr;
    QRadioButton* coverTransformationOptions_[3]{};
    QRadioButton* nScopeOptions_[2]{};
    QCheckBox* fisherTestBox_ = nullptr;
    QLabel* fisherCaption_ = nullptr;
    QRadioButton* significanceOptions_[3]{};
    QRadioButton* standardisationOptions_[3]{};  // A, B, C
    QRadioButton* groupScopeOptions_[2]{};  // all groups, all but the last
    QCheckBox* targetSizeBox_ = nullptr;
    QLabel* targetSizeCaption_ = nullptr;
    QLineEdit* groupSizeBox_ = nullptr;
    QLabel* groupSizePercentLabel_ = nullptr;
    QLineEdit* limitBoxes_[3][2]{};
    QPushButton* colourButtons_[3][2]{};
    QCheckBox* displayColours_[3]{};
    QRadioButton* layoutOptions_[7]{};
    QComboBox* coverScaleList_ = nullptr;
    QPushButton* modifyScaleButton_ = nullptr;
    QLabel* textSizeLabel_ = nullptr;
    QCheckBox* boldBox_ = nullptr;
    QCheckBox* separatorHierarchyBox_ = nullptr;
    QComboBox* separatorLevelList_ = nullptr;
    QLabel* rtfFileLabel_ = nullptr;
    std::array<QLineEdit*, 6> pathBoxes_{};
    std::array<QPushButton*, 6> pathButtons_{};
    QButtonGroup* tabButtons_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QLabel* illustrationLabel_ = nullptr;
    int illustrationIndex_ = -1;
    QWidget* optionBRow_ = nullptr;    // the line of option B, which holds the box in mode B
    QHBoxLayout* optionBBox_ = nullptr;
    QHBoxLayout* targetRow_ = nullptr;
    QLabel* layoutPreviews_[7]{};
    QLabel* colourSamples_[3][2]{};
    QScrollBar* contrastBar_ = nullptr;
    QLabel* textSample_ = nullptr;
    QLabel* nameWidthLabel_ = nullptr;
    QLabel* dataWidthLabel_ = nullptr;
    QPushButton* nameWidthPlus_ = nullptr;
    QPushButton* nameWidthMinus_ = nullptr;
    QPushButton* dataWidthPlus_ = nullptr;
    QPushButton* dataWidthMinus_ = nullptr;
    QWidget* checkListTab_ = nullptr;
};

}  // namespace kavro::gui
