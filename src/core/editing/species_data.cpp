#include "core/editing/species_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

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

// A short header read as a number; plain digits (most headers) without the
// general reader, which builds a string per call.
double headerNumber(std::string_view text) {
    if (text.empty() || text.size() > 15) return readLeadingNumber(text);
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return readLeadingNumber(text);
        value = value * 10 + (c - '0');
    }
    return static_cast<double>(value);
}

// What one row needs from its values taken in ascending order: the sums of
// the values of the band [lo, hi) less the band's first value (the anchor,
// so that the squares lose no digits to a large mean), and the values at up
// to four positions (order statistics). Kept small: it is reached once per
// cell, in no order.
struct RowWork {
    std::uint32_t seen = 0;  // values met so far
    std::uint32_t lo = 0, hi = 0;
    std::uint32_t next = kNoPosition;  // the next position to take
    double anchor = 0, sum = 0, squares = 0;
    static constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;
};

struct Captures {
    std::uint32_t n = 0;
    std::uint32_t count = 0, taken = 0;
    std::array<std::uint32_t, 4> at{};
    std::array<double, 4> value{};
};

// The band and the positions (ascending, 0-based) a statistic reads; s(k),
// the k-th largest of n values, is at position n - k.
void planRow(RowWork& w, Captures& c, HeaderStatistic kind) {
    const std::uint32_t n = c.n;
    // The plans below name their positions in ascending order, or repeat one.
    const auto s = [&](std::uint32_t k) {
        const std::uint32_t pos = n - k;
        if (c.count == 0 || c.at[c.count - 1] != pos) c.at[c.count++] = pos;
    };
    switch (kind) {
        case HeaderStatistic::Minimum: s(n); break;
        case HeaderStatistic::Maximum: s(1); break;
        case HeaderStatistic::Average:
        case HeaderStatistic::StandardDeviation: w.hi = n; break;
        case HeaderStatistic::Median:
            if (n % 2 == 1) {
                s((n + 1) / 2);
            } else {
                s(n / 2 + 1);
                s(n / 2);
            }
            break;
        case HeaderStatistic::LowerQuartile:
        case HeaderStatistic::UpperQuartile:
        case HeaderStatistic::QuartileRange:
            if (kind != HeaderStatistic::UpperQuartile) {
                s(3 * n / 4 + 1);
                if (n % 4 == 0) s(3 * n / 4);
            }
            if (kind != HeaderStatistic::LowerQuartile) {
                s(n / 4 + 1);
                if (n % 4 == 0) s(n / 4);
            }
            break;
        case HeaderStatistic::CentralBandDeviation: {
            auto first = static_cast<std::uint32_t>(roundHalfEven(static_cast<double>(n) / 10.0));
            if (first == 0) first = 1;
            const std::uint32_t last = 9 * n / 10;
            // s(first) .. s(last) lie at n - last .. n - first.
            if (first <= last) {
                w.lo = n - last;
                w.hi = n - first + 1;
            }
            break;
        }
    }
    if (c.count > 0) w.next = c.at[0];
}

double largest(const Captures& c, std::uint32_t k) {
    for (std::uint32_t i = 0; i < c.count; ++i)
        if (c.at[i] == c.n - k) return c.value[i];
    return 0;
}

std::string rowText(const RowWork& w, const Captures& c, HeaderStatistic kind) {
    const std::uint32_t n = c.n;
    const auto s = [&](std::uint32_t k) { return largest(c, k); };
    const auto median = [&] { return n % 2 == 1 ? s((n + 1) / 2) : (s(n / 2) + s(n / 2 + 1)) / 2; };
    const auto upper = [&] { return n % 4 == 0 ? (s(n / 4) + s(n / 4 + 1)) / 2 : s(n / 4 + 1); };
    const auto lower = [&] { return n % 4 == 0 ? (s(3 * n / 4) + s(3 * n / 4 + 1)) / 2 : s(3 * n / 4 + 1); };
    const auto deviation = [&] {
        const auto k = static_cast<double>(w.hi - w.lo);
        return std::sqrt(std::max(0.0, (w.squares - w.sum * w.sum / k) / k));
    };
    switch (kind) {
        case HeaderStatistic::Minimum: return plainNumberText(s(n));
        case HeaderStatistic::Maximum: return plainNumberText(s(1));
        case HeaderStatistic::Average: return formatNumber(w.sum / static_cast<double>(n), "0.000");
        case HeaderStatistic::Median: return plainNumberText(median());
        case HeaderStatistic::LowerQuartile: return plainNumberText(lower());
        case HeaderStatistic::UpperQuartile: return plainNumberText(upper());
        case HeaderStatistic::QuartileRange: return formatNumber(upper() - lower(), "0.000");
        case HeaderStatistic::StandardDeviation: return formatNumber(deviation(), "0.000");
        case HeaderStatistic::CentralBandDeviation: return plainNumberText(w.hi > w.lo ? deviation() : 0.0);
    }
    return {};
}

// A relevé's value and cells, in the order of the values.
struct ValuedReleve {
    double value;
    const unsigned char* cells;
    std::size_t bytes;
};

// The relevés 1..releves in ascending order of their values (a radix sort of
// the values' bits: a comparison sort of a million pairs cost more than the
// statistic). Each carries where its cells are, so that the walk in this
// order reads no relevé string object.
std::vector<ValuedReleve> relevesByValue(const Table& t, std::int32_t releves) {
    const auto count = at(releves);
    struct Ref {
        const unsigned char* cells;
        std::size_t bytes;
    };
    std::vector<std::uint64_t> keys(count), keysTmp(count);
    std::vector<Ref> refs(count), refsTmp(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t id = i + 1;
        const double v = id < t.shortHeaderValues.size() ? headerNumber(t.shortHeaderValues[id]) : 0.0;
        // The bits ordered as the numbers are (negative ones reversed).
        const auto bits = std::bit_cast<std::uint64_t>(v);
        keys[i] = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
        const std::string& cells = t.releveOccurrences[id];
        refs[i] = {reinterpret_cast<const unsigned char*>(cells.data()), cells.size() / kCellSize * kCellSize};
    }
    constexpr int kDigitBits = 11, kDigits = (64 + kDigitBits - 1) / kDigitBits;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    std::vector<std::array<std::uint32_t, kBuckets>> counts(kDigits);
    for (auto& c : counts) c.fill(0);
    for (const std::uint64_t k : keys)
        for (int d = 0; d < kDigits; ++d) ++counts[at(d)][(k >> (d * kDigitBits)) & (kBuckets - 1)];
    for (int d = 0; d < kDigits; ++d) {
        auto& c = counts[at(d)];
        // A digit all keys share moves nothing.
        if (std::find(c.begin(), c.end(), static_cast<std::uint32_t>(count)) != c.end()) continue;
        std::uint32_t sum = 0;
        for (auto& bucket : c) sum += std::exchange(bucket, sum);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t to = c[(keys[i] >> (d * kDigitBits)) & (kBuckets - 1)]++;
            keysTmp[to] = keys[i];
            refsTmp[to] = refs[i];
        }
        keys.swap(keysTmp);
        refs.swap(refsTmp);
    }
    std::vector<ValuedReleve> sorted(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t k = keys[i];
        sorted[i] = {std::bit_cast<double>((k >> 63) != 0 ? k & ~(std::uint64_t{1} << 63) : ~k), refs[i].cells,
                     refs[i].bytes};
    }
    return sorted;
}

}  // namespace

std::optional<RowTexts> headerStatisticTexts(const Table& t, HeaderStatistic kind, const ProgressReport& report) {
    RowTexts texts = emptyTexts(t);
    const auto rows = static_cast<std::int32_t>(texts.size()) - 1;
    const std::int32_t releves =
        std::clamp<std::int32_t>(t.releveCount, 0, static_cast<std::int32_t>(t.releveOccurrences.size()) - 1);
    const std::int64_t total = static_cast<std::int64_t>(releves) + rows;
    if (!reportProgress(report, 0, total)) return std::nullopt;

    // Walking the relevés in the order of their values hands each species
    // its values sorted: order statistics are taken at their positions and
    // sums accumulate as the values pass, so no list of values is kept,
    // sorted or partitioned per species.
    const std::vector<ValuedReleve> byValue = relevesByValue(t, releves);

    std::vector<std::int32_t> rowOfId(t.speciesOccurrences.size(), 0);
    std::vector<RowWork> work(at(rows) + 1);
    std::vector<Captures> captures(at(rows) + 1);
    for (std::int32_t r = 1; r <= rows; ++r) {
        const std::int32_t id = t.speciesRecords[at(r)].id;
        if (id < 1 || at(id) >= rowOfId.size() || rowOfId[at(id)] != 0) continue;
        rowOfId[at(id)] = r;
        Captures& c = captures[at(r)];
        c.n = static_cast<std::uint32_t>(t.speciesOccurrences[at(id)].size() / kCellSize);
        if (c.n > 0) planRow(work[at(r)], c, kind);
    }
    // The average is a plain sum of the values.
    const bool anchored = kind != HeaderStatistic::Average;

    constexpr std::size_t kAhead = 16;
    // Sums and positions are walked apart: each cell then does only what its statistic reads.
    const auto walk = [&]<bool kSums>() {
        for (std::size_t i = 0; i < byValue.size(); ++i) {
            if (i % 4096 == 0 && !reportProgress(report, static_cast<std::int64_t>(i), total)) return false;
            // The relevés come in no order of memory: fetch the next ones early, every line of them.
            if (i + kAhead < byValue.size()) {
                const ValuedReleve& ahead = byValue[i + kAhead];
                for (std::size_t line = 0; line < ahead.bytes; line += 64) __builtin_prefetch(ahead.cells + line);
            }
            const double value = byValue[i].value;
            const unsigned char* in = byValue[i].cells;
            const std::size_t end = byValue[i].bytes;
            for (std::size_t pos = 0; pos < end; pos += kCellSize) {
                const auto id = at(packedNumberAt(in + pos));
                const std::int32_t r = id < rowOfId.size() ? rowOfId[id] : 0;
                if (r == 0) continue;
                RowWork& w = work[at(r)];
                const std::uint32_t p = w.seen++;
                if constexpr (kSums) {
                    if (p == w.lo && anchored) w.anchor = value;
                    const bool inBand = p - w.lo < w.hi - w.lo;
                    const double d = value - w.anchor;
                    w.sum += inBand ? d : 0.0;
                    w.squares += inBand ? d * d : 0.0;
                } else if (p == w.next) {
                    Captures& c = captures[at(r)];
                    c.value[c.taken++] = value;
                    w.next = c.taken < c.count ? c.at[c.taken] : RowWork::kNoPosition;
                }
            }
        }
        return true;
    };
    const bool sums = kind == HeaderStatistic::Average || kind == HeaderStatistic::StandardDeviation ||
                      kind == HeaderStatistic::CentralBandDeviation;
    if (!(sums ? walk.template operator()<true>() : walk.template operator()<false>())) return std::nullopt;
    for (std::int32_t r = 1; r <= rows; ++r) {
        if (!reportProgress(report, static_cast<std::int64_t>(releves) + r, total)) return std::nullopt;
        const RowWork& w = work[at(r)];
        if (captures[at(r)].n > 0 && w.seen > 0) texts[at(r)] = rowText(w, captures[at(r)], kind);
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
