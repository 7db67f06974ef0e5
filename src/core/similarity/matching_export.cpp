#include "core/similarity/matching_export.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/parallel.h"
#include "core/util/vector_clones.h"

namespace kavro {

namespace {

// Blanks up to width, then the text; a longer text is written whole.
void field(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += text;
}

void wholeField(std::string& line, std::int64_t v, std::size_t width) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    field(line, std::string_view(buffer, ix(r.ptr - buffer)), width);
}

// The relevé lines are written straight into the block's text: a field is
// its digits made from the right, right-aligned in its width (a longer
// number is written whole). Every field fits in kFieldRoom characters.
constexpr std::size_t kFieldRoom = 24;

char* putDigits(char* p, const char* digits, const char* end, std::size_t width) {
    const auto n = static_cast<std::size_t>(end - digits);
    for (std::size_t k = n; k < width; ++k) *p++ = ' ';
    for (const char* d = digits; d != end; ++d) *p++ = *d;
    return p;
}

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline char* putWhole(char* p, std::int64_t v, std::size_t width) {
    // The usual case, a number that fits: blanks, then digits from the right.
    constexpr std::int64_t kFits[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (width >= 1 && width < std::size(kFits) && v >= 0 && v < kFits[width]) {
        std::memset(p, ' ', width);
        char* q = p + width;
        do {
            *--q = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        return p + width;
    }
    char buffer[kFieldRoom];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return putDigits(p, buffer, r.ptr, width);
}

// Whole tenths with one decimal ("0.0", "12.3").
char* putTenths(char* p, std::int64_t tenths, std::size_t width) {
    char buffer[kFieldRoom];
    char* const end = buffer + sizeof buffer;
    char* q = end;
    const bool negative = tenths < 0;
    std::uint64_t a = negative ? static_cast<std::uint64_t>(-tenths) : static_cast<std::uint64_t>(tenths);
    *--q = static_cast<char>('0' + a % 10);
    *--q = '.';
    a /= 10;
    do {
        *--q = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative) *--q = '-';
    return putDigits(p, q, end, width);
}

// v x 10 to the nearest whole number, halves to even, as std::nearbyint in
// the current rounding mode: below 2^52 adding and taking away 2^52 rounds
// the same way without the library call.
std::int64_t tenthsHalfEven(double v) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double x = v * 10.0;
    if (x >= 0 && x < kTwo52) return static_cast<std::int64_t>((x + kTwo52) - kTwo52);
    return static_cast<std::int64_t>(std::nearbyint(x));
}

// The fields of 0.0 to 999.9, six characters each, eight apart; nearly
// every value is one of them.
constexpr std::int64_t kTabledTenths = 10000;

const char* tenthsFields() {
    static const std::vector<char> fields = [] {
        std::vector<char> f(ix(kTabledTenths) * 8, ' ');
        for (std::int64_t t = 0; t < kTabledTenths; ++t) putTenths(f.data() + ix(t) * 8, t, 6);
        return f;
    }();
    return fields.data();
}

// Tenths in a field of six. Writes eight bytes where six belong: the
// line's room reaches past them.
char* putField(char* p, const char* fields, std::int64_t tenths) {
    if (tenths < 0 || tenths >= kTabledTenths) return putTenths(p, tenths, 6);
    std::memcpy(p, fields + ix(tenths) * 8, 8);
    return p + 6;
}

// Every value's field. Four at a time, each value's tenths rounded as
// tenthsHalfEven rounds them and its field copied from the table, where all
// four are fields of the table (nearly always); else one by one.
KAVRO_VECTOR_CLONES
char* putValues(char* p, const char* fields, const double* values, std::size_t n) {
    std::size_t j = 0;
#if defined(__GNUC__)
    typedef double Four __attribute__((vector_size(32)));
    typedef std::int64_t Whole __attribute__((vector_size(32)));
    constexpr double kTwo52 = 4503599627370496.0;
    const Four two52 = {kTwo52, kTwo52, kTwo52, kTwo52};
    const Whole bias = (Whole)two52;
    for (; j + 4 <= n; j += 4) {
        Four v;
        __builtin_memcpy(&v, values + j, sizeof v);
        const Four x = v * 10.0;
        // Below 2^52 the sum's low bits are the rounded whole number.
        const Whole rounded = (Whole)(x + two52) - bias;
        const Whole tabled = x >= 0.0 && x < 9999.5;
        if ((tabled[0] & tabled[1] & tabled[2] & tabled[3]) == 0) {
            for (std::size_t k = j; k < j + 4; ++k) p = putField(p, fields, tenthsHalfEven(values[k]));
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            std::memcpy(p, fields + ix(rounded[k]) * 8, 8);
            p += 6;
        }
    }
#endif
    for (; j < n; ++j) p = putField(p, fields, tenthsHalfEven(values[j]));
    return p;
}

}  // namespace

bool writeMatchingExport(const Table& t, const MatchingModel& model, MatchingIndex index, TextSink& out,
                         const ProgressReport& progress, std::size_t threads) {
    const std::int32_t G = model.groupCount();
    std::string line = "Number of releves:     ";
    for (std::int32_t j = 1; j <= G; ++j) wholeField(line, model.counts.groupSizes[ix(j)], 6);
    line += "  Max.  Qual.";
    out.line(line);
    line.assign(23, ' ');
    for (std::int32_t j = 1; j <= G; ++j) wholeField(line, j, 6);
    out.line(line);

    // What each thread keeps from block to block. Its text is written into
    // room that only grows, so that room is not cleared for every block.
    struct Part {
        std::string text;
        std::size_t length = 0;
        MatchingBlockWork work;
        std::vector<std::string_view> releves;
    };
    const std::size_t lineRoom = (ix(G) + 5) * kFieldRoom + 8;
    const MatchingRuns runs = layOutRuns(model);
    const char* const fields = tenthsFields();
    // The lines of columns from..to, one after another, into the part's text.
    const auto block = [&](std::int32_t from, std::int32_t to, Part& part) {
        part.releves.clear();
        for (std::int32_t c = from; c <= to; ++c) {
            const std::int32_t id = t.releveNumbers[ix(c)].id;
            part.releves.push_back(id >= 1 && ix(id) < t.releveOccurrences.size()
                                       ? std::string_view(t.releveOccurrences[ix(id)])
                                       : std::string_view());
        }
        std::string& text = part.text;
        std::size_t used = 0;
        evaluateReleves(model, runs, part.releves, index, part.work, [&](std::size_t i, const ReleveMatching& values) {
            const std::int32_t c = from + static_cast<std::int32_t>(i);
            const ReleveNumber& numbers = t.releveNumbers[ix(c)];
            if (text.size() < used + lineRoom) text.resize(std::max(2 * text.size(), used + lineRoom));
            char* const begin = text.data() + used;
            char* p = begin;
            p = putWhole(p, numbers.id, 6);
            p = putWhole(p, numbers.sourceNumber, 8);
            p = putWhole(p, model.groupOfColumn[ix(c)], 5);
            for (int k = 0; k < 4; ++k) *p++ = ' ';
            p = putValues(p, fields, values.values.data(), values.values.size());
            p = putWhole(p, values.bestGroup, 6);
            p = putField(p, fields, tenthsHalfEven(roundedQuality(values.quality)));
            *p++ = '\r';
            *p++ = '\n';
            used += static_cast<std::size_t>(p - begin);
        });
        part.length = used;
    };
    constexpr std::int32_t kBlock = 2048;
    const std::size_t count = workerCount(threads);
    std::vector<Part> parts(count);
    const std::int64_t round = static_cast<std::int64_t>(count) * kBlock;
    for (std::int64_t start = 1; start <= t.releveCount; start += round) {
        runParts(count, [&](std::size_t k) {
            const std::int64_t from = start + static_cast<std::int64_t>(k) * kBlock;
            const std::int64_t to = std::min<std::int64_t>(t.releveCount, from + kBlock - 1);
            parts[k].length = 0;
            if (from <= to) block(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), parts[k]);
        });
        for (const Part& part : parts) out.put(std::string_view(part.text.data(), part.length));
        // A failed write shows at the sink's last flush; a cancel ends here.
        out.flush();
        if (!reportProgress(progress, std::min<std::int64_t>(start + round - 1, t.releveCount), t.releveCount))
            return false;
    }
    return true;
}

}  // namespace kavro
