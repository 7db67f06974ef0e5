// The Correction of Indicator Values window driven through its controls, and
// opened from the Indicator Values menu on the example table. With
// KAVRO_CORRECTION_SCREENSHOT set to a path, a picture of it there is saved
// (docs/screenshots/indicator_correction.png is made so).

#include "gui/dialogs/ecology/indicator_correction_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/indicators/indicator_codes.h"
#include "core/model/table_fill.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

struct IndicatorCorrectionDialogTest : ::testing::Test {
    IndicatorCorrectionDialogTest() {
        // Six relevés. A holds 1-3; B 1-3 too (fidelity 100), C 1, 4 and 5, D 4-6.
        std::vector<Occurrence> cells;
        for (const std::int32_t r : {1, 2, 3}) {
            cells.push_back({1, r, 10});
            cells.push_back({2, r, 10});
        }
        for (const std::int32_t r : {1, 4, 5}) cells.push_back({3, r, 10});
        for (const std::int32_t r : {4, 5, 6}) cells.push_back({4, r, 10});
        fillTable(state.table, 4, 6, cells, {"A", "B", "C", "D"});
        for (const auto& [id, code] : {std::pair{1, "7"}, {2, "4"}, {3, "6"}, {4, "2"}})
            state.table.speciesIndicatorValues[static_cast<std::size_t>(id)][1] = indicatorFromText(code);
        state.view.currentSpeciesRow = 1;
    }
    AppState state;
    ScriptedPlatform scripted;
};

TEST_F(IndicatorCorrectionDialogTest, RecalculatesCopiesAndSwitchesItsControls) {
    IndicatorCorrectionDialog w(state, scripted.platform(), runDirectly);
    EXPECT_EQ(w.speciesLabel()->text(), QStringLiteral("A"));
    EXPECT_TRUE(w.speciesAnalysis()->isChecked());
    EXPECT_TRUE(w.cutOption()->isChecked());
    EXPECT_EQ(w.numberBox()->text(), QStringLiteral("20"));
    EXPECT_EQ(w.exportButton()->text(), QStringLiteral("&Export all dataset to 'c:\\temp\\tmp.txt'"));

    w.recalculate();
    EXPECT_EQ(w.targetSize()->text(), QStringLiteral("3"));
    EXPECT_EQ(w.totalSize()->text(), QStringLiteral("6"));
    EXPECT_EQ(w.maximumFidelity()->text(), QStringLiteral("100.00"));
    ASSERT_EQ(w.list()->count(), 1);  // two ranks: A itself, then B
    EXPECT_EQ(w.list()->item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(w.stored(1)->text(), QStringLiteral("7   "));
    EXPECT_EQ(w.recalculated(1)->text(), QStringLiteral("4"));
    EXPECT_EQ(w.selectedCount()->text(), QStringLiteral("1"));

    w.list()->item(0)->setSelected(true);
    w.copyLines();
    EXPECT_EQ(scripted.clipboard.rfind("A\nFidelity\t", 0), 0u);
    EXPECT_NE(scripted.clipboard.find("\n\"100\"\tB\t[6]\t4\t"), std::string::npos) << scripted.clipboard;

    w.countOption()->click();
    EXPECT_EQ(w.numberCaption()->text(), QStringLiteral("No of analysed species:"));
    EXPECT_EQ(w.numberBox()->text(), QStringLiteral("10"));
    w.cutOption()->click();
    EXPECT_EQ(w.numberCaption()->text(), QStringLiteral("Phidelity cut level:"));

    // No separators: one synoptic column, refused with a message; the list
    // is cleared, the labels keep the last run.
    w.synopticAnalysis()->click();
    EXPECT_TRUE(w.speciesLabel()->isHidden());
    EXPECT_FALSE(w.columnScroll()->isHidden());
    w.recalculate();
    EXPECT_EQ(scripted.lastMessage(), "More than one synoptic column is needed!!!");
    EXPECT_EQ(w.list()->count(), 0);
    EXPECT_EQ(w.recalculated(1)->text(), QStringLiteral("4"));

    // A separator set while the window is open counts at the next run.
    state.table.releveSeparatorLevels[3] = 1;
    w.recalculate();
    EXPECT_EQ(w.columnScroll()->maximum(), 2);
    w.columnScroll()->setValue(2);
    EXPECT_EQ(w.columnLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.targetSize()->text(), QStringLiteral("3"));  // still column 1's run
    w.recalculate();
    EXPECT_EQ(w.list()->item(0)->data(Qt::UserRole).toInt(), 4);  // D holds all of 4-6
    EXPECT_EQ(w.stored(1)->text(), QStringLiteral("-"));
}

TEST(IndicatorCorrectionScreenshot, OpenedFromTheMenuOnTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 2);
    giveMadeUpIndicatorCodes(state.table);
    state.view.currentSpeciesRow = 3;
    form.action(QStringLiteral("corrspec"))->trigger();
    auto* w = form.findChild<IndicatorCorrectionDialog*>(QStringLiteral("IndicatorCorrectionDialog"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(scripted.messages.empty());
    w->resize(900, 640);
    w->recalculate();
    QApplication::processEvents();
    EXPECT_GT(w->list()->count(), 0);
    EXPECT_NE(w->recalculated(1)->text(), QStringLiteral("-"));
    // The menu again brings the same window up.
    form.action(QStringLiteral("corrspec"))->trigger();
    EXPECT_EQ(form.findChildren<IndicatorCorrectionDialog*>().size(), 1);
    w->list()->item(0)->setSelected(true);
    const QByteArray target = qgetenv("KAVRO_CORRECTION_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(target), "PNG"));
    }
    w->close();
}

}  // namespace
}  // namespace kavro::gui
