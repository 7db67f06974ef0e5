#pragma once
// The texts of the species-data column computed from the table: running
// numbers, colour numbers, transformations of the texts, cover statistics,
// frequencies, statistics of the short headers of the relevés a species
// occurs in, indicator values, and the species separators where the shown
// text changes. Each function reads the table and returns the texts of the
// shown rows 1..shownSpeciesCount (index 0 unused); the command installs them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/progress.h"

namespace kavro {

struct Table;

using RowTexts = std::vector<std::string>;

// A computed number as a text: up to 15 significant digits, a zero before
// the point (0.25, -0.5), exponent form only where it is needed.
std::string plainNumberText(double value);

RowTexts sequenceTexts(const Table& table);
RowTexts speciesColourTexts(const Table& table);

enum class Transformation { Reciprocal, Square, SquareRoot };
// Each shown row's text read as a number and transformed; nothing when a
// result is not a finite number (the column must then stay as it was).
std::optional<RowTexts> transformedTexts(const Table& table, Transformation kind);

enum class CoverStatistic { Median = 1, Maximum = 2, Frequency = 3, ColourFrequency = 4 };
// One statistic of the covers of each shown row's species. A species in no
// relevé has no median or maximum: its text is empty. ColourFrequency counts
// the relevés whose colour index is releveColour. Nothing when cancelled.
std::optional<RowTexts> coverStatisticTexts(const Table& table, CoverStatistic kind, int releveColour,
                                            const ProgressReport& report = {});

// The statistics of the short headers, by the Short Header Data menu index.
enum class HeaderStatistic {
    Minimum = 0,
    Maximum = 1,
    Average = 2,
    Median = 3,
    LowerQuartile = 4,
    UpperQuartile = 5,
    QuartileRange = 6,
    StandardDeviation = 8,
    CentralBandDeviation = 9,
};

// Order statistics of a list, in the order from the largest value down
// (s(1) >= s(2) >= ...). Each takes the values in any order, reorders them
// and needs at least one value.
double kthLargest(std::vector<double>& values, std::size_t k);  // s(k), k from 1
double medianOf(std::vector<double>& values);
// A quarter of the way down the list from the largest value.
double upperQuartileOf(std::vector<double>& values);
// Three quarters of the way down.
double lowerQuartileOf(std::vector<double>& values);
// Standard deviation (divisor n) of the positions first..last of the list,
// first = n/10 rounded half to even (at least 1), last = floor(9n/10);
// 0 when that band is empty.
double centralBandDeviation(std::vector<double>& values);

// The statistic of the short-header values (read as numbers) of the
// relevés each shown row's species occurs in. A species in no relevé has
// no value: its text is empty. Nothing when cancelled.
std::optional<RowTexts> headerStatisticTexts(const Table& table, HeaderStatistic kind,
                                             const ProgressReport& report = {});

// Indicator value kind 1..6 of each shown row's species, right-aligned by
// the length of its number; maxValue is the largest numeric reading written.
struct IndicatorTexts {
    RowTexts texts;
    double maxValue = 0;
};
IndicatorTexts indicatorValueTexts(const Table& table, int kind);

// Separator levels of the shown rows 1..shownSpeciesCount: level 1 after
// each row whose first `width` characters differ from the next row's.
std::vector<std::int16_t> separatorsWhereTextChanges(const Table& table, int width);

}  // namespace kavro
