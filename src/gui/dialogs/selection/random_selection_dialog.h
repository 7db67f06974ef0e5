#pragma once
// "Random Relevé Selection" and its species twin "Random Species
// Selection": a number of items of one separator group chosen at random
// (relevés also automatically from the whole table) and painted in the
// main window's selection colour. Modal; Select leaves it open.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "core/app/selection/random_selection_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class RandomSelectionDialog : public QDialog {
public:
    RandomSelectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent, bool species);

    void select();
    void stepColour();
    void setGroup(int group);  // the group scroll bar moved
    void setCount(int count);  // the count scroll bar moved

    QScrollBar* groupBar() const { return groupBar_; }
    QScrollBar* countBar() const { return countBar_; }
    QLabel* groupLabel() const { return groupLabel_; }
    QLabel* countLabel() const { return countLabel_; }
    QLabel* groupTotal() const { return groupTotal_; }
    QLabel* countTotal() const { return countTotal_; }
    QLabel* numberCaption() const { return numberCaption_; }
    QLineEdit* numberBox() const { return numberBox_; }
    QRadioButton* manualOption() const { return manualOption_; }
    QRadioButton* automaticOption() const { return automaticOption_; }
    QRadioButton* modeOption(int k) const { return modeOptions_[k]; }
    QPushButton* selectButton() const { return selectButton_; }
    QLabel* colourPatch() const { return colourPatch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SeparatorGroups groups() const;
    void showColour();
    void modeChanged();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    bool species_ = false;
    int requestedCount_ = 1;
    QScrollBar* groupBar_ = nullptr;
    QScrollBar* countBar_ = nullptr;
    QLabel* groupLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* groupTotal_ = nullptr;
    QLabel* countTotal_ = nullptr;
    QLabel* colourPatch_ = nullptr;
    QRadioButton* manualOption_ = nullptr;
    QRadioButton* automaticOption_ = nullptr;
    QRadioButton* modeOptions_[3] = {};
    QLabel* numberCaption_ = nullptr;
    QLineEdit* numberBox_ = nullptr;
    QPushButton* selectButton_ = nullptr;
};

}  // namespace kavro::gui
