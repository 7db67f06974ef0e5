#include "core/export/header_export.h"

#include <algorithm>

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

int piece(std::string_view digits, std::size_t from, std::size_t n) {
    int value = 0;
    for (std::size_t k = from; k < from + n && k < digits.size(); ++k) value = value * 10 + (digits[k] - '0');
    return value;
}

}  // namespace

std::optional<std::string> decimalDegrees(std::string_view text) {
    const std::string t = trim(text);
    std::string_view rest = t;
    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    const std::string_view whole = rest.substr(0, rest.find('.'));
    if ((whole.size() != 6 && whole.size() != 7) ||
        !std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::size_t d = whole.size() - 4;  // degree digits: 2 or 3
    const double value = piece(whole, 0, d) + piece(whole, d, 2) / 60.0 + piece(whole, d + 2, 2) / 3600.0;
    return printNumber(roundHalfEven(negative ? -value : value, 4));
}

HeaderExportResult writeHeaderExport(const Table& t, const HeaderFieldTable& layout, const HeaderRecordSource& records,
                                     const std::vector<std::int32_t>& groups, const HeaderExportOptions& options,
                                     TextSink& out, const ProgressReport& progress) {
    HeaderExportResult result;
    std::vector<std::int32_t> fields;
    for (const std::int32_t f : options.fields)
        if (f >= 1 && f <= layout.fieldCount) fields.push_back(f);
    std::string line = "Sequence No;Turboveg No;Group No;";
    for (const std::int32_t f : fields) line += trim(layout.fields[static_cast<std::size_t>(f)].name) + ";";
    out.line(line);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return {true, 0};
        if (t.releveColours[c].index != options.colourIndex) continue;
        line.clear();
        appendPrintNumber(line, c);
        line += ';';
        appendPrintNumber(line, t.releveNumbers[c].sourceNumber);
        line += ';';
        appendPrintNumber(line, c < static_cast<std::int32_t>(groups.size()) ? groups[static_cast<std::size_t>(c)] : 0);
        line += ';';
        const std::string record = fields.empty() ? std::string() : records(t.releveNumbers[c].id);
        for (const std::int32_t f : fields) {
            const auto start = static_cast<std::size_t>(layout.fields[static_cast<std::size_t>(f)].start - 1);
            const auto length = static_cast<std::size_t>(std::max(0, layout.fieldLength(f)));
            const std::string text = start < record.size() ? trim(std::string_view(record).substr(start, length)) : "";
            if (options.decimalDegrees && isCoordinate(layout.fields[static_cast<std::size_t>(f)].name)) {
                if (const auto degrees = decimalDegrees(text)) {
                    line += *degrees;
                } else {
                    line += text;
                    if (!text.empty()) ++result.coordinatesAsStored;
                }
            } else {
                line += text;
            }
            line += ';';
        }
        out.line(line);
    }
    return result;
}

}  // namespace kavro
