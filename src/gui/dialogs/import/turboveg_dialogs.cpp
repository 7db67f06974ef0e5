#include "gui/dialogs/import/turboveg_dialogs.h"

#include "gui/dialogs/import/turboveg_xml_import_dialog.h"
#include "gui/dialogs/import/import_manager_dialog.h"
#include "gui/dialogs/data_import/header_data_import_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openTurbovegDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                        const ImportRunner& runner) {
    if (name == "Form21") {
        auto* dialog = new Form21(state, platform, runner, parent);
        dialog->setModal(true);
        dialog->show();
        centreOnScreen(dialog);
        dialog->xmlfunc();
        return true;
    }
    if (name == "Form66") {
        auto* dialog = new Form66(state, platform, runner, parent);
        dialog->show();
        centreOnScreen(dialog);
        dialog->Form_Load();
        return true;
    }
    if (name == "Form67" || name == "Form68") {
        QDialog* dialog = name == "Form67" ? static_cast<QDialog*>(new Form67(state, platform, runner, parent))
                                           : static_cast<QDialog*>(new Form68(state, platform, runner, parent));
        dialog->setModal(true);
        dialog->show();
        centreOnScreen(dialog);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
