/*
 * Turns the program's typed answers into checked options, and a finished result into the two
 * output texts, all in memory. parseTwinspanAnswers splits the input into lines, checks them and
 * stops at the first problem it meets, naming the answer's line. The two writers take the same
 * TwinspanInput that the result was computed from, because groups, orders and pseudospecies are
 * only indices into its names and cells. twinspanTwiText also needs the answers of that run: it
 * cuts the cell values again with their cut levels and limits the table rows by their species
 * count.
 */
#include "core/classification/twinspan/twinspan_files.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// LF, CR and the pair CR LF each end one line, so an empty line in the middle is kept and later
// answers hold their position. An end mark after the last line adds no empty line: "a\r\n" gives
// one line. The views point into text and are valid only as long as it is.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        lines.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars takes a minus sign but no plus sign, hence the plus is removed first. It also stops
// quietly at the first character that does not fit, so "12x" or "3.0" is refused only because the
// end is compared with the end of the text. A number too large for 64 bits comes back as an error
// in ec and gives nullopt as well.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string number(std::int64_t value) { return std::to_string(value); }

std::string crlf(std::string line) { return line + "\r\n"; }

// An item name as one blank-free field of the punched file.
std::string itemField(const std::string& name) {
    // An empty name still has to fill its field, or a reader that splits the line at blanks would
    // take the group for the name.
    if (name.empty()) return "-";
    std::string out = name;
    std::replace(out.begin(), out.end(), ' ', '_');
    std::replace(out.begin(), out.end(), '\t', '_');
    return out;
}

std::string countLine(std::size_t count) { return crlf(" " + rightAlign(std::to_string(count), 7) + "ITEMS"); }

// The number is the 1-based one, so callers add 1 to their index. The group stands twice: as a
// number and as its code.
std::string itemLine(std::int64_t number, const std::string& name, std::int32_t group) {
    return crlf(rightAlign(std::to_string(number), 6) + " " + leftAlign(itemField(name), 8) + " " +
                rightAlign(std::to_string(group), 6) + " " + groupCode(group));
}

// The column is a 0-based index into result.pseudospecies. The level is joined to the name without
// a blank: level 3 of a species named "Poa" gives "Poa3".
std::string pseudospeciesLabel(const TwinspanInput& input, const TwinspanResult& result, std::int32_t column) {
    const auto& p = result.pseudospecies[column];
    return input.speciesNames[p.species] + std::to_string(p.level);
}

std::string divisionLines(const TwinspanInput& input, const TwinspanResult& result, const DivisionRecord& d,
                          const char* items, bool samples) {
    // The parts of group g are numbered 2g (negative) and 2g + 1 (positive): group 5 is divided
    // into 10 and 11.
    std::string out = crlf("DIVISION " + number(d.group) + " LEVEL " + number(d.level) + " EIGENVALUE " +
                           eigenvalueText(d.eigenvalue));
    out += crlf("  " + std::string(items) + " " + number(d.members) + "  NEGATIVE GROUP " + number(2 * d.group) + ": " +
                number(d.negative) + "  POSITIVE GROUP " + number(2 * d.group + 1) + ": " + number(d.positive));
    // Species divisions end here: only the indicator columns of sample divisions index
    // result.pseudospecies, so looking up a label for a species division would have no meaning.
    if (!samples) return out;
    if (d.indicators.empty()) return out + crlf("  NO INDICATORS");
    std::string indicators = "  INDICATORS";
    for (const auto& ind : d.indicators)
        indicators += std::string(" ") + (ind.sign > 0 ? "+" : "-") + pseudospeciesLabel(input, result, ind.column);
    out += crlf(indicators);
    out += crlf("  THRESHOLD " + number(d.threshold) + " (indicator score at or above it: positive group)");
    out += crlf("  MISCLASSIFIED " + number(d.misclassifiedNegative + d.misclassifiedPositive) + "  NEGATIVE " +
                number(d.misclassifiedNegative) + "  POSITIVE " + number(d.misclassifiedPositive));
    return out;
}

// Names written downwards, one character a line, right-aligned so that
// their last characters stand on one line.
void verticalNames(std::string& out, const std::vector<std::string>& names, const std::vector<std::int32_t>& order,
                   std::size_t indent) {
    // Only the names in order count for the height, so a long name of a sample left out of the
    // table adds no blank lines. With no names there are no lines at all.
    std::size_t longest = 0;
    for (const auto i : order) longest = std::max(longest, names[i].size());
    for (std::size_t row = 0; row < longest; ++row) {
        std::string line(indent, ' ');
        for (const auto i : order) {
            const auto& name = names[i];
            // With a longest name of 4, the name "ab" has a pad of 2: rows 0 and 1 stay blank, row
            // 2 takes "a" and row 3 takes "b".
            const std::size_t pad = longest - name.size();
            line += row < pad ? ' ' : name[row - pad];
        }
        out += crlf(trimRight(line));
    }
}

}  // namespace

// Seventeen significant digits are enough to read the same double back. to_chars does not depend
// on the locale, so the decimal mark is a point on every system. Should the conversion fail, the
// text is "0".
std::string eigenvalueText(double value) {
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::variant<TwinspanAnswers, TwinspanAnswersError> parseTwinspanAnswers(std::string_view text) {
    const auto lines = splitLines(text);
    // Lines beyond the sixteenth are ignored. Too few lines are reported at the first one that is
    // absent: 10 lines give answer 11. Past this check, lines[0] to lines[15] can be read without
    // a further test.
    if (lines.size() < kTwinspanAnswerCount)
        return TwinspanAnswersError{"the answers end after " + std::to_string(lines.size()) + " lines; " +
                                        std::to_string(kTwinspanAnswerCount) + " are needed",
                                    static_cast<int>(lines.size()) + 1};
    TwinspanAnswers a;
    a.inputFile = std::string(trimmed(lines[0]));
    if (a.inputFile.empty()) return TwinspanAnswersError{"the input file name is empty", 1};
    // Only a bare file name passes, so the answer cannot lead into another folder by a slash or
    // name a folder itself by "." or "..".
    if (a.inputFile.find('/') != std::string::npos || a.inputFile == "." || a.inputFile == "..")
        return TwinspanAnswersError{"the input file must be named without a folder", 1};

    // Takes the 1-based answer number and reads lines[answer - 1]. The result is stored in out
    // only when it is within both limits, so a failed answer leaves out as it was. A high of
    // INT64_MAX stands for no upper limit and makes the message end with "up".
    const auto ranged = [&](int answer, std::int64_t low, std::int64_t high, const char* what,
                            std::int64_t& out) -> std::optional<TwinspanAnswersError> {
        const auto v = wholeNumber(lines[answer - 1]);
        if (!v || *v < low || *v > high)
            return TwinspanAnswersError{std::string(what) + " must be a whole number from " + std::to_string(low) +
                                            (high == INT64_MAX ? " up" : " to " + std::to_string(high)),
                                        answer};
        out = *v;
        return std::nullopt;
    };
    std::int64_t unused = 0, cutCount = 0, minGroup = 0, indicators = 0, maxLevel = 0;
    // These answers must be whole numbers but have no effect on the options. They are checked
    // before the others, so a bad answer 16 is reported ahead of a bad answer 3.
    for (const int answer : {2, 9, 10, 11, 12, 13, 14, 15, 16})
        if (auto e = ranged(answer, INT64_MIN, INT64_MAX, ("answer " + std::to_string(answer)).c_str(), unused)) {
            // The text from ranged would quote the 64-bit limits as a range, so it is replaced by
            // a plain one.
            e->problem = "answer " + std::to_string(answer) + " must be a whole number";
            return *e;
        }
    // The lower limit of 1 matters further down: once the list is as long as cutCount, it has a
    // first element to test. The upper limit of 9 lets the two-way table show a cell's level as
    // one digit.
    if (auto e = ranged(3, 1, 9, "the number of cut levels", cutCount)) return *e;
    if (auto e = ranged(5, 2, 10000, "the minimum group size", minGroup)) return *e;
    if (auto e = ranged(6, 1, 15, "the maximum number of indicators", indicators)) return *e;
    if (auto e = ranged(7, 0, INT64_MAX, "the maximum number of species in the final table", a.tableSpecies)) return *e;
    if (auto e = ranged(8, 1, 15, "the maximum level of divisions", maxLevel)) return *e;

    // The options start with default cut levels, which must go before the typed ones are appended.
    a.options.cutLevels.clear();
    const std::string_view levels = lines[3];
    std::size_t at = 0;
    while (at < levels.size()) {
        while (at < levels.size() && (levels[at] == ' ' || levels[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < levels.size() && levels[end] != ' ' && levels[end] != '\t') ++end;
        // Blanks at the end of the line leave an empty piece here, which is passed over and not
        // taken for a bad number.
        if (end > at) {
            const auto v = parseNumber(levels.substr(at, end - at));
            if (!v) return TwinspanAnswersError{"the cut levels must be numbers separated by blanks", 4};
            // Written as a negated comparison so that a NaN, for which every comparison is false,
            // is refused as well.
            if (!(*v <= kLargestTwinspanValue))
                return TwinspanAnswersError{"the cut level " + std::string(levels.substr(at, end - at)) +
                                                " is above 1e15, the largest value the engine compares",
                                            4};
            a.options.cutLevels.push_back(*v);
        }
        at = end;
    }
    if (static_cast<std::int64_t>(a.options.cutLevels.size()) != cutCount)
        return TwinspanAnswersError{"answer 3 gives " + std::to_string(cutCount) + " cut levels but answer 4 holds " +
                                        std::to_string(a.options.cutLevels.size()),
                                    4};
    if (a.options.cutLevels.front() < 0) return TwinspanAnswersError{"the first cut level must be 0 or more", 4};
    // Equal neighbours are allowed, only a decrease is refused: 0 2 2 5 passes and 0 5 2 does not.
    for (std::size_t k = 1; k < a.options.cutLevels.size(); ++k)
        if (a.options.cutLevels[k] < a.options.cutLevels[k - 1])
            return TwinspanAnswersError{"the cut levels must not decrease", 4};
    // The narrowing casts lose nothing, since ranged has held these values to 10000 and 15 at
    // most.
    a.options.minGroupSize = static_cast<int>(minGroup);
    a.options.maxIndicators = static_cast<int>(indicators);
    a.options.maxLevel = static_cast<int>(maxLevel);
    return a;
}

// Species are listed in table order but samples in input order. Unclassified items are included,
// with group 0 and its code "0", so both counts cover all items.
std::string twinspanPunText(const TwinspanInput& input, const TwinspanResult& result) {
    std::string out = crlf("SPECIES CLASSIFICATION");
    out += countLine(result.speciesOrder.size());
    for (const auto j : result.speciesOrder) out += itemLine(j + 1, input.speciesNames[j], result.speciesGroup[j]);
    out += crlf("SAMPLE CLASSIFICATION");
    out += countLine(result.sampleGroup.size());
    for (std::size_t i = 0; i < result.sampleGroup.size(); ++i)
        out += itemLine(static_cast<std::int64_t>(i) + 1, input.sampleNames[i], result.sampleGroup[i]);
    return out;
}

std::string twinspanTwiText(const TwinspanInput& input, const TwinspanAnswers& answers, const TwinspanResult& result) {
    const auto& o = answers.options;
    const auto& d = input.data;
    std::string out = crlf("TWO-WAY INDICATOR SPECIES ANALYSIS");
    out += crlf("INPUT FILE " + answers.inputFile);
    out += crlf("SAMPLES " + number(d.samples) + "  SPECIES " + number(d.species) + "  PSEUDOSPECIES " +
                number(static_cast<std::int64_t>(result.pseudospecies.size())));
    std::string cutText = "CUT LEVELS";
    for (const double c : o.cutLevels) cutText += " " + generalNumber(c);
    out += crlf(cutText);
    out += crlf("MAXIMUM INDICATORS " + number(o.maxIndicators) + "  MINIMUM GROUP SIZE " + number(o.minGroupSize) +
                "  MAXIMUM LEVEL " + number(o.maxLevel));
    std::int64_t unclassified = 0;
    for (const auto g : result.sampleGroup) unclassified += g == 0 ? 1 : 0;
    if (unclassified > 0) out += crlf("SAMPLES WITHOUT SPECIES (NOT CLASSIFIED) " + number(unclassified));
    out += crlf("");
    out += crlf("CLASSIFICATION OF SAMPLES");
    for (const auto& div : result.sampleDivisions) out += divisionLines(input, result, div, "SAMPLES", true);
    out += crlf("");
    out += crlf("CLASSIFICATION OF SPECIES");
    for (const auto& div : result.speciesDivisions) out += divisionLines(input, result, div, "SPECIES", false);
    out += crlf("");

    // The two-way table: the most frequent species up to the limit, in table order.
    const PseudospeciesCuts cuts(o.cutLevels);
    // A species appears at most once per sample, so this counts the samples in which it reaches at
    // least one cut level. Smaller values do not count, just as they leave a dash in the table.
    std::vector<std::int64_t> occurrences(static_cast<std::size_t>(d.species), 0);
    for (std::size_t e = 0; e < d.cellSpecies.size(); ++e)
        if (cuts.levels(d.cellValue[e]) > 0) ++occurrences[d.cellSpecies[e]];
    std::vector<std::int32_t> rows;
    for (const auto j : result.speciesOrder)
        if (result.speciesGroup[j] > 0) rows.push_back(j);
    // A negative limit would become a huge unsigned number and show everything, so it is raised to
    // 0, which shows no species.
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(answers.tableSpecies, 0));
    if (rows.size() > limit) {
        // The sort works on a copy, because rows must stay in table order; the flags in shown
        // carry the choice back. The sort is stable, so of equally frequent species the earlier in
        // the table stays. With rows 4, 1, 7 occurring 3, 5, 3 times and a limit of 2, species 1
        // and 4 are chosen and rows becomes 4, 1.
        std::vector<std::int32_t> byFrequency = rows;
        std::stable_sort(byFrequency.begin(), byFrequency.end(),
                         [&](std::int32_t a, std::int32_t b) { return occurrences[a] > occurrences[b]; });
        std::vector<char> shown(static_cast<std::size_t>(d.species), 0);
        for (std::size_t k = 0; k < limit; ++k) shown[byFrequency[k]] = 1;
        std::erase_if(rows, [&](std::int32_t j) { return !shown[j]; });
    }
    std::vector<std::int32_t> columns;
    for (const auto i : result.sampleOrder)
        if (result.sampleGroup[i] > 0) columns.push_back(i);
    out += crlf("TWO-WAY TABLE");
    // Classified species less the rows kept, so unclassified species are not counted as hidden.
    std::int64_t hidden = 0;
    for (const auto g : result.speciesGroup) hidden += g > 0 ? 1 : 0;
    hidden -= static_cast<std::int64_t>(rows.size());
    if (hidden > 0) out += crlf("(" + number(hidden) + " less frequent species not shown)");
    // The width in front of the cells in a species row: 6 for the number, 8 for the name and a
    // blank after each. Names above and codes below the table start at the same column, so a
    // change to the row layout must change this too.
    const std::size_t indent = 16;
    verticalNames(out, input.sampleNames, columns, indent);
    // The reverse of columns, with -1 for a sample that has no column. rowOf does the same for
    // species, so one pass over the cells can place each without a search.
    std::vector<std::int64_t> columnOf(static_cast<std::size_t>(d.samples), -1);
    for (std::size_t k = 0; k < columns.size(); ++k) columnOf[columns[k]] = static_cast<std::int64_t>(k);
    // Cells by species row: the number of pseudospecies levels reached.
    std::vector<std::int64_t> rowOf(static_cast<std::size_t>(d.species), -1);
    for (std::size_t k = 0; k < rows.size(); ++k) rowOf[rows[k]] = static_cast<std::int64_t>(k);
    std::vector<std::string> cellText(rows.size(), std::string(columns.size(), '-'));
    for (std::int32_t i = 0; i < d.samples; ++i) {
        if (columnOf[i] < 0) continue;
        for (auto e = d.start[i]; e < d.start[i + 1]; ++e) {
            const auto r = rowOf[d.cellSpecies[e]];
            const int levels = cuts.levels(d.cellValue[e]);
            // The digit is a single character, which holds because there are at most 9 cut levels.
            // A cell below the first cut level keeps its dash.
            if (r >= 0 && levels > 0) cellText[r][columnOf[i]] = static_cast<char>('0' + levels);
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto j = rows[k];
        out += crlf(rightAlign(number(j + 1), 6) + " " + leftAlign(input.speciesNames[j], 8) + " " + cellText[k] + " " +
                    groupCode(result.speciesGroup[j]));
    }
    // The samples' codes downwards under their columns.
    std::vector<std::string> codes;
    // Each code here starts with the same "1", which is dropped. Columns hold only groups above 0,
    // so there is always that character to drop; the undivided group 1 leaves an empty string.
    for (const auto i : columns) codes.push_back(groupCode(result.sampleGroup[i]).substr(1));
    std::size_t deepest = 0;
    for (const auto& c : codes) deepest = std::max(deepest, c.size());
    for (std::size_t level = 0; level < deepest; ++level) {
        std::string line(indent, ' ');
        // Shorter codes are filled with blanks so that the digits of later samples stay under
        // their own columns.
        for (const auto& c : codes) line += level < c.size() ? c[level] : ' ';
        out += crlf(trimRight(line));
    }
    return out;
}

}  // namespace kavro
