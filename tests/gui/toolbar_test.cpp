// The toolbar's buttons and the status fields of the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app/app_state.h"
#include "core/app/startup.h"
#include "core/app/toolbar_commands.h"
#include "core/util/numtext.h"
#include "example_table.h"
#include "gui/form1.h"
#include "gui/qt_platform.h"
#include "gui/scroll_bar.h"
#include "gui/window_helpers.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Every test drives a real Form1 with button clicks and then checks the AppState, the widgets or a
// written file. The form is built from state and scripted, so it is declared after them: members
// are destroyed in reverse order, and the form goes first.
class Toolbar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        work = dir.path().toStdString();
        scripted.nowSeconds = 1'700'000'000;
        form = std::make_unique<Form1>(state, scripted.platform());
        form->onQuit = [] {};
        StartupInputs inputs;
        inputs.programFolder = work + "/program";
        inputs.programFile = work + "/no-such-program";
        inputs.currentFolder = work;
        form->startUp(inputs, false);
        form->showNormal();
        form->resize(1024, 700);
        // Showing and resizing post events; they are handled here so that a test starts with a
        // settled layout.
        QApplication::processEvents();
    }

    void click(const char* name) {
        QToolButton* b = form->toolButton(QString::fromLatin1(name));
        // A fatal assertion leaves only this helper, so the calling test goes on with the failure
        // recorded.
        ASSERT_NE(b, nullptr) << name;
        b->click();
        QApplication::processEvents();
    }

    void openExample() {
        // The answer is queued before the click because the command asks for its file while the
        // click is handled.
        scripted.fileAnswers.push_back(exampleTable(work));
        click("Image4");
        ASSERT_GT(state.table.releveCount, 0);
    }

    QTemporaryDir dir;
    std::string work;
    ScriptedPlatform scripted;
    AppState state;
    std::unique_ptr<Form1> form;
};

TEST_F(Toolbar, OpenButtonReadsTheTableAndLeavesUndoAndTheLayerViewOff) {
    // Both start switched on, so the checks below can pass only if opening the table resets them.
    state.menus.undoEnabled = true;
    state.view.layerViewMode = 1;
    openExample();
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(state.view.layerViewMode, 0);
    // The status field shows row 1 trimmed, with its layer.
    const Table& t = state.table;
    // Rows count from 1. A name "Abies alba" in layer 6 gives "1. Abies alba   [6]"; the table's
    // text is code page 1250 and is converted before it is compared with the label.
    const std::string want = "1. " + trim(t.speciesRecords[1].name) + "   [" + std::to_string(t.speciesLayers[1]) + "]";
    EXPECT_EQ(form->speciesStatus()->text(), fromCp1250(want));
    EXPECT_EQ(form->speciesFrequencyStatus()->text(), QString::number(t.speciesFrequencies[1]));
}

TEST_F(Toolbar, CancelledOpenChangesNothingButUndoIsOff) {
    openExample();
    const auto releves = state.table.releveCount;
    // Opening the example has just turned undo off, so it is turned on again to show that a
    // cancelled open clears it too.
    state.menus.undoEnabled = true;
    // An empty optional is the scripted answer for a cancelled file dialog.
    scripted.fileAnswers.push_back(std::nullopt);
    click("Image4");
    EXPECT_EQ(state.table.releveCount, releves);
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(scripted.messages.empty());
}

TEST_F(Toolbar, SaveButtonWritesTheTable) {
    openExample();
    const std::string target = work + "/saved.zmb";
    scripted.fileAnswers.push_back(target);
    click("Image5");
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(Toolbar, FontButtonsStepTheTableFontWithinItsLimits) {
    // One step up divides by 0.85, from 10 to about 11.76, and one step down returns to 10. From
    // 20 the next step would be about 23.53, which is over the limit, so the size must stay
    // exactly 20.
    state.shell.canvasFont.size = 10;
    click("Image8");
    EXPECT_NEAR(state.shell.canvasFont.size, 10 / 0.85, 0.01);
    click("Image9");
    EXPECT_NEAR(state.shell.canvasFont.size, 10, 0.01);
    state.shell.canvasFont.size = 20;
    click("Image8");
    EXPECT_EQ(state.shell.canvasFont.size, 20);
}

TEST_F(Toolbar, FindButtonTogglesTheFindBox) {
    click("Image6");
    EXPECT_TRUE(state.menus.findReleveChecked);
    EXPECT_TRUE(form->findBox()->isVisible());
    click("Image6");
    EXPECT_FALSE(state.menus.findReleveChecked);
}

TEST_F(Toolbar, StatusTextIsEmptyForABlankNameOrNoRow) {
    openExample();
    // Row 0 means that no row is current.
    state.view.currentSpeciesRow = 0;
    EXPECT_EQ(currentSpeciesStatusText(state), "");
    state.view.currentSpeciesRow = 1;
    state.table.speciesRecords[1].name = std::string(50, ' ');
    EXPECT_EQ(currentSpeciesStatusText(state), "");
    // The 12 characters of the indented name and 38 blanks make 50, as long as the blank name
    // above; both ends must be trimmed.
    state.table.speciesRecords[1].name = "  Abies alba" + std::string(38, ' ');
    state.table.speciesLayers[1] = 6;
    EXPECT_EQ(currentSpeciesStatusText(state), "1. Abies alba   [6]");
}

// Visible children of a panel lie inside it and none covers another.
void expectLaidOut(QWidget* panel, const std::string& size) {
    std::vector<QWidget*> shown;
    // Only direct children are taken: their geometry is in the panel's coordinates, and a nested
    // widget would count as covering its own parent.
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->width() > 0 && w->objectName() != QLatin1String("banner")) shown.push_back(w);
    for (QWidget* w : shown) {
        if (qobject_cast<QLabel*>(w) && w->geometry() == QRect(0, 0, panel->width() - 8, panel->height()))
            continue;  // the banner behind the fields
        EXPECT_GE(w->x(), 0) << size << " " << w->metaObject()->className();
        // QRect::right() is x + width - 1, so a widget 10 wide at x = 90 just fits a panel 100
        // wide, with its right edge at 99.
        EXPECT_LE(w->geometry().right(), panel->width() - 1) << size << " " << w->metaObject()->className();
        // An explicit minimum width goes before the widget's own hint. A widget with neither has a
        // hint of -1 and passes; one pixel less than the minimum is tolerated.
        const int least = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
        EXPECT_GE(w->width(), least - 1) << size << " " << w->metaObject()->className();
        for (QWidget* o : shown)
            if (o != w && !(qobject_cast<QLabel*>(o) && o->geometry() == QRect(0, 0, panel->width() - 8, panel->height()))) {
                EXPECT_FALSE(w->geometry().intersects(o->geometry()))
                    << size << " " << w->metaObject()->className() << " " << o->metaObject()->className();
            }
    }
}

TEST_F(Toolbar, FieldsFitAtTheUsualWindowSizes) {
    openExample();
    // 3 days, 3 hours, 5 minutes and 9 seconds are 270309 seconds. Calling the timer's handler
    // directly updates the clock without waiting for a tick.
    scripted.clockSeconds = 3 * 86400 + 3 * 3600 + 5 * 60 + 9;
    form->Timer2_Timer();
    for (const QSize size : {QSize(800, 600), QSize(1024, 700), QSize(1920, 1080)}) {
        form->resize(size);
        QApplication::processEvents();
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        expectLaidOut(form->toolbarPanel(), at);
        expectLaidOut(form->statusPanel(), at);
        // The clock is shown whole.
        QLabel* clock = form->totalTimeLabel();
        // The advance is the text's width in the label's own font; a narrower label would cut it
        // off.
        EXPECT_GE(clock->width(), clock->fontMetrics().horizontalAdvance(clock->text())) << at;
    }
}

// A picture of the window at 1024x700 with the example open; with
// KAVRO_TOOLBAR_SHOT set to a path it is saved there.
TEST_F(Toolbar, WindowAt1024x700ShowsTheTableWithItsOwnBars) {
    openExample();
    form->resize(1024, 700);
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(form->vScroll()->isVisible());
    EXPECT_TRUE(form->hScroll()->isVisible());
    const QByteArray target = qgetenv("KAVRO_TOOLBAR_SHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target), "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
