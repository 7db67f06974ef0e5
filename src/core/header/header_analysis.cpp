/*
 * Compares how often header categories occur among the relevés of one colour and among the rest,
 * and writes the result as list lines and RTF. analyseHeaderCategories collects the categories
 * from the selected relevés, counts the others in them and then works out the deviates.
 * headerAnalysisLines sorts and lays out the categories; withSyntaxonNames can add names to those
 * lines, and headerAnalysisRtf wraps whichever lines it is given. The last two work on finished
 * text, so the line layout is a contract between these functions.
 */
#include "core/header/header_analysis.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/export/rtf_append.h"
#include "core/header/header_fields.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

// Compares the bytes as unsigned, so that letters coded from 128 up come after the ASCII ones even
// where char is signed.
bool bytesLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// A category as the list shows it.
std::string shownCategory(const std::string& text) {
    std::string shown = padLeft(text, 5);
    // An empty text has become five blanks, which is a shorter run than the twenty and so sorts
    // before it. "A1" becomes "   A1", sorts after it and is shown.
    if (bytesLess(shown, std::string(20, ' '))) return "<none>";
    return shown;
}

// Where the category begins in a result line: after a, b, u and two blanks.
constexpr std::size_t kCategoryColumn = 7 + 7 + 8 + 2;

}  // namespace

// Measures how far a lies from the count expected if the category's a + b relevés were selected at
// the overall share p, less 0.5 for continuity. With a = 8, b = 2 and 20 of 40 relevés selected, 5
// are expected, v is 2.5 and the result is 2.5 / 1.58 = 1.58. The difference is taken without its
// sign, so a = 2, b = 8 gives the same; a difference below 0.5 gives a negative result.
std::optional<double> categoryDeviate(std::int32_t a, std::int32_t b, std::int32_t selectedCount,
                                      std::int32_t releveCount) {
    if (releveCount < 1) return std::nullopt;
    const double p = static_cast<double>(selectedCount) / releveCount;
    const double n = static_cast<double>(a) + b;
    const double v = n * p * (1 - p);
    // The variance is 0 when no relevé or every relevé is selected, or when the category has no
    // members.
    if (!(v > 0)) return std::nullopt;
    return (std::fabs(a - n * p) - 0.5) / std::sqrt(v);
}

std::optional<HeaderAnalysis> analyseHeaderCategories(const Table& t, const HeaderFieldTable& fields,
                                                      const HeaderDataFile* data,
                                                      const HeaderAnalysisOptions& options,
                                                      const ProgressReport& report) {
    HeaderAnalysis result;
    result.releveCount = t.releveCount;
    std::int32_t start = 0, width = 0;
    // A field number out of range leaves the width at 0; textOf then gives an empty text for each
    // relevé, and they share one category.
    if (!options.shortHeaders && options.field >= 1 && options.field <= fields.fieldCount) {
        start = fields.fields[ix(options.field)].start;
        width = fields.fieldLength(options.field);
    }
    auto textOf = [&](std::int32_t column) -> std::string {
        const std::int32_t id = t.releveNumbers[ix(column)].id;
        if (options.shortHeaders)
            return ix(id) < t.shortHeaderValues.size() ? t.shortHeaderValues[ix(id)] : std::string{};
        if (!data || width < 1) return std::string{};
        return recordField(*data, id, start, width);
    };
    auto selected = [&](std::int32_t column) { return t.releveColours[ix(column)].index == options.colourIndex; };

    // From a category's text to its place in result.categories, which keeps the order of first
    // finding.
    std::unordered_map<std::string, std::size_t> index;
    // The selected relevés found their categories in display order...
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        if (!reportProgress(report, j, 2 * std::int64_t{t.releveCount})) return std::nullopt;
        if (!selected(j)) continue;
        ++result.selectedCount;
        std::string text = textOf(j);
        auto [it, added] = index.try_emplace(std::move(text), result.categories.size());
        if (added) {
            // Reached only when one category more than the limit turns up. The result then holds a
            // selectedCount up to this relevé, no counts of others and no deviates.
            if (result.categories.size() == static_cast<std::size_t>(kMaxHeaderCategories)) {
                result.tooManyCategories = true;
                return result;
            }
            // Copied from the map's key, because text was moved into it.
            result.categories.push_back({it->first, 0, 0, {}});
        }
        ++result.categories[it->second].selected;
    }
    // ...the others only count in them.
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        if (!reportProgress(report, t.releveCount + std::int64_t{j}, 2 * std::int64_t{t.releveCount}))
            return std::nullopt;
        if (selected(j)) continue;
        // A text that no selected relevé has gets no category, but its relevés still count in
        // releveCount and so in p.
        if (auto it = index.find(textOf(j)); it != index.end()) ++result.categories[it->second].others;
    }
    // Has to wait for both passes, as each deviate needs the final selectedCount and the finished
    // count of others.
    for (auto& c : result.categories)
        c.u = categoryDeviate(c.selected, c.others, result.selectedCount, result.releveCount);
    return result;
}

std::string deviateText(std::optional<double> u) {
    // A missing deviate prints just as 0 does. A whole number may come without a point and then
    // gets ".0", so 1.96 shows as "2.0".
    std::string text = printNumber(roundHalfEven(u.value_or(0.0), 1));
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::vector<std::string> headerAnalysisLines(const HeaderAnalysis& analysis) {
    std::vector<std::string> lines{"Results:", "", "No +    No -  Statistic  Group", std::string(91, '*')};
    lines.push_back(padRight(std::to_string(analysis.selectedCount), 7) +
                    padRight(std::to_string(analysis.releveCount - analysis.selectedCount), 10) + std::string(7, ' ') +
                    "   VALUE");
    // withSyntaxonNames takes the first line that starts with hyphens as the end of the heading.
    lines.push_back(std::string(91, '-'));
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(analysis.categories.size());
    for (std::size_t k = 0; k < analysis.categories.size(); ++k)
        order.emplace_back(toUpperCp1250(analysis.categories[k].text), k);
    std::sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
        // Categories that differ only in case fall back on their own bytes, "ABC" before "abc".
        // The texts are unique, so the order is fixed although std::sort is not stable.
        if (x.first != y.first) return bytesLess(x.first, y.first);
        return bytesLess(analysis.categories[x.second].text, analysis.categories[y.second].text);
    });
    for (const auto& [key, k] : order) {
        const HeaderCategory& c = analysis.categories[k];
        // These widths put the category at kCategoryColumn, where withSyntaxonNames looks for it;
        // change both together.
        lines.push_back(padRight(std::to_string(c.selected), 7) + padRight(std::to_string(c.others), 7) +
                        rightAlign(deviateText(c.u), 8) + "  " + shownCategory(c.text));
    }
    return lines;
}

std::optional<std::vector<std::string>> withSyntaxonNames(const std::vector<std::string>& lines,
                                                          std::string_view namesFile, std::int64_t maxLines) {
    const std::vector<std::string> file = splitTextLines(namesFile);
    if (static_cast<std::int64_t>(file.size()) > maxLines) return std::nullopt;
    std::unordered_map<std::string, std::string> names;
    for (const std::string& line : file) {
        const std::string_view text(line);
        // The key is the first nine characters without outer blanks, the name up to 100 characters
        // after them. The first of two lines with the same key stands. The length test is needed
        // because substr throws when its start lies past the end.
        names.try_emplace(trim(text.substr(0, 9)), text.size() > 9 ? std::string(text.substr(9, 100)) : "");
    }
    std::vector<std::string> out = lines;
    bool afterHyphens = false;
    for (std::string& line : out) {
        if (!afterHyphens) {
            afterHyphens = line.starts_with("---");
            continue;
        }
        // Trimming takes off the blanks that shownCategory put in front. A category longer than
        // nine characters finds no name, since no key is longer.
        const std::string category =
            line.size() > kCategoryColumn ? trim(std::string_view(line).substr(kCategoryColumn)) : std::string{};
        if (auto it = names.find(category); it != names.end()) line += it->second;
    }
    return out;
}

// Makes bare paragraph groups without an RTF header, so the text has to go inside an existing
// document. Lines pass through rtfEscape because a brace or backslash in a category would
// otherwise be read as RTF.
std::string headerAnalysisRtf(const std::vector<std::string>& lines, std::string_view titleRest) {
    std::string out = "{\\b\\fs24  \\par}{\\b\\fs24  \\par}";
    out += "{\\b\\fs24\\ul Header data analysis for " + rtfEscape(titleRest) + " \\par}";
    out += "{\\fs20    \\par}";
    for (const std::string& line : lines) out += "{\\fs20  " + rtfEscape(line) + " \\par}";
    out += "{\\fs20    \\par}{\\fs20  \\par}";
    return out;
}

}  // namespace kavro
