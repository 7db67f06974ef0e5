#include "gui/dialogs/import/import_dialogs.h"

#include <QPointer>

#include "core/app/import/import_table_commands.h"
#include "gui/dialogs/import/spreadsheet_import_dialog.h"
#include "gui/dialogs/data_import/species_data_import_dialog.h"
#include "gui/dialogs/data_import/short_header_import_dialog.h"
#include "gui/dialogs/import/text_import_dialog.h"
#include "gui/dialogs/import/csv_import_dialog.h"
#include "gui/dialogs/import/turboveg_dialogs.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

void showModeless(QDialog* dialog) {
    dialog->show();
    centreOnScreen(dialog);
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace

bool openImportDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const ImportRunner& runner) {
    if (openTurbovegDialog(name, parent, state, platform, runner)) return true;
    if (name == "Form71") {
        std::optional<std::string> path;
        runner([&] { path = chooseCsvTableFile(state, platform); });
        if (path) showModeless(new Form71(state, platform, runner, *path, parent));
        return true;
    }
    if (name == "Form34") {
        showModeless(new Form34(state, platform, runner, parent));
        return true;
    }
    if (name == "Form60") {
        std::optional<TextImport> text;
        runner([&] { text = readTextTableSet(state, platform); });
        if (text) showModeless(new Form60(state, platform, runner, std::move(*text), parent));
        return true;
    }
    if (name == "Form43") {
        auto* dialog = new Form43(state, platform, runner, parent);
        dialog->setModal(true);
        showModeless(dialog);
        dialog->Command3_Click();
        return true;
    }
    if (name == "Form39") {
        // One at a time: showing it again brings it forward.
        static QPointer<Form39> open;
        if (!open) open = new Form39(state, platform, runner, parent);
        showModeless(open);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
