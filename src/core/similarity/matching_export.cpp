#include "core/similarity/matching_export.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "core/model/table.h"
#include "core/util/numtext.h"
#include "core/util/parallel.h"

namespace kavro {

namespace {

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i); }

// Blanks up to width, then the text; a longer text is written whole.
void field(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += text;
}

void wholeField(std::string& line, std::int64_t v, std::size_t width) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    field(line, std::string_view(buffer, at(r.ptr - buffer)), width);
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

char* putWhole(char* p, std::int64_t v, std::size_t width) {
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

}  // namespace

bool writeMatchingExport(const Table& t, const MatchingModel& model, MatchingIndex index, TextSink& out,
                         const ProgressReport& progress, std::size_t threads) {
    const std::int32_t G = model.groupCount();
    std::string line = "Number of releves:     ";
    for (std::int32_t j = 1; j <= G; ++j) wholeField(line, model.counts.groupSizes[at(j)], 6);
    line += "  Max.  Qual.";
    out.line(line);
    line.assign(23, ' ');
    for (std::int32_t j = 1; j <= G; ++j) wholeField(line, j, 6);
    out.line(line);

    // Lines of columns from..to, one after another, into text.
    const std::size_t lineRoom = (at(G) + 5) * kFieldRoom + 8;
    const auto block = [&](std::int32_t from, std::int32_t to, std::string& text) {
        ReleveMatching values;
        std::vector<MatchingTerms> scratch;
        std::size_t used = 0;
        for (std::int32_t c = from; c <= to; ++c) {
            const ReleveNumber& numbers = t.releveNumbers[at(c)];
            const std::string_view releve = numbers.id >= 1 && at(numbers.id) < t.releveOccurrences.size()
                                                ? t.releveOccurrences[at(numbers.id)]
                                                : std::string_view();
            evaluateReleve(model, releve, index, values, scratch);
            if (text.size() < used + lineRoom) text.resize(std::max(2 * text.size(), used + lineRoom));
            char* const begin = text.data() + used;
            char* p = begin;
            p = putWhole(p, numbers.id, 6);
            p = putWhole(p, numbers.sourceNumber, 8);
            p = putWhole(p, model.groupOfColumn[at(c)], 5);
            for (int k = 0; k < 4; ++k) *p++ = ' ';
            for (const double v : values.values) p = putTenths(p, tenthsHalfEven(v), 6);
            p = putWhole(p, values.bestGroup, 6);
            p = putTenths(p, tenthsHalfEven(roundedQuality(values.quality)), 6);
            *p++ = '\r';
            *p++ = '\n';
            used += static_cast<std::size_t>(p - begin);
        }
        text.resize(used);
    };
    constexpr std::int32_t kBlock = 2048;
    const std::size_t parts = workerCount(threads);
    std::vector<std::string> texts(parts);
    const std::int64_t round = static_cast<std::int64_t>(parts) * kBlock;
    for (std::int64_t start = 1; start <= t.releveCount; start += round) {
        runParts(parts, [&](std::size_t part) {
            const std::int64_t from = start + static_cast<std::int64_t>(part) * kBlock;
            const std::int64_t to = std::min<std::int64_t>(t.releveCount, from + kBlock - 1);
            texts[part].clear();
            if (from <= to) block(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), texts[part]);
        });
        for (const std::string& text : texts) out.put(text);
        // A failed write shows at the sink's last flush; a cancel ends here.
        out.flush();
        if (!reportProgress(progress, std::min<std::int64_t>(start + round - 1, t.releveCount), t.releveCount))
            return false;
    }
    return true;
}

}  // namespace kavro
