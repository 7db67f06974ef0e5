/*
 * Sends one table of doubles through inInt32Range and wholeInt32, holding apart two questions:
 * whether a value lies within the signed 32-bit range, and whether it also converts without losing
 * a fraction.
 */
#include "core/util/int32_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace kavro {
namespace {

TEST(Int32Number, BothEndsOfTheRangeAreIn) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        double value;
        bool inRange;
        // Empty for a fraction even inside the range: 1.5 passes the range check but yields no
        // integer.
        std::optional<std::int32_t> whole;
    };
    // The minimum is spelled -2147483647 - 1 since 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {-2147483648.0, true, -2147483647 - 1},
        {2147483647.0, true, 2147483647},
        {-2147483649.0, false, std::nullopt},
        {2147483648.0, false, std::nullopt},
        // Just inside the ends, and just outside them.
        {-2147483648.0 + 0.5, true, std::nullopt},
        {2147483647.0 - 0.5, true, std::nullopt},
        {std::nextafter(-2147483648.0, -inf), false, std::nullopt},
        {std::nextafter(2147483647.0, inf), false, std::nullopt},
        {0.0, true, 0},
        {-0.0, true, 0},
        {-7.0, true, -7},
        {1.5, true, std::nullopt},
        {-1.5, true, std::nullopt},
        {nan, false, std::nullopt},
        {inf, false, std::nullopt},
        {-inf, false, std::nullopt},
        {1e308, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inInt32Range(c.value), c.inRange) << c.value;
        EXPECT_EQ(wholeInt32(c.value), c.whole) << c.value;
    }
}

}  // namespace
}  // namespace kavro
