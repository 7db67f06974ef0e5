/*
 * Turns the text of a structure file into a table of fields, and looks up the start column of one
 * particular field. readHeaderStructure parses each line that is not blank and stops at the first
 * bad one, while releveNumberFieldStart works on the raw text by itself and needs no table. Both
 * count blank lines too, so an error names the line as it stands in the file. Text is compared
 * byte by byte in a one-byte encoding.
 */
#include "core/formats/header_structure.h"

#include <algorithm>

#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// One structure line: start column, blanks, name. Nothing when the line
// does not begin with a number.
std::optional<HeaderField> parseStructureLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    // Nine digits give at most 999999999, so the sum below fits 32 bits.
    if (i == digits || i - digits > 9) return std::nullopt;
    HeaderField field;
    for (std::size_t k = digits; k < i; ++k) field.start = field.start * 10 + (line[k] - '0');
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return std::nullopt;
    // For "  12  Date" the start is 12 and the name "Date"; blanks after the name stay.
    field.name = std::string(line.substr(i));
    return field;
}

}  // namespace

std::string headerFileText(std::string_view text) {
    std::string out(text);
    // Replaced one for one, so the length stays the same and a CR LF becomes two blanks.
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return out;
}

// Replacing comes before trimming, so line ends and tabs at the ends of a name go too.
std::string headerFieldName(std::string_view name) { return trim(headerFileText(name)); }

ReadResult<HeaderFieldTable> readHeaderStructure(std::string_view text, std::int32_t maxRecordLength) {
    using Result = ReadResult<HeaderFieldTable>;
    HeaderFieldTable table;
    // Fills the unused index 0, so that fields[j] is field j and fieldCount is one less than the
    // vector's size.
    table.fields.emplace_back();
    std::int64_t lineNumber = 0;
    for (const std::string& line : splitTextLines(text)) {
        ++lineNumber;
        if (trim(line).empty()) continue;
        // Tested before the line is parsed: the 1000th field is still taken, and blank lines after
        // it do no harm.
        if (table.fieldCount == kMaxHeaderFields)
            return Result::failed({ReadError::Kind::Malformed,
                                   "it has more than " + std::to_string(kMaxHeaderFields) + " fields", lineNumber});
        const auto field = parseStructureLine(line);
        if (!field)
            return Result::failed({ReadError::Kind::Malformed, "the line does not begin with a start column and a name",
                                   lineNumber});
        if (field->start > maxRecordLength)
            return Result::failed({ReadError::Kind::TooLong,
                                   "the field of line " + std::to_string(lineNumber) + " starts at column " +
                                       std::to_string(field->start) + ", past the longest header record allowed (" +
                                       std::to_string(maxRecordLength) + " characters)",
                                   lineNumber});
        table.fields.push_back(*field);
        ++table.fieldCount;
    }
    Result result;
    result.staged = std::move(table);
    return result;
}

bool isReleveNumberField(std::string_view line) {
    static constexpr std::string_view kNames[] = {
        "Relev\xE9 number", "Releve number", "Releve Number",
        "Relev\x82 number",  // as a DOS program writes it
        "abcde",
    };
    // A name may stand anywhere in the line, and case counts.
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](std::string_view name) { return line.find(name) != std::string_view::npos; });
}

ReadResult<std::optional<std::int32_t>> releveNumberFieldStart(std::string_view text) {
    using Result = ReadResult<std::optional<std::int32_t>>;
    std::int64_t lineNumber = 0;
    for (const std::string& line : splitTextLines(text)) {
        ++lineNumber;
        // The first line that matches decides; later ones are not looked at.
        if (!isReleveNumberField(line)) continue;
        const double start = readLeadingNumber(std::string_view(line).substr(0, std::min<std::size_t>(4, line.size())));
        // Written as a negation so that a NaN is refused as well; the range also makes the cast
        // below fit.
        if (!(start >= 0 && start <= 99999))
            return Result::failed({ReadError::Kind::Malformed,
                                   "the start column of the relev\xE9 number field is not a column number", lineNumber});
        Result result;
        // A line without a number starts the field at the record's start.
        result.staged = std::max(static_cast<std::int32_t>(start), 1);
        return result;
    }
    Result none;
    // Sets the outer value but leaves the inner one empty: a success that says no line names the
    // field, not a failure.
    none.staged.emplace();
    return none;
}

}  // namespace kavro
