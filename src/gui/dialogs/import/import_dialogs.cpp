/*
 * Tells the dialog registry how to open each import window: importDialogs returns a table of
 * names, kinds of opening and functions that open them. The CSV and text openers obtain their
 * input first and create a window only if there is some. The short header, XML and import manager
 * openers show the window first and then start its work, so that any further questions appear with
 * the window already on screen. Commands run through the runner carried by the DialogContext.
 */
#include "gui/dialogs/import/import_dialogs.h"

#include <QPointer>

#include "core/app/import/import_table_commands.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/data_import/header_data_import_dialog.h"
#include "gui/dialogs/data_import/short_header_import_dialog.h"
#include "gui/dialogs/data_import/species_data_import_dialog.h"
#include "gui/dialogs/import/csv_import_dialog.h"
#include "gui/dialogs/import/import_manager_dialog.h"
#include "gui/dialogs/import/spreadsheet_import_dialog.h"
#include "gui/dialogs/import/text_import_dialog.h"
#include "gui/dialogs/import/turboveg_xml_import_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Centring comes after show(), when the window has been given its size. Raising and activating
// matter for a window that is already open behind others.
void showModeless(QDialog* dialog) {
    dialog->show();
    centreOnScreen(dialog);
    dialog->raise();
    dialog->activateWindow();
}

// Shown modal without waiting, centred.
template <class Dialog>
Dialog* showModalCentred(const DialogContext& c) {
    // Any Dialog used here needs a constructor taking state, platform, runner and parent. Modality
    // is set before show() because changing it on a visible window has no effect until it is
    // hidden and shown again. show() returns at once, so the caller can go on using the returned
    // pointer.
    auto* dialog = new Dialog(c.state, c.platform, c.runner, c.parent);
    dialog->setModal(true);
    dialog->show();
    centreOnScreen(dialog);
    return dialog;
}

void openCsvImport(const DialogContext& c) {
    std::optional<std::string> path;
    // The path is filled in by the command and read after the runner returns. It stays empty if no
    // file was chosen or the command did not run, and then no window is created.
    c.runner([&] { path = chooseCsvTableFile(c.state, c.platform); });
    if (path) showModeless(new CsvImportDialog(c.state, c.platform, c.runner, *path, c.parent));
}

void openTextImport(const DialogContext& c) {
    std::optional<TextImport> text;
    // The text is read before the window exists and then moved into it, so the set is not copied.
    c.runner([&] { text = readTextTableSet(c.state, c.platform); });
    if (text) showModeless(new TextImportDialog(c.state, c.platform, c.runner, std::move(*text), c.parent));
}

void openShortHeaderImport(const DialogContext& c) {
    auto* dialog = new ShortHeaderImportDialog(c.state, c.platform, c.runner, c.parent);
    dialog->setModal(true);
    showModeless(dialog);
    // Called last, so the file is asked for while the modal window is already visible.
    dialog->openFile();
}

// One at a time: showing it again brings it forward.
void openSpeciesDataImport(const DialogContext& c) {
    // QPointer turns null when the dialog is destroyed, so the next call makes a new one. While
    // the dialog lives it is reused, with the context it was first created with.
    static QPointer<SpeciesDataImportDialog> open;
    if (!open) open = new SpeciesDataImportDialog(c.state, c.platform, c.runner, c.parent);
    showModeless(open);
}

void openImportManager(const DialogContext& c) {
    auto* dialog = new ImportManagerDialog(c.state, c.platform, c.runner, c.parent);
    dialog->show();
    centreOnScreen(dialog);
    // Loading is a separate step after show(), because it runs a command that may fill, and so
    // resize, the visible window.
    dialog->load();
}

}  // namespace

// The windows of File > Import: tables, short headers, species data, and
// the TURBOVEG and Cornell condensed imports.
DialogList importDialogs() {
    return {
        {"CsvImportDialog", DialogOpening::Modeless, openCsvImport},
        modelessDialog<SpreadsheetImportDialog>("SpreadsheetImportDialog", true),
        {"TextImportDialog", DialogOpening::Modeless, openTextImport},
        {"ShortHeaderImportDialog", DialogOpening::Modal, openShortHeaderImport},
        {"SpeciesDataImportDialog", DialogOpening::Kept, openSpeciesDataImport},
        {"TurbovegXmlImportDialog", DialogOpening::Modal,
         [](const DialogContext& c) { showModalCentred<TurbovegXmlImportDialog>(c)->runImport(); }},
        {"ImportManagerDialog", DialogOpening::Modeless, openImportManager},
        {"FullSpeciesNamesDialog", DialogOpening::Modal,
         [](const DialogContext& c) { showModalCentred<FullSpeciesNamesDialog>(c); }},
        {"HeaderDataImportDialog", DialogOpening::Modal,
         [](const DialogContext& c) { showModalCentred<HeaderDataImportDialog>(c); }},
    };
}

}  // namespace kavro::gui
