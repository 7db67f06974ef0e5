/*
 * Writes table edits as blocks of text lines and reads such blocks back into steps. The append
 * functions and parseLoggedSteps share one layout: a kind line, a three-line head, a count line,
 * three lines per member and an end line. Both sides take their marker lines from linesOf, so a
 * marker changed there changes for writer and reader alike, and logs holding the former marker are
 * no longer recognised.
 */
#include "core/editing/editing_log.h"

#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// The parser compares kind and end with trimmed lines, so neither may have blanks around it;
// memberPrefix is trimmed away again on reading.
struct KindLines {
    const char* kind;
    const char* end;
    const char* memberPrefix;
    const char* label;
};

KindLines linesOf(StepKind kind) {
    switch (kind) {
        case StepKind::Merge:
            return {"---", "XXX", "     ", "CONCAT. "};
        case StepKind::Delete:
            return {"DDD", "***", "   ", "DEL.    "};
        case StepKind::Undelete:
            break;
    }
    return {"UUU", "+++", "    ", "UNDEL.  "};
}

// A new StepKind must join this list too, or its blocks are skipped on reading.
std::optional<StepKind> kindOfLine(std::string_view trimmed) {
    for (StepKind k : {StepKind::Merge, StepKind::Delete, StepKind::Undelete})
        if (trimmed == linesOf(k).kind) return k;
    return std::nullopt;
}

// A whole count as the log writes it; nothing for any other line.
std::optional<std::int64_t> countOf(std::string_view line) {
    const auto value = parseNumber(line);
    if (!value || *value < 0 || *value != std::floor(*value) || *value > 1e9) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

void appendEntry(std::vector<std::string>& log, const std::string& nameLine, std::int32_t identification,
                 std::int32_t layer) {
    log.push_back(nameLine);
    log.push_back(logNumberLine(identification));
    log.push_back(logNumberLine(layer));
}

}  // namespace

std::string logNumberLine(std::int64_t value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

void appendRowsBlock(std::vector<std::string>& log, StepKind kind, const std::vector<LoggedSpecies>& rows) {
    if (rows.empty()) return;
    const KindLines k = linesOf(kind);
    log.push_back(k.kind);
    // The head repeats the first row without the member prefix, so a single row gives nine lines.
    appendEntry(log, rows.front().name, rows.front().identification, rows.front().layer);
    log.push_back(logNumberLine(static_cast<std::int64_t>(rows.size())));
    for (const LoggedSpecies& row : rows) appendEntry(log, k.memberPrefix + row.name, row.identification, row.layer);
    log.push_back(k.end);
}

void appendMergeBlock(std::vector<std::string>& log, const std::string& mergedName, std::int32_t firstNumber,
                      std::int32_t layer, const std::vector<LoggedSpecies>& members) {
    const KindLines k = linesOf(StepKind::Merge);
    log.push_back(k.kind);
    log.push_back(mergedName);
    // Without members there is no first number, but an empty line holds its place, so layer and
    // count stay at offsets 3 and 4, where the parser looks.
    log.push_back(members.empty() ? std::string() : logNumberLine(firstNumber));
    log.push_back(logNumberLine(layer));
    log.push_back(logNumberLine(static_cast<std::int64_t>(members.size())));
    for (const LoggedSpecies& m : members) appendEntry(log, k.memberPrefix + m.name, m.identification, m.layer);
    log.push_back(k.end);
}

std::int32_t layerOf(std::string_view text) {
    const double value = readLeadingNumber(text);
    // The range is tested before rounding: 8.6 gives 9, but 9.4 gives 0.
    if (value < 0 || value > 9) return 0;
    return static_cast<std::int32_t>(roundToInt(value));
}

std::vector<LoggedStep> parseLoggedSteps(const std::vector<std::string>& lines) {
    std::vector<LoggedStep> steps;
    const std::size_t total = lines.size();
    std::size_t i = 0;
    while (i < total) {
        const auto kind = kindOfLine(trim(lines[i]));
        if (!kind) {
            ++i;
            continue;
        }
        const std::string end = linesOf(*kind).end;
        // A block of no members: kind line, a count of 0, end line.
        if (i + 2 < total && countOf(lines[i + 1]) == 0 && trim(lines[i + 2]) == end) {
            i += 3;
            continue;
        }
        // Head entry (three lines), count line, members, end line.
        if (i + 4 >= total) break;
        const auto count = countOf(lines[i + 4]);
        // The check above ensures i + 5 <= total, so this unsigned difference cannot wrap.
        const std::size_t rest = total - (i + 5);
        if (!count || static_cast<std::uint64_t>(*count) > rest / 3) {
            // Members past the end of the log: the block was cut off, nothing after it to read.
            if (count) break;
            ++i;
            continue;
        }
        const std::size_t endAt = i + 5 + static_cast<std::size_t>(*count) * 3;
        if (endAt >= total) break;
        if (trim(lines[endAt]) != end) {
            // Moves on by one line only, so that a real block starting inside this false one is
            // still found.
            ++i;
            continue;
        }
        LoggedStep step;
        step.kind = *kind;
        step.name = trimRight(lines[i + 1]);
        step.headLayerLine = lines[i + 3];
        step.layer = layerOf(lines[i + 3]);
        for (std::size_t m = i + 5; m < endAt; m += 3)
            step.members.push_back({trim(lines[m]), lines[m + 2], layerOf(lines[m + 2])});
        steps.push_back(std::move(step));
        i = endAt + 1;
    }
    return steps;
}

std::string stepListText(const LoggedStep& step) {
    return linesOf(step.kind).label + leftAlign(trim(std::string_view(step.name).substr(0, 43)), 44) +
           step.headLayerLine;
}

bool loggedNameMatches(std::string_view loggedName, std::string_view rowName) {
    const std::string row = trim(rowName);
    if (row == loggedName) return true;
    const std::size_t s = loggedName.find("(S)");
    if (s == std::string_view::npos) return false;
    // The row name is not cut, so one longer than 50 characters can match only by the full
    // comparison above.
    return row == trim(loggedName.substr(s + 3, 50));
}

}  // namespace kavro
