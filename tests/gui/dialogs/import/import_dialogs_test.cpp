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

std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

class ImportWindows : public MainWindowTest {};

TEST_F(ImportWindows, CommaSeparatedFileWrittenByR) {
    scripted.fileAnswers.push_back(fixturePath("r_write_csv.csv"));
    form.action(QStringLiteral("cocofile(5)"))->trigger();
    QApplication::processEvents();
    auto* form71 = window<Form71>("Form71");
    ASSERT_NE(form71, nullptr);
    EXPECT_EQ(form71->preview()->count(), 6);
    for (int n = 1; n <= 4; ++n) form71->column(n)->setText(QString::number(n + 1));
    saveShot(form71, "form71.png");
    form71->Command2_Click();
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, 2);
    EXPECT_EQ(state.table.shownSpeciesCount, 5);
    EXPECT_EQ(window<Form71>("Form71"), nullptr);
    saveShot(&form, "csv_table.png");
}

TEST_F(ImportWindows, SpreadsheetWizardToFinish) {
    scripted.fileAnswers.push_back(fixturePath("meadow_spreadsheet.txt"));
    form.action(QStringLiteral("cocofile(2)"))->trigger();
    QApplication::processEvents();
    auto* form34 = window<Form34>("Form34");
    ASSERT_NE(form34, nullptr);
    for (int step = 2; step <= 7; ++step) form34->Command3_Click(1);
    EXPECT_EQ(form34->counts().releves, 3);
    EXPECT_EQ(form34->banner(), QStringLiteral(" Import Manager for Spreadsheed Format File (Step 7/7)"));
    form34->setCoverMode(CoverValueMode::BraunBlanquet);
    saveShot(form34, "form34.png");
    form34->Command3_Click(1);
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, 3);
    EXPECT_EQ(state.table.speciesRecords[3].name, "Ranunculus aconitifolius B\xECl\xE1");
    saveShot(&form, "spreadsheet_table.png");
}

TEST_F(ImportWindows, UndefinedCodesKeepTheWizardOnItsLastStep) {
    scripted.fileAnswers.push_back(fixturePath("meadow_spreadsheet.txt"));
    form.action(QStringLiteral("cocofile(2)"))->trigger();
    auto* form34 = window<Form34>("Form34");
    ASSERT_NE(form34, nullptr);
    for (int step = 2; step <= 8; ++step) form34->Command3_Click(1);
    EXPECT_EQ(form34->wizardStep(), 6);
    EXPECT_EQ(scripted.messages.back().text, "Some percentage value for used cover code was not filled correctly!");
    EXPECT_EQ(state.table.releveCount, 0);
    form34->close();
}

}  // namespace
}  // namespace kavro::gui
