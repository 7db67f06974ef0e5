// The TURBOVEG XML import and the import manager through File > Import in
// the main window. With KAVRO_IMPORT_SHOTS set to a folder, pictures of the
// windows are saved there.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "core/app/app_state.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "gui/dialogs/import/turboveg_xml_import_dialog.h"
#include "gui/dialogs/import/import_manager_dialog.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/turboveg/" + name; }

class TurbovegWindows : public MainWindowTest {};

TEST_F(TurbovegWindows, XmlFileWithItsHeaderFields) {
    scripted.fileAnswers.push_back(fixturePath("turboveg_two_plots.xml"));
    form.action(QStringLiteral("cocofile(0)"))->trigger();
    QApplication::processEvents();
    auto* xmlDialog = window<TurbovegXmlImportDialog>("TurbovegXmlImportDialog");
    ASSERT_NE(xmlDialog, nullptr);
    EXPECT_EQ(state.table.releveCount, 2);
    EXPECT_EQ(xmlDialog->available()->count(), 6);
    EXPECT_EQ(xmlDialog->chosen()->count(), 1);
    xmlDialog->available()->item(4)->setSelected(true);
    xmlDialog->addChosen();
    EXPECT_EQ(xmlDialog->total()->text(), QStringLiteral("10"));
    saveShot(xmlDialog, "turboveg_xml_import.png");
    xmlDialog->finish();
    QApplication::processEvents();
    EXPECT_EQ(window<TurbovegXmlImportDialog>("TurbovegXmlImportDialog"), nullptr);
    EXPECT_EQ(state.headerFieldTable.fieldCount, 3);
    saveShot(&form, "xml_table.png");
}

TEST_F(TurbovegWindows, RefusedXmlKeepsTheWindowForAnotherChoice) {
    scripted.fileAnswers.push_back(fixturePath("checklist_comma2.txt"));
    form.action(QStringLiteral("cocofile(0)"))->trigger();
    QApplication::processEvents();
    auto* xmlDialog = window<TurbovegXmlImportDialog>("TurbovegXmlImportDialog");
    ASSERT_NE(xmlDialog, nullptr);
    EXPECT_EQ(state.table.releveCount, 0);
    EXPECT_NE(scripted.lastMessage().find("XML file is not correct."), std::string::npos);
    EXPECT_FALSE(xmlDialog->available()->isVisible());
    xmlDialog->reject();
}

TEST_F(TurbovegWindows, CornellFileThroughTheImportManager) {
    scripted.fileAnswers.push_back(fixturePath("cornell_multiline.cc!"));
    form.action(QStringLiteral("cocofile(1)"))->trigger();
    QApplication::processEvents();
    auto* manager = window<ImportManagerDialog>("ImportManagerDialog");
    ASSERT_NE(manager, nullptr);
    scripted.messageAnswers.push_back(MsgResult::Yes);  // the abbreviations carry a layer
    manager->backOrNext(1);
    EXPECT_EQ(manager->coverList()->count(), 8);
    saveShot(manager, "import_manager_step2.png");
    // A check list is set, so step 3 opens no settings window.
    setSettingText(state, Setting::checkListFile, fixturePath("checklist_fixed3.txt"));
    storeCheckListLayout(state, CheckListLayout{false, true, 5, 7, 26, false});
    for (int step = 3; step <= 5; ++step) manager->backOrNext(1);
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, 3);
    EXPECT_EQ(state.table.shownSpeciesCount, 10);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Carex davalliana Sm.      ");
    saveShot(&form, "cornell_table.png");
}

// Without a check list the wizard goes through its steps without opening
// any other window; "Use check list" stands unticked beside "No check list
// is available...", the title counts four steps, and at the fourth every
// option and box has the room its caption needs.
TEST_F(TurbovegWindows, ImportManagerWithoutACheckList) {
    setSettingText(state, Setting::checkListFile, "");
    const auto relevesBefore = state.table.releveCount;
    scripted.fileAnswers.push_back(fixturePath("cornell_multiline.cc!"));
    form.action(QStringLiteral("cocofile(1)"))->trigger();
    QApplication::processEvents();
    auto* manager = window<ImportManagerDialog>("ImportManagerDialog");
    ASSERT_NE(manager, nullptr);
    // Any modal window that opens is noted and closed.
    QStringList windowsOpened;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            windowsOpened << modal->objectName();
            modal->close();
        }
    });
    watch.start();
    scripted.messageAnswers.push_back(MsgResult::Yes);  // the abbreviations carry a layer
    manager->backOrNext(1);
    manager->backOrNext(1);
    QApplication::processEvents();
    EXPECT_TRUE(windowsOpened.isEmpty()) << windowsOpened.join(u',').toStdString();
    auto* useCheckList = manager->findChild<QCheckBox*>(QStringLiteral("useCheckListBox"));
    ASSERT_NE(useCheckList, nullptr);
    EXPECT_TRUE(useCheckList->isVisible());
    EXPECT_FALSE(useCheckList->isChecked());
    EXPECT_TRUE(manager->title().endsWith(QStringLiteral("(Step 3/4)"))) << manager->title().toStdString();

    manager->backOrNext(1);
    QApplication::processEvents();
    EXPECT_TRUE(manager->title().endsWith(QStringLiteral("(Step 4/4)"))) << manager->title().toStdString();
    saveShot(manager, "import_manager_step4.png");
    // Grown for its groups, the window still stands inside its screen.
    EXPECT_TRUE(manager->screen()->availableGeometry().contains(manager->frameGeometry()))
        << manager->frameGeometry().height() << " on " << manager->screen()->availableGeometry().height();
    for (QAbstractButton* option : manager->findChildren<QAbstractButton*>()) {
        if (!option->isVisible() || !(qobject_cast<QRadioButton*>(option) || qobject_cast<QCheckBox*>(option)))
            continue;
        EXPECT_GE(option->height(), option->sizeHint().height()) << option->text().toStdString();
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    }
    watch.stop();
    EXPECT_TRUE(windowsOpened.isEmpty()) << windowsOpened.join(u',').toStdString();
    EXPECT_EQ(state.table.releveCount, relevesBefore);  // nothing imported yet
}

}  // namespace
}  // namespace kavro::gui
