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

class Form71 : public QDialog {
public:
    Form71(AppState& state, Platform& platform, ImportRunner runner, std::string path, QWidget* parent);

    void Command2_Click();  // "&Continue >>>"
    QLineEdit* column(int n) const { return texts_[static_cast<std::size_t>(n - 1)]; }
    QCheckBox* omitFirstLine() const { return check1_; }
    QCheckBox* layerSwitch() const { return check2_; }
    QListWidget* preview() const { return list1_; }

private:
    void fillPreview();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    std::array<QLineEdit*, 4> texts_{};
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QListWidget* list1_ = nullptr;
    QLabel* label5_ = nullptr;
};

}  // namespace kavro::gui
