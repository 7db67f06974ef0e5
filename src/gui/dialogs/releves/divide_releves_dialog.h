#pragma once
// "Divide Relevés": separators inside the relevés of one colour, where the
// short header changes or into groups of about equal size. Stays open for
// further divisions until Close. Modal.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app/releves/separator_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class DivideRelevesDialog : public QDialog {
public:
    DivideRelevesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    DivideRelevesParams params() const;
    void divide();  // Continue
    // The colour patch: the next colour, or the previous one with Shift, Ctrl or Alt.
    void stepColour(bool backwards);

    QComboBox* colourList() const { return colourList_; }
    QRadioButton* equalSizeOption() const { return equalSizeOption_; }
    QLineEdit* groupsBox() const { return groupsBox_; }
    QLabel* perGroupLabel() const { return perGroupLabel_; }
    QLabel* colourPatch() const { return colourPatch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colourChanged();
    void showPerGroup();
    void modeChanged();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QComboBox* colourList_ = nullptr;
    QLabel* colourPatch_ = nullptr;
    QRadioButton* shortHeaderOption_ = nullptr;
    QRadioButton* equalSizeOption_ = nullptr;
    QLabel* groupsLabel_ = nullptr;
    QLineEdit* groupsBox_ = nullptr;
    QLabel* perGroupCaption_ = nullptr;
    QLabel* perGroupLabel_ = nullptr;
};

}  // namespace kavro::gui
