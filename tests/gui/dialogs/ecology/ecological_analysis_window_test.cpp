// The Ecological Analysis window driven through its controls. With
// KAVRO_ECOLOGY_SCREENSHOT set to a path, a picture of it on the example
// table is saved there (docs/screenshots/ecological-analysis.png is made so).

#include "gui/dialogs/ecology/ecological_analysis_window.h"
#include "gui/dialogs/ecology/species_recalculation_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/indicators/indicator_codes.h"
#include "core/model/table_fill.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Checks the ecological analysis and species recalculation windows by clicking their controls and
// reading their labels back. The fixture fills a table small enough to work out the expected means
// by hand, and sets the current species and the picked relevé before a window is made, since the
// windows take their subject from that shared state. The last test needs the example table and a
// real main window instead, and can save a picture.
struct EcologicalAnalysisWindowTest : ::testing::Test {
    EcologicalAnalysisWindowTest() {
        // Moisture: A 2, B 4, C 12. Relevés: 1 = A B, 2 = B C, 3 = A.
        const Occurrence cells[] = {{1, 1, 10}, {2, 1, 10}, {2, 2, 10}, {3, 2, 10}, {1, 3, 10}};
        fillTable(state.table, 3, 3, cells, {"A", "B", "C"});
        // The same code goes into two factors, 1 for light and 4 for moisture, so a change of
        // factor alone shows how code 12 is treated.
        for (const auto& [id, code] : {std::pair{1, "2"}, {2, "4"}, {3, "12"}}) {
            state.table.speciesIndicatorValues[static_cast<std::size_t>(id)][1] = indicatorFromText(code);
            state.table.speciesIndicatorValues[static_cast<std::size_t>(id)][4] = indicatorFromText(code);
        }
        state.view.currentSpeciesRow = 2;
        state.gesture.pickedReleve = 1;
    }
    AppState state;
    ScriptedPlatform scripted;
};

TEST_F(EcologicalAnalysisWindowTest, OptionsSwitchSpectraAndDisplays) {
    EcologicalAnalysisWindow w(state, scripted.platform(), runDirectly);
    EXPECT_TRUE(w.factorOption(0)->isChecked());
    EXPECT_FALSE(w.relevesButton()->isEnabled());
    EXPECT_EQ(w.speciesLabel()->text(), QStringLiteral("B"));
    EXPECT_TRUE(scripted.topmost["EcologicalAnalysisWindow"]);
    // Light: classes 2 (twice) and 4 (twice); C's 12 lies beyond the nine shown.
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("3.0"));
    // Options count from 0 and factors from 1, so option 3 is factor 4. C's 12 now counts: (2 + 2
    // + 4 + 4 + 12) / 5 = 4.8.
    w.factorOption(3)->click();  // moisture shows twelve classes
    EXPECT_EQ(w.view().factor, 4);
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("4.8"));
    w.informationOption(3)->click();
    EXPECT_TRUE(w.displayedOption(1)->isChecked());
    EXPECT_FALSE(w.displayedOption(0)->isEnabled());
    EXPECT_TRUE(w.relevesButton()->isEnabled());
    w.informationOption(2)->click();
    EXPECT_TRUE(w.displayedOption(0)->isChecked());
    EXPECT_TRUE(w.displayedOption(3)->isEnabled());
    // Relevé 1 is picked and holds A and B: (2 + 4) / 2 = 3.0.
    EXPECT_EQ(w.averageLabel()->text(), QStringLiteral("3.0"));
    w.averagesButton()->click();
    EXPECT_FALSE(scripted.topmost["EcologicalAnalysisWindow"]);
    // Relevé 2 holds B and C: (4 + 12) / 2 = 8.0, written to its short header.
    EXPECT_EQ(state.table.shortHeaderValues[2], "8.0");
    EXPECT_EQ(state.gesture.pickedReleve, 1);
}

TEST_F(EcologicalAnalysisWindowTest, SpeciesRecalculationShowsCodesMeansAndExports) {
    // Means are stored in thousandths. B occurs in relevés 1 and 2, so its mean is (5200 + 5600) /
    // 2 = 5400, shown as 5.4; factor 2 has no means and shows question marks.
    state.table.releveIndicatorMeans[1][1] = 5200;
    state.table.releveIndicatorMeans[2][1] = 5600;
    SpeciesRecalculationDialog w(state, scripted.platform(), runDirectly);
    EXPECT_EQ(w.speciesLabel()->text(), QStringLiteral("B"));
    EXPECT_EQ(w.storedLabel(1)->text().trimmed(), QStringLiteral("4"));
    EXPECT_EQ(w.meanLabel(1)->text(), QStringLiteral("5.4"));
    EXPECT_EQ(w.meanLabel(2)->text(), QStringLiteral("???"));
    EXPECT_EQ(w.deviationLabel(1)->text(), QStringLiteral("???"));
    w.exportButton()->click();  // the scripted file dialog cancels
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_EQ(scripted.fileDialogs[0].title, "SAVE TABLE");
}

TEST(EcologicalAnalysisScreenshot, OnTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    // Relevé 2 is picked below, so the table must reach that far.
    ASSERT_GT(state.table.releveCount, 2);
    giveMadeUpIndicatorCodes(state.table);
    state.view.currentSpeciesRow = 3;
    state.gesture.pickedReleve = state.table.releveNumbers[2].id;
    // Declared after its parent, so it is destroyed first and the main window does not try to
    // delete an object on the stack.
    EcologicalAnalysisWindow w(state, scripted.platform(), form.runner(), &form);
    w.resize(760, 520);
    w.show();
    w.informationOption(1)->click();
    w.displayedOption(1)->click();
    QApplication::processEvents();
    // A single blank is the empty label, so this shows that a deviation was worked out.
    EXPECT_NE(w.deviationLabel()->text(), QStringLiteral(" "));
    const QByteArray target = qgetenv("KAVRO_ECOLOGY_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(target), "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
