// The fast "0.0" and "0.00" of the whole-table passes write what the
// display patterns write, halves and near-halves included.

#include "core/util/fixed_number.h"

#include <gtest/gtest.h>

#include "core/util/numtext.h"

namespace kavro {
namespace {

TEST(FixedNumber, WritesWhatThePatternWrites) {
    std::vector<double> values = {0, 5.25, 5.2496, 2.125, 0.05, 0.15, 0.045, 9.95, 9.995, 123.456, 1e-7, 0.5, 6};
    for (int i = 0; i <= 20000; ++i) values.push_back(i / 1000.0);
    for (int i = 0; i <= 800; ++i) values.push_back(i / 8.0 + i / 3.0);
    for (double v : values) {
        EXPECT_EQ(fixedNumber(v, 1), formatNumber(v, "0.0")) << v;
        EXPECT_EQ(fixedNumber(v, 2), formatNumber(v, "0.00")) << v;
    }
    EXPECT_EQ(fixedNumber(2.125, 2), "2.13");
    EXPECT_EQ(fixedNumber(5.2496, 1), "5.2");
}

}  // namespace
}  // namespace kavro
