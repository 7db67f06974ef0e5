#include "core/similarity/matching_export.h"

#include <charconv>
#include <cmath>

#include "core/model/table.h"
#include "core/util/numtext.h"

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

// Whole tenths with one decimal ("0.0", "12.3"); the values written here are never negative.
void tenthsField(std::string& line, std::int64_t tenths, std::size_t width) {
    char buffer[32];
    const bool negative = tenths < 0;
    const std::uint64_t a = negative ? static_cast<std::uint64_t>(-tenths) : static_cast<std::uint64_t>(tenths);
    char* p = buffer;
    if (negative) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer - 2, a / 10).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + a % 10);
    field(line, std::string_view(buffer, at(p - buffer)), width);
}

std::int64_t tenthsHalfEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v * 10.0)); }

}  // namespace

bool writeMatchingExport(const Table& t, const MatchingModel& model, MatchingIndex index, TextSink& out,
                         const ProgressReport& progress) {
    const std::int32_t G = model.groupCount();
    std::string line = "Number of releves:     ";
    for (std::int32_t j = 1; j <= G; ++j) wholeField(line, model.counts.groupSizes[at(j)], 6);
    line += "  Max.  Qual.";
    out.line(line);
    line.assign(23, ' ');
    for (std::int32_t j = 1; j <= G; ++j) wholeField(line, j, 6);
    out.line(line);

    ReleveMatching values;
    std::vector<double> scratch;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return false;
        const ReleveNumber& numbers = t.releveNumbers[at(c)];
        const std::string_view releve =
            numbers.id >= 1 && at(numbers.id) < t.releveOccurrences.size() ? t.releveOccurrences[at(numbers.id)]
                                                                            : std::string_view();
        evaluateReleve(model, releve, index, values, scratch);
        line.clear();
        wholeField(line, numbers.id, 6);
        wholeField(line, numbers.sourceNumber, 8);
        wholeField(line, model.groupOfColumn[at(c)], 5);
        line += "    ";
        for (const double v : values.values) tenthsField(line, tenthsHalfEven(v), 6);
        wholeField(line, values.bestGroup, 6);
        tenthsField(line, tenthsHalfEven(roundedQuality(values.quality)), 6);
        out.line(line);
    }
    return true;
}

}  // namespace kavro
