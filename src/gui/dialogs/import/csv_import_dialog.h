#pragma once
// "Comma Delimited File Import (Table Data)": the file's first lines, the
// columns of relevé number, species code, layer and cover.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/app/import/import_table_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class CsvImportDialog : public QDialog {
public:
    CsvImportDialog(AppState& state, Platform& platform, ImportRunner runner, std::string path, QWidget* parent);

    void importTable();  // "&Continue >>>"
    QLineEdit* column(int n) const { return columnBoxes_[static_cast<std::size_t>(n - 1)]; }
    QCheckBox* omitFirstLine() const { return omitFirstLineBox_; }
    QCheckBox* layerSwitch() const { return layerSwitch_; }
    QListWidget* preview() const { return previewList_; }

private:
    void fillPreview();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    std::array<QLineEdit*, 4> columnBoxes_{};
    QCheckBox* omitFirstLineBox_ = nullptr;
    QCheckBox* layerSwitch_ = nullptr;
    QListWidget* previewList_ = nullptr;
    QLabel* columnCountLabel_ = nullptr;
};

}  // namespace kavro::gui
