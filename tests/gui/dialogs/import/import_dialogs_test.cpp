// The table imports through File > Import in the main window: a CSV file as
// R writes it and a spreadsheet-format file. With KAVRO_IMPORT_SHOTS set to
// a folder, pictures of the windows are saved there.

#include <gtest/gtest.h>


#include "core/app/app_state.h"
#include "gui/dialogs/import/spreadsheet_import_dialog.h"
#include "gui/dialogs/import/csv_import_dialog.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Takes fixture files through the CSV dialog and the spreadsheet wizard into the table. The path
// is queued on the scripted platform before the menu action that asks for it. The CSV dialog
// finishes with one call, while the wizard needs a backOrNext(1) for each step and fills the table
// only when the last one is accepted.
std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

class ImportWindows : public MainWindowTest {};

TEST_F(ImportWindows, CommaSeparatedFileWrittenByR) {
    scripted.fileAnswers.push_back(fixturePath("r_write_csv.csv"));
    form.action(QStringLiteral("cocofile(5)"))->trigger();
    QApplication::processEvents();
    auto* csvDialog = window<CsvImportDialog>("CsvImportDialog");
    ASSERT_NE(csvDialog, nullptr);
    EXPECT_EQ(csvDialog->preview()->count(), 6);
    // Boxes 1 to 4 get the column numbers 2 to 5.
    for (int n = 1; n <= 4; ++n) csvDialog->column(n)->setText(QString::number(n + 1));
    saveShot(csvDialog, "csv_import.png");
    csvDialog->importTable();
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, 2);
    EXPECT_EQ(state.table.shownSpeciesCount, 5);
    // The lookup finds no dialog once the import has succeeded and the events have run.
    EXPECT_EQ(window<CsvImportDialog>("CsvImportDialog"), nullptr);
    saveShot(&form, "csv_table.png");
}

TEST_F(ImportWindows, SpreadsheetWizardToFinish) {
    scripted.fileAnswers.push_back(fixturePath("meadow_spreadsheet.txt"));
    form.action(QStringLiteral("cocofile(2)"))->trigger();
    QApplication::processEvents();
    auto* wizard = window<SpreadsheetImportDialog>("SpreadsheetImportDialog");
    ASSERT_NE(wizard, nullptr);
    // The wizard opens on step 1, so six moves bring it to step 7.
    for (int step = 2; step <= 7; ++step) wizard->backOrNext(1);
    EXPECT_EQ(wizard->counts().releves, 3);
    EXPECT_EQ(wizard->banner(), QStringLiteral(" Import Manager for Spreadsheet Format File (Step 7/7)"));
    wizard->setCoverMode(CoverValueMode::BraunBlanquet);
    saveShot(wizard, "spreadsheet_import.png");
    wizard->backOrNext(1);
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, 3);
    // The name keeps its Windows-1250 bytes: 0xEC is ě and 0xE1 is á.
    EXPECT_EQ(state.table.speciesRecords[3].name, "Ranunculus aconitifolius B\xECl\xE1");
    saveShot(&form, "spreadsheet_table.png");
}

TEST_F(ImportWindows, UndefinedCodesKeepTheWizardOnItsLastStep) {
    scripted.fileAnswers.push_back(fixturePath("meadow_spreadsheet.txt"));
    form.action(QStringLiteral("cocofile(2)"))->trigger();
    auto* wizard = window<SpreadsheetImportDialog>("SpreadsheetImportDialog");
    ASSERT_NE(wizard, nullptr);
    for (int step = 2; step <= 8; ++step) wizard->backOrNext(1);
    // Six of the seven moves succeed and the last is refused; position 6 is the one the banner
    // calls step 7.
    EXPECT_EQ(wizard->wizardStep(), 6);
    EXPECT_EQ(scripted.messages.back().text, "Some percentage value for used cover code was not filled correctly!");
    EXPECT_EQ(state.table.releveCount, 0);
    wizard->close();
}

}  // namespace
}  // namespace kavro::gui
