#include "core/editing/species_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Shown rows that every per-row array holds.
std::int32_t shownRows(const Table& t) {
    const std::size_t size = std::min({t.speciesRecords.size(), t.speciesDataTexts.size(), t.speciesColours.size()});
    return size == 0 ? 0 : std::clamp<std::int32_t>(t.shownSpeciesCount, 0, static_cast<std::int32_t>(size - 1));
}

// The occurrence string of a row's species; empty for an ID out of range.
std::string_view occurrencesOfRow(const Table& t, std::int32_t row) {
    const std::int32_t id = t.speciesRecords[at(row)].id;
    if (id < 1 || at(id) >= t.speciesOccurrences.size()) return {};
    return t.speciesOccurrences[at(id)];
}

RowTexts emptyTexts(const Table& t) { return RowTexts(at(shownRows(t)) + 1); }

// One report per row: the scope paints only when the percentage changes.
bool step(const ProgressReport& report, std::int32_t row, std::int32_t rows) {
    return reportProgress(report, row, rows);
}

}  // namespace

std::string plainNumberText(double value) {
    std::string s = generalNumber(value);
    if (!s.empty() && s[0] == '.') s.insert(s.begin(), '0');
    if (s.size() > 1 && s[0] == '-' && s[1] == '.') s.insert(s.begin() + 1, '0');
    return s;
}

RowTexts sequenceTexts(const Table& t) {
    RowTexts texts = emptyTexts(t);
    for (std::size_t r = 1; r < texts.size(); ++r) texts[r] = std::to_string(r);
    return texts;
}

RowTexts speciesColourTexts(const Table& t) {
    RowTexts texts = emptyTexts(t);
    for (std::size_t r = 1; r < texts.size(); ++r) texts[r] = std::to_string(t.speciesColours[r].index);
    return texts;
}

std::optional<RowTexts> transformedTexts(const Table& t, Transformation kind) {
    RowTexts texts = emptyTexts(t);
    for (std::size_t r = 1; r < texts.size(); ++r) {
        const double v = readLeadingNumber(t.speciesDataTexts[r]);
        double result = 0;
        switch (kind) {
            case Transformation::Reciprocal: result = v != 0 ? 1.0 / v : 0.0; break;
            case Transformation::Square: result = v * v; break;
            case Transformation::SquareRoot: result = v >= 0 ? std::sqrt(v) : 0.0; break;
        }
        if (!std::isfinite(result)) return std::nullopt;
        texts[r] = plainNumberText(result);
    }
    return texts;
}

std::optional<RowTexts> coverStatisticTexts(const Table& t, CoverStatistic kind, int releveColour,
                                            const ProgressReport& report) {
    RowTexts texts = emptyTexts(t);
    const auto rows = static_cast<std::int32_t>(texts.size()) - 1;
    // The colour of each relevé ID, looked up once instead of per cell.
    std::vector<char> inColour;
    if (kind == CoverStatistic::ColourFrequency) {
        inColour.assign(t.releveOccurrences.size(), 0);
        const std::int32_t columns =
            std::min<std::int32_t>(t.releveCount, static_cast<std::int32_t>(
                                                      std::min(t.releveNumbers.size(), t.releveColours.size())) - 1);
        for (std::int32_t c = 1; c <= columns; ++c) {
            const std::int32_t id = t.releveNumbers[at(c)].id;
            if (id >= 1 && at(id) < inColour.size()) inColour[at(id)] = t.releveColours[at(c)].index == releveColour;
        }
    }
    std::array<std::int32_t, 256> counts{};
    for (std::int32_t r = 1; r <= rows; ++r) {
        if (!step(report, r, rows)) return std::nullopt;
        const std::string_view s = occurrencesOfRow(t, r);
        const auto n = static_cast<std::int32_t>(s.size() / kCellSize);
        std::string& text = texts[at(r)];
        switch (kind) {
            case CoverStatistic::Frequency: text = std::to_string(n); break;
            case CoverStatistic::ColourFrequency: {
                std::int32_t count = 0;
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
                    const std::int32_t id = cellNumber(s, pos);
                    if (id >= 1 && at(id) < inColour.size()) count += inColour[at(id)];
                }
                text = std::to_string(count);
                break;
            }
            case CoverStatistic::Maximum: {
                if (n == 0) break;
                unsigned char top = 0;
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize)
                    top = std::max(top, cellCover(s, pos));
                text = std::to_string(coverPercent(top));
                break;
            }
            case CoverStatistic::Median: {
                if (n == 0) break;
                // Covers have 256 possible codes: count them instead of sorting.
                counts.fill(0);
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) ++counts[cellCover(s, pos)];
                // The k-th largest code, k from 1.
                auto kth = [&](std::int32_t k) {
                    std::int32_t seen = 0;
                    for (int code = 255; code >= 0; --code) {
                        seen += counts[at(code)];
                        if (seen >= k) return code;
                    }
                    return 0;
                };
                const double code = n % 2 == 1 ? kth((n + 1) / 2) : (kth(n / 2) + kth(n / 2 + 1)) / 2.0;
                text = std::to_string(static_cast<std::int64_t>(std::floor(code - 160)));
                break;
            }
        }
    }
    return texts;
}

double kthLargest(std::vector<double>& values, std::size_t k) {
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(k - 1);
    std::nth_element(values.begin(), nth, values.end(), std::greater<>());
    return *nth;
}

double medianOf(std::vector<double>& v) {
    const std::size_t n = v.size();
    if (n % 2 == 1) return kthLargest(v, (n + 1) / 2);
    return (kthLargest(v, n / 2) + kthLargest(v, n / 2 + 1)) / 2;
}

double upperQuartileOf(std::vector<double>& v) {
    const std::size_t n = v.size();
    if (n % 4 == 0) return (kthLargest(v, n / 4) + kthLargest(v, n / 4 + 1)) / 2;
    return kthLargest(v, n / 4 + 1);
}

double lowerQuartileOf(std::vector<double>& v) {
    const std::size_t n = v.size();
    if (n % 4 == 0) return (kthLargest(v, 3 * n / 4) + kthLargest(v, 3 * n / 4 + 1)) / 2;
    return kthLargest(v, 3 * n / 4 + 1);
}

double centralBandDeviation(std::vector<double>& v) {
    const std::size_t n = v.size();
    auto first = static_cast<std::size_t>(roundHalfEven(static_cast<double>(n) / 10.0));
    if (first == 0) first = 1;
    const std::size_t last = 9 * n / 10;
    if (first > last) return 0;
    // Partition instead of sorting: the band is what lies between the
    // first-1 largest and the n-last smallest values.
    const auto begin = v.begin() + static_cast<std::ptrdiff_t>(first - 1);
    const auto end = v.begin() + static_cast<std::ptrdiff_t>(last);
    if (first > 1) std::nth_element(v.begin(), begin, v.end(), std::greater<>());
    if (last < n) std::nth_element(begin, end, v.end(), std::greater<>());
    const auto k = static_cast<double>(last - first + 1);
    double sum = 0;
    for (auto it = begin; it != end; ++it) sum += *it;
    const double mean = sum / k;
    double squares = 0;
    for (auto it = begin; it != end; ++it) squares += (*it - mean) * (*it - mean);
    return std::sqrt(squares / k);
}

namespace {

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

std::string headerStatisticText(std::vector<double>& v, HeaderStatistic kind) {
    switch (kind) {
        case HeaderStatistic::Minimum: return plainNumberText(*std::min_element(v.begin(), v.end()));
        case HeaderStatistic::Maximum: return plainNumberText(*std::max_element(v.begin(), v.end()));
        case HeaderStatistic::Average: return formatNumber(mean(v), "0.000");
        case HeaderStatistic::Median: return plainNumberText(medianOf(v));
        case HeaderStatistic::LowerQuartile: return plainNumberText(lowerQuartileOf(v));
        case HeaderStatistic::UpperQuartile: return plainNumberText(upperQuartileOf(v));
        case HeaderStatistic::QuartileRange: {
            const double upper = upperQuartileOf(v);
            return formatNumber(upper - lowerQuartileOf(v), "0.000");
        }
        case HeaderStatistic::StandardDeviation: {
            const double m = mean(v);
            double squares = 0;
            for (double x : v) squares += (x - m) * (x - m);
            return formatNumber(std::sqrt(squares / static_cast<double>(v.size())), "0.000");
        }
        case HeaderStatistic::CentralBandDeviation: return plainNumberText(centralBandDeviation(v));
    }
    return {};
}

}  // namespace

std::optional<RowTexts> headerStatisticTexts(const Table& t, HeaderStatistic kind, const ProgressReport& report) {
    RowTexts texts = emptyTexts(t);
    const auto rows = static_cast<std::int32_t>(texts.size()) - 1;
    // Each relevé's short header read once, not once per cell.
    std::vector<double> valueById(t.shortHeaderValues.size(), 0.0);
    const std::size_t ids = std::min(valueById.size(), at(std::max(t.releveCount, 0)) + 1);
    for (std::size_t id = 1; id < ids; ++id) valueById[id] = readLeadingNumber(t.shortHeaderValues[id]);
    std::vector<double> values;
    for (std::int32_t r = 1; r <= rows; ++r) {
        if (!step(report, r, rows)) return std::nullopt;
        const std::string_view s = occurrencesOfRow(t, r);
        values.clear();
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t id = cellNumber(s, pos);
            values.push_back(id >= 1 && at(id) < ids ? valueById[at(id)] : 0.0);
        }
        if (!values.empty()) texts[at(r)] = headerStatisticText(values, kind);
    }
    return texts;
}

IndicatorTexts indicatorValueTexts(const Table& t, int kind) {
    IndicatorTexts result{emptyTexts(t), 0};
    if (kind < 1 || kind > 6) return result;
    for (std::size_t r = 1; r < result.texts.size(); ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        std::string value;
        if (id >= 1 && at(id) < t.speciesIndicatorValues.size()) {
            const IndicatorText& code = t.speciesIndicatorValues[at(id)][at(kind)];
            for (char c : code)
                if (c != '\0') value += c;
        }
        value = trim(value);
        const std::size_t length = plainNumberText(readLeadingNumber(value)).size();
        std::string& text = result.texts[r];
        text = std::string(length < 3 ? 3 - length : 0, ' ') + value;
        result.maxValue = std::max(result.maxValue, readLeadingNumber(text));
    }
    return result;
}

std::vector<std::int16_t> separatorsWhereTextChanges(const Table& t, int width) {
    const std::int32_t rows = shownRows(t);
    std::vector<std::int16_t> levels(at(rows) + 1, 0);
    const auto cut = [&](std::int32_t r) {
        return std::string_view(t.speciesDataTexts[at(r)]).substr(0, static_cast<std::size_t>(std::max(width, 0)));
    };
    for (std::int32_t r = 2; r <= rows; ++r)
        if (cut(r) != cut(r - 1)) levels[at(r - 1)] = 1;
    return levels;
}

}  // namespace kavro
