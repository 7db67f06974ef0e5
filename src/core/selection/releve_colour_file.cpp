/*
 * Turns a table's relevé colours into text, one line of four numbers per relevé ID, and parses
 * such text back into records. The writer goes in ID order, so it first inverts the column-to-ID
 * relation. The reader ignores line structure except for its error messages: fields simply fill up
 * in fours, so a record may run over several lines.
 */
#include "core/selection/releve_colour_file.h"

#include <cmath>

#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// A blank stands where a minus would: 5 gives " 5 " and -5 gives "-5 ". With 64 bits, even the
// lowest 32-bit value can be negated.
void appendField(std::string& out, std::int64_t n) {
    out += n < 0 ? "-" : " ";
    out += std::to_string(n < 0 ? -n : n);
    out += ' ';
}

}  // namespace

std::string releveColourFileText(const Table& table) {
    // An ID that no column carries stays 0, and its line is then taken from entry 0.
    std::vector<std::int32_t> columnOfId(static_cast<std::size_t>(table.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        const std::int32_t id = table.releveNumbers[static_cast<std::size_t>(c)].id;
        if (id >= 1 && id <= table.releveCount) columnOfId[static_cast<std::size_t>(id)] = c;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(table.releveCount) * 32);
    for (std::int32_t id = 1; id <= table.releveCount; ++id) {
        const auto c = static_cast<std::size_t>(columnOfId[static_cast<std::size_t>(id)]);
        appendField(out, id);
        appendField(out, table.releveNumbers[c].sourceNumber);
        appendField(out, table.releveColours[c].rgb);
        appendField(out, table.releveColours[c].index);
        out += "\r\n";
    }
    return out;
}

// Reading stops after `wanted` records, leaving later text unchecked; finding fewer is no error
// here.
ColourFileRead readReleveColourFile(std::string_view text, std::int32_t wanted) {
    ColourFileRead read;
    std::int64_t line = 1;
    double fields[4] = {};
    int field = 0;
    std::int64_t recordLine = 1;
    const auto refuse = [&](const std::string& what, std::int64_t at) {
        // A refused file yields no records, not even the good ones before the error.
        read.records.clear();
        read.error = what + " (line " + std::to_string(at) + ")";
        return read;
    };
    std::size_t i = 0;
    while (i < text.size() && static_cast<std::int64_t>(read.records.size()) < wanted) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, as does either alone.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            ++line;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::string_view(" \t,\r\n").find(text[end]) == std::string_view::npos) ++end;
        const auto number = parseNumber(text.substr(i, end - i));
        if (!number || !std::isfinite(*number)) return refuse("A field is not a number", line);
        if (field == 0) recordLine = line;
        fields[field++] = *number;
        i = end;
        if (field < 4) continue;
        field = 0;
        // Rounding precedes the range checks: an index of 7.4 passes as 7, while 7.5 becomes 8 and
        // is refused.
        const double rgb = roundHalfEven(fields[2]), index = roundHalfEven(fields[3]);
        if (index < 0 || index > 7) return refuse("A colour index is not one of 0..7", line);
        if (rgb < 0 || rgb > 16777215) return refuse("An RGB value is not one of 0..16777215", line);
        const double id = roundHalfEven(fields[0]);
        ColourRecord r;
        // IDs beyond any table stay beyond it: they name no relevé.
        r.releveId = std::abs(id) < 4e18 ? static_cast<std::int64_t>(id) : -1;
        r.sourceNumber = fields[1];
        r.rgb = static_cast<std::int32_t>(rgb);
        r.index = static_cast<std::int32_t>(index);
        read.records.push_back(r);
    }
    // Only the end of the text can leave a record partly filled, since the `wanted` limit is
    // reached just after a complete one.
    if (field != 0) return refuse("A record has fewer than four numbers", recordLine);
    return read;
}

}  // namespace kavro
