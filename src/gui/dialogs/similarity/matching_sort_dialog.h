#pragma once
// "Sorting" (modal, opened by Analysis > Matching > Sort Relevés): which
// relevés take part, the matching index and the column; sorts the relevés
// by that column or stores it in the short headers.

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <string>

#include "core/platform/platform.h"
#include "core/similarity/matching_sort.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class MatchingSortDialog : public QDialog {
public:
    MatchingSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    MatchingColumnChoice choice() const;
    QButtonGroup* colourChoice() const { return colourChoice_; }
    QButtonGroup* indexChoice() const { return indexChoice_; }
    QScrollBar* columnBar() const { return columnBar_; }
    QLabel* columnLabel() const { return columnLabel_; }
    QPushButton* sortButton() const { return sortButton_; }
    QPushButton* shortHeadButton() const { return shortHeadButton_; }

    void sortSingleColumn();   // "&Sort single column": sorts and closes, or stays open when refused
    void addToShortHead();     // "Add &value to short head": stays open

private:
    void showColumn(int value);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    int groups_ = 0;
    QButtonGroup* colourChoice_ = nullptr;
    QButtonGroup* indexChoice_ = nullptr;
    QScrollBar* columnBar_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    QPushButton* sortButton_ = nullptr;
    QPushButton* shortHeadButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace kavro::gui
