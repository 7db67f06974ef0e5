#pragma once
// "Text File Import": the cell characters of a text file with the
// percentages they stand for; Continue builds the table.

#include <QDialog>
#include <QListWidget>

#include "core/app/import/import_table_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class TextImportDialog : public QDialog {
public:
    TextImportDialog(AppState& state, Platform& platform, ImportRunner runner, TextImport text, QWidget* parent);

    void editCoverValue();
    void importTable();  // "C&ontinue >>>"
    QListWidget* list() const { return coverList_; }
    const std::vector<CoverValueRow>& coverValues() const { return values_; }

private:
    void addItem(std::size_t row);

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    TextImport text_;
    std::vector<CoverValueRow> values_;
    QListWidget* coverList_ = nullptr;
};

}  // namespace kavro::gui
