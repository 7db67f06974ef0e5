// The table imports through File > Import in the main window: a CSV file as
// R writes it and a spreadsheet-format file. With KAVRO_IMPORT_SHOTS set to
// a folder, pictures of the windows are saved there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/app/startup.h"
#include "support/scripted_platform.h"
#include "gui/dialogs/form34.h"
#include "gui/dialogs/form71.h"
#include "gui/form1.h"

namespace kavro::gui {
namespace {

// Each test queues a fixture path as the answer to the next file dialog, triggers a cocofile menu
// action and works on the import window this opens, found among the top-level widgets by object
// name. Window handlers are called directly, and the imported table is read from the AppState that
// the fixture shares with the main window.
std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/" + name; }

// Saves nothing when the variable is unset or empty, so ordinary runs leave no pictures. The
// folder has to exist already, since save creates none.
void saveShot(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("KAVRO_IMPORT_SHOTS");
    if (!folder.isEmpty()) widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name, "PNG");
}

class ImportWindows : public ::testing::Test {
protected:
    ImportWindows() : form(state, scripted.platform()) {
        form.onQuit = [] {};
        StartupInputs inputs;
        inputs.programFolder = dir.path().toStdString() + "/program";
        inputs.currentFolder = dir.path().toStdString();
        form.startUp(inputs, false);
        form.showNormal();
        form.resize(1100, 700);
        QApplication::processEvents();
        // Drops messages raised during start-up, so that a test sees the ones from its own
        // actions.
        scripted.messages.clear();
    }
    template <typename T>
    T* window(const char* name) {
        // A hidden window counts as absent, and the cast gives null for a widget of another type.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return dynamic_cast<T*>(w);
        return nullptr;
    }

    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    // Declared last because it is built from state and the platform above, and so it is also
    // destroyed before them.
    Form1 form;
};

TEST_F(ImportWindows, CommaSeparatedFileWrittenByR) {
    scripted.fileAnswers.push_back(fixturePath("r_write_csv.csv"));
    form.action(QStringLiteral("cocofile(5)"))->trigger();
    QApplication::processEvents();
    auto* form71 = window<Form71>("Form71");
    ASSERT_NE(form71, nullptr);
    EXPECT_EQ(form71->preview()->count(), 6);
    // Column boxes 1 to 4 get the numbers 2 to 5.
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
    // The wizard opens on its first step, so these six calls reach step 7, as the banner confirms.
    for (int step = 2; step <= 7; ++step) form34->Command3_Click(1);
    EXPECT_EQ(form34->counts().releves, 3);
    EXPECT_EQ(form34->banner(), QStringLiteral(" Import Manager for Spreadsheed Format File (Step 7/7)"));
    form34->setCoverMode(CoverValueMode::BraunBlanquet);
    saveShot(form34, "form34.png");
    // The seventh call finishes the import. The next test makes the same calls without
    // setCoverMode and is held back.
    form34->Command3_Click(1);
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, 3);
    // The escapes are single bytes, so the name is kept in a one-byte encoding and not in UTF-8.
    EXPECT_EQ(state.table.speciesRecords[3].name, "Ranunculus aconitifolius B\xECl\xE1");
    saveShot(&form, "spreadsheet_table.png");
}

TEST_F(ImportWindows, UndefinedCodesKeepTheWizardOnItsLastStep) {
    scripted.fileAnswers.push_back(fixturePath("meadow_spreadsheet.txt"));
    form.action(QStringLiteral("cocofile(2)"))->trigger();
    auto* form34 = window<Form34>("Form34");
    ASSERT_NE(form34, nullptr);
    for (int step = 2; step <= 8; ++step) form34->Command3_Click(1);
    // Counted from 0, so 6 is the step that the banner calls 7/7.
    EXPECT_EQ(form34->wizardStep(), 6);
    EXPECT_EQ(scripted.messages.back().text, "Some percentage value for used cover code was not filled correctly!");
    EXPECT_EQ(state.table.releveCount, 0);
    form34->close();
}

}  // namespace
}  // namespace kavro::gui
