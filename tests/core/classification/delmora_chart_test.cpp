#include "core/classification/delmora_chart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

// Three sets over 2..5 clusters; set 2 has no score for 4 clusters.
DelmoraResult threeSets() {
    DelmoraResult r;
    r.descriptions = {"a", "b", "c"};
    r.scores = {{0.1, 0.3, -0.2}, {0.4, 0.2, 0.0}, {0.2, std::nullopt, 0.1}, {0.4, 0.5, 0.1}};
    return r;
}

std::vector<LineItem> lines(const DisplayList& d, std::int32_t colour) {
    std::vector<LineItem> found;
    for (const DisplayItem& item : d.items)
        if (const auto* l = std::get_if<LineItem>(&item); l && l->colour == colour) found.push_back(*l);
    return found;
}

TEST(DelmoraChart, StartsAtTheFirstLargestScore) {
    DelmoraResult r = threeSets();
    EXPECT_EQ(delmoraStartClusterCount(r), 5);  // 0.5 for 5 clusters
    r.scores[3][1] = 0.4;                       // 0.4 first at 3 clusters
    EXPECT_EQ(delmoraStartClusterCount(r), 3);
}

TEST(DelmoraChart, RanksTheSetsAtTheChosenNumberWithMissingScoresLast) {
    const DelmoraResult r = threeSets();
    EXPECT_EQ(delmoraRanking(r, 2), (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ(delmoraRanking(r, 4), (std::vector<std::int32_t>{0, 2, 1}));
}

TEST(DelmoraChart, CurvesLeaveGapsAndNegativeValuesStandAtTheirHeight) {
    const DelmoraResult r = threeSets();
    const DelmoraChart chart = delmoraChart(r, 3, 1, 300, 200);
    // From -0.22 up to 0.55: labels with two decimals.
    EXPECT_EQ(chart.topLabel, "0.55");
    EXPECT_EQ(chart.bottomLabel, "-0.22");
    const auto y = [&](double v) { return static_cast<int>(std::lround(200 * (chart.top - v) / (chart.top - chart.bottom))); };
    // The zero line across, dotted.
    const auto zero = lines(chart.plot, kDelmoraZeroLine);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].y1, y(0));
    // Black: set 0 over three steps, set 2 over three; the red set 1 (two
    // lines a step) only where both ends have a score: 2-3 only.
    EXPECT_EQ(lines(chart.plot, rgb(0, 0, 0)).size(), 6u);
    const auto red = lines(chart.plot, kDelmoraHighlight);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[0].x1, 0);
    EXPECT_EQ(red[0].x2, 100);
    EXPECT_EQ(red[0].y1, y(0.3));
    // Set 2's -0.2 stands below the zero line, not at the top edge.
    const auto black = lines(chart.plot, rgb(0, 0, 0));
    EXPECT_EQ(black[3].y1, y(-0.2));
    EXPECT_GT(black[3].y1, zero[0].y1);
    // The red curve is drawn after the others; the cursor last, at 3 clusters.
    const auto& last = std::get<LineItem>(chart.plot.items.back());
    EXPECT_EQ(last.colour, kDelmoraCursor);
    EXPECT_EQ(last.style, LineStyle::Dash);
    EXPECT_EQ(chart.cursorX, 100);
}

TEST(DelmoraChart, WithoutNegativeScoresThereIsNoZeroLine) {
    DelmoraResult r = threeSets();
    r.scores[0][2] = 0.0;
    const DelmoraChart chart = delmoraChart(r, 2, 0, 300, 200);
    EXPECT_TRUE(lines(chart.plot, kDelmoraZeroLine).empty());
    EXPECT_EQ(chart.bottomLabel, "0.00");
}

TEST(DelmoraChart, ClusterAxis) {
    EXPECT_EQ(delmoraClusterX(2, 50, 480), 0);
    EXPECT_EQ(delmoraClusterX(50, 50, 480), 480);
    EXPECT_EQ(delmoraClustersAt(-40, 50, 480), 2);
    EXPECT_EQ(delmoraClustersAt(245, 50, 480), 27);
    EXPECT_EQ(delmoraClustersAt(900, 50, 480), 50);
}

}  // namespace
}  // namespace kavro
