#pragma once
// The histogram of one spectrum: bar heights, value labels, the weighted
// average and standard deviation as the window shows them, and its picture.

#include <array>
#include <optional>
#include <string>

#include "core/ecology/ecological_spectra.h"
#include "core/view/display_list.h"

namespace kavro::ecology {

// How the spectrum is presented.
enum class DisplayedData { Absolute = 1, Relative = 2, PercentOfLargest = 3, WeightedByWhole = 4 };

struct HistogramFigures {
    int classes = 9;                       // 12 for moisture
    std::array<bool, kClassCount + 1> drawn{};       // value label of class j
    std::array<bool, kClassCount + 1> bar{};         // bar of class j
    std::array<double, kClassCount + 1> fraction{};  // bar height, 0..1
    std::array<std::string, kClassCount + 1> label{};
    std::optional<double> average;
    std::optional<double> deviation;
    std::string averageText = " ";    // "0.0", or one blank without weight
    std::string deviationText = " ";  // "0.00", or one blank
};

// v: the spectrum shown; whole: the whole data set of the same factor.
// Without labels only the average and deviation are formed (the batch commands).
HistogramFigures histogramFigures(const Spectrum& v, const Spectrum& whole, DisplayedData shown, int factor,
                                  bool labels = true);

// Only the average and deviation the histogram shows (the batch commands).
struct HistogramMoments {
    std::optional<double> average;
    std::optional<double> deviation;
};
HistogramMoments histogramMoments(const Spectrum& v, const Spectrum& whole, DisplayedData shown, int factor);

// The picture in a box of width x height pixels; charWidth is the average
// glyph width of the label font, to centre the labels.
DisplayList histogramPicture(const HistogramFigures& figures, int width, int height, int charWidth);

}  // namespace kavro::ecology
