/*
 * Checks the list of measure names and the caption of the fidelity button, both written into the
 * AppState. The index of a name is the measure number that fidelityMeasureIndex holds, and the
 * caption joins a short name, the mode letter and, where it applies, the standard size.
 */
#include <gtest/gtest.h>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/stats/measure_names.h"

namespace kavro {
namespace {

TEST(FidelityMeasureNames, FillsPositionsOneToSixteen) {
    AppState state;
    fillFidelityMeasureNames(state);
    ASSERT_EQ(state.fidelityMeasureNames.size(), 21u);
    EXPECT_EQ(state.fidelityMeasureNames[0], "");
    EXPECT_EQ(state.fidelityMeasureNames[1], "u-value (hypergeometric) adj.");
    EXPECT_EQ(state.fidelityMeasureNames[2], "phi coefficient");
    // Position 3 is a row of dashes that parts the list. It takes up a number, so the measures
    // after it start at 4.
    EXPECT_EQ(state.fidelityMeasureNames[3], std::string(102, '-'));
    EXPECT_EQ(state.fidelityMeasureNames[6], "G-test (likelihood ratio)");
    EXPECT_EQ(state.fidelityMeasureNames[13], "Fisher's exact test");
    EXPECT_EQ(state.fidelityMeasureNames[16], "G-test (GROUP/SPEC)");
    for (int i = 17; i <= 20; ++i) EXPECT_EQ(state.fidelityMeasureNames[i], "");
}

struct CaptionCase {
    int measure;
    int mode;
    const char* line54;
    const char* line84;
    const char* caption;
};

TEST(FidelityButtonCaption, CaptionTellsMeasureModeAndSize) {
    // Sizes are rounded to three decimals but keep at least one, so 50 becomes 50.0 and 12.3456
    // becomes 12.346. Without a size, mode C keeps its trailing space. An unknown mode such as 7
    // leaves the bare name.
    const CaptionCase cases[] = {
        {2, 0, "50", "0", "Phi coeff. A"},
        {2, 0, "50", "1", "Phi coeff. A"},          // A never shows a size
        {2, 1, "50", "0", "Phi coeff. B 50.0"},     // B always does
        {2, 2, "50", "0", "Phi coeff. C "},
        {2, 2, "33.3333", "1", "Phi coeff. C 33.333"},
        {14, 2, "50", "0", "Duf.-Leg. C "},
        {13, 1, "12.345", "0", "Fisher's ET B 12.345"},
        {13, 1, "12.3456", "0", "Fisher's ET B 12.346"},
        {1, 1, "12.5", "0", "u-val.(hyp) adj. B 12.5"},
        {16, 1, "150", "0", "G-test (GR/SP) B 50.0"},  // the size the core uses
        {4, 7, "50", "1", "Chi square"},
    };
    for (const CaptionCase& c : cases) {
        AppState state;
        state.fidelityMeasureIndex = c.measure;
        state.standardisationMode = c.mode;
        state.settings[54] = c.line54;
        state.settings[84] = c.line84;
        updateFidelityButtonCaption(state);
        EXPECT_EQ(state.fidelityButtonCaption, c.caption);
    }
}

TEST(FidelityButtonCaption, SeparatorOrUnknownMeasureLeavesTheCaption) {
    AppState state;
    state.fidelityButtonCaption = "Phi coeff. A";
    // 3 is the row of dashes, and 0 and 17 lie just outside the positions 1 to 16.
    for (int measure : {3, 0, 17}) {
        state.fidelityMeasureIndex = measure;
        updateFidelityButtonCaption(state);
        EXPECT_EQ(state.fidelityButtonCaption, "Phi coeff. A");
    }
}

}  // namespace
}  // namespace kavro
