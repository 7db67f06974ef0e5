#pragma once
// "Species Sorting Parameters": species rows by their species-data texts,
// alphabetically or numerically, ascending or descending, of the selector's
// colour or all. Stays open after a sort. Modeless.

#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cctype>

#include "core/app/sorting/sorting_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class SpeciesDataSortDialog : public QDialog {
public:
    SpeciesDataSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    SpeciesDataSortParams params() const;
    void applySort();  // Continue
    // Keeps the colour option's caption in step with the species colour selector.
    void followColourSelector();

    QButtonGroup* colourChoice() const { return colourChoice_; }
    QButtonGroup* comparisonChoice() const { return comparisonChoice_; }
    QButtonGroup* directionChoice() const { return directionChoice_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* colourChoice_ = nullptr;
    QButtonGroup* comparisonChoice_ = nullptr;
    QButtonGroup* directionChoice_ = nullptr;
    QTimer selectorTimer_;
};

}  // namespace kavro::gui
