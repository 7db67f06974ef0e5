// The Beals window driven through its controls with the scripted platform.
// With KAVRO_BEALS_SCREENSHOTS set to a folder, pictures of the window on
// the example table are saved there (docs/screenshots/beals-smoothing*.png are made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/beals/beals_listing.h"
#include "core/model/table_fill.h"
#include "gui/dialogs/beals/beals_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Drives the Beals window against a three by three table small enough to work out by hand. The
// constructor fills the table and leaves a pending pick of relevé 1 in the gesture state, which
// load() takes up to fill the listing, the labels and the clipboard. Clicks then recompute or
// export, and the results are read back from the widgets and from the scripted platform. The last
// test opens the same dialog over a main window with the example table, once for each pick mode.
struct BealsWindow : ::testing::Test {
    BealsWindow() {
        // Each entry is relevé, species, cover: species 1 stands in relevés 1 and 2, species 2 in
        // 1 and 3, species 3 in 2 and 3. Changing one entry changes the values expected below.
        const Occurrence cells[] = {{1, 1, 30}, {2, 1, 10}, {1, 2, 5}, {3, 2, 5}, {2, 3, 5}, {3, 3, 5}};
        fillTable(state.table, 3, 3, cells, {"Abies alba", "Carex alba", "Poa annua"});
        // A source number unlike the relevé's own number shows that the label gives both, as in "1
        // (4711)".
        state.table.releveNumbers[1].sourceNumber = 4711;
        state.programFolder = dir.path().toStdString();
        state.gesture.bealsPickPending = 1;
        state.gesture.pickedReleve = 1;
    }
    QTemporaryDir dir;
    AppState state;
    ScriptedPlatform scripted;
};

TEST_F(BealsWindow, LoadsTheListAndRecomputesWithoutActualSpecies) {
    BealsSmoothingDialog w(state, scripted.platform(), runDirectly);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Beals Smoothing"));
    // Before load() the label holds its opening text, written with a comma; computed values have a
    // point.
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("0,000"));
    ASSERT_TRUE(w.load());
    EXPECT_EQ(state.gesture.bealsPickPending, 0);
    EXPECT_EQ(w.releveLabel()->text(), QStringLiteral("1 (4711)"));
    // Rows 0 to 2 end with the heading of the occurring species, rows 3 to 5 are the two species
    // and the second heading, and row 6 is Poa, which relevé 1 lacks.
    ASSERT_EQ(w.listing()->count(), 3 + 3 + 1);
    EXPECT_EQ(w.listing()->item(2)->text(), QString::fromLatin1(beals::kOccurredRow));
    // Relevé 1 holds Abies (2 relevés) and Carex (2): each shares one with the other.
    const QString abies = QStringLiteral("0.750   30     Abies alba[6]");
    // Both species score (2/2 + 1/2) / 2 = 0.75, so the tie leaves open which comes first.
    EXPECT_TRUE(w.listing()->item(3)->text() == abies || w.listing()->item(4)->text() == abies);
    EXPECT_EQ(w.listing()->item(5)->text(), QString::fromLatin1(beals::kExpectedRow));
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("0.750"));
    EXPECT_FALSE(w.withoutActualBox()->isChecked());
    w.withoutActualBox()->click();
    // Without its own share each species keeps (1/2) / 2 = 0.25; the divisor stays at the two
    // species of the relevé.
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("0.250"));
    // The clipboard text is Latin-1, so the accented letter is the single byte E9.
    EXPECT_TRUE(scripted.clipboard.starts_with("Relev\xE9 No: 1 (4711)\n"));
    w.withoutActualBox()->click();
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("0.750"));
}

TEST_F(BealsWindow, ExportButtonWritesTheRedRelevés) {
    // Column 3 alone gets the colour, so the label must move from the picked relevé 1 to relevé 3.
    state.table.releveColours[3].index = 1;
    BealsSmoothingDialog w(state, scripted.platform(), runDirectly);
    ASSERT_TRUE(w.load());
    w.exportButton()->click();
    EXPECT_EQ(w.releveLabel()->text(), QStringLiteral("3 (3)"));
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_NE(scripted.messages.back().text.find("beals.txt"), std::string::npos);
}

TEST(BealsScreenshot, OnTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 2);
    state.programFolder = dir.path().toStdString();
    const QByteArray folder = qgetenv("KAVRO_BEALS_SCREENSHOTS");
    for (int mode = 0; mode <= 1; ++mode) {
        // The pick is written anew for each pass, since each pass builds its own dialog from this
        // state.
        state.gesture.bealsPickMode = mode;
        state.gesture.pickedReleve = state.table.releveNumbers[2].id;
        state.selectors.releveColourIndex = 0;
        BealsSmoothingDialog w(state, scripted.platform(), form.runner(), &form);
        ASSERT_TRUE(w.load());
        w.show();
        // Lets the window lay itself out and paint before its rows are counted and its picture is
        // taken.
        QApplication::processEvents();
        EXPECT_GT(w.listing()->count(), 5);
        if (!folder.isEmpty()) {
            const QString name = mode == 0 ? QStringLiteral("/beals-smoothing.png") : QStringLiteral("/beals-smoothing-colour.png");
            EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(folder) + name, "PNG"));
        }
    }
}

}  // namespace
}  // namespace kavro::gui
