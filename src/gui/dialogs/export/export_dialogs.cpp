#include "gui/dialogs/export/export_dialogs.h"

#include "gui/dialogs/export/cornell_export_dialog.h"
#include "gui/dialogs/export/header_export_dialog.h"
#include "gui/dialogs/export/table_export_dialog.h"

namespace kavro::gui {

bool openExportDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const ExportRunner& runner) {
    if (name == "CornellExportDialog") {
        // A hidden dialog keeps its choices; after Close it is made anew.
        auto* dialog = dynamic_cast<CornellExportDialog*>(
            parent->findChild<QDialog*>(QStringLiteral("CornellExportDialog"), Qt::FindDirectChildrenOnly));
        if (!dialog) dialog = new CornellExportDialog(state, platform, runner, parent);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return true;
    }
    if (name == "HeaderExportDialog") {
        auto* dialog = new HeaderExportDialog(state, platform, runner, parent);
        dialog->show();
        return true;
    }
    if (name == "TableExportDialog") {
        auto* dialog = new TableExportDialog(state, platform, runner, parent);
        dialog->open();
        return true;
    }
    if (name == "SynopticExportDialog") {
        auto* dialog = new SynopticExportDialog(state, platform, runner, parent);
        dialog->show();
        return true;
    }
    return false;
}

}  // namespace kavro::gui
