#pragma once
// "Analysis of Constancy Columns in Synoptic Table": one column's
// diagnostic, constant and dominant species with its summary values, the
// marking of listed species in the table, and the export of the lists.
// Modal.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <array>

#include "core/app/synoptic/column_analysis_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class ConstancyColumnDialog : public QDialog {
public:
    ConstancyColumnDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    ConstancyThresholdTexts thresholds() const;
    // False after refusing the first field that is not a number from 0 to
    // 100 (with a message naming it; that field takes the focus).
    bool thresholdsTaken();
    void refresh();                   // Refresh
    void chooseColumn(int column);    // the column scroll bar
    void markSelected(int list);      // Mark in the table, list 0..2
    void applyThresholds();           // Enter in the fidelity or frequency field
    void exportLists();               // Export

    QLineEdit* field(int k) const { return fields_[static_cast<std::size_t>(k)]; }
    QListWidget* list(int k) const { return lists_[static_cast<std::size_t>(k)]; }
    QComboBox* colourBox(int k) const { return colours_[static_cast<std::size_t>(k)]; }
    QLabel* countLabel(int k) const { return counts_[static_cast<std::size_t>(k)]; }
    QCheckBox* includeBox() const { return include_; }
    QCheckBox* referencesBox() const { return references_; }
    QScrollBar* columnBar() const { return columnBar_; }
    QLabel* columnLabel() const { return columnLabel_; }
    QLabel* relevesLabel() const { return releves_; }
    QLabel* averageSpeciesLabel() const { return averageSpecies_; }
    QLabel* positiveFidelityLabel() const { return positiveFidelity_; }
    QLabel* sharpnessLabel() const { return sharpness_; }
    QPushButton* exportButton() const { return export_; }
    const std::optional<ConstancyColumn>& analysis() const { return analysis_; }

protected:
    void done(int result) override;

private:
    QHBoxLayout* thresholdRow();
    QGridLayout* speciesLists();
    QHBoxLayout* summaryRow();
    QHBoxLayout* columnAndButtons();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    ConstancyColumnSetup setup_;
    std::optional<ConstancyColumn> analysis_;
    std::array<QLineEdit*, 4> fields_{};
    std::array<QListWidget*, 3> lists_{};
    std::array<QComboBox*, 3> colours_{};
    std::array<QLabel*, 3> counts_{};
    QCheckBox* include_ = nullptr;
    QCheckBox* references_ = nullptr;
    QScrollBar* columnBar_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    QLabel* releves_ = nullptr;
    QLabel* averageSpecies_ = nullptr;
    QLabel* positiveFidelity_ = nullptr;
    QLabel* sharpness_ = nullptr;
    QPushButton* export_ = nullptr;
};

}  // namespace kavro::gui
