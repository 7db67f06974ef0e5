/*
 * Declares a modeless window whose widgets are created once and then reached through raw pointers.
 * The accessors hand out those same pointers, so outside code can set the choices and read the
 * results without a mouse. params() is const and gathers the choices from the widgets, and
 * calculate() is the action behind the button. The dialog holds the application state and the
 * platform by reference, while it keeps the runner by value.
 */
#pragma once
// "Total Inertia/Euclidean Distance/Beta-Diversity" (modeless, topmost):
// chooses a relevé group or colour, the relevés drawn per iteration, the
// iterations, the method, the transformation and what the list keeps, and
// shows the averages that calculateBetaDiversity gives. Every 2 s it follows
// the table's separators.

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <string>
#include <vector>

#include "core/app/similarity/beta_diversity_commands.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
// A forward declaration is enough here because the class holds only a reference to AppState.
struct AppState;
}

namespace kavro::gui {

class BetaDiversityDialog : public QDialog {
public:
    BetaDiversityDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    BetaDiversityParams params() const;
    void calculate();         // "Calculate"
    void refreshGroups();     // the 2 s tick
    void checkIterations();   // the iterations box loses focus
    void chooseGroupMode();
    void chooseColourMode();

    QRadioButton* groupOption() const { return groupOption_; }
    QRadioButton* colourOption() const { return colourOption_; }
    QComboBox* colourList() const { return colourList_; }
    QScrollBar* groupBar() const { return groupBar_; }
    QScrollBar* relevesBar() const { return relevesBar_; }
    QLabel* maximumLabel() const { return maximumLabel_; }
    QLabel* groupCountLabel() const { return groupCountLabel_; }
    QLabel* chosenLabel() const { return chosenLabel_; }
    QLineEdit* iterationsBox() const { return iterationsBox_; }
    QButtonGroup* methodChoice() const { return method_; }
    QButtonGroup* transformationChoice() const { return transformation_; }
    QRadioButton* averagesOption() const { return averagesOption_; }
    QRadioButton* pairsOption() const { return pairsOption_; }
    QTreeWidget* list() const { return list_; }
    // k counts from 0 and must stay below kBetaResults. The array does not check it, and the cast
    // turns a negative k into a huge index.
    QLabel* resultLabel(int k) const { return results_[static_cast<std::size_t>(k)]; }
    QPushButton* calculateButton() const { return calculateButton_; }

private:
    QHBoxLayout* colourRow();
    QGridLayout* groupAndSizeGrid();
    QHBoxLayout* iterationsAndMethod();
    QHBoxLayout* dataFrames();
    QHBoxLayout* resultColumns();
    void setListColumns(const std::vector<std::string>& headings);
    void setMaximum(int maximum);
    void showGroup(int group);

    // References, not copies: the state and the platform must both outlive the dialog, which stays
    // open beside the main window.
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::vector<std::int32_t> groupNumbers_;
    QRadioButton* groupOption_ = nullptr;
    QRadioButton* colourOption_ = nullptr;
    QComboBox* colourList_ = nullptr;
    QLabel* colourSample_ = nullptr;
    QScrollBar* groupBar_ = nullptr;
    QLabel* groupLabel_ = nullptr;
    QLabel* groupCountLabel_ = nullptr;
    QScrollBar* relevesBar_ = nullptr;
    QLabel* chosenLabel_ = nullptr;
    QLabel* maximumLabel_ = nullptr;
    QLineEdit* iterationsBox_ = nullptr;
    QButtonGroup* method_ = nullptr;
    QButtonGroup* transformation_ = nullptr;
    QRadioButton* averagesOption_ = nullptr;
    QRadioButton* pairsOption_ = nullptr;
    QTreeWidget* list_ = nullptr;
    // The braces set each pointer to null until the labels are created.
    std::array<QLabel*, kBetaResults> results_{};
    QPushButton* calculateButton_ = nullptr;
    // Held by value, so it is destroyed before the QDialog base deletes the child widgets; no tick
    // can reach a dialog whose labels are already gone.
    QTimer timer_;
};

}  // namespace kavro::gui
