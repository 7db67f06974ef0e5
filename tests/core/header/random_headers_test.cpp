// Random short headers: the deal over the relevés and the reseeding.

#include <gtest/gtest.h>

#include <map>

#include "core/header/random_headers.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

TEST(RandomHeaders, EveryOrderIsDealtAlike) {
    // Swapping each place with any of the n favours some orders (of 27 equal
    // paths over 6 orders); drawing from the values not yet dealt does not.
    ScriptedPlatform platform;
    std::map<std::vector<std::string>, int> seen;
    for (int k = 0; k < 12000; ++k) {
        std::vector<std::string> v{"", "a", "b", "c"};
        shuffleValues(v, 3, platform);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, 2000, 150) << order[1] << order[2] << order[3];
}

TEST(RandomHeaders, ReseedingWithinTheSameSecondsGoesOn) {
    ScriptedPlatform platform;
    platform.clockSeconds = 100;
    const auto first = randomNumberTexts(5, platform);
    platform.clockSeconds = 103;
    EXPECT_NE(randomNumberTexts(5, platform), first);
}

}  // namespace
}  // namespace kavro
