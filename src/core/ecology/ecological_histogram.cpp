/*
 * Reduces a spectrum of counts per class to what the window shows, and lays that out as a picture.
 * The common scales are taken first, since a class's weight depends on the totals and maxima over
 * the classes; average, deviation, bars and labels then build on the same weight formula. The
 * batch commands stop at the average and deviation and so form no texts. The picture is drawn from
 * the finished figures alone, with positions held as fractions of the box until they are rounded
 * to pixels.
 */
#include "core/ecology/ecological_histogram.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/util/fixed_number.h"
#include "core/util/numtext.h"

namespace kavro::ecology {

namespace {

constexpr int kMoisture = 4;

// A percentage rounded to one decimal, then written in the general form (25, 12.5, .4).
std::string percentText(double percent) {
    // Rounding goes through the text and back, which then loses a closing zero: 3 of 12 gives
    // "25.0" and then 25.
    return generalNumber(parseNumber(formatNumber(percent, "0.0")).value_or(0));
}

}  // namespace

namespace {

// What the displays scale by: the sum and largest of the counts, and the
// largest share of the whole data set with the sum of the shares against it.
struct Scales {
    double total = 0, largest = 0, ratio = 0, weightedTotal = 0;
};
// Class 0 is left out of the scales. With counts 2 and 3 in classes 3 and 5 against 10 and 5 in
// the whole data set, the shares are 0.2 and 0.6, ratio is 0.6 and weightedTotal is 1/3 + 1 = 4/3.
Scales scalesOf(const Spectrum& v, const Spectrum& a) {
    Scales c;
    for (int j = 1; j <= kClassCount; ++j) {
        const auto x = static_cast<std::size_t>(j);
        c.total += v[x];
        c.largest = std::max(c.largest, v[x]);
        // Classes missing from the whole data set are passed over, as their share would divide by
        // zero.
        if (a[x] > 0) c.ratio = std::max(c.ratio, v[x] / a[x]);
    }
    // Needs a second loop because each share is divided by the largest, known only after the
    // first.
    if (c.ratio > 0)
        for (int j = 1; j <= kClassCount; ++j) {
            const auto x = static_cast<std::size_t>(j);
            if (a[x] > 0) c.weightedTotal += (v[x] / a[x]) / c.ratio;
        }
    return c;
}

// Scales run over all kClassCount classes whatever the factor, while bars and averages stop at
// this number.
int classesOf(int factor) { return factor == kMoisture ? kClassCount : 9; }

// The weight of class j in the average; nothing where the display gives it none.
inline std::optional<double> weightOf(const Spectrum& v, const Spectrum& a, const Scales& c, DisplayedData shown,
                               std::size_t x) {
    // No value and zero differ: a class without a value is not drawn at all, one of weight 0 still
    // gets its label.
    switch (shown) {
        case DisplayedData::Absolute: return v[x];
        case DisplayedData::Relative:
            if (c.total <= 0) return std::nullopt;
            return v[x] / c.total;
        case DisplayedData::PercentOfLargest:
            if (c.largest <= 0) return std::nullopt;
            return v[x] / c.largest;
        case DisplayedData::WeightedByWhole:
            // In the example at the scales, class 3 gets (0.2 / 0.6) / (4/3) = 0.25 and class 5
            // gets 0.75, so the weights add up to 1.
            if (!(c.weightedTotal > 0 && c.ratio > 0 && a[x] > 0)) return std::nullopt;
            return ((v[x] / a[x]) / c.ratio) / c.weightedTotal;
    }
    return std::nullopt;
}

// The display is a template argument, so the switch in weightOf can be settled at compile time
// instead of for each class.
template <DisplayedData shown>
HistogramMoments momentsFor(const Spectrum& v, const Spectrum& a, const Scales& c, int classes) {
    std::array<double, kClassCount + 1> weight{};
    std::array<bool, kClassCount + 1> weighed{};
    double m = 0, s = 0;
    for (int j = 1; j <= classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        if (const auto w = weightOf(v, a, c, shown, x)) {
            weight[x] = *w;
            weighed[x] = true;
        }
        m += j * weight[x];
        s += weight[x];
    }
    HistogramMoments out;
    // Average and deviation are either both set or both missing; histogramFigures relies on this.
    if (s <= 0) return out;
    const double average = m / s;
    double variance = 0;
    for (int j = 1; j <= classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        if (weighed[x]) variance += weight[x] * (j - average) * (j - average);
    }
    out.average = average;
    // Dividing by the sum of the weights cancels any common factor, so Absolute, Relative and
    // PercentOfLargest agree apart from rounding. Only the weighting by the whole data set shifts
    // the average.
    out.deviation = std::sqrt(variance / s);
    return out;
}

// One loop per display, the weight's formula fixed in each.
HistogramMoments momentsOf(const Spectrum& v, const Spectrum& a, const Scales& c, DisplayedData shown, int classes) {
    switch (shown) {
        case DisplayedData::Absolute: return momentsFor<DisplayedData::Absolute>(v, a, c, classes);
        case DisplayedData::Relative: return momentsFor<DisplayedData::Relative>(v, a, c, classes);
        case DisplayedData::PercentOfLargest: return momentsFor<DisplayedData::PercentOfLargest>(v, a, c, classes);
        case DisplayedData::WeightedByWhole: return momentsFor<DisplayedData::WeightedByWhole>(v, a, c, classes);
    }
    return {};
}

}  // namespace

HistogramMoments histogramMoments(const Spectrum& v, const Spectrum& a, DisplayedData shown, int factor) {
    return momentsOf(v, a, scalesOf(v, a), shown, classesOf(factor));
}

HistogramFigures histogramFigures(const Spectrum& v, const Spectrum& a, DisplayedData shown, int factor,
                                  bool labels) {
    HistogramFigures f;
    f.classes = classesOf(factor);
    const Scales c = scalesOf(v, a);
    for (int j = 1; j <= f.classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        const auto w = weightOf(v, a, c, shown, x);
        // The weight is the bare count here, not a height, so the bar is scaled by the largest
        // count. Each class gets its label, even for a count of 0, but no bar is drawn when all
        // counts are 0.
        if (shown == DisplayedData::Absolute) {
            if (labels) f.label[x] = generalNumber(v[x]);
            f.drawn[x] = true;
            f.bar[x] = c.largest > 0;
            if (c.largest > 0) f.fraction[x] = v[x] / c.largest;
            continue;
        }
        if (!w) continue;
        f.drawn[x] = f.bar[x] = true;
        f.fraction[x] = *w;
        if (!labels) continue;
        // The first two multiply by 100 before dividing, which keeps whole percentages exact.
        switch (shown) {
            case DisplayedData::Relative: f.label[x] = percentText(100 * v[x] / c.total); break;
            case DisplayedData::PercentOfLargest: f.label[x] = percentText(100 * v[x] / c.largest); break;
            default: f.label[x] = percentText(100 * *w); break;
        }
    }
    const HistogramMoments m = momentsOf(v, a, c, shown, f.classes);
    // Without an average both texts keep their single blank.
    if (!m.average) return f;
    f.average = m.average;
    f.deviation = m.deviation;
    f.averageText = fixedNumber(*m.average, 1);
    f.deviationText = fixedNumber(*m.deviation, 2);
    return f;
}

DisplayList histogramPicture(const HistogramFigures& f, int width, int height, int charWidth) {
    DisplayList d;
    d.width = width;
    d.height = height;
    d.background = rgb(212, 208, 200);  // button face
    d.fontName = "Arial";
    d.fontSize = 6.75;
    d.fontBold = true;
    const double wd = width, ht = height;
    const auto X = [&](double fx) { return static_cast<int>(std::lround(fx * wd)); };
    const auto Y = [&](double fy) { return static_cast<int>(std::lround(fy * ht)); };
    const std::int32_t fore = rgb(0, 0, 0);
    d.rect(X(0.15), Y(0.1), X(0.9), Y(0.85), rgb(255, 255, 255), DrawMode::Copy);
    // The axes, two pixels wide; they cross slightly at the origin.
    for (int off = 0; off < 2; ++off) {
        d.line(X(0.14), Y(0.85) + off, X(0.9), Y(0.85) + off, fore, LineStyle::Solid, DrawMode::Copy);
        d.line(X(0.15) + off, Y(0.1), X(0.15) + off, Y(0.86), fore, LineStyle::Solid, DrawMode::Copy);
    }
    // Width of one class as a fraction of the box: the plot spans 0.15 to 0.9, so 9 classes take
    // 0.0833 each and 12 take 0.0625.
    const double u = 0.75 / f.classes;
    const auto centred = [&](double fx, double fy, const std::string& text) {
        // Moves left by half the estimated text width; two characters of 6 pixels shift it by 6.
        const int x = X(fx) - static_cast<int>(text.size()) * charWidth / 2;
        d.items.emplace_back(TextRun{x, Y(fy), text, fore, true, false, 0, 1, 0});
    };
    for (int j = 1; j <= f.classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        const double mid = 0.15 + (j - 0.5) * u;
        if (f.bar[x]) {
            // The right edge of one bar and the left edge of the next come from the same fraction,
            // so rounding leaves no gap between them.
            const int x1 = X(0.15 + (j - 1) * u), x2 = X(0.15 + j * u);
            // A full bar reaches up to 0.2 of the height, below the value labels at 0.125. Pixel y
            // grows downwards, so y1 is the top.
            const int y1 = Y(0.85 - 0.65 * f.fraction[x]), y2 = Y(0.85);
            // Upward diagonal hatching inside the bar, then its outline.
            const int step = 6;
            // c is where a 45-degree stroke meets the base line. For a bar from x 30 to 50 and y
            // 60 to 100, the first c is -4; its stroke to (36, 60) is clipped to start at (30,
            // 66).
            for (int c = x1 + y1 - y2 + step; c < x2 + y2 - y1; c += step) {
                // Points of the line x - (y2 - y) = c - ... clipped to the bar.
                int ax = c, ay = y2;
                int bx = c + (y2 - y1), by = y1;
                // At 45 degrees, each pixel cut off sideways moves the end by one pixel vertically
                // as well.
                if (ax < x1) { ay -= x1 - ax; ax = x1; }
                if (bx > x2) { by += bx - x2; bx = x2; }
                // Drops strokes that lie wholly outside the bar, such as those starting to the
                // right of x2.
                if (ax <= bx && ay >= by) d.line(ax, ay, bx, by, fore, LineStyle::Solid, DrawMode::Copy);
            }
            d.line(x1, y1, x2, y1, fore, LineStyle::Solid, DrawMode::Copy);
            d.line(x1, y1, x1, y2, fore, LineStyle::Solid, DrawMode::Copy);
            d.line(x2, y1, x2, y2, fore, LineStyle::Solid, DrawMode::Copy);
        }
        if (f.drawn[x]) centred(mid, 0.125, f.label[x]);
        // The class number stands below the axis for every class, with or without a bar.
        centred(mid, 0.87, std::to_string(j));
    }
    return d;
}

}  // namespace kavro::ecology
