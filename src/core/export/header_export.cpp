#include "core/export/header_export.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

std::string_view trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

int piece(std::string_view digits, std::size_t from, std::size_t n) {
    int value = 0;
    for (std::size_t k = from; k < from + n && k < digits.size(); ++k) value = value * 10 + (digits[k] - '0');
    return value;
}

// The decimal degrees of a trimmed text written at out, giving the end; null
// for a text in neither form. The value is N/3600 for whole N, whose
// ten-thousandths are never a half: rounding the exact fraction in integers
// gives what rounding the computed double does, without formatting a double
// for every relevé. At most 24 characters.
char* putDecimalDegrees(char* out, std::string_view rest) {
    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    const std::string_view whole = rest.substr(0, rest.find('.'));
    if ((whole.size() != 6 && whole.size() != 7) ||
        !std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    const std::size_t d = whole.size() - 4;  // degree digits: 2 or 3
    const std::int64_t seconds =
        3600 * std::int64_t{piece(whole, 0, d)} + 60 * std::int64_t{piece(whole, d, 2)} + piece(whole, d + 2, 2);
    if (seconds == 0) {
        // Zero keeps the sign rules of the print form.
        const std::string zero = printNumber(roundHalfEven(negative ? -0.0 : 0.0, 4));
        std::memcpy(out, zero.data(), zero.size());
        return out + zero.size();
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

// Field texts are short: a character at a time costs less than a call.
char* putText(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

}  // namespace

std::optional<std::string> decimalDegrees(std::string_view text) {
    char out[32];
    const char* const end = putDecimalDegrees(out, trimmed(text));
    if (!end) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(end - out));
}

HeaderExportResult writeHeaderExport(const Table& t, const HeaderFieldTable& layout, const HeaderRecordSource& records,
                                     const std::vector<std::int32_t>& groups, const HeaderExportOptions& options,
                                     TextSink& out, const ProgressReport& progress) {
    HeaderExportResult result;
    struct Field {
        std::size_t start, length;
        bool coordinate;
    };
    std::vector<Field> fields;
    std::string line = "Sequence No;Turboveg No;Group No;";
    for (const std::int32_t f : options.fields) {
        if (f < 1 || f > layout.fieldCount) continue;
        const HeaderField& field = layout.fields[static_cast<std::size_t>(f)];
        fields.push_back({static_cast<std::size_t>(field.start - 1), static_cast<std::size_t>(std::max(0, layout.fieldLength(f))),
                          options.decimalDegrees && isCoordinate(field.name)});
        line += trim(field.name) + ";";
    }
    out.line(line);
    // Lines are put together in a block with room for the longest line and
    // handed on whole.
    std::size_t longest = 3 * 26 + 2;
    for (const Field& f : fields) longest += f.length + 32;
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::string block(kBlock + longest, ' ');
    char* const begin = block.data();
    char* p = begin;
    std::string record;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return {true, 0};
        if (t.releveColours[c].index != options.colourIndex) continue;
        p = putPrintNumber(p, c);
        *p++ = ';';
        p = putPrintNumber(p, t.releveNumbers[c].sourceNumber);
        *p++ = ';';
        p = putPrintNumber(p, c < static_cast<std::int32_t>(groups.size()) ? groups[static_cast<std::size_t>(c)] : 0);
        *p++ = ';';
        if (!fields.empty()) record = records(t.releveNumbers[c].id);
        for (const Field& f : fields) {
            const std::string_view text = f.start < record.size() ? trimmed(std::string_view(record).substr(f.start, f.length)) : "";
            char* const degrees = f.coordinate ? putDecimalDegrees(p, text) : nullptr;
            if (degrees) {
                p = degrees;
            } else {
                p = putText(p, text);
                if (f.coordinate && !text.empty()) ++result.coordinatesAsStored;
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
