/*
 * Reads a cluster table from text into a ClusterTable, writes one in four layouts, and finds data
 * lines by relevé number. Reading goes from two header counts through the level names to the data
 * lines, and each count is checked before anything is sized by it. All numbers pass through
 * scanField, which accepts the padded and dotted forms that the writer produces. The number index
 * serves the reader as its check for repeated relevés and other code as a lookup. A failed or
 * cancelled read hands back an error and no partial table.
 */
#include "core/classification/cluster_table.h"

#include <algorithm>
#include <optional>

#include "core/util/int32_number.h"
#include "core/util/line_cursor.h"

namespace kavro {

namespace {

// Empty is kept apart from Bad because the reader accepts an empty field in one place, the unnamed
// last level, while a malformed one is refused everywhere.
enum class Field { Number, Empty, Bad };

// One field from p up to the separator or the end: a whole number with
// blanks around it, where a "." and zeros may follow the digits ("3." is 3).
// p is left on the separator or the end.
Field scanField(const char*& p, const char* end, char separator, std::int32_t& value) {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    // value is written only when a Number is returned; on Empty and Bad the caller's own value
    // stays.
    if (p == end || *p == separator) return Field::Empty;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    const char* digits = p;
    std::int64_t v = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10) {
        v = v * 10 + (*p++ - '0');
        // The test runs at every digit, so v cannot overflow however long the field is. The bound
        // is one above the largest int32 because the sign is applied later: -2147483648 has to get
        // through.
        if (v > 2147483648LL) return Field::Bad;
    }
    // A lone sign ends here, and so does ".0", since at least one digit must stand before the
    // point.
    if (p == digits) return Field::Bad;
    if (p != end && *p == '.')
        for (++p; p != end && *p == '0';) ++p;
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    // In "3.5" the zeros loop stops at the 5, which is no separator, so a fraction is refused
    // rather than cut off.
    if (p != end && *p != separator) return Field::Bad;
    v = negative ? -v : v;
    // Catches +2147483648, whose digits passed the bound in the loop.
    if (!inInt32Range(static_cast<double>(v))) return Field::Bad;
    value = static_cast<std::int32_t>(v);
    return Field::Number;
}

std::optional<std::int32_t> wholeNumber(std::string_view field) {
    const char* p = field.data();
    std::int32_t v = 0;
    // A separator that cannot occur in the text: the whole field is read.
    if (scanField(p, field.data() + field.size(), '\0', v) != Field::Number || p != field.data() + field.size())
        return std::nullopt;
    return v;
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
    // The separator is required: a line holding just "12" gives no count, and neither does one
    // that begins with the separator.
    const std::size_t cut = line.find(separator);
    if (cut == std::string_view::npos) return std::nullopt;
    return wholeNumber(line.substr(0, cut));
}

}  // namespace

// Numbers that lie close together get a table addressed by number minus the lowest; widely
// scattered ones get a sorted list of pairs. Both forms find the first line of a repeated number
// and record the same repeat, the one whose second occurrence comes earliest. An empty input
// leaves both forms empty, and find then answers -1.
ReleveNumberIndex::ReleveNumberIndex(std::span<const std::int32_t> numbers) {
    if (numbers.empty()) return;
    const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
    // Worked out in 64 bits, since the distance between two int32 values may not fit in 32.
    const std::int64_t range = static_cast<std::int64_t>(*high) - *low + 1;
    const auto n = static_cast<std::int64_t>(numbers.size());
    // Keeps the direct table in proportion to the input: three numbers allow a range of 1036, so
    // 100, 105, 110 (range 11) go direct, while 100, 105, 2000 (range 1901) are sorted.
    if (range <= 4 * n + 1024) {
        base_ = *low;
        direct_.assign(static_cast<std::size_t>(range), -1);
        for (std::int64_t k = 0; k < n; ++k) {
            std::int32_t& slot = direct_[static_cast<std::size_t>(numbers[k] - base_)];
            // A taken slot is not overwritten, so find keeps returning the first line with that
            // number.
            if (slot < 0)
                slot = static_cast<std::int32_t>(k);
            else if (!repeat_)
                repeat_ = std::make_pair(slot, static_cast<std::int32_t>(k));
        }
        return;
    }
    sorted_.reserve(numbers.size());
    for (std::int64_t k = 0; k < n; ++k) sorted_.emplace_back(numbers[k], static_cast<std::int32_t>(k));
    std::sort(sorted_.begin(), sorted_.end());
    for (std::size_t i = 1; i < sorted_.size(); ++i)
        if (sorted_[i].first == sorted_[i - 1].first && (!repeat_ || sorted_[i].second < repeat_->second) &&
            (i < 2 || sorted_[i - 2].first != sorted_[i].first))
            repeat_ = std::make_pair(sorted_[i - 1].second, sorted_[i].second);
}

std::int32_t ReleveNumberIndex::find(std::int32_t number) const {
    if (!direct_.empty()) {
        const std::int64_t at = static_cast<std::int64_t>(number) - base_;
        return at >= 0 && at < static_cast<std::int64_t>(direct_.size()) ? direct_[static_cast<std::size_t>(at)] : -1;
    }
    // Lines start at 0, so pairing the number with -1 lands on its first entry.
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(number, std::int32_t{-1}));
    return it != sorted_.end() && it->first == number ? it->second : -1;
}

ReadResult<ClusterTable> readClusterTable(std::string_view bytes, std::int32_t maxReleves, WorkProgress* progress) {
    using Result = ReadResult<ClusterTable>;
    LineCursor lines(bytes);
    std::string_view line;
    ClusterTable t;

    if (!lines.next(line)) return Result::failed(endsEarly("is empty", 1));
    // The search starts at the second character, so a ";" opening the line does not decide. One
    // choice holds for both counts and all data lines; a line with both marks is read with ";".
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

    // The third line has to be there, but its content is not used: the next call overwrites it at
    // once.
    if (!lines.next(line)) return Result::failed(endsEarly("ends before the line of the level names", 3));
    if (!lines.next(line)) return Result::failed(endsEarly("ends before the line of the level names", 4));
    // The level names: every field after the first, cut at ";" and "," alike.
    std::vector<std::string> names;
    {
        std::size_t start = line.find_first_of(";,");
        while (start != std::string_view::npos) {
            const std::size_t end = line.find_first_of(";,", start + 1);
            // ",Gr_2,Gr_3" gives two names. A separator at the end of the line adds an empty name.
            names.emplace_back(line.substr(start + 1, (end == std::string_view::npos ? line.size() : end) - start - 1));
            start = end;
        }
    }
    const auto named = static_cast<std::int64_t>(names.size());
    if (*m > named + 1)
        return Result::failed(malformed("line 2 announces " + std::to_string(*m) + " levels, but line 4 names only " +
                                            std::to_string(named), 4));
    // Surplus names, such as the empty one from a trailing separator, are dropped.
    if (named > *m) names.resize(static_cast<std::size_t>(*m));
    t.levelNames = std::move(names);
    // Either M or M - 1 after the checks above, so at most the last level is without a name.
    const std::int32_t namedLevels = static_cast<std::int32_t>(t.levelNames.size());

    // Every data line holds M separators at least: a file shorter than that cannot hold the lines announced.
    if (static_cast<std::int64_t>(*n) * static_cast<std::int64_t>(*m) > static_cast<std::int64_t>(bytes.size()))
        return Result::failed(endsEarly("holds fewer data lines than the " + std::to_string(*n) + " announced in line 1",
                                        lines.number()));

    // The size test just above limits n times M to the number of bytes read, so a header with
    // wrong counts cannot ask for far more memory than the text justifies.
    t.releveNumbers.reserve(static_cast<std::size_t>(*n));
    t.values.reserve(static_cast<std::size_t>(*n) * static_cast<std::size_t>(*m));
    std::vector<std::int64_t> lineNumbers;  // the file line of each data line, for the messages
    lineNumbers.reserve(static_cast<std::size_t>(*n));
    if (progress) progress->begin(*n);
    try {
        for (std::int32_t k = 0; k < *n; ++k) {
            stepOrCancel(progress);
            if (!lines.next(line))
                return Result::failed(endsEarly("holds " + std::to_string(k) + " data lines, but line 1 announces " +
                                                    std::to_string(*n), lines.number() + 1));
            const std::int64_t at = lines.number();
            lineNumbers.push_back(at);
            const char* p = line.data();
            const char* const end = p + line.size();
            // Reads exactly M + 1 fields and ignores the rest of the line, which lets lines ending
            // in a separator pass.
            for (std::int32_t field = 0; field <= *m; ++field) {
                if (field > 0) {
                    // The previous field ran to the end of the line, so no further one follows:
                    // "7,1,2" with M = 3 has 3 fields where 4 are needed.
                    if (p == end)
                        return Result::failed(malformed("has " + std::to_string(field) + " fields where " +
                                                            std::to_string(*m + 1) + " are needed", at));
                    ++p;  // the separator
                }
                // Has to start at 0 for each field, because scanField leaves it alone on Empty and
                // that 0 is what an empty last level stores. With M = 3 and two names, "7,1,2,"
                // gives 1, 2, 0.
                std::int32_t value = 0;
                const Field kind = scanField(p, end, t.separator, value);
                if (field == 0) {
                    if (kind != Field::Number)
                        return Result::failed(malformed("has no whole relev\xE9 number in its first field", at));
                    t.releveNumbers.push_back(value);
                } else if (kind == Field::Number && value < 1) {
                    return Result::failed(malformed("has cluster number " + std::to_string(value) + " in field " +
                                                        std::to_string(field + 1) + "; cluster numbers are positive",
                                                    at));
                } else if (kind == Field::Number || (kind == Field::Empty && field > namedLevels)) {
                    t.values.push_back(value);  // the unnamed last level may be left empty: 0
                } else {
                    return Result::failed(malformed("has no whole cluster number in field " + std::to_string(field + 1), at));
                }
            }
        }
    } catch (const ReadCancelled&) {
        ReadError e;
        e.kind = ReadError::Kind::Cancelled;
        e.problem = "was not read to its end";
        return Result::failed(e);
    }
    // The check waits until all lines are in, as the index is built from the complete list. The
    // error is placed at the second occurrence and names the line of the first.
    const ReleveNumberIndex index(t.releveNumbers);
    if (const auto twice = index.firstRepeat())
        return Result::failed(malformed("repeats relev\xE9 number " + std::to_string(t.releveNumbers[twice->second]) +
                                            " of line " + std::to_string(lineNumbers[twice->first]),
                                        lineNumbers[twice->second]));
    Result r;
    r.staged = std::move(t);
    return r;
}

// Expects one cluster count per level, and memberships row by row with one entry per level. The
// layouts differ in padding, header words and marks, but each puts the relevé count, the level
// count, a third line and the level names in the places where readClusterTable looks for them.
std::string clusterTableText(ClusterTableLayout layout, const ClusterTableRows& rows) {
    const std::size_t levels = rows.clusterCounts.size();
    const std::size_t count = rows.sourceNumbers.size();
    // The sign position is a blank for numbers that are not negative: 12 gives " 12 ", -3 gives
    // "-3 ".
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
            // Five levels add 3 commas to both count lines; two levels or fewer add none, since
            // commas treats a negative count as 0.
            const std::int64_t c = levelsCount + 1 - 3;
            out += " " + std::to_string(count) + ",samples" + commas(c) + crlf;
            out += " " + std::to_string(levels) + ",groups" + commas(c) + crlf;
            for (std::size_t i = 0; i < levels; ++i) out += ",C";
            out += crlf;
            for (const std::int32_t k : rows.clusterCounts) out += ",Group_" + std::to_string(k);
            break;
        }
        case ClusterTableLayout::Engine:
            out += std::to_string(count) + ",samples" + crlf;
            out += std::to_string(levels) + ",groups" + crlf;
            for (std::size_t i = 0; i < levels; ++i) out += ",C";
            out += crlf;
            for (const std::int32_t k : rows.clusterCounts) out += ",Gr_" + std::to_string(k);
            break;
        case ClusterTableLayout::Syntax:
            out += " " + std::to_string(count) + ",samples" + crlf;
            out += " " + std::to_string(levels) + ",groups" + crlf;
            for (std::size_t i = 0; i < levels; ++i) out += ",C";
            out += crlf;
            for (const std::int32_t k : rows.clusterCounts) out += ",Group_" + std::to_string(k);
            break;
    }
    // Every layout leaves its line of level names open, and this ends it.
    out += crlf;
    // Here the mark follows each value, so lines end in a separator: memberships 1 and 2 become
    // "1,2," or "1.,2.,". The Engine layout puts its comma in front instead and ends on the last
    // value.
    const char* mark = layout == ClusterTableLayout::Mulva ? "," : ".,";
    for (std::size_t line = 0; line < count; ++line) {
        if (layout == ClusterTableLayout::Engine) {
            out += std::to_string(rows.sourceNumbers[line]);
            for (std::size_t l = 0; l < levels; ++l) {
                out += ',';
                out += std::to_string(rows.memberships[line * levels + l]);
            }
        } else {
            out += print(rows.sourceNumbers[line]);
            out += ',';
            for (std::size_t l = 0; l < levels; ++l) {
                out += std::to_string(rows.memberships[line * levels + l]);
                out += mark;
            }
        }
        out += crlf;
    }
    return out;
}

}  // namespace kavro
