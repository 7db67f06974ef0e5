#include "core/ecology/ecological_histogram.h"

#include <algorithm>
#include <cmath>

#include "core/indicators/fixed_number.h"
#include "core/util/numtext.h"

namespace kavro::ecology {

namespace {

constexpr int kMoisture = 4;

// A percentage rounded to one decimal, then written in the general form (25, 12.5, .4).
std::string percentText(double percent) {
    return generalNumber(parseNumber(formatNumber(percent, "0.0")).value_or(0));
}

}  // namespace

HistogramFigures histogramFigures(const Spectrum& v, const Spectrum& a, DisplayedData shown, int factor,
                                  bool labels) {
    HistogramFigures f;
    f.classes = factor == kMoisture ? kClassCount : 9;
    double total = 0, largest = 0, ratio = 0;
    for (int j = 1; j <= kClassCount; ++j) {
        const auto x = static_cast<std::size_t>(j);
        total += v[x];
        largest = std::max(largest, v[x]);
        if (a[x] > 0) ratio = std::max(ratio, v[x] / a[x]);
    }
    double weightedTotal = 0;
    if (ratio > 0)
        for (int j = 1; j <= kClassCount; ++j) {
            const auto x = static_cast<std::size_t>(j);
            if (a[x] > 0) weightedTotal += (v[x] / a[x]) / ratio;
        }

    std::array<double, kClassCount + 1> weight{};
    std::array<bool, kClassCount + 1> weighed{};
    for (int j = 1; j <= f.classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        switch (shown) {
            case DisplayedData::Absolute:
                if (labels) f.label[x] = generalNumber(v[x]);
                f.drawn[x] = true;
                f.bar[x] = largest > 0;
                if (largest > 0) f.fraction[x] = v[x] / largest;
                weight[x] = v[x];
                weighed[x] = true;
                break;
            case DisplayedData::Relative:
                if (total <= 0) break;
                f.drawn[x] = f.bar[x] = true;
                f.fraction[x] = v[x] / total;
                if (labels) f.label[x] = percentText(100 * v[x] / total);
                weight[x] = v[x] / total;
                weighed[x] = true;
                break;
            case DisplayedData::PercentOfLargest:
                if (largest <= 0) break;
                f.drawn[x] = f.bar[x] = true;
                f.fraction[x] = v[x] / largest;
                if (labels) f.label[x] = percentText(100 * v[x] / largest);
                weight[x] = v[x] / largest;
                weighed[x] = true;
                break;
            case DisplayedData::WeightedByWhole: {
                if (!(weightedTotal > 0 && ratio > 0 && a[x] > 0)) break;
                const double q = ((v[x] / a[x]) / ratio) / weightedTotal;
                f.drawn[x] = f.bar[x] = true;
                f.fraction[x] = q;
                if (labels) f.label[x] = percentText(100 * q);
                weight[x] = q;
                weighed[x] = true;
                break;
            }
        }
    }
    double m = 0, s = 0;
    for (int j = 1; j <= f.classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        m += j * weight[x];
        s += weight[x];
    }
    if (s <= 0) return f;
    const double average = m / s;
    double variance = 0;
    for (int j = 1; j <= f.classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        if (weighed[x]) variance += weight[x] * (j - average) * (j - average);
    }
    f.average = average;
    f.deviation = std::sqrt(variance / s);
    f.averageText = fixedNumber(average, 1);
    f.deviationText = fixedNumber(*f.deviation, 2);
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
    const double u = 0.75 / f.classes;
    const auto centred = [&](double fx, double fy, const std::string& text) {
        const int x = X(fx) - static_cast<int>(text.size()) * charWidth / 2;
        d.items.emplace_back(TextRun{x, Y(fy), text, fore, true, false, 0, 1, 0});
    };
    for (int j = 1; j <= f.classes; ++j) {
        const auto x = static_cast<std::size_t>(j);
        const double mid = 0.15 + (j - 0.5) * u;
        if (f.bar[x]) {
            const int x1 = X(0.15 + (j - 1) * u), x2 = X(0.15 + j * u);
            const int y1 = Y(0.85 - 0.65 * f.fraction[x]), y2 = Y(0.85);
            // Upward diagonal hatching inside the bar, then its outline.
            const int step = 6;
            for (int c = x1 + y1 - y2 + step; c < x2 + y2 - y1; c += step) {
                // Points of the line x - (y2 - y) = c - ... clipped to the bar.
                int ax = c, ay = y2;
                int bx = c + (y2 - y1), by = y1;
                if (ax < x1) { ay -= x1 - ax; ax = x1; }
                if (bx > x2) { by += bx - x2; bx = x2; }
                if (ax <= bx && ay >= by) d.line(ax, ay, bx, by, fore, LineStyle::Solid, DrawMode::Copy);
            }
            d.line(x1, y1, x2, y1, fore, LineStyle::Solid, DrawMode::Copy);
            d.line(x1, y1, x1, y2, fore, LineStyle::Solid, DrawMode::Copy);
            d.line(x2, y1, x2, y2, fore, LineStyle::Solid, DrawMode::Copy);
        }
        if (f.drawn[x]) centred(mid, 0.125, f.label[x]);
        centred(mid, 0.87, std::to_string(j));
    }
    return d;
}

}  // namespace kavro::ecology
