#pragma once
// The Options dialog: eight tabs, opened modeless on the tab a command needs.
// The tabs edit a typed view of the settings; "&OK" stores it. The table
// limits, the cover scale and the table font act at once through their own
// commands.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <functional>

#include "core/app/options/options_view.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class Form57 : public QDialog {
    Q_OBJECT
public:
    // Its buttons run their commands through runner.
    Form57(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    // Loads the dialog when it is not open, selects the tab and shows it
    // without blocking the main window.
    void openOnTab(int tab, bool focusOk);

    QTabWidget* tabs() const { return sstab1_; }
    QLineEdit* text5() const { return text5_; }
    QLineEdit* text6() const { return text6_; }
    QPushButton* command1() const { return command1_; }
    QPushButton* command7() const { return command7_; }
    bool armed() const { return optionsArmed_; }
    const OptionsView& view() const { return view_; }
    QComboBox* combo1() const { return combo1_; }
    QLineEdit* limitBox(LimitKind kind, bool higher) const {
        return limitBoxes_[static_cast<int>(kind)][higher ? 1 : 0];
    }
    QLineEdit* pathBox(int row) const { return pathBoxes_[static_cast<std::size_t>(row)]; }
    QPushButton* pathButton(int row) const { return pathButtons_[static_cast<std::size_t>(row)]; }
    // The two-row tab header: one button per tab.
    QAbstractButton* tabButton(int tab) const { return tabButtons_->button(tab); }
    QPushButton* helpButton() const { return command8_; }
    QRadioButton* standardisationOption(int mode) const { return option2_[mode]; }
    QRadioButton* scopeOption(int scope) const { return option8_[scope]; }
    QRadioButton* nScopeOption(int scope) const { return option11_[scope]; }
    QLineEdit* groupSizeBox() const { return text7_; }
    // Which illustration the standardisation frame shows: 0 A, 1 B, 2 C with
    // all groups, 3 C with all but the last group.
    int illustration() const { return image2Index_; }
    QLabel* illustrationLabel() const { return image2_; }
    QRadioButton* layoutOption(int i) const { return option3_[i]; }
    QLabel* preview(int i) const { return picture6_[i]; }
    QLabel* colourSample(LimitKind kind, bool higher) const {
        return colourSamples_[static_cast<int>(kind)][higher ? 1 : 0];
    }
    QScrollBar* contrastBar() const { return hscroll1_; }
    QLabel* textSample() const { return label3_; }
    QCheckBox* boldBox() const { return check2_; }
    QPushButton* nameWidthButton(bool plus) const { return plus ? command13_ : command14_; }
    QPushButton* dataWidthButton(bool plus) const { return plus ? command5_ : command6_; }
    QLabel* nameWidthLabel() const { return label26_; }
    QLabel* dataWidthLabel() const { return label8_; }
    QCheckBox* separatorHierarchyBox() const { return sepCheck1_; }
    QComboBox* separatorLevelList() const { return sepCombo4_; }

    // "&Confirmation" of new limits (confirmTableLimits): drops the table and sizes the arrays anew.
    void confirmLimits();
    // "&OK" (closeOptions): writes the settings and closes.
    void ok();

protected:
    void reject() override;  // Esc presses OK
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void closing();
    void checkLimitBox(QLineEdit* box, double low, double high, const char* reset);
    QWidget* generalTab();
    QWidget* fidelityTab();
    QWidget* synopticTab();
    QWidget* displayTab();
    QWidget* separatorsTab();
    QWidget* exportTab();
    QWidget* pathsTab();
    void showView();
    void showStandardisation();
    void limitLeft(LimitKind kind, bool higher);
    void pickProgram(int row);
    QWidget* tabHeader();
    void showIllustration(int index);
    void showSample();
    void chooseLayout(int i);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QTabWidget* sstab1_;
    QLineEdit* text5_;
    QLineEdit* text6_;
    QRadioButton* option1_[2];
    QPushButton* command1_;
    QPushButton* command7_;
    QTimer timer1_;
    bool optionsLoading_ = false;
    bool optionsArmed_ = false;
    bool checking_ = false;
    OptionsView view_;
    QComboBox* combo1_ = nullptr;  // fidelity measure
    QRadioButton* option10_[2]{};  // presence/absence, cover
    QWidget* picture9_ = nullptr;  // cover transformation
    QRadioButton* option12_[3]{};
    QRadioButton* option11_[2]{};
    QCheckBox* check3_ = nullptr;
    QRadioButton* option9_[3]{};
    QRadioButton* option2_[3]{};  // standardisation A, B, C
    QRadioButton* option8_[2]{};  // all groups, all but the last
    QCheckBox* check8_ = nullptr;
    QLabel* label100_ = nullptr;
    QLineEdit* text7_ = nullptr;
    QLabel* label101_ = nullptr;
    QLineEdit* limitBoxes_[3][2]{};
    QPushButton* colourButtons_[3][2]{};
    QCheckBox* displayColours_[3]{};
    QRadioButton* option3_[7]{};
    QComboBox* combo2_ = nullptr;  // cover scale
    QPushButton* command21_ = nullptr;
    QLabel* label25_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QCheckBox* sepCheck1_ = nullptr;
    QComboBox* sepCombo4_ = nullptr;
    QLabel* label6_ = nullptr;
    std::array<QLineEdit*, 6> pathBoxes_{};
    std::array<QPushButton*, 6> pathButtons_{};
    QButtonGroup* tabButtons_ = nullptr;
    QPushButton* command8_ = nullptr;  // Help
    QLabel* image2_ = nullptr;         // standardisation illustration
    int image2Index_ = -1;
    QWidget* optionBRow_ = nullptr;    // the line of option B, which holds the box in mode B
    QHBoxLayout* optionBBox_ = nullptr;
    QHBoxLayout* targetRow_ = nullptr;
    QLabel* picture6_[7]{};            // layout previews
    QLabel* colourSamples_[3][2]{};
    QScrollBar* hscroll1_ = nullptr;   // background contrast
    QLabel* label3_ = nullptr;         // text sample
    QLabel* label26_ = nullptr;        // name-column width
    QLabel* label8_ = nullptr;         // species-data column width
    QPushButton* command13_ = nullptr;
    QPushButton* command14_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command6_ = nullptr;
    QWidget* checkListTab_ = nullptr;
};

}  // namespace kavro::gui
