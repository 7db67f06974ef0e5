#pragma once
// "Export of Diagnostic, Constant and Dominant Species": the lists of the
// analysed column presented by the options, drawn in a preview and appended
// to the RTF export file for one column or all. Modal over the analysis.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <array>

#include "core/app/synoptic/column_analysis_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class SpeciesListsExportDialog : public QDialog {
public:
    // column: the analysed column; columns: how many there are.
    SpeciesListsExportDialog(AppState& state, Platform& platform, Runner runner, const ConstancyThresholdTexts& thresholds,
                             std::int32_t column, std::int32_t columns, QWidget* parent);

    SpeciesExportParams params(bool allColumns) const;
    // Redraws the preview; with `tell`, a bold threshold its box does not take is refused by name.
    void preview(bool tell = false);
    void exportColumns(bool allColumns);

    QLabel* previewBox() const { return preview_; }
    QScrollBar* scrollBar() const { return scroll_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* exportAllButton() const { return exportAll_; }
    QCheckBox* option(int k) const { return options_[static_cast<std::size_t>(k)]; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    ConstancyThresholdTexts thresholds_;
    std::int32_t column_;
    std::array<QLineEdit*, 3> bold_{};
    std::array<QCheckBox*, 5> options_{};  // layers, values, within layers, alphabetically, compact
    QLabel* preview_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* exportAll_ = nullptr;
};

}  // namespace kavro::gui
