#pragma once
// "Header Export Into Text File": the header fields to export and the form
// of LATITUDE and LONGITUDE.

#include <QDialog>
#include <QListWidget>
#include <QRadioButton>

#include "core/app/export/header_export_commands.h"
#include "gui/dialogs/export/export_dialogs.h"

namespace kavro::gui {

class HeaderExportDialog : public QDialog {
public:
    HeaderExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent);

    void exportFile();  // "C&ontinue >>>"
    QListWidget* fields() const { return fieldList_; }
    QRadioButton* decimalDegrees() const { return decimalDegrees_; }
    QRadioButton* asStored() const { return asStored_; }

private:
    AppState& state_;
    Platform& platform_;
    ExportRunner runner_;
    QListWidget* fieldList_ = nullptr;
    QRadioButton* decimalDegrees_ = nullptr;
    QRadioButton* asStored_ = nullptr;
};

}  // namespace kavro::gui
