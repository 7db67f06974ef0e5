#include <gtest/gtest.h>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/model/table_fill.h"
#include "core/stats/fidelity.h"
#include "core/stats/releve_fidelity.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

// Six species rows, the last formally deleted; relevé 1 holds species 1, 2, 3 and 6.
struct ReleveFidelityTest : ::testing::Test {
    AppState state;
    ReleveFidelityParams params;

    void SetUp() override {
        const Occurrence cells[] = {{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {6, 1, 5}, {4, 2, 5}, {5, 2, 5}};
        fillTable(state.table, 6, 2, cells);
        state.table.shownSpeciesCount = 5;
        state.fidelityMeasureIndex = kPhi;
        state.settings[55] = "Yes";  // the view sets no Fisher inputs
        params.pickedReleve = 1;
        params.rowValues.assign(7, {});
        for (int r = 1; r <= 5; ++r) params.rowValues[r][1] = r <= 3 ? 50 : 10;
        params.rowValues[1][7] = 5;
    }
};

TEST_F(ReleveFidelityTest, CurveFollowsTheThresholds) {
    const ReleveFidelityResult result = releveFidelityView(state, params);
    // K < 10: every shown row is in the group (Np = N): no value, drawn as 0.
    EXPECT_EQ(result.values[1][0], 0);
    EXPECT_EQ(result.values[1][9], 0);
    // 10 <= K < 50: the group is exactly the picked relevé's species.
    EXPECT_DOUBLE_EQ(result.values[1][10], 100);
    EXPECT_DOUBLE_EQ(result.values[1][49], 100);
    // K >= 50: no row exceeds K, Np = 0.
    EXPECT_EQ(result.values[1][50], 0);
    EXPECT_EQ(result.values[1][99], 0);
    // A colour index without values gives Np = 0 throughout.
    for (int K = 0; K < 100; ++K) EXPECT_EQ(result.values[4][K], 0);
}

TEST_F(ReleveFidelityTest, LabelShowsThresholdZeroOfColourIndexSeven) {
    const ReleveFidelityResult result = releveFidelityView(state, params);
    // N = 5 shown rows, Np = 1, n = 3 (row 6 is deleted), np = 1.
    FidelityWork work;
    FidelitySettings s;
    const double expected = *fidelityValue(5, 1, 3, 1, 0, s, work);
    EXPECT_DOUBLE_EQ(result.values[7][0], expected);
    EXPECT_EQ(result.labelText, generalNumber(expected));
}

TEST_F(ReleveFidelityTest, ReleveWithOnlyDeletedSpeciesGivesZeroEverywhere) {
    params.pickedReleve = 2;
    state.table.shownSpeciesCount = 3;  // species 4 and 5 now formally deleted
    const ReleveFidelityResult result = releveFidelityView(state, params);
    for (int L = 1; L <= 7; ++L)
        for (int K = 0; K < 100; ++K) EXPECT_EQ(result.values[L][K], 0);
    EXPECT_EQ(result.labelText, "0");
}

TEST_F(ReleveFidelityTest, PlotPlacesCirclesByThresholdAndValue) {
    const ReleveFidelityResult result = releveFidelityView(state, params);
    const auto circles = releveFidelityPlot(result, 4455, 15, 15);
    ASSERT_EQ(circles.size(), 700u);
    const FidelityPlotCircle& c = circles[20];  // colour index 1, K = 20
    EXPECT_EQ(c.colourIndex, 1);
    EXPECT_DOUBLE_EQ(c.x, 60 + 2.5 * 20 * 15);
    EXPECT_DOUBLE_EQ(c.y, 4455 - 60 - 2.5 * 100 * 15);
    EXPECT_DOUBLE_EQ(c.radius, 30);
    EXPECT_DOUBLE_EQ(circles[0].y, 4455 - 60);  // a value of 0 sits 60 twips above the bottom
}

}  // namespace
}  // namespace kavro
