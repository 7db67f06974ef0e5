/*
 * Checks how long work reports its progress against a scripted platform that records what is
 * drawn. A ProgressScope opens the window when it is made and closes it when it goes out of scope;
 * in between, report paints the percentage and answers whether the work should go on.
 */
#include "core/platform/progress.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

namespace kavro {
namespace {

TEST(ProgressScope, PaintsEachWholePercentOnceAndClosesTheWindow) {
    ScriptedPlatform platform;
    {
        ProgressScope progress(platform, "work");
        EXPECT_TRUE(platform.longWorkOpen);
        EXPECT_TRUE(platform.progressVisible);
        // With a total of 300, three reports fall on each percent, yet only 101 values are drawn,
        // 0 to 100.
        for (int done = 0; done <= 300; ++done) EXPECT_TRUE(progress.report(done, 300));
        // Beyond the total counts as done, never past 100 %.
        EXPECT_TRUE(progress.report(400, 300));
    }
    ASSERT_EQ(platform.progressDrawn.size(), 101u);
    EXPECT_EQ(platform.progressDrawn.front(), 0);
    EXPECT_EQ(platform.progressDrawn[29], 29);
    EXPECT_EQ(platform.progressDrawn.back(), 100);
    EXPECT_EQ(platform.longWorkCaptions, std::vector<std::string>{"work"});
    EXPECT_FALSE(platform.longWorkOpen);
    EXPECT_FALSE(platform.progressVisible);
}

TEST(ProgressScope, CancelIsKeptOnceTheUserHasPressedIt) {
    ScriptedPlatform platform;
    platform.cancelLongWorkAfterPolls = 3;
    ProgressScope progress(platform, "work");
    int reports = 0;
    // The first three reports return true and the fourth returns false, which ends the loop with a
    // count of 3.
    for (int done = 0; done < 100 && progress.report(done, 100); ++done) ++reports;
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(progress.cancelled());
    EXPECT_FALSE(progress.report(99, 100));
    // The callback shares the scope's state, so work that was handed only the callback stops as
    // well.
    EXPECT_FALSE(progress.callback()(99, 100));
}

TEST(ProgressScope, NoTotalPaintsNothing) {
    ScriptedPlatform platform;
    ProgressScope progress(platform, "work");
    // Without a total there is no percentage to work out, but the work is still told to go on.
    EXPECT_TRUE(progress.report(5, 0));
    EXPECT_TRUE(platform.progressDrawn.empty());
    // An empty callback also means go on, so callers need not supply one.
    EXPECT_TRUE(reportProgress({}, 1, 2));
}

}  // namespace
}  // namespace kavro
