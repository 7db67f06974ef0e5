#include "core/classification/cluster_table.h"

#include <charconv>
#include <limits>
#include <optional>
#include <unordered_map>

namespace kavro {

namespace {

// Lines at CR LF, LF or CR, without copying.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
        line = text_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == '\r') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        } else if (pos_ < text_.size()) {
            ++pos_;
        }
        ++number_;
        return true;
    }
    std::int64_t number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::int64_t number_ = 0;
};

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number with blanks around it; a "." and zeros may follow the digits ("3." is 3).
std::optional<std::int32_t> wholeNumber(std::string_view field) {
    field = trimBlanks(field);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc{} || end == field.data() || (*field.data() == '-' && end == field.data() + 1)) return std::nullopt;
    std::string_view rest(end, static_cast<std::size_t>(field.data() + field.size() - end));
    if (!rest.empty()) {
        if (rest.front() != '.') return std::nullopt;
        rest.remove_prefix(1);
        for (const char c : rest)
            if (c != '0') return std::nullopt;
    }
    return value;
}

ReadError malformed(std::string problem, std::int64_t line) {
    ReadError e;
    e.kind = ReadError::Kind::Malformed;
    e.problem = std::move(problem);
    e.line = line;
    return e;
}

ReadError endsEarly(std::string problem, std::int64_t line) {
    ReadError e = malformed(std::move(problem), line);
    e.kind = ReadError::Kind::BadEnd;
    return e;
}

// The count before the first separator of a header line.
std::optional<std::int32_t> headerCount(std::string_view line, char separator) {
    const std::size_t cut = line.find(separator);
    if (cut == std::string_view::npos) return std::nullopt;
    return wholeNumber(line.substr(0, cut));
}

}  // namespace

ReadResult<ClusterTable> readClusterTable(std::string_view bytes, std::int32_t maxReleves, WorkProgress* progress) {
    using Result = ReadResult<ClusterTable>;
    LineCursor lines(bytes);
    std::string_view line;
    ClusterTable t;

    if (!lines.next(line)) return Result::failed(endsEarly("is empty", 1));
    t.separator = line.find(';', 1) != std::string_view::npos ? ';' : ',';
    const auto n = headerCount(line, t.separator);
    if (!n) return Result::failed(malformed("line 1 does not begin with the number of relev\xE9s and a separator", 1));
    if (*n < 1) return Result::failed(malformed("line 1 announces no relev\xE9", 1));
    if (*n > maxReleves)
        return Result::failed(malformed("line 1 announces " + std::to_string(*n) + " relev\xE9s, more than the limit of " +
                                            std::to_string(maxReleves), 1));

    if (!lines.next(line)) return Result::failed(endsEarly("ends before the line of the number of levels", 2));
    const auto m = headerCount(line, t.separator);
    if (!m) return Result::failed(malformed("line 2 does not begin with the number of levels and a separator", 2));
    if (*m < 1) return Result::failed(malformed("line 2 announces no level", 2));
    t.levelCount = *m;

    if (!lines.next(line)) return Result::failed(endsEarly("ends before the line of the level names", 3));
    if (!lines.next(line)) return Result::failed(endsEarly("ends before the line of the level names", 4));
    // The level names: every field after the first, cut at ";" and "," alike.
    std::vector<std::string> names;
    {
        std::size_t start = line.find_first_of(";,");
        while (start != std::string_view::npos) {
            const std::size_t end = line.find_first_of(";,", start + 1);
            names.emplace_back(line.substr(start + 1, (end == std::string_view::npos ? line.size() : end) - start - 1));
            start = end;
        }
    }
    const auto named = static_cast<std::int64_t>(names.size());
    if (*m > named + 1)
        return Result::failed(malformed("line 2 announces " + std::to_string(*m) + " levels, but line 4 names only " +
                                            std::to_string(named), 4));
    if (named > *m) names.resize(static_cast<std::size_t>(*m));
    t.levelNames = std::move(names);
    const std::int32_t namedLevels = static_cast<std::int32_t>(t.levelNames.size());

    // Every data line holds M separators at least: a file shorter than that cannot hold the lines announced.
    if (static_cast<std::int64_t>(*n) * static_cast<std::int64_t>(*m) > static_cast<std::int64_t>(bytes.size()))
        return Result::failed(endsEarly("holds fewer data lines than the " + std::to_string(*n) + " announced in line 1",
                                        lines.number()));

    t.releveNumbers.reserve(static_cast<std::size_t>(*n));
    t.values.reserve(static_cast<std::size_t>(*n) * static_cast<std::size_t>(*m));
    std::unordered_map<std::int32_t, std::int64_t> firstLine;
    firstLine.reserve(static_cast<std::size_t>(*n));
    if (progress) progress->begin(*n);
    try {
        for (std::int32_t k = 0; k < *n; ++k) {
            stepOrCancel(progress);
            if (!lines.next(line))
                return Result::failed(endsEarly("holds " + std::to_string(k) + " data lines, but line 1 announces " +
                                                    std::to_string(*n), lines.number() + 1));
            const std::int64_t at = lines.number();
            std::size_t start = 0;
            std::int32_t field = 0;
            while (field <= *m) {
                const std::size_t end = line.find(t.separator, start);
                if (end == std::string_view::npos && field < *m)
                    return Result::failed(malformed("has " + std::to_string(field + 1) + " fields where " +
                                                        std::to_string(*m + 1) + " are needed", at));
                const std::string_view text = line.substr(start, (end == std::string_view::npos ? line.size() : end) - start);
                if (field == 0) {
                    const auto number = wholeNumber(text);
                    if (!number) return Result::failed(malformed("has no whole relev\xE9 number in its first field", at));
                    const auto [seen, fresh] = firstLine.emplace(*number, at);
                    if (!fresh)
                        return Result::failed(malformed("repeats relev\xE9 number " + std::to_string(*number) +
                                                            " of line " + std::to_string(seen->second), at));
                    t.releveNumbers.push_back(*number);
                } else if (field > namedLevels && trimBlanks(text).empty()) {
                    t.values.push_back(0);  // the unnamed last level left empty
                } else {
                    const auto value = wholeNumber(text);
                    if (!value)
                        return Result::failed(malformed("has no whole cluster number in field " + std::to_string(field + 1), at));
                    t.values.push_back(*value);
                }
                ++field;
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
        }
    } catch (const ReadCancelled&) {
        ReadError e;
        e.kind = ReadError::Kind::Cancelled;
        e.problem = "was not read to its end";
        return Result::failed(e);
    }
    Result r;
    r.staged = std::move(t);
    return r;
}

std::string clusterTableText(ClusterTableLayout layout, const ClusterTableRows& rows) {
    const std::size_t levels = rows.clusterCounts.size();
    const std::size_t count = rows.sourceNumbers.size();
    const auto print = [](std::int64_t v) { return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " "; };
    const auto commas = [](std::int64_t k) { return std::string(static_cast<std::size_t>(k > 0 ? k : 0), ','); };
    const std::string crlf = "\r\n";
    std::string out;
    out.reserve(64 + levels * 12 + count * (12 + levels * 4));
    const std::int64_t levelsCount = static_cast<std::int64_t>(levels);
    switch (layout) {
        case ClusterTableLayout::Twiner:
            out += print(static_cast<std::int64_t>(count)) + ",   " + crlf;
            out += print(levelsCount) + ",   " + crlf;
            out += crlf;
            for (const std::int32_t c : rows.clusterCounts) out += ",Groups_" + std::to_string(c);
            break;
        case ClusterTableLayout::Mulva: {
            const std::int64_t c = levelsCount + 1 - 3;
            out += " " + std::to_string(count) + ",samples" + commas(c) + crlf;
            out += " " + std::to_string(levels) + ",groups" + commas(c) + crlf;
            for (std::size_t i = 0; i < levels; ++i) out += ",C";
            out += crlf;
            for (const std::int32_t k : rows.clusterCounts) out += ",Group_" + std::to_string(k);
            break;
        }
        case ClusterTableLayout::Syntax:
            out += " " + std::to_string(count) + ",samples" + crlf;
            out += " " + std::to_string(levels) + ",groups" + crlf;
            for (std::size_t i = 0; i < levels; ++i) out += ",C";
            out += crlf;
            for (const std::int32_t k : rows.clusterCounts) out += ",Group_" + std::to_string(k);
            break;
    }
    out += crlf;
    const char* mark = layout == ClusterTableLayout::Mulva ? "," : ".,";
    for (std::size_t line = 0; line < count; ++line) {
        out += print(rows.sourceNumbers[line]);
        out += ',';
        for (std::size_t l = 0; l < levels; ++l) {
            out += std::to_string(rows.memberships[line * levels + l]);
            out += mark;
        }
        out += crlf;
    }
    return out;
}

}  // namespace kavro
