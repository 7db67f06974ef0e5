/*
 * Drives the table export dialogs from the main window's actions. Each test opens the example
 * table, triggers an export action, looks up the dialog that appears and confirms it with
 * continueExport. File names come from scripted.fileAnswers, so an answer has to be queued before
 * the step that asks for it. Results are read back from the written files, the message list and
 * the settings held in state.
 */
#include "gui/dialogs/export/table_export_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "core/app/settings.h"
#include "gui/main_window_fixture.h"
#include "support/unrtf.h"

namespace kavro::gui {
namespace {

class TableExportWindow : public MainWindowTest {
protected:
    void openExample() {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        QApplication::processEvents();
    }
    std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }
};

TEST_F(TableExportWindow, SpreadsheetKindWritesItsFileAndCloses) {
    openExample();
    form.action(QStringLiteral("expotablform(1)"))->trigger();
    QApplication::processEvents();
    auto* dialog = window<TableExportDialog>("TableExportDialog");
    ASSERT_NE(dialog, nullptr);
    saveShot(dialog, "table_export.png");
    // Options of the kind: covers in % offered, the symbol list with its headings.
    EXPECT_TRUE(dialog->percentBox()->isEnabled());
    EXPECT_EQ(dialog->symbolList()->count(), 98);
    dialog->nameLengthBox()->setText(QStringLiteral("3"));
    scripted.fileAnswers.push_back(path("Excl_exp.txt"));
    dialog->continueExport();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path("Excl_exp.txt"))));
    // The lookup doubles as the check for closing: null means no such dialog is left after the
    // export.
    EXPECT_EQ(window<TableExportDialog>("TableExportDialog"), nullptr);
}

TEST_F(TableExportWindow, RtfKindAppendsTenTimesAndTheDocumentStaysReadable) {
    openExample();
    for (int i = 0; i < 10; ++i) {
        form.action(QStringLiteral("expotablform(0)"))->trigger();
        QApplication::processEvents();
        // Looked up anew in each round, because the dialog of the round before may be gone.
        auto* dialog = window<TableExportDialog>("TableExportDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->continueExport();
        QApplication::processEvents();
    }
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();
    // Without the unrtf tool the readability check is skipped, and the test rests on the empty
    // message list alone.
    if (kavro::testing::hasUnrtf()) {
        EXPECT_TRUE(kavro::testing::unrtfText(state.shell.rtfExportFile));
    }
}

TEST_F(TableExportWindow, SynopticOptionsAreKeptByContinue) {
    openExample();
    state.view.synopticTableType = 1;
    form.action(QStringLiteral("synoform(0)"))->trigger();
    QApplication::processEvents();
    auto* dialog = window<SynopticExportDialog>("SynopticExportDialog");
    ASSERT_NE(dialog, nullptr);
    saveShot(dialog, "synoptic_export.png");
    dialog->box(0)->setChecked(true);
    dialog->continueExport();
    // The ticked box must arrive as "yes"; the bold option, left untouched, must be stored as
    // "no".
    EXPECT_EQ(settingText(state, Setting::exportOriginalColours), "yes");
    EXPECT_EQ(settingText(state, Setting::boldSynopticValues), "no");
}

}  // namespace
}  // namespace kavro::gui
