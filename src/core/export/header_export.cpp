#include "core/export/header_export.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/export/field_cut.h"
#include "core/export/table_columns.h"
#include "core/model/table.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

bool isCoordinate(std::string_view name) {
    const std::string upper = toUpperAscii(trim(name));
    return upper == "LATITUDE" || upper == "LONGITUDE";
}

int digit(char c) { return c - '0'; }

// The decimal degrees of a trimmed text written at out, giving the end; null
// for a text in neither form. The value is N/3600 for whole N, whose
// ten-thousandths are never a half: rounding the exact fraction in integers
// gives what rounding the computed double does, without formatting a double
// for every relevé. At most 24 characters.
char* putDecimalDegrees(char* out, const char* t, std::size_t n) {
    bool negative = false;
    if (n > 0 && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        ++t;
        --n;
    }
    // The digits before any "." must be all the text before it.
    std::size_t whole = 0;
    while (whole < n && whole < 8 && t[whole] >= '0' && t[whole] <= '9') ++whole;
    if ((whole != 6 && whole != 7) || (whole < n && t[whole] != '.')) return nullptr;
    const std::size_t d = whole - 4;  // degree digits: 2 or 3
    std::int64_t degreesIn = 10 * digit(t[0]) + digit(t[1]);
    if (d == 3) degreesIn = 10 * degreesIn + digit(t[2]);
    const std::int64_t seconds = 3600 * degreesIn + 60 * (10 * digit(t[d]) + digit(t[d + 1])) +
                                 (10 * digit(t[d + 2]) + digit(t[d + 3]));
    if (seconds == 0) {
        // Zero keeps the sign rules of the print form.
        static const std::string zero = printNumber(roundHalfEven(0.0, 4));
        static const std::string negativeZero = printNumber(roundHalfEven(-0.0, 4));
        const std::string& text = negative ? negativeZero : zero;
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    const std::int64_t tenThousandths = (50 * seconds + 9) / 18;  // round(seconds * 10000 / 3600)
    *out++ = negative ? '-' : ' ';
    const std::int64_t degrees = tenThousandths / 10000;
    std::int64_t fraction = tenThousandths % 10000;
    if (degrees > 0) out = std::to_chars(out, out + 8, degrees).ptr;
    if (fraction > 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        *out++ = '.';
        for (int k = places - 1; k >= 0; --k, fraction /= 10) out[k] = static_cast<char>('0' + fraction % 10);
        out += places;
    }
    return out;
}

// A whole number in print form: a blank for the sign of a non-negative one, and a blank after.
char* putPrintNumber(char* out, std::int64_t n) {
    if (n >= 0) *out++ = ' ';
    out = std::to_chars(out, out + 24, n).ptr;
    *out++ = ' ';
    return out;
}

}  // namespace

std::optional<std::string> decimalDegrees(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    char out[32];
    const char* const end = putDecimalDegrees(out, text.data() + b, e - b);
    if (!end) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(end - out));
}

std::vector<RecordRange> headerExportRanges(const HeaderFieldTable& layout, const HeaderExportOptions& options) {
    std::vector<RecordRange> ranges;
    for (const std::int32_t f : options.fields) {
        if (f < 1 || f > layout.fieldCount) continue;
        const std::int32_t start = layout.fields[static_cast<std::size_t>(f)].start - 1;
        ranges.push_back(start < 0 ? RecordRange{} : rangeInRecord(start, layout.fieldLength(f), layout.recordLength));
    }
    return ranges;
}

HeaderExportResult writeHeaderExport(const Table& t, const HeaderFieldTable& layout, const HeaderRecordRows& records,
                                     const std::vector<std::int32_t>& groups, const HeaderExportOptions& options,
                                     TextSink& out, const ProgressReport& progress) {
    HeaderExportResult result;
    struct Field {
        std::size_t offset, length;
        bool coordinate;
    };
    std::vector<Field> fields;
    std::string line = "Sequence No;Turboveg No;Group No;";
    const std::vector<RecordRange> ranges = headerExportRanges(layout, options);
    std::size_t k = 0;
    for (const std::int32_t f : options.fields) {
        if (f < 1 || f > layout.fieldCount) continue;
        const HeaderField& field = layout.fields[static_cast<std::size_t>(f)];
        const std::int32_t at = records.offsetOf(ranges[k++]);
        fields.push_back({static_cast<std::size_t>(std::max(at, 0)),
                          at < 0 ? 0 : static_cast<std::size_t>(ranges[k - 1].length),
                          options.decimalDegrees && isCoordinate(field.name)});
        line += trim(field.name) + ";";
    }
    out.line(line);
    // Lines are put together in a block with room for the longest line (and
    // a word to spare per piece) and handed on whole.
    std::size_t longest = 3 * 34 + 2;
    for (const Field& f : fields) longest += f.length + 40;
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::string block(kBlock + longest, ' ');
    char* const begin = block.data();
    char* p = begin;
    const auto groupCount = static_cast<std::int32_t>(groups.size());
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return {true, 0};
        if (t.releveColours[c].index != options.colourIndex) continue;
        const ReleveNumber number = t.releveNumbers[c];
        p = putPrintNumber(p, c);
        *p++ = ';';
        p = putPrintNumber(p, number.sourceNumber);
        *p++ = ';';
        p = putPrintNumber(p, c < groupCount ? groups[static_cast<std::size_t>(c)] : 0);
        *p++ = ';';
        const char* const row = records.row(number.id).data();
        for (const Field& f : fields) {
            const char* const s = row + f.offset;
            const fieldcut::Span text = fieldcut::trimBlanks(s, f.length);
            const std::size_t n = text.end - text.begin;
            char* const degrees = f.coordinate ? putDecimalDegrees(p, s + text.begin, n) : nullptr;
            if (degrees) {
                p = degrees;
            } else {
                p = fieldcut::putWords(p, s + text.begin, n);
                if (f.coordinate && n > 0) ++result.coordinatesAsStored;
            }
            *p++ = ';';
        }
        *p++ = '\r';
        *p++ = '\n';
        if (p - begin >= static_cast<std::ptrdiff_t>(kBlock)) {
            out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
            p = begin;
        }
    }
    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
    return result;
}

}  // namespace kavro
