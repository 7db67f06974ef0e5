// The Ecological Analysis window's commands on a small table: following the
// selection, and the three buttons with their undo backup and Cancel.

#include "core/app/ecology/ecological_analysis.h"

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/indicators/indicator_table.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Four species in four relevés, with relevé 1 picked and species row 2 current. D's "x" is no
// number, so D adds nothing to averages or deviations.
struct EcologicalAnalysis : testing::Test {
    EcologicalAnalysis() {
        // Light: A 2, B 4, C 4, D x. Relevés: 1 = A B, 2 = B C, 3 = A, 4 = D.
        state.table = test::indicatorTable(
            {{"A", 6, "a", {"2"}}, {"B", 6, "b", {"4"}}, {"C", 6, "c", {"4"}}, {"D", 6, "d", {"x"}}}, 4,
            {{1, 1, 10}, {2, 1, 10}, {2, 2, 10}, {3, 2, 10}, {1, 3, 10}, {4, 4, 10}});
        // Source numbers 101 to 104 differ from the relevé ids, and "old" shows whether a header
        // was overwritten or restored.
        for (std::int32_t c = 1; c <= 4; ++c) {
            state.table.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 100 + c;
            state.table.shortHeaderValues[static_cast<std::size_t>(c)] = "old";
        }
        state.view.currentSpeciesRow = 2;
        state.gesture.pickedReleve = 1;
        state.gesture.pendingPickMode = kPickEcologicalAnalysis;
    }
    AppState state;
    ScriptedPlatform ui;
    EcologicalAnalysisView view;
};

// Opening resets the factor to 1. Over the whole data set the five occurrences with a value give
// (2 + 4 + 4 + 4 + 2) / 5 = 3.2.
TEST_F(EcologicalAnalysis, OpensWithDefaultsAndFollowsOnlyChangedCaptions) {
    view.factor = 4;
    ASSERT_TRUE(openEcologicalAnalysis(state, ui, view));
    EXPECT_EQ(view.factor, 1);
    EXPECT_EQ(view.information, ecology::InformationType::WholeDataSet);
    EXPECT_EQ(view.speciesCaption, "B");
    EXPECT_EQ(view.releveCaption, "1 (Turb.: 101)");
    EXPECT_EQ(view.figures().averageText, "3.2");
    // Following reports a change when a caption differs from the one shown; right after opening
    // both are the same.
    EXPECT_FALSE(followCurrentSelection(state, ui, view));
    // Another row of the same name changes nothing.
    state.table.speciesRecords[3].name = "B";
    state.view.currentSpeciesRow = 3;
    EXPECT_FALSE(followCurrentSelection(state, ui, view));
    state.gesture.pickedReleve = 2;
    EXPECT_TRUE(followCurrentSelection(state, ui, view));
    chooseInformationType(view, ecology::InformationType::Releve);
    EXPECT_EQ(view.figures().averageText, "4.0");
}

// The order moves relevé 1 out of the first column, yet its caption must keep source number 101.
// Id 0 stands for no relevé and gives an empty caption.
TEST_F(EcologicalAnalysis, ReleveCaptionNamesTheRelevesOwnSourceNumberAfterAReorder) {
    installReleveOrder(state, {0, 3, 1, 2, 4}, ColumnCarry::Attributes);
    EXPECT_EQ(releveCaption(state.table, 1), "1 (Turb.: 101)");
    EXPECT_EQ(releveCaption(state.table, 0), "");
}

// Plasticity forces relative values, and leaving it goes to absolute ones, not back to the
// percentage chosen earlier.
TEST_F(EcologicalAnalysis, PlasticityShowsOnlyRelativeValues) {
    chooseDisplayedData(view, ecology::DisplayedData::PercentOfLargest);
    chooseInformationType(view, ecology::InformationType::Plasticity);
    EXPECT_EQ(view.shown, ecology::DisplayedData::Relative);
    chooseInformationType(view, ecology::InformationType::Species);
    EXPECT_EQ(view.shown, ecology::DisplayedData::Absolute);
}

// Another window's pending pick must survive this window's closing, so the mode is cleared just
// when it is this window's own.
TEST_F(EcologicalAnalysis, ClosingEndsOnlyItsOwnPick) {
    closeEcologicalAnalysis(state);
    EXPECT_EQ(state.gesture.pendingPickMode, 0);
    state.gesture.pendingPickMode = kPickIndicatorValues;
    closeEcologicalAnalysis(state);
    EXPECT_EQ(state.gesture.pendingPickMode, kPickIndicatorValues);
}

// Header values are indexed by relevé id, not by column: with the columns reversed, h[1] is still
// relevé 1, (2 + 4) / 2 = 3.0.
TEST_F(EcologicalAnalysis, AveragesGoToEachRelevesHeaderAndThePickStays) {
    ASSERT_TRUE(openEcologicalAnalysis(state, ui, view));
    chooseInformationType(view, ecology::InformationType::Releve);
    installReleveOrder(state, {0, 4, 3, 2, 1}, ColumnCarry::Attributes);
    ASSERT_TRUE(storeReleveAverages(state, ui, view));
    const auto& h = state.table.shortHeaderValues;
    EXPECT_EQ(h[1], "3.0");
    EXPECT_EQ(h[2], "4.0");
    EXPECT_EQ(h[3], "2.0");
    EXPECT_EQ(h[4], " ");  // D has no value
    EXPECT_EQ(state.gesture.pickedReleve, 1);
    EXPECT_TRUE(state.menus.undoEnabled);
    // This row shows the first character of each column's value: " " for relevé 4, then 2, 4 and
    // 3.
    EXPECT_EQ(state.view.headerRows[4].substr(0, 4), " 243");  // columns show relevés 4 3 2 1
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.shortHeaderValues[1], "old");
}

// A species' deviation is taken over the values of all species in its relevés. B meets 2, 4 in
// relevé 1 and 4, 4 in relevé 2: mean 3.5, deviation sqrt(0.75) = 0.866. The rows themselves are
// reordered, so undo has to restore names and data texts together.
TEST_F(EcologicalAnalysis, SpeciesDeviationsSortTheRowsSmallestFirst) {
    ASSERT_TRUE(openEcologicalAnalysis(state, ui, view));
    ASSERT_TRUE(storeSpeciesDeviations(state, ui, view));
    const Table& t = state.table;
    // C 0.000, B 0.866, A 0.943; D meets no class: empty text, last.
    std::vector<std::string> names, data;
    for (std::int32_t row = 1; row <= 4; ++row) {
        names.push_back(t.speciesRecords[static_cast<std::size_t>(row)].name);
        data.push_back(t.speciesDataTexts[static_cast<std::size_t>(row)]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"C", "B", "A", "D"}));
    EXPECT_EQ(data, (std::vector<std::string>{"0.000", "0.866", "0.943", ""}));
    // The id index must follow the sort: species 1, A, now stands in row 3.
    EXPECT_EQ(t.speciesRowById[1], 3);
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesRecords[1].name, "A");
    EXPECT_EQ(state.table.speciesDataTexts[1], "a");
}

// Relevés of the selected colour are computed and the others get "-". Species data texts are not
// touched by this command.
TEST_F(EcologicalAnalysis, PlasticityDeviationsOfTheColourAndDashesElsewhere) {
    ASSERT_TRUE(openEcologicalAnalysis(state, ui, view));
    state.table.releveColours[2].index = 3;
    state.selectors.releveColourIndex = 3;
    ASSERT_TRUE(storePlasticityDeviations(state, ui, view));
    const auto& h = state.table.shortHeaderValues;
    EXPECT_EQ(h[1], "-");
    EXPECT_EQ(h[2], "0.00");  // B and C: everything in class 4
    EXPECT_EQ(h[3], "-");
    EXPECT_EQ(state.table.speciesDataTexts[1], "a");
}

TEST_F(EcologicalAnalysis, CancelLeavesTheTableAsItWas) {
    ASSERT_TRUE(openEcologicalAnalysis(state, ui, view));
    const Table before = state.table;
    // Cancels at the first poll, set after opening because opening computes too.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(storeReleveAverages(state, ui, view));
    EXPECT_FALSE(storeSpeciesDeviations(state, ui, view));
    EXPECT_FALSE(storePlasticityDeviations(state, ui, view));
    EXPECT_EQ(state.table.shortHeaderValues, before.shortHeaderValues);
    EXPECT_EQ(state.table.speciesRecords, before.speciesRecords);
    EXPECT_EQ(state.table.speciesDataTexts, before.speciesDataTexts);
    // A cancelled command must not leave an undo step behind.
    EXPECT_FALSE(state.menus.undoEnabled);
    // A cancelled recomputation keeps what the window showed.
    const ecology::Spectrum shown = view.spectra.whole;
    // The factor changes together with its spectra or not at all, so a cancel keeps both old
    // values.
    EXPECT_FALSE(chooseEcologicalFactor(state, ui, view, 4));
    EXPECT_EQ(view.factor, 1);
    EXPECT_EQ(view.spectra.whole, shown);
}

}  // namespace
}  // namespace kavro
