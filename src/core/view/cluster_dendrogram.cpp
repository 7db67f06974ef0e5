/*
 * Draws a cluster table as a tree, with a colour strip and numbered boxes below it. Columns become
 * equal slots over the middle 90 % of the width, and left() turns a slot count into pixels for the
 * tree, strip and boxes alike, so they stay aligned. The rows run from the coarsest level down;
 * the node positions of one row are kept in `above` as the parents of the next, so the rows must
 * be drawn in that order.
 */
#include "core/view/cluster_dendrogram.h"

#include <algorithm>
#include <cmath>

#include "core/classification/cluster_partition.h"

namespace kavro {

namespace {

constexpr std::int32_t kGrey = rgb(220, 220, 220);
constexpr std::int32_t kBlack = 0;

int px(double v) { return static_cast<int>(std::lround(v)); }

// Horizontal connectors of one row: overlapping pieces at one height are
// drawn as one line, and a vertical line on the pixel of the last one is
// not drawn again, so a row costs at most a few items per pixel column.
class RowPen {
public:
    RowPen(DisplayList& out) : out_(out) {}
    void vertical(int x, int y1, int y2) {
        if (x == lastVertical_) return;
        lastVertical_ = x;
        out_.line(x, y1, x, y2, kBlack, LineStyle::Solid, DrawMode::Copy);
    }
    void horizontal(int xa, int xb, int y) {
        if (xa > xb) std::swap(xa, xb);
        // Heights are not compared, since a pen serves one tree row and gets one y. Pieces that
        // overlap or touch merge: 30..51 and 49..70 become 30..70.
        if (open_ && xa <= to_ + 1 && xb >= from_ - 1) {
            from_ = std::min(from_, xa);
            to_ = std::max(to_, xb);
            return;
        }
        flush();
        open_ = true;
        from_ = xa;
        to_ = xb;
        y_ = y;
    }
    void flush() {
        if (open_) out_.line(from_, y_, to_, y_, kBlack, LineStyle::Solid, DrawMode::Copy);
        open_ = false;
    }

private:
    DisplayList& out_;
    int lastVertical_ = -1;
    bool open_ = false;
    int from_ = 0, to_ = 0, y_ = 0;
};

}  // namespace

std::optional<DisplayList> clusterDendrogram(const DendrogramInput& in, DisplayList out) {
    const auto n = static_cast<std::int32_t>(in.lines.size()) - 1;
    if (!in.clusters || n < 1 || in.currentLevel < 1 || in.currentLevel > in.listedLevels) return std::nullopt;
    const ClusterTable& ct = *in.clusters;
    std::vector<std::int32_t> values(static_cast<std::size_t>(n) + 2, 0);
    const auto fillLevel = [&](std::int32_t t) {
        // A column without a line, or a level the table does not have, reads as 0.
        for (std::int32_t c = 1; c <= n; ++c)
            values[c] = (t <= ct.levelCount && in.lines[c] != kNoClusterLine) ? ct.value(in.lines[c], t) : 0;
        values[n + 1] = 0;
    };
    fillLevel(in.currentLevel);
    std::int32_t m = 0;
    for (std::int32_t c = 1; c <= n && m == 0; ++c)
        if (values[c] > 0) m = c;
    if (m == 0) return std::nullopt;

    const double W = in.metrics.width, H = in.metrics.height, T = std::max(1, in.metrics.rowHeight);
    const double cw = std::max(1, in.metrics.charWidth);
    const double s = 0.9 * W / n;
    const std::int32_t R = in.listedLevels - in.currentLevel + 1;  // rows: levels E .. current
    // The rows share the height from 5 T to H - 7 T, so the last one ends where the colour strip
    // begins. Listed level 6 and current level 4 make 3 rows.
    const double D = (H - 12 * T) / R;
    const auto left = [&](double columns) { return 0.05 * W + columns * s; };
    out.clear();
    out.background = rgb(255, 255, 255);

    // Colour strip: runs of one colour index; the last run is half as tall.
    for (std::int32_t a = 1; a <= n;) {
        std::int32_t b = a;
        while (b + 1 <= n && in.colourIndexes[b + 1] == in.colourIndexes[a]) ++b;
        const double bottom = b == n ? H - 6.8 * T : H - 6.6 * T;
        out.rect(px(left(a - 1)), px(H - 7 * T), px(left(b)), px(bottom), in.colourRgb[a], DrawMode::Copy);
        a = b + 1;
    }
    // Grey frame and title.
    out.rect(0, 0, px(0.05 * W), px(H), kGrey, DrawMode::Copy);
    out.rect(0, 0, px(W), px(4 * T), kGrey, DrawMode::Copy);
    out.rect(px(0.95 * W), 0, px(W), px(H), kGrey, DrawMode::Copy);
    out.rect(0, px(H - 4 * T), px(W), px(H), kGrey, DrawMode::Copy);
    out.items.emplace_back(TextRun{px((W - cw * static_cast<double>(in.title.size())) / 2), px(1.5 * T), in.title, kBlack,
                                   out.fontBold, false});

    // Tree rows, each level's nodes joined to their parents in the row above.
    std::vector<double> above(static_cast<std::size_t>(n) + 2, 0.0), here(static_cast<std::size_t>(n) + 2, 0.0);
    // The top row has no row above it, so this one position stands in as its parent.
    above[1] = left((n - m) / 2.0 + m);
    for (std::int32_t r = 0; r < R; ++r) {
        fillLevel(in.listedLevels - r);
        RowPen pen(out);
        const double y1 = 5 * T + r * D;
        std::int32_t current = values[m], a = m, k = 0, nodes = 0, q = 0;
        for (std::int32_t i = m + 1; i <= n + 1; ++i) {
            ++k;
            // A 0 does not end a run: 3 3 0 3 is one node four columns wide.
            const bool ends = i == n + 1 || (values[i] != current && values[i] > 0);
            if (!ends) continue;
            if (values[i - 1] > 0) {
                ++nodes;
                ++q;
                const double x = left(a - 1 + k / 2.0);
                pen.vertical(px(x), px(y1), px(y1 + D));
                // Nodes and parents are walked from left to right together. A node left of its
                // parent gives q back, so the next node hangs from the same parent; a node at or
                // right of it uses the parent up. With a parent at 50, nodes at 30 and 70 draw
                // 30..51 and 49..70. A position of 0 means no parent.
                const double p = above[static_cast<std::size_t>(q)];
                if (p != 0 && p != x) {
                    if (x < p) {
                        pen.horizontal(px(x), px(p) + 1, px(y1));
                        --q;
                    } else {
                        pen.horizontal(px(x), px(p) - 1, px(y1));
                    }
                }
                here[static_cast<std::size_t>(nodes)] = x;
            }
            if (i <= n) current = values[i];
            a = i;
            k = 0;
        }
        // The pen still holds the last piece of the row, which would be lost without this.
        pen.flush();
        std::copy(here.begin() + 1, here.begin() + 1 + nodes, above.begin() + 1);
    }

    // Cluster band: numbered boxes in two label rows; a label that fits in neither is left out with its box.
    fillLevel(in.currentLevel);
    double rightA = 0, rightB = 0;
    std::int32_t ordinal = 1, a = 1, k = 1, current = values[1];
    for (std::int32_t i = 2; i <= n + 1; ++i) {
        // Unlike in the tree, any change of value closes a run here, a change to 0 included.
        if (i <= n && values[i] == current) {
            ++k;
            continue;
        }
        const std::string label = std::to_string(ordinal);
        const double half = cw * static_cast<double>(label.size()) / 2;
        const double centre = left(a - 1 + k / 2.0);
        const auto place = [&](double& right, double y) {
            // A label needs free room right of the last one in its row. At cw 8 the label 12
            // centred on 100 ends at 108; one centred on 112 starts at 104 and goes to the second
            // row.
            if (centre - half <= right) return false;
            right = centre + half;
            out.rect(px(left(a - 1)), px(H - 6.7 * T), px(left(a - 1 + k)), px(H - 6 * T),
                     ordinal % 2 == 0 ? rgb(230, 230, 230) : rgb(196, 196, 196), DrawMode::Copy);
            out.items.emplace_back(TextRun{px(centre - half), px(y), label, kBlack, out.fontBold, false});
            return true;
        };
        if (!place(rightA, H - 6 * T)) place(rightB, H - 5.2 * T);
        ++ordinal;
        if (i <= n) current = values[i];
        a = i;
        k = 1;
    }
    return out;
}

}  // namespace kavro
