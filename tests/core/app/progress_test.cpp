/*
 * Steps a ProgressMeter against a scripted platform that records each percentage drawn. A meter is
 * begun with a total, and a step then raises the count and draws only if the whole percent differs
 * from the one last shown.
 */
#include <gtest/gtest.h>

#include "core/app/progress.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

TEST(ProgressMeter, DrawsOnlyWhenTheWholePercentChanges) {
    ScriptedPlatform platform;
    ProgressMeter meter;
    meter.begin(platform, 3);
    for (int i = 0; i < 3; ++i) stepProgressMeter(meter, platform);
    // The percent is cut, not rounded: 2 of 3 is 66.
    EXPECT_EQ(platform.progressDrawn, (std::vector<int>{33, 66, 100}));

    stepProgressMeter(meter, platform);  // past the total: stays 100, nothing drawn
    EXPECT_EQ(platform.progressDrawn.size(), 3u);
    EXPECT_EQ(meter.progressPercent, 100);
}

TEST(ProgressMeter, FirstStepsOfALongOperationDrawNothing) {
    ScriptedPlatform platform;
    ProgressMeter meter;
    meter.begin(platform, 1000);
    // Nine of 1000 is 0.9 %, still 0 when cut; the tenth step reaches 1.
    for (int i = 0; i < 9; ++i) stepProgressMeter(meter, platform);
    EXPECT_TRUE(platform.progressDrawn.empty());
    stepProgressMeter(meter, platform);
    EXPECT_EQ(platform.progressDrawn, (std::vector<int>{1}));
}

TEST(ProgressMeter, PercentIsExactAndCarriesOver) {
    ScriptedPlatform platform;
    ProgressMeter meter;
    meter.begin(platform, 100);
    meter.progressCount = 28;
    // In floating point 0.29 * 100 falls just below 29 and would be cut to 28.
    stepProgressMeter(meter, platform);  // 29 of 100 is 29 %, not 28
    EXPECT_EQ(meter.progressPercent, 29);
    // A new begin keeps the percent last shown, so 58 of 200 draws nothing.
    meter.begin(platform, 200);
    meter.progressCount = 57;
    stepProgressMeter(meter, platform);  // 29 % again: already shown, nothing drawn
    EXPECT_EQ(platform.progressDrawn, (std::vector<int>{29}));
}

TEST(ProgressMeter, ZeroTotalIsNoDivision) {
    ScriptedPlatform platform;
    ProgressMeter meter;
    meter.begin(platform, 0);
    stepProgressMeter(meter, platform);
    EXPECT_TRUE(platform.progressDrawn.empty());
}

}  // namespace
}  // namespace kavro
