/*
 * Reads and writes two line-based text formats: a table of scores with a column per parameter set
 * and a row per number of clusters, and a list of parameter sets headed "PAR file". Each format
 * has a writer that builds the whole text in memory and a reader that takes it apart line by line.
 * A reader stops at the first problem and reports it with a line number, and it stages its result
 * only after the last check has passed. Both readers send descriptions through the same
 * respelling, so an old and a new spelling of a distance end as one text.
 */
#include "core/formats/delmora_files.h"

#include <charconv>
#include <utility>

#include "core/platform/number_entry.h"
#include "core/util/line_cursor.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Empty fields are kept, so n separators give n + 1 fields and an empty line still gives one;
// callers may use the first field unchecked. The fields are views into line and hold only as long
// as its text does.
std::vector<std::string_view> splitAt(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(separator, from);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(from));
            return fields;
        }
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
}

// An empty line counts as blank too, and so does a line of nothing but tabs.
bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

ReadError problemAt(std::string problem, std::int64_t line, ReadError::Kind kind = ReadError::Kind::Malformed) {
    ReadError e;
    e.kind = kind;
    e.problem = std::move(problem);
    e.line = line;
    return e;
}

// The number has to fill the whole trimmed text: "12" gives 12, while "12a", "3.5", an empty text
// and a number too large for int give nothing.
std::optional<int> wholeNumber(std::string_view text) {
    const std::string t = trim(text);
    int value = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size()) return std::nullopt;
    return value;
}

// Distance names as older files spell them, and as they are shown now.
constexpr std::pair<std::string_view, std::string_view> kRespelledDistances[] = {
    {"   Dist.: Sorensen (Bay-Curtis)   ", "   Dist.: Sorensen (Bray-Curtis)   "},
    {"   Dist.: Corellation   ", "   Dist.: Correlation   "},
};
// The blanks between two fields, which end one name and may begin the next.
constexpr std::size_t kFieldGap = 3;

// The number of clusters a set names: as the cluster dialog's box takes it,
// whatever the table (which the run checks against the relevés).
bool clusterCountText(std::string_view text) { return numberInField(text, NumberField("", 2).wholeOnly()).has_value(); }

// What a description names after "Clus.: " (to the next field), or nothing without one.
std::optional<std::string_view> describedClusterCount(std::string_view description) {
    constexpr std::string_view kClusters = "Clus.: ";
    const std::size_t at = description.find(kClusters);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = description.substr(at + kClusters.size());
    // Without a following distance field the find gives npos, and substr then takes all the rest.
    // "Clus.: 5   Dist.: Correlation   " gives "5".
    return rest.substr(0, rest.find("   Dist.: "));
}

}  // namespace

std::string currentDelmoraDescription(std::string_view description) {
    // Every place (two names may share the blanks between them), so that a
    // text read again is the text it was read as.
    std::string text(description);
    // Each spelling gets its own pass, and the second works on the text the first one left.
    for (const auto& [old, now] : kRespelledDistances) {
        std::string out;
        std::size_t from = 0;
        // The search resumes three characters before the end of the last match, since those blanks
        // may also open the next name. Resuming at the end itself would miss the second of two
        // adjoining old names.
        for (std::size_t at = text.find(old); at != std::string::npos;
             at = text.find(old, at + old.size() - kFieldGap)) {
            // A name that begins in the blanks the one before ended with: they went out already.
            if (at < from) {
                // Skips as many leading blanks of the new name as were already written. If one
                // match ended at 24 and the next begins at 21, its first three characters are left
                // out.
                out += now.substr(from - at);
            } else {
                out.append(text, from, at - from);
                out += now;
            }
            from = at + old.size();
        }
        // A match always moves from past 0, so 0 means nothing was found and the text stays as it
        // is.
        if (from == 0) continue;
        out.append(text, from);
        text = std::move(out);
    }
    return text;
}

// Only the first colon separates, so later colons stay in the name, as does a blank right after
// the first. A line without a colon is returned whole.
std::string DelmoraResult::variableName() const {
    const std::size_t colon = variableLine.find(':');
    return colon == std::string::npos ? variableLine : variableLine.substr(colon + 1);
}

// Either sign is enough: the title, or the opening words of the variable line.
bool DelmoraResult::internalCriterion() const {
    return title == kDelmoraInternalTitle || variableLine.starts_with("Name of internal variable:");
}

std::string DelmoraResult::criterionCaption() const {
    return internalCriterion() ? kDelmoraInternalCaption : kDelmoraExternalCaption;
}

// A missing score becomes an empty text, which readDelmoraResult turns back into a missing score.
std::string delmoraScoreText(const std::optional<double>& score) { return score ? generalNumber(*score) : std::string(); }

std::string delmoraResultText(const DelmoraResult& r, std::string_view lineEnd) {
    std::string out = r.tablePath;
    out += lineEnd;
    out += r.title;
    out += lineEnd;
    out += r.variableLine;
    out += lineEnd;
    // The second line end leaves the fourth line empty, which puts the descriptions on line five,
    // where the reader looks for them.
    out += lineEnd;
    out += '\t';
    // A tab goes before the first description and after each one, so the line starts and ends with
    // an empty field; the reader insists on both.
    for (const std::string& d : r.descriptions) {
        out += d;
        out += '\t';
    }
    out += lineEnd;
    for (std::size_t i = 0; i < r.scores.size(); ++i) {
        // Rows carry no stored cluster count: the first row stands for 2 clusters, the next for 3,
        // and so on.
        out += std::to_string(i + 2);
        out += '\t';
        for (const auto& score : r.scores[i]) {
            out += delmoraScoreText(score);
            out += '\t';
        }
        out += lineEnd;
    }
    return out;
}

ReadResult<DelmoraResult> readDelmoraResult(std::string_view bytes) {
    using Result = ReadResult<DelmoraResult>;
    LineCursor lines(bytes);
    DelmoraResult r;
    std::string_view line;
    std::string_view head[5];
    for (auto& h : head) {
        if (!lines.next(line))
            return Result::failed(problemAt("ends before its five head lines", lines.number(), ReadError::Kind::BadEnd));
        h = line;
    }
    r.tablePath = head[0];
    r.title = head[1];
    r.variableLine = head[2];
    // Two sets A and B stand as tab, A, tab, B, tab, which splits into four fields with the outer
    // two empty. Fewer than three fields means there is no set at all.
    const std::vector<std::string_view> names = splitAt(head[4], '\t');
    if (names.size() < 3 || !names.front().empty() || !names.back().empty())
        return Result::failed(problemAt("has no tab-separated list of parameter sets", 5, ReadError::Kind::NotATable));
    const std::size_t sets = names.size() - 2;
    if (sets > static_cast<std::size_t>(kMaxDelmoraResultSets))
        return Result::failed(problemAt("lists " + std::to_string(sets) + " parameter sets, more than the " +
                                            std::to_string(kMaxDelmoraResultSets) + " shown",
                                        5));
    // The cluster count is checked in the text as read, before respelling. A description that
    // names no count is accepted.
    for (std::size_t s = 1; s <= sets; ++s) {
        if (const auto clusters = describedClusterCount(names[s]); clusters && !clusterCountText(*clusters))
            return Result::failed(problemAt("has \"" + std::string(*clusters) +
                                                "\" where the number of clusters of parameter set " +
                                                std::to_string(s) + ", a whole number of at least 2, belongs",
                                            5));
        r.descriptions.push_back(currentDelmoraDescription(names[s]));
    }

    std::int64_t blankSince = 0;
    while (lines.next(line)) {
        if (blank(line)) {
            // Keeps the first blank line of a run. Blank lines at the end do no harm; the error
            // arises only when data follows, and it then points here.
            if (blankSince == 0) blankSince = lines.number();
            continue;
        }
        if (blankSince > 0)
            return Result::failed(problemAt("has a blank line among its data lines", blankSince));
        const std::vector<std::string_view> fields = splitAt(line, '\t');
        const std::int32_t clusters = static_cast<std::int32_t>(r.scores.size()) + 2;
        // An unreadable number compares unequal to clusters as well, so this one test covers both
        // cases. After three rows the next must begin with 5, so gaps, repeats and a changed order
        // are refused.
        if (wholeNumber(fields[0]) != clusters)
            return Result::failed(problemAt("should begin with " + std::to_string(clusters) + ", the next number of clusters",
                                            lines.number()));
        if (fields.size() < sets + 1)
            return Result::failed(problemAt("holds " + std::to_string(fields.size() - 1) + " of the " +
                                                std::to_string(sets) + " values",
                                            lines.number()));
        std::vector<std::optional<double>> scores(sets);
        // Runs over every field, also those past the last set: the tab that closes a row leaves an
        // empty one there, which is skipped, while any text there is an error.
        for (std::size_t s = 1; s < fields.size(); ++s) {
            if (blank(fields[s])) continue;
            const auto value = parseNumber(fields[s]);
            if (!value || s > sets)
                return Result::failed(problemAt("has \"" + std::string(fields[s]) + "\" in field " + std::to_string(s + 1) +
                                                    (value ? ", after the last parameter set" : ", which is no number"),
                                                lines.number()));
            // Written as a negated range so that a NaN, which fails both comparisons, is refused
            // too.
            if (!(*value >= kLowestDelmoraScore && *value <= kHighestDelmoraScore))
                return Result::failed(problemAt("has \"" + std::string(fields[s]) + "\" in field " + std::to_string(s + 1) +
                                                    ", outside -1 to 1, where every score lies",
                                                lines.number()));
            // The index is in range because a filled field beyond sets has already returned;
            // skipped blank fields stay without a value.
            scores[s - 1] = *value;
        }
        r.scores.push_back(std::move(scores));
    }
    if (r.scores.empty()) return Result::failed(problemAt("holds no line of scores", 0, ReadError::Kind::BadEnd));
    Result result;
    result.staged = std::move(r);
    return result;
}

// A set takes one line for its description and one for each field, with no count or separator. A
// blank description would not read back, because the reader takes a blank line in that place for
// the end of the sets.
std::string delmoraParametersText(const std::vector<DelmoraParameterSet>& sets) {
    std::string out = "PAR file\r\n";
    for (const DelmoraParameterSet& set : sets) {
        out += set.description;
        out += "\r\n";
        for (const std::string& field : set.fields) {
            out += field;
            out += "\r\n";
        }
    }
    return out;
}

ReadResult<std::vector<DelmoraParameterSet>> readDelmoraParameters(std::string_view bytes) {
    using Result = ReadResult<std::vector<DelmoraParameterSet>>;
    // The cursor walks this converted copy, so text must live as long as lines and line are in
    // use.
    const std::string text = textFileAsCp1250(bytes);
    LineCursor lines(text);
    std::string_view line;
    if (!lines.next(line) || line != "PAR file") return Result::failed(problemAt(kUnexpectedParFile, 1, ReadError::Kind::NotATable));
    // Whole fields 1, 4 and 5 and their ranges.
    constexpr std::pair<std::size_t, int> kIndexes[] = {{0, 3}, {3, 6}, {4, 7}};
    std::vector<DelmoraParameterSet> sets;
    while (lines.next(line)) {
        if (blank(line)) {
            // Blank lines may only close the file.
            const std::int64_t first = lines.number();
            while (lines.next(line))
                if (!blank(line)) return Result::failed(problemAt("has a blank line where a set should begin", first));
            break;
        }
        // Tested when a further set begins, so a file with exactly the largest number of sets
        // still passes, with or without closing blank lines.
        if (static_cast<std::int32_t>(sets.size()) == kMaxDelmoraSets)
            return Result::failed(problemAt("holds more than " + std::to_string(kMaxDelmoraSets) + " parameter sets",
                                            lines.number()));
        DelmoraParameterSet set;
        set.description = currentDelmoraDescription(line);
        const std::int64_t start = lines.number();
        // Takes the lines as they come, blank ones included; their content is judged only once the
        // set is complete.
        for (std::string& field : set.fields) {
            if (!lines.next(line))
                return Result::failed(problemAt("ends inside the set that begins", start, ReadError::Kind::BadEnd));
            field = line;
        }
        for (const auto& [index, largest] : kIndexes) {
            const auto value = wholeNumber(set.fields[index]);
            if (!value || *value < 0 || *value > largest)
                return Result::failed(problemAt("has \"" + set.fields[index] + "\" where a whole number 0.." +
                                                    std::to_string(largest) + " belongs",
                                                start + 1 + static_cast<std::int64_t>(index)));
        }
        // The power transformation's p (the other transformations leave field 2 to their own texts).
        if (const auto power = parseNumber(set.fields[1]); *wholeNumber(set.fields[0]) == 0 && !(power && *power >= 0))
            return Result::failed(problemAt("has \"" + set.fields[1] + "\" where the power p, a number of at least 0, belongs",
                                            start + 2));
        if (!clusterCountText(set.fields[2]))
            return Result::failed(problemAt(
                "has \"" + set.fields[2] + "\" where the number of clusters, a whole number of at least 2, belongs",
                start + 3));
        sets.push_back(std::move(set));
    }
    Result result;
    result.staged = std::move(sets);
    return result;
}

}  // namespace kavro
