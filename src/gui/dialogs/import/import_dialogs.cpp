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
    if (name == "CsvImportDialog") {
        std::optional<std::string> path;
        runner([&] { path = chooseCsvTableFile(state, platform); });
        if (path) showModeless(new CsvImportDialog(state, platform, runner, *path, parent));
        return true;
    }
    if (name == "SpreadsheetImportDialog") {
        showModeless(new SpreadsheetImportDialog(state, platform, runner, parent));
        return true;
    }
    if (name == "TextImportDialog") {
        std::optional<TextImport> text;
        runner([&] { text = readTextTableSet(state, platform); });
        if (text) showModeless(new TextImportDialog(state, platform, runner, std::move(*text), parent));
        return true;
    }
    if (name == "ShortHeaderImportDialog") {
        auto* dialog = new ShortHeaderImportDialog(state, platform, runner, parent);
        dialog->setModal(true);
        showModeless(dialog);
        dialog->openFile();
        return true;
    }
    if (name == "SpeciesDataImportDialog") {
        // One at a time: showing it again brings it forward.
        static QPointer<SpeciesDataImportDialog> open;
        if (!open) open = new SpeciesDataImportDialog(state, platform, runner, parent);
        showModeless(open);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
