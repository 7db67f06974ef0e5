/*
 * Parses ";" separated result text into a heading and rows, and quotes single fields so that the
 * same splitter gets them back unchanged. The reader settles the number of lines before it splits
 * any, so row k can be held against names[k] with no search. The first mismatch ends the read with
 * an error and no partial table.
 */
#include "core/formats/response_table.h"

#include "core/util/files.h"

namespace kavro {

std::vector<std::string> splitResponseFields(std::string_view line) {
    // Starting with one field makes an empty line give one empty field, and "a;" give "a" and an
    // empty one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (k + 1 < line.size() && line[k + 1] == '"') {
                fields.back() += '"';
                ++k;
            } else {
                // A closing quote does not end the field: what follows up to the next ";" is still
                // added to it.
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string responseField(std::string_view text) {
    if (text.find_first_of(";\"") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // The text a;"b comes out as "a;""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

ReadResult<ResponseTable> readResponseTable(std::string_view bytes, const std::vector<std::string>& names,
                                            std::size_t fieldCount) {
    const auto fail = [](std::string problem, std::int64_t line) {
        ReadError e;
        e.kind = ReadError::Kind::Malformed;
        e.problem = std::move(problem);
        e.line = line;
        return ReadResult<ResponseTable>::failed(std::move(e));
    };
    std::vector<std::string> lines = splitTextLines(bytes);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return fail("is empty", 0);
    // lines is not empty here, so size() - 1 cannot wrap.
    if (lines.size() != names.size() + 1)
        return fail("holds " + std::to_string(lines.size() - 1) + " result lines for " + std::to_string(names.size()) +
                        " sent",
                    0);
    ResponseTable table;
    table.heading = splitResponseFields(lines[0]);
    if (table.heading.size() != fieldCount)
        return fail("has " + std::to_string(table.heading.size()) + " headings where " + std::to_string(fieldCount) +
                        " were expected",
                    1);
    table.rows.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto line = static_cast<std::int64_t>(k + 2);
        std::vector<std::string> fields = splitResponseFields(lines[k + 1]);
        if (fields.size() != fieldCount)
            return fail("has " + std::to_string(fields.size()) + " fields where " + std::to_string(fieldCount) +
                            " were expected",
                        line);
        // fields[0] exists for any fieldCount: the splitter returns at least one field, so a
        // fieldCount of 0 already failed at the heading.
        if (fields[0] != names[k]) return fail("names \"" + fields[0] + "\" where \"" + names[k] + "\" was sent", line);
        table.rows.push_back(std::move(fields));
    }
    ReadResult<ResponseTable> read;
    read.staged = std::move(table);
    return read;
}

}  // namespace kavro
