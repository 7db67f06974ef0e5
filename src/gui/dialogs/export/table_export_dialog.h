#pragma once
// "Table Export": which relevés, rare species, species rows, name length,
// header data, covers in %, and the export symbol of every cover
// percentage; Continue runs the writer of the kind chosen in the menu.
// "Synoptic Table Export": the three presentation options of a simple
// synoptic table in the RTF export file.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/export/export_menu.h"
#include "core/app/export/table_export_commands.h"
#include "gui/dialogs/export/export_dialogs.h"

namespace kavro::gui {

class TableExportDialog : public QDialog {
public:
    TableExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent);

    void continueExport();  // "C&ontinue >>>"
    void editSymbol(int row);
    QListWidget* symbolList() const { return symbolList_; }
    QLineEdit* nameLengthBox() const { return nameLengthBox_; }
    QCheckBox* percentBox() const { return percentBox_; }
    QButtonGroup* releveChoice() const { return releveChoice_; }

private:
    QGroupBox* rareSpeciesFrame(int kind);
    QGroupBox* releveFrame(int kind);
    QGroupBox* speciesFrame(int kind);
    void addExportBoxes(QVBoxLayout* column, int kind);
    void addSymbolList(QVBoxLayout* column, int kind);
    std::string symbols() const;
    void fillSymbols(const std::string& symbols);

    AppState& state_;
    Platform& platform_;
    ExportRunner runner_;
    TableExportKind kind_;
    QButtonGroup* rareChoice_ = nullptr;
    QButtonGroup* releveChoice_ = nullptr;
    QRadioButton* allSpecies_ = nullptr;
    QCheckBox* headerBox_ = nullptr;
    QCheckBox* percentBox_ = nullptr;
    QLineEdit* nameLengthBox_ = nullptr;
    QListWidget* symbolList_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

class SynopticExportDialog : public QDialog {
public:
    SynopticExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent);
    void continueExport();  // "Continue >>>"
    QCheckBox* box(int i) const { return boxes_[static_cast<std::size_t>(i)]; }

private:
    AppState& state_;
    Platform& platform_;
    ExportRunner runner_;
    std::array<QCheckBox*, 3> boxes_{};
};

}  // namespace kavro::gui
