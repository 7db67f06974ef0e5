/*
 * Creates and shows one of four import dialogs by name and reports whether the name was known.
 * Each gets the parent, the shared state and the runner, and show() does not wait for the user, so
 * the function returns while the dialog may still be open.
 */
#include "gui/dialogs/import/turboveg_dialogs.h"

#include "gui/dialogs/import/turboveg_xml_import_dialog.h"
#include "gui/dialogs/import/import_manager_dialog.h"
#include "gui/dialogs/data_import/header_data_import_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openTurbovegDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                        const ImportRunner& runner) {
    if (name == "TurbovegXmlImportDialog") {
        auto* dialog = new TurbovegXmlImportDialog(state, platform, runner, parent);
        dialog->setModal(true);
        dialog->show();
        centreOnScreen(dialog);
        // Runs last, so the window is visible and in place before the import starts.
        dialog->runImport();
        return true;
    }
    if (name == "ImportManagerDialog") {
        auto* dialog = new ImportManagerDialog(state, platform, runner, parent);
        dialog->show();
        centreOnScreen(dialog);
        dialog->load();
        return true;
    }
    if (name == "FullSpeciesNamesDialog" || name == "HeaderDataImportDialog") {
        // The casts give both branches of the conditional the same pointer type.
        QDialog* dialog = name == "FullSpeciesNamesDialog"
                              ? static_cast<QDialog*>(new FullSpeciesNamesDialog(state, platform, runner, parent))
                              : static_cast<QDialog*>(new HeaderDataImportDialog(state, platform, runner, parent));
        dialog->setModal(true);
        dialog->show();
        centreOnScreen(dialog);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
