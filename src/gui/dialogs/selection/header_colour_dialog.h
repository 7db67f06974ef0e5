#pragma once
// "Relevé Colour According to Header Data ": the relevés whose header field
// holds a value (or fits a pattern) take the chosen relevé colour. Modeless;
// stays open for further values, counting the last run's matches.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "core/app/selection/header_selection_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class HeaderColourDialog : public QDialog {
public:
    HeaderColourDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    void proceed();  // "C&ontinue >>>"

    QComboBox* colourList() const { return colourList_; }
    QListWidget* fieldList() const { return fieldList_; }
    QLineEdit* valueBox() const { return valueBox_; }
    QRadioButton* likeOption() const { return likeOption_; }
    QRadioButton* inStrOption() const { return inStrOption_; }
    QLabel* countLabel() const { return countLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colourChosen(int index);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLabel* colourPatch_ = nullptr;
    QComboBox* colourList_ = nullptr;
    QListWidget* fieldList_ = nullptr;
    QLineEdit* valueBox_ = nullptr;
    QRadioButton* likeOption_ = nullptr;
    QRadioButton* inStrOption_ = nullptr;
    QLabel* countLabel_ = nullptr;
};

// "Short Header Selection": the relevés whose short header is less than,
// equal to or greater than a value take a colour. Modeless; OK closes it.
class ShortHeaderSelectionDialog : public QDialog {
public:
    ShortHeaderSelectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    void confirm();  // "&OK"

    QComboBox* colourList() const { return colourList_; }
    QRadioButton* alphabeticalOption() const { return alphabeticalOption_; }
    QRadioButton* numericalOption() const { return numericalOption_; }
    QRadioButton* comparisonOption(int k) const { return comparisonOptions_[k]; }
    QLineEdit* valueBox() const { return valueBox_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QComboBox* colourList_ = nullptr;
    QRadioButton* alphabeticalOption_ = nullptr;
    QRadioButton* numericalOption_ = nullptr;
    QRadioButton* comparisonOptions_[3] = {};
    QLineEdit* valueBox_ = nullptr;
};

}  // namespace kavro::gui
