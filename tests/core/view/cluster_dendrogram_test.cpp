// The dendrogram's display list on small cluster tables: tree rows, the
// connectors to the parents, the colour strip and the numbered band.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classification/cluster_partition.h"
#include "core/view/cluster_dendrogram.h"

namespace kavro {
namespace {

using V = std::vector<std::int32_t>;

// W 1000, H 600, T 10: columns from x 50 to 950, tree from y 50, band at 533..540.
DendrogramInput input(const ClusterTable& ct, const V& lines, std::int32_t current) {
    DendrogramInput in;
    in.clusters = &ct;
    in.lines = lines;
    in.colourIndexes.assign(lines.size(), 0);
    in.colourRgb.assign(lines.size(), rgb(255, 255, 255));
    in.listedLevels = static_cast<std::int32_t>(ct.levelNames.size());
    in.currentLevel = current;
    in.title = "Cluster Analysis Dendrogram";
    in.metrics = CanvasMetrics{1000, 600, 8, 10};
    return in;
}

// Four relevés: finest level 1 2 3 3, coarsest 1 1 2 2.
ClusterTable fourReleves() {
    ClusterTable ct;
    ct.levelCount = 2;
    ct.levelNames = {"fine", "coarse"};
    ct.releveNumbers = {1, 2, 3, 4};
    ct.values = {1, 1, 2, 1, 3, 2, 3, 2};
    return ct;
}

std::vector<LineItem> linesOf(const DisplayList& d) {
    std::vector<LineItem> out;
    for (const DisplayItem& i : d.items)
        if (const auto* l = std::get_if<LineItem>(&i)) out.push_back(*l);
    return out;
}
std::vector<TextRun> textsOf(const DisplayList& d) {
    std::vector<TextRun> out;
    for (const DisplayItem& i : d.items)
        if (const auto* t = std::get_if<TextRun>(&i)) out.push_back(*t);
    return out;
}
std::vector<FilledRect> rectsAt(const DisplayList& d, int y1) {
    std::vector<FilledRect> out;
    for (const DisplayItem& i : d.items)
        if (const auto* r = std::get_if<FilledRect>(&i); r && r->y1 == y1) out.push_back(*r);
    return out;
}
bool hasLine(const std::vector<LineItem>& lines, int x1, int y1, int x2, int y2) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LineItem& l) { return l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2; });
}

TEST(ClusterDendrogram, CoarsestLevelJoinsItsClustersAtTheRoot) {
    const ClusterTable ct = fourReleves();
    const auto d = clusterDendrogram(input(ct, {kNoClusterLine, 0, 1, 2, 3}, 2), DisplayList{});
    ASSERT_TRUE(d);
    const auto lines = linesOf(*d);
    // One row (y 50..530): nodes at 275 and 725; root at 612.5. The left
    // connector runs to a pixel right of the root, the right one to a pixel
    // left of it: they overlap there and are drawn as one line.
    EXPECT_TRUE(hasLine(lines, 275, 50, 275, 530));
    EXPECT_TRUE(hasLine(lines, 725, 50, 725, 530));
    EXPECT_TRUE(hasLine(lines, 275, 50, 725, 50));
    EXPECT_EQ(lines.size(), 3u);
    // The band: one box and one label per cluster, odd and even greys, labels by position.
    const auto boxes = rectsAt(*d, 533);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x1, 50);
    EXPECT_EQ(boxes[0].x2, 500);
    EXPECT_EQ(boxes[0].colour, rgb(196, 196, 196));
    EXPECT_EQ(boxes[1].colour, rgb(230, 230, 230));
    const auto texts = textsOf(*d);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Cluster Analysis Dendrogram");
    EXPECT_EQ(texts[0].y, 15);
    EXPECT_EQ(texts[1].text, "1");
    EXPECT_EQ(texts[1].x, 271);
    EXPECT_EQ(texts[1].y, 540);
    EXPECT_EQ(texts[2].text, "2");
}

TEST(ClusterDendrogram, AClusterThatDoesNotSplitContinuesWithoutConnector) {
    const ClusterTable ct = fourReleves();
    const auto d = clusterDendrogram(input(ct, {kNoClusterLine, 0, 1, 2, 3}, 1), DisplayList{});
    ASSERT_TRUE(d);
    const auto lines = linesOf(*d);
    // Second row (y 290..530): cluster 1 1 splits into nodes at 162.5 and 387.5
    // under their parent at 275; cluster 2 2 stays at 725 with its vertical only.
    EXPECT_TRUE(hasLine(lines, 163, 290, 163, 530));
    EXPECT_TRUE(hasLine(lines, 388, 290, 388, 530));
    EXPECT_TRUE(hasLine(lines, 725, 290, 725, 530));
    EXPECT_TRUE(hasLine(lines, 163, 290, 388, 290));
    for (const LineItem& l : lines) EXPECT_FALSE(l.y1 == 290 && l.y2 == 290 && l.x2 > 388);
    EXPECT_EQ(rectsAt(*d, 533).size(), 3u);
}

TEST(ClusterDendrogram, UnclassifiedColumnsAndTheColourStrip) {
    const ClusterTable ct = fourReleves();
    DendrogramInput in = input(ct, {kNoClusterLine, kNoClusterLine, 0, 1, 2, 3}, 2);
    in.colourIndexes = {0, 1, 1, 1, 2, 2};
    in.colourRgb = {0, rgb(255, 0, 0), rgb(255, 0, 0), rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 0, 255)};
    const auto d = clusterDendrogram(in, DisplayList{});
    ASSERT_TRUE(d);
    // The column without a line forms a numbered run of its own in the band.
    const auto boxes = rectsAt(*d, 533);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].x2, 230);  // one slot of 180
    // Strip: the last run half as tall.
    const auto strip = rectsAt(*d, 530);
    ASSERT_EQ(strip.size(), 2u);
    EXPECT_EQ(strip[0].y2, 534);
    EXPECT_EQ(strip[0].colour, rgb(255, 0, 0));
    EXPECT_EQ(strip[1].y2, 532);
    EXPECT_EQ(strip[1].x2, 950);
}

TEST(ClusterDendrogram, CrowdedLabelsTakeTheSecondRowOrAreLeftOut) {
    ClusterTable ct;
    ct.levelCount = 1;
    ct.levelNames = {"each"};
    V lines(1, kNoClusterLine);
    for (std::int32_t k = 0; k < 300; ++k) {
        ct.releveNumbers.push_back(k + 1);
        ct.values.push_back(k + 1);
        lines.push_back(k);
    }
    const auto d = clusterDendrogram(input(ct, lines, 1), DisplayList{});
    ASSERT_TRUE(d);
    std::vector<std::string> labels;
    std::vector<int> rows;
    for (const TextRun& t : textsOf(*d))
        if (t.y >= 540) labels.push_back(t.text), rows.push_back(t.y);
    // Slots of 3 pixels, labels 8 wide: 1 in row A, 2 in row B, 3 fits in neither, 4 in row A.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "1");
    EXPECT_EQ(rows[0], 540);
    EXPECT_EQ(labels[1], "2");
    EXPECT_EQ(rows[1], 548);
    EXPECT_EQ(labels[2], "4");
    EXPECT_EQ(rectsAt(*d, 533).size(), labels.size());
}

TEST(ClusterDendrogram, NothingToDrawWithoutAClusterNumberAboveZero) {
    ClusterTable ct = fourReleves();
    ct.values = {1, 0, 2, 0, 3, 0, 3, 0};
    EXPECT_FALSE(clusterDendrogram(input(ct, {kNoClusterLine, 0, 1, 2, 3}, 2), DisplayList{}));
    EXPECT_FALSE(clusterDendrogram(input(ct, {kNoClusterLine, kNoClusterLine}, 1), DisplayList{}));
}

}  // namespace
}  // namespace kavro
