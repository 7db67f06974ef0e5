// Value rules of the program's own scroll bars.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/view/scroll_model.h"

namespace kavro {
namespace {

TEST(ScrollModel, ClampsOnlyWhileTheRangeIsProper) {
    struct Case {
        std::int32_t min, max, v, want;
    };
    const Case cases[] = {
        {1, 101, 51, 51}, {1, 101, 200, 101}, {1, 101, -5, 1},
        {1, 1, 5, 5},      // empty range keeps what was written
        {5, 3, 4, 4},      // inverted range too
        {0, 10, 0, 0},    {0, 10, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampScrollValue(c.min, c.max, c.v), c.want) << c.min << ".." << c.max << " " << c.v;
}

TEST(ScrollModel, TrackIsWhatTheArrowsAndThumbLeaveAndNeverNegative) {
    const ScrollMetrics m{17, 37};
    EXPECT_EQ(scrollTrackLength(271, m), 200);
    EXPECT_EQ(scrollTrackLength(71, m), 0);
    EXPECT_EQ(scrollTrackLength(20, m), 0);
    EXPECT_EQ(scrollTrackLength(0, m), 0);
}

TEST(ScrollModel, ThumbStandsAtItsShareOfTheTrack) {
    struct Case {
        std::int32_t min, max, value;
        int track, want;
    };
    const Case cases[] = {
        {1, 101, 51, 200, 100}, {1, 101, 1, 200, 0},  {1, 101, 101, 200, 200},
        {1, 101, 500, 200, 200},  // out of range sits at the end it passed
        {1, 101, -9, 200, 0},     {0, 10, 5, 150, 75},
        {1, 1, 5, 200, 0},        // empty range: min end, no division
        {1, 101, 51, 0, 0},       // no track: no division
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0, 1000,
         500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbOffsetOfValue(c.min, c.max, c.value, c.track), c.want)
            << c.min << ".." << c.max << " v=" << c.value << " track=" << c.track;
}

TEST(ScrollModel, DroppedThumbGivesTheNearestStepAndBothEndsExactly) {
    struct Case {
        std::int32_t min, max;
        int offset, track;
        std::int32_t current, want;
    };
    const Case cases[] = {
        {1, 101, 0, 200, 50, 1},     // left or top end gives min
        {1, 101, 200, 200, 50, 101}, // other end gives max
        {1, 101, -30, 200, 50, 1},   // dragged past the ends
        {1, 101, 260, 200, 50, 101},
        {1, 101, 100, 200, 7, 51},
        {0, 3, 1, 4, 0, 1},          // 0.75 rounds up
        {0, 3, 2, 4, 0, 2},          // 1.5: halves go up
        {0, 10000, 1, 1000, 0, 10},  // one pixel off the end is not min on a long range
        {1, 101, 80, 0, 42, 42},     // no track: keeps the value, no division
        {1, 1, 80, 200, 42, 42},     // empty range keeps it too
        {5, 3, 80, 200, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOfThumbOffset(c.min, c.max, c.offset, c.track, c.current), c.want)
            << c.min << ".." << c.max << " at " << c.offset << "/" << c.track;
}

TEST(ScrollModel, ValueSurvivesTheRoundTripThroughTheThumb) {
    for (const int track : {1, 7, 150, 713})
        for (std::int32_t v = 1; v <= 30; ++v) {
            const int at = thumbOffsetOfValue(1, 30, v, track);
            const std::int32_t back = valueOfThumbOffset(1, 30, at, track, -1);
            if (track >= 29) {
                EXPECT_EQ(back, v) << "track " << track;
            }
            EXPECT_GE(back, 1);
            EXPECT_LE(back, 30);
        }
}

TEST(ScrollModel, StepsAndPagesMoveInsideTheRangeOnly) {
    struct Case {
        std::int32_t min, max, value, step;
        bool towardMax;
        std::int32_t want;
        bool canMove;
    };
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {1, 100, 50, 1, true, 51, true},
        {1, 100, 50, 1, false, 49, true},
        {1, 100, 95, 10, true, 100, true},   // a page stops at max
        {1, 100, 5, 10, false, 1, true},     // and at min
        {1, 100, 100, 1, true, 100, false},  // at the limit nothing moves
        {1, 100, 1, 10, false, 1, false},
        {1, 100, 50, 0, true, 50, false},    // zero step: no move, no repeat
        {1, 100, 50, -3, false, 50, false},  // nor a negative one
        {1, 1, 1, 1, true, 1, false},        // empty range
        {0, big, big - 1, big, true, big, true},  // no overflow
        {1, 100, 300, 1, false, 100, true},  // from outside the range it comes back in
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepScrollValue(c.min, c.max, c.value, c.step, c.towardMax), c.want)
            << c.value << " step " << c.step << (c.towardMax ? " +" : " -");
        EXPECT_EQ(scrollStepCanMove(c.min, c.max, c.value, c.step, c.towardMax), c.canMove);
    }
}

}  // namespace
}  // namespace kavro
