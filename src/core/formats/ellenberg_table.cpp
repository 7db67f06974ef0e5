#include "core/formats/ellenberg_table.h"

#include <algorithm>

namespace kavro {

namespace {

bool digitsAndBlanks(std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

std::int64_t fieldNumber(std::string_view field) {
    std::int64_t n = 0;
    for (char c : field)
        if (c != ' ') n = n * 10 + (c - '0');
    return n;
}

std::string padded(std::string_view line, std::size_t from, std::size_t width) {
    std::string out(width, ' ');
    if (from < line.size()) {
        const std::string_view part = line.substr(from, width);
        std::copy(part.begin(), part.end(), out.begin());
    }
    return out;
}

std::string_view trimmedView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

}  // namespace

std::string EllenbergRecord::name() const { return std::string(trimmedView(nameField)); }

const EllenbergRecord* EllenbergTable::findNumber(std::int64_t number) const {
    const auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : &records[it->second];
}

const EllenbergRecord* EllenbergTable::findName(std::string_view trimmedName) const {
    const auto it = byName.find(trimmedName);
    return it == byName.end() ? nullptr : &records[it->second];
}

ReadResult<EllenbergTable> readEllenbergTable(std::string_view bytes, WorkProgress* progress) {
    struct Line {
        std::string_view text;
        std::int64_t number;
    };
    std::vector<Line> lines;
    std::int64_t lineNumber = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        ++lineNumber;
        if (end > pos) lines.push_back({bytes.substr(pos, end - pos), lineNumber});
        pos = end;
        if (pos < bytes.size()) pos += bytes.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
    }
    if (!lines.empty() && lines.back().text.size() < kEllenbergFragment) lines.pop_back();

    if (progress) progress->begin(static_cast<std::int64_t>(lines.size()));
    EllenbergTable table;
    table.records.reserve(lines.size());
    try {
        for (const Line& line : lines) {
            stepOrCancel(progress);
            const std::string_view numberField = line.text.substr(0, kEllenbergNumberWidth);
            if (line.text.size() > kEllenbergLineLength || !digitsAndBlanks(numberField)) {
                ReadError e;
                e.kind = ReadError::Kind::Malformed;
                e.problem = "is not an Ellenberg table: its records hold a species number of up to 5 digits, a name "
                            "of 40 characters and six values of 2 characters, 57 characters a line";
                e.line = line.number;
                return ReadResult<EllenbergTable>::failed(e);
            }
            EllenbergRecord r;
            r.number = fieldNumber(numberField);
            r.nameField = padded(line.text, kEllenbergNumberWidth, kEllenbergNameWidth);
            r.values = padded(line.text, kEllenbergValuesColumn, 12);
            table.records.push_back(std::move(r));
        }
    } catch (const ReadCancelled&) {
        ReadError e;
        e.kind = ReadError::Kind::Cancelled;
        return ReadResult<EllenbergTable>::failed(e);
    }
    // The name keys point into the records' name fields, which stay where they are from here on.
    table.byNumber.reserve(table.records.size());
    table.byName.reserve(table.records.size());
    for (std::size_t index = 0; index < table.records.size(); ++index) {
        const EllenbergRecord& r = table.records[index];
        table.byNumber.emplace(r.number, index);
        table.byName.emplace(trimmedView(r.nameField), index);
    }
    ReadResult<EllenbergTable> result;
    result.staged = std::move(table);
    return result;
}

}  // namespace kavro
