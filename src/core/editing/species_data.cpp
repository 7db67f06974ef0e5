#include "core/editing/species_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/platform/work_memory.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Shown rows that every per-row array holds.
std::int32_t shownRows(const Table& t) {
    const std::size_t size = std::min({t.speciesRecords.size(), t.speciesDataTexts.size(), t.speciesColours.size()});
    return size == 0 ? 0 : std::clamp<std::int32_t>(t.shownSpeciesCount, 0, static_cast<std::int32_t>(size - 1));
}

// The occurrence string of a row's species; empty for an ID out of range.
std::string_view occurrencesOfRow(const Table& t, std::int32_t row) {
    const std::int32_t id = t.speciesRecords[ix(row)].id;
    if (id < 1 || ix(id) >= t.speciesOccurrences.size()) return {};
    return t.speciesOccurrences[ix(id)];
}

RowTexts emptyTexts(const Table& t) { return RowTexts(ix(shownRows(t)) + 1); }

// One report per row: the scope paints only when the percentage changes.
bool step(const ProgressReport& report, std::int32_t row, std::int32_t rows) {
    return reportProgress(report, row, rows);
}


// The 15 significant digits of |value| as a whole number n (10^14 <= n <
// 10^15) and the power of ten of its first digit, from the exact product
// of the value and a power of ten (product and its rounding error). Nothing
// where that product lies on a half or an edge, or the power is beyond the
// plain range: the exact text decides there.
std::optional<std::pair<std::uint64_t, int>> fifteenDigits(double value) {
    static constexpr std::array<double, 23> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double a = std::fabs(value);
    // The binary exponent times log10(2) ~ 1233 / 4096; the loop mends an
    // estimate one off (and gives up on the tiny numbers it misjudges).
    int exp = ((static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1023) * 1233) >> 12;
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 14 - exp;
        if (k < 0 || k >= static_cast<int>(kPowers.size())) return std::nullopt;
        const double product = a * kPowers[ix(k)];
        if (!(product < 1e17)) return std::nullopt;
        const double error = std::fma(a, kPowers[ix(k)], -product);
        const double whole = static_cast<double>(static_cast<std::int64_t>(product));
        // The exact product is whole + part; rounding part keeps its order to
        // whole numbers and halves, so only equality is undecided.
        const double part = (product - whole) + error;
        const double low = 1e14 - whole, high = 1e15 - whole;
        if (part == low || part == high || part == 0.5) return std::nullopt;
        if (part < low) {
            --exp;
        } else if (part > high) {
            ++exp;
        } else {
            const double n = part > 0.5 ? whole + 1 : whole;
            if (n == 1e15) exp += 1;
            if (exp >= 15 || exp < -5) return std::nullopt;
            return std::pair{static_cast<std::uint64_t>(n == 1e15 ? 1e14 : n), exp};
        }
    }
    return std::nullopt;
}

// The plain text of the value's 15 significant digits, as the general
// number text writes them with a zero before the point.
std::optional<std::string> plainTextOfFifteenDigits(double value) {
    const auto digitsAndPower = fifteenDigits(value);
    if (!digitsAndPower) return std::nullopt;
    const auto [n, exp] = *digitsAndPower;
    char digits[24];
    const int size = static_cast<int>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    int kept = size;
    while (kept > 1 && digits[kept - 1] == '0') --kept;
    // At most a sign, "0.", four zeros and 15 digits, or 15 digits and a point.
    char text[32];
    char* out = text;
    if (value < 0) *out++ = '-';
    if (exp >= 0) {
        const int whole = exp + 1;
        out = std::copy_n(digits, std::min(kept, whole), out);
        if (kept <= whole) {
            out = std::fill_n(out, whole - kept, '0');
        } else {
            *out++ = '.';
            out = std::copy_n(digits + whole, kept - whole, out);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exp - 1, '0');
        out = std::copy_n(digits, kept, out);
    }
    return std::string(text, out);
}

}  // namespace

std::string plainNumberText(double value) {
    // Columns hold thousands of numbers: most take the short way.
    if (std::isfinite(value) && value != 0.0)
        if (auto text = plainTextOfFifteenDigits(value)) return *std::move(text);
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
            const std::int32_t id = t.releveNumbers[ix(c)].id;
            if (id >= 1 && ix(id) < inColour.size()) inColour[ix(id)] = t.releveColours[ix(c)].index == releveColour;
        }
    }
    std::array<std::int32_t, 256> counts{};
    for (std::int32_t r = 1; r <= rows; ++r) {
        if (!step(report, r, rows)) return std::nullopt;
        const std::string_view s = occurrencesOfRow(t, r);
        const auto n = static_cast<std::int32_t>(s.size() / kCellSize);
        std::string& text = texts[ix(r)];
        switch (kind) {
            case CoverStatistic::Frequency: text = std::to_string(n); break;
            case CoverStatistic::ColourFrequency: {
                std::int32_t count = 0;
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
                    const std::int32_t id = packedCellAt(s, pos).number;
                    if (id >= 1 && ix(id) < inColour.size()) count += inColour[ix(id)];
                }
                text = std::to_string(count);
                break;
            }
            case CoverStatistic::Maximum: {
                if (n == 0) break;
                unsigned char top = 0;
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize)
                    top = std::max(top, packedCellAt(s, pos).cover);
                text = std::to_string(coverPercent(top));
                break;
            }
            case CoverStatistic::Median: {
                if (n == 0) break;
                // Covers have 256 possible codes: count them instead of sorting.
                counts.fill(0);
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) ++counts[packedCellAt(s, pos).cover];
                // The k-th largest code, k from 1.
                auto kth = [&](std::int32_t k) {
                    std::int32_t seen = 0;
                    for (int code = 255; code >= 0; --code) {
                        seen += counts[ix(code)];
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
// the values of a band of positions less the band's first value (the anchor,
// so that the squares lose no digits to a large mean), or the values at up
// to four positions (order statistics). Kept to half a cache line: it is
// reached once per cell, in no order.
struct alignas(32) RowWork {
    // Sums: the values met, counted from the band's first position (wrapping
    // below it), and the band's width. Positions: the values met and the next
    // position to take.
    std::uint32_t seen = 0;
    std::uint32_t limit = kNoPosition;
    double anchor = 0, sum = 0, squares = 0;
    static constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;
};

struct RowPlan {
    std::uint32_t n = 0;   // values
    std::uint32_t lo = 0;  // the band's first position
};

// The positions a row takes and their values; kept only for the statistics
// that read positions.
struct Captures {
    std::uint32_t count = 0, taken = 0;
    std::array<std::uint32_t, 4> at{};
    std::array<double, 4> value{};
};

// The band and the positions (ascending, 0-based) a statistic reads; s(k),
// the k-th largest of n values, is at position n - k.
void planRow(RowWork& w, RowPlan& p, Captures& c, HeaderStatistic kind) {
    const std::uint32_t n = p.n;
    // The plans below name their positions in ascending order, or repeat one.
    const auto s = [&](std::uint32_t k) {
        const std::uint32_t pos = n - k;
        if (c.count == 0 || c.at[c.count - 1] != pos) c.at[c.count++] = pos;
    };
    switch (kind) {
        case HeaderStatistic::Minimum: s(n); break;
        case HeaderStatistic::Maximum: s(1); break;
        case HeaderStatistic::Average:
        case HeaderStatistic::StandardDeviation: w.limit = n; break;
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
            // n / 10 rounded half to even, in whole numbers: this runs once per row.
            std::uint32_t first = n / 10 + (n % 10 > 5 || (n % 10 == 5 && (n / 10) % 2 == 1) ? 1 : 0);
            if (first == 0) first = 1;
            const std::uint32_t last = 9 * n / 10;
            // s(first) .. s(last) lie at n - last .. n - first.
            w.limit = 0;
            if (first <= last) {
                p.lo = n - last;
                w.limit = last - first + 1;
            }
            break;
        }
    }
    if (c.count > 0) w.limit = c.at[0];
    w.seen = 0 - p.lo;
}

std::string rowText(const RowWork& w, const RowPlan& p, const Captures& c, HeaderStatistic kind) {
    const std::uint32_t n = p.n;
    // s(k), the k-th largest value, was taken at position n - k.
    const auto s = [&](std::uint32_t k) {
        for (std::uint32_t i = 0; i < c.count; ++i)
            if (c.at[i] == n - k) return c.value[i];
        return 0.0;
    };
    const auto median = [&] { return n % 2 == 1 ? s((n + 1) / 2) : (s(n / 2) + s(n / 2 + 1)) / 2; };
    const auto upper = [&] { return n % 4 == 0 ? (s(n / 4) + s(n / 4 + 1)) / 2 : s(n / 4 + 1); };
    const auto lower = [&] { return n % 4 == 0 ? (s(3 * n / 4) + s(3 * n / 4 + 1)) / 2 : s(3 * n / 4 + 1); };
    const auto deviation = [&] {
        const auto k = static_cast<double>(w.limit);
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
        case HeaderStatistic::CentralBandDeviation: return plainNumberText(w.limit > 0 ? deviation() : 0.0);
    }
    return {};
}

// Sorts items stably by the bits [low, high) of key(item): a radix sort of
// 11-bit digits, skipping digits all items share (a comparison sort of a
// million values cost more than the statistic).
template <class T, class Key>
void radixSort(std::vector<T>& items, Key key, unsigned low, unsigned high) {
    constexpr unsigned kDigitBits = 11;
    std::vector<T> moved(items.size());
    std::array<std::uint32_t, std::size_t{1} << kDigitBits> counts{};
    for (unsigned shift = low; shift < high; shift += kDigitBits) {
        const std::uint64_t mask = (std::uint64_t{1} << std::min(kDigitBits, high - shift)) - 1;
        counts.fill(0);
        for (const T& item : items) ++counts[(key(item) >> shift) & mask];
        if (std::find(counts.begin(), counts.end(), items.size()) != counts.end()) continue;
        std::uint32_t sum = 0;
        for (auto& c : counts) sum += std::exchange(c, sum);
        for (const T& item : items) moved[counts[(key(item) >> shift) & mask]++] = item;
        items.swap(moved);
    }
}

// A value's bits ordered as the numbers are (negative ones reversed), and back.
std::uint64_t orderedBits(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double fromOrderedBits(std::uint64_t k) {
    return std::bit_cast<double>((k >> 63) != 0 ? k & ~(std::uint64_t{1} << 63) : ~k);
}

std::uint64_t lowBits(unsigned n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// The places of the relevés 1..releves in ascending order of their values:
// placeOf[id - 1] is a relevé's place, valueAt(place) its value.
struct ValueOrder {
    std::vector<std::uint32_t> placeOf;
    std::vector<std::uint64_t> bitsAt;  // ordered bits by place
    std::size_t mostCells = 0;          // in one relevé
    double valueAt(std::size_t place) const { return fromOrderedBits(bitsAt[place]); }
};

ValueOrder valueOrder(const Table& t, std::int32_t releves) {
    const auto count = ix(releves);
    ValueOrder order;
    if (count == 0) return order;
    order.placeOf.resize(count);
    std::vector<std::uint64_t> keys(count);
    std::uint64_t all = ~std::uint64_t{0}, any = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t id = i + 1;
        keys[i] = orderedBits(id < t.shortHeaderValues.size() ? headerNumber(t.shortHeaderValues[id]) : 0.0);
        all &= keys[i];
        any |= keys[i];
        order.mostCells = std::max(order.mostCells, t.releveOccurrences[id].size() / kCellSize);
    }
    // Only the bits [low, high) differ between the values.
    const std::uint64_t differing = all ^ any;
    const unsigned low = differing == 0 ? 0 : static_cast<unsigned>(std::countr_zero(differing));
    const unsigned high = differing == 0 ? 0 : 64 - static_cast<unsigned>(std::countl_zero(differing));
    const auto idBits = static_cast<unsigned>(std::bit_width(count - 1));
    if (high - low + idBits <= 64) {
        // The index rides below the differing bits: one word per relevé to sort.
        const std::uint64_t kept = all & ~(lowBits(high - low) << low);
        for (std::size_t i = 0; i < count; ++i) keys[i] = ((keys[i] >> low) & lowBits(high - low)) << idBits | i;
        radixSort(keys, std::identity{}, idBits, idBits + high - low);
        for (std::size_t place = 0; place < count; ++place) {
            order.placeOf[keys[place] & lowBits(idBits)] = static_cast<std::uint32_t>(place);
            keys[place] = kept | (keys[place] >> idBits) << low;
        }
    } else {
        struct Keyed {
            std::uint64_t key;
            std::uint32_t index;
        };
        std::vector<Keyed> keyed(count);
        for (std::size_t i = 0; i < count; ++i) keyed[i] = {keys[i], static_cast<std::uint32_t>(i)};
        radixSort(keyed, [](const Keyed& k) { return k.key; }, low, high);
        for (std::size_t place = 0; place < count; ++place) {
            order.placeOf[keyed[place].index] = static_cast<std::uint32_t>(place);
            keys[place] = keyed[place].key;
        }
    }
    order.bitsAt = std::move(keys);
    return order;
}

// Calls visit(row, value) for every cell of a shown row, the relevés taken in
// ascending order of their values. Reaching each relevé's cells in that order
// is a random access per relevé (the bound at a million relevés), so the
// cells are read once in memory order and their rows appended to blocks of
// 2^kBlockBits consecutive places, each relevé as [place in block, count,
// rows...]. A block, about a hundred kilobytes, is then read in memory order
// to index it and walked in value order from the cache.
template <class Row, unsigned kBlockBits, class Visit>
bool visitInValueOrder(const Table& t, std::int32_t releves, const std::vector<std::int32_t>& rowOfId,
                       const ValueOrder& order, const ProgressReport& report, std::int64_t total, Visit visit) {
    constexpr std::size_t kBlock = std::size_t{1} << kBlockBits;
    const auto count = ix(releves);
    const std::size_t blocks = (count + kBlock - 1) >> kBlockBits;
    // Room per block: its relevés' cells and two header entries each.
    std::vector<std::size_t> cursor(blocks + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
        cursor[(order.placeOf[i] >> kBlockBits) + 1] += t.releveOccurrences[i + 1].size() / kCellSize + 2;
    for (std::size_t b = 1; b <= blocks; ++b) cursor[b] += cursor[b - 1];
    const std::vector<std::size_t> blockStart(cursor.begin(), cursor.end());
    WorkArray<Row> rowsBuffer(cursor[blocks]);
    Row* const rows = rowsBuffer.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 4096 == 0 && !reportProgress(report, static_cast<std::int64_t>(i), total)) return false;
        const std::uint32_t place = order.placeOf[i];
        std::size_t& cur = cursor[place >> kBlockBits];
        const std::size_t head = cur;
        std::size_t pos = head + 2;
        const std::string& cells = t.releveOccurrences[i + 1];
        const auto* in = reinterpret_cast<const unsigned char*>(cells.data());
        const std::size_t end = cells.size() / kCellSize * kCellSize;
        for (std::size_t p = 0; p < end; p += kCellSize) {
            const auto id = ix(packedCellAt(in + p).number);
            const std::int32_t r = id < rowOfId.size() ? rowOfId[id] : 0;
            // Written always, kept only for a shown row: the room is the relevé's cells.
            rows[pos] = static_cast<Row>(r);
            pos += r != 0;
        }
        rows[head] = static_cast<Row>(place & (kBlock - 1));
        rows[head + 1] = static_cast<Row>(pos - head - 2);
        cur = pos;
    }
    std::array<std::size_t, kBlock> firstRow{};
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t from = b << kBlockBits;
        const std::size_t places = std::min(kBlock, count - from);
        if (!reportProgress(report, static_cast<std::int64_t>(count + from), total)) return false;
        for (std::size_t pos = blockStart[b]; pos < cursor[b]; pos += 2 + rows[pos + 1]) firstRow[rows[pos]] = pos;
        for (std::size_t k = 0; k < places; ++k) {
            const double value = order.valueAt(from + k);
            const Row* r = rows + firstRow[k];
            const Row* last = r + 2 + r[1];
            for (r += 2; r != last; ++r) visit(*r, value);
        }
    }
    return true;
}

}  // namespace

std::optional<RowTexts> headerStatisticTexts(const Table& t, HeaderStatistic kind, const ProgressReport& report) {
    RowTexts texts = emptyTexts(t);
    const auto rows = static_cast<std::int32_t>(texts.size()) - 1;
    const std::int32_t releves =
        std::clamp<std::int32_t>(t.releveCount, 0, static_cast<std::int32_t>(t.releveOccurrences.size()) - 1);
    const std::int64_t total = 2 * static_cast<std::int64_t>(releves) + rows;
    if (!reportProgress(report, 0, total)) return std::nullopt;

    std::vector<std::int32_t> rowOfId(t.speciesOccurrences.size(), 0);
    const bool sums = kind == HeaderStatistic::Average || kind == HeaderStatistic::StandardDeviation ||
                      kind == HeaderStatistic::CentralBandDeviation;
    std::vector<RowWork> work(ix(rows) + 1);
    std::vector<RowPlan> plans(ix(rows) + 1);
    // Sums take no positions: their rows share one empty set.
    std::vector<Captures> captures(sums ? 1 : ix(rows) + 1);
    const auto capturesOf = [&](std::int32_t r) -> Captures& { return captures[sums ? 0 : ix(r)]; };
    for (std::int32_t r = 1; r <= rows; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id < 1 || ix(id) >= rowOfId.size() || rowOfId[ix(id)] != 0) continue;
        rowOfId[ix(id)] = r;
        RowPlan& p = plans[ix(r)];
        p.n = static_cast<std::uint32_t>(t.speciesOccurrences[ix(id)].size() / kCellSize);
        if (p.n > 0) planRow(work[ix(r)], p, capturesOf(r), kind);
    }
    // The average is a plain sum of the values.
    const bool anchored = kind != HeaderStatistic::Average;

    // Walking the relevés in the order of their values hands each species
    // its values sorted: order statistics are taken at their positions and
    // sums accumulate as the values pass, so no list of values is kept,
    // sorted or partitioned per species. Sums and positions are walked apart:
    // each cell then does only what its statistic reads.
    const auto sum = [&](std::uint32_t r, double value) {
        RowWork& w = work[r];
        const std::uint32_t p = w.seen++;
        if (p == 0 && anchored) w.anchor = value;
        const bool inBand = p < w.limit;
        const double d = value - w.anchor;
        w.sum += inBand ? d : 0.0;
        w.squares += inBand ? d * d : 0.0;
    };
    const auto take = [&](std::uint32_t r, double value) {
        RowWork& w = work[r];
        if (w.seen++ != w.limit) return;
        Captures& c = captures[r];
        c.value[c.taken++] = value;
        w.limit = c.taken < c.count ? c.at[c.taken] : RowWork::kNoPosition;
    };
    const ValueOrder order = valueOrder(t, releves);
    const auto walk = [&]<class Row>() {
        return sums ? visitInValueOrder<Row, 11>(t, releves, rowOfId, order, report, total, sum)
                    : visitInValueOrder<Row, 11>(t, releves, rowOfId, order, report, total, take);
    };
    // Two-byte entries halve the blocks where every row and every relevé's count fit.
    const bool narrow = rows <= 0xFFFF && order.mostCells <= 0xFFFF;
    if (!(narrow ? walk.template operator()<std::uint16_t>() : walk.template operator()<std::uint32_t>()))
        return std::nullopt;
    for (std::int32_t r = 1; r <= rows; ++r) {
        if (!reportProgress(report, 2 * static_cast<std::int64_t>(releves) + r, total)) return std::nullopt;
        const RowWork& w = work[ix(r)];
        const RowPlan& p = plans[ix(r)];
        // Met: the walk found the row's relevés (their count is the species' own).
        if (p.n > 0 && w.seen + p.lo > 0) texts[ix(r)] = rowText(w, p, capturesOf(r), kind);
    }
    return texts;
}

IndicatorTexts indicatorValueTexts(const Table& t, int kind) {
    IndicatorTexts result{emptyTexts(t), 0};
    if (kind < 1 || kind > 6) return result;
    for (std::size_t r = 1; r < result.texts.size(); ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        std::string value;
        if (id >= 1 && ix(id) < t.speciesIndicatorValues.size()) {
            const IndicatorText& code = t.speciesIndicatorValues[ix(id)][ix(kind)];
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
    std::vector<std::int16_t> levels(ix(rows) + 1, 0);
    const auto cut = [&](std::int32_t r) {
        return std::string_view(t.speciesDataTexts[ix(r)]).substr(0, static_cast<std::size_t>(std::max(width, 0)));
    };
    for (std::int32_t r = 2; r <= rows; ++r)
        if (cut(r) != cut(r - 1)) levels[ix(r - 1)] = 1;
    return levels;
}

}  // namespace kavro
