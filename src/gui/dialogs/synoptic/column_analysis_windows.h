#pragma once
// The modeless windows of the synoptic column analyses: the average values
// of the columns, the uniqueness of a column and the crispness of the
// division; and the modal species sort of the synoptic table with the
// combined scale legend.

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "core/app/synoptic/column_analysis_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

// "Average fidelity value" and its kin. Topmost, at its remembered place.
class ColumnAveragesDialog : public QDialog {
public:
    ColumnAveragesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    void compute(bool clearClipboard);
    void refresh();  // Refresh: clears the clipboard, computes, closes over the relevé table
    void copyList();
    QListWidget* list() const { return list_; }
    QLabel* title() const { return title_; }

protected:
    // Stores the position: Escape closes through here without a close event.
    void done(int result) override;

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* list_ = nullptr;
    QLabel* title_ = nullptr;
};

// "Combined Scale": the legend of Zlatnik's scores.
class CombinedScaleDialog : public QDialog {
public:
    explicit CombinedScaleDialog(QWidget* parent);
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// "Sorting": the species rows by a criterion of one synoptic column or of all.
class SynopticSortDialog : public QDialog {
public:
    SynopticSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    SynopticSortParams params() const;
    void activate();  // the columns numbered afresh, the column kept in range
    void sort();      // Sort
    void showLegend();

    QButtonGroup* colourChoice() const { return colours_; }
    QButtonGroup* criterionChoice() const { return criteria_; }
    QButtonGroup* scopeChoice() const { return scopes_; }
    QScrollBar* columnBar() const { return columnBar_; }
    QLabel* columnLabel() const { return columnLabel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QButtonGroup* colours_ = nullptr;
    QButtonGroup* criteria_ = nullptr;
    QButtonGroup* scopes_ = nullptr;
    QScrollBar* columnBar_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    CombinedScaleDialog* legend_ = nullptr;
};

// "Uniqueness".
class UniquenessDialog : public QDialog {
public:
    UniquenessDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    // One column (clearing the clipboard unless it is the first computation) or all.
    void calculate(bool allColumns, bool onlyUniqueness, bool clearClipboard);
    QListWidget* list() const { return list_; }
    QScrollBar* columnBar() const { return columnBar_; }
    QLabel* columnLabel() const { return columnLabel_; }
    QLineEdit* cutField() const { return cut_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* list_ = nullptr;
    QScrollBar* columnBar_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    QLineEdit* cut_ = nullptr;
};

// "Crispness of Classification". Topmost.
class CrispnessDialog : public QDialog {
public:
    CrispnessDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    void refresh();
    void clearList();
    void copyList();
    QListWidget* speciesList() const { return species_; }
    QListWidget* crispnessList() const { return values_; }
    QLabel* valueLabel() const { return value_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* species_ = nullptr;
    QListWidget* values_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* colourBox_ = nullptr;
};

}  // namespace kavro::gui
