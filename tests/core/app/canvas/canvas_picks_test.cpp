// Clicks that complete pending picks, the relevé-to-relevé fidelity pick and
// the double click that opens the relevé window.

#include "core/app/canvas/canvas_picks.h"
#include "core/app/command_table.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/canvas/canvas_fixture.h"

namespace kavro {
namespace {

using testing::CanvasFixture;

class CanvasPicks : public CanvasFixture {
protected:
    GuiRequest clickOn(const CanvasHit& hit, int button = kButtonLeft) {
        press(hit, button);
        release(hit, button);
        return canvasClick(state, platform);
    }
    void colourReleve(std::int32_t column, int index) {
        state.table.releveColours[column] = {releveSelectorEntries()[static_cast<std::size_t>(index)].colour, index};
    }
};

TEST_F(CanvasPicks, RowValuesAreTheFrequenciesInEachReleveColour) {
    // Colour 1: relevés 1 and 2; colour 7: relevé 10; species i lies in i and i + 1.
    colourReleve(1, 1);
    colourReleve(2, 1);
    colourReleve(10, 7);
    const ReleveFidelityRowValues v = releveColourFrequencies(state.table);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_DOUBLE_EQ(v[1][1], 100.0);  // species 1: relevés 1 and 2
    EXPECT_DOUBLE_EQ(v[2][1], 50.0);   // species 2: relevé 2 of the two
    EXPECT_DOUBLE_EQ(v[3][1], 0.0);
    EXPECT_DOUBLE_EQ(v[9][7], 100.0);
    EXPECT_DOUBLE_EQ(v[10][7], 100.0);
    EXPECT_DOUBLE_EQ(v[5][3], 0.0);  // no relevé in colour 3
}

TEST_F(CanvasPicks, FidelityPickFromTheMenuOpensTheViewOnTheClickedReleve) {
    colourReleve(1, 1);
    ASSERT_NE(findMenuEntry("relrelfid"), nullptr);
    runMenuEntry("relrelfid", state, platform);
    EXPECT_EQ(state.gesture.pendingPickMode, kPickReleveFidelity);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);
    EXPECT_TRUE(state.gesture.shortHelpShown);
    EXPECT_EQ(state.gesture.shortHelp, kReleveFidelityPrompt);
    ASSERT_EQ(state.releveFidelityRowValues.size(), 11u);

    // A click on the names names no relevé: the pick waits instead of
    // taking the relevé pressed before.
    press(cellAt(6, 6), kButtonLeft);
    EXPECT_EQ(clickOn(nameAt(3)).dialog, "");
    EXPECT_EQ(state.gesture.pendingPickMode, kPickReleveFidelity);
    EXPECT_NE(state.releveFidelityPickedReleve, 6);

    const GuiRequest request = clickOn(cellAt(4, 3));
    EXPECT_EQ(request.dialog, "ReleveFidelityWindow");
    EXPECT_EQ(state.releveFidelityPickedReleve, 4);
    EXPECT_EQ(state.gesture.pickedReleve, 4);
    EXPECT_EQ(state.gesture.pendingPickMode, 0);
    EXPECT_EQ(state.view.pointer, CanvasPointer::Arrow);
    EXPECT_FALSE(state.gesture.shortHelpShown);
    // The view computes from what the pick left.
    const ReleveFidelityResult view = releveFidelityView(state, state.releveFidelityPickedReleve);
    EXPECT_NE(view.labelText, "Label1");
    // The next click completes nothing.
    EXPECT_EQ(clickOn(cellAt(5, 3)).dialog, "");
}

TEST_F(CanvasPicks, TooFewRelevesSayWhyAndDisarm) {
    build(3, 1);
    runMenuEntry("relrelfid", state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kTooFewRelevesForPick);
    EXPECT_EQ(state.gesture.pendingPickMode, 0);
    // A pick armed elsewhere is disarmed by the click, with the reason.
    state.gesture.pendingPickMode = kPickEcologicalAnalysis;
    state.gesture.bealsPickPending = 1;
    EXPECT_EQ(clickOn(cellAt(1, 1)).dialog, "");
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(state.gesture.pendingPickMode, 0);
    EXPECT_EQ(state.gesture.bealsPickPending, 0);
}

TEST_F(CanvasPicks, EachPickOpensItsWindow) {
    state.gesture.pendingPickMode = kPickIndicatorValues;
    EXPECT_EQ(clickOn(cellAt(2, 2)).dialog, "ReleveIndicatorValuesDialog");
    EXPECT_EQ(state.gesture.pendingPickMode, 0);
    state.gesture.pendingPickMode = kPickEcologicalAnalysis;
    EXPECT_EQ(clickOn(cellAt(3, 3)).dialog, "EcologicalAnalysisWindow");
    EXPECT_EQ(clickOn(headAt(7)).dialog, "EcologicalAnalysisWindow");  // stays armed while its window is open
    EXPECT_EQ(state.gesture.pickedReleve, 7);
    state.gesture.pendingPickMode = 0;
    state.gesture.bealsPickPending = 1;
    EXPECT_EQ(clickOn(cellAt(8, 8)).dialog, "BealsSmoothingDialog");
    EXPECT_EQ(state.gesture.pickedReleve, 8);
}

TEST_F(CanvasPicks, DoubleClickOpensTheReleveWindow) {
    press(cellAt(6, 2), kButtonLeft);
    GuiRequest request = canvasDoubleClick(state, platform);
    EXPECT_EQ(request.dialog, "ReleveWindow");
    EXPECT_EQ(state.releveWindowReleve, 6);
    // The extended head shows the relevé of the row pressed, with Ctrl none.
    state.menus.extendedHeadChecked = true;
    press(canvasHit(state, 300, static_cast<int>(10.4 * geo().rh)), kButtonLeft);
    canvasDoubleClick(state, platform);
    EXPECT_EQ(state.releveWindowReleve, 3);
    EXPECT_EQ(state.view.currentReleveColumn, 3);
    press(canvasHit(state, 300, static_cast<int>(10.4 * geo().rh)), kButtonLeft, kKeyCtrl);
    canvasDoubleClick(state, platform);
    EXPECT_EQ(state.releveWindowReleve, 0);
}

}  // namespace
}  // namespace kavro
