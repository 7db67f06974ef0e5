/*
 * Builds the picture as text runs, colour bands and separator lines on a grid of character widths
 * and row heights. matchingPicture adds the bands and separators first, then the head, then one
 * text line per relevé, so text follows colour in the display list. Head and rows are cut at the
 * same firstCharacter, which keeps group columns and titles aligned while scrolling.
 * matchingBarRange counts in the same unit, six characters per group, so a change of cell width
 * has to be made in both functions.
 */
#include "core/similarity/matching_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

int nearest(double v) { return static_cast<int>(std::lround(v)); }
constexpr std::int32_t kBlack = rgb(0, 0, 0);

std::string number(std::int64_t v, std::size_t width) { return rightAlign(std::to_string(v), width); }

// The part of a text from 1-based character `from` on, at most `count` characters.
std::string part(const std::string& text, std::int32_t from, std::int64_t count) {
    // A start below 1 counts as 1, and substr stops at the end of the text: from 3 with count 2,
    // "abcdef" gives "cd".
    const std::size_t start = ix(std::max(from, 1) - 1);
    if (start >= text.size() || count <= 0) return {};
    return text.substr(start, ix(count));
}

void separator(DisplayList& list, const MatchingPaintInput& in, int level, int y) {
    if (level < 1) return;
    std::int32_t colour = rgb(80, 80, 80);
    LineStyle style = LineStyle::Solid;
    if (in.hierarchyOn) {
        // With the hierarchy on, level 1 is solid and deeper levels get lighter patterns. Levels 5
        // and 6 are both dotted and differ only in the paler grey; levels above 6 look like 6.
        // With it off, each level from 1 up gets the same solid line and separatorLevel is not
        // consulted.
        static constexpr std::array<LineStyle, 6> styles{LineStyle::Solid,      LineStyle::Dash, LineStyle::DashDot,
                                                         LineStyle::DashDotDot, LineStyle::Dot,  LineStyle::Dot};
        const std::size_t e = ix(std::min(level - 1, 5));
        style = styles[e];
        if (e == 5) colour = rgb(196, 196, 196);
        if (level > in.separatorLevel) return;
    }
    list.line(0, y, in.metrics.width, y, colour, style, DrawMode::Mask);
}

}  // namespace

const char* matchingIndexTitle(MatchingIndex index) {
    switch (index) {
        case MatchingIndex::FPFI: return "Frequency-Positive Fidelity Index";
        case MatchingIndex::PFDI: return "Positive Fidelity Index";
        case MatchingIndex::FQI: return "Frequency Index";
    }
    return "";
}

MatchingBarRange matchingBarRange(std::int32_t groupCount, const CanvasMetrics& m) {
    MatchingBarRange r;
    r.max = std::max(1, 6 * groupCount - 20);
    const int cw = std::max(1, m.charWidth);
    // A canvas 800 wide with characters of 8 holds 100 characters; less 30 that is 70, and the
    // integer division cuts it to 66, eleven whole columns.
    const int characters = nearest(static_cast<double>(m.width) / cw - 30);
    r.largeChange = std::max(6, characters / 6 * 6);
    return r;
}

DisplayList matchingPicture(DisplayList list, const MatchingPaintInput& in) {
    const Table& t = *in.table;
    const MatchingModel& model = *in.model;
    const CanvasMetrics& m = in.metrics;
    const int rh = std::max(1, m.rowHeight);
    const int cw = std::max(1, m.charWidth);
    const std::int32_t G = model.groupCount();
    const auto text = [&](int x, int y, std::string s) {
        list.items.emplace_back(TextRun{x, y, std::move(s), kBlack, in.bold, false, cw});
    };

    // Relevé bands and separators of the rows that fit.
    const std::int32_t f = std::max(1, in.firstColumn);
    // Rounded up by one row, and last is inclusive, so a row cut by the bottom edge is still
    // drawn. Without relevés, or with f past the end, last is below f and both row loops do
    // nothing.
    const std::int32_t fit = m.height / rh + 1;
    const std::int32_t last = f + fit > t.releveCount ? t.releveCount : f + fit;
    // With rows of 16, y0 is 125: the first band runs from 126 to 142 and its text is placed at
    // 123. The bands and the text position in the last loop have to move together.
    const int y0 = nearest(7.7 * rh + 2);
    for (std::int32_t i = f; i <= last; ++i) {
        const std::int32_t r = i - f + 1;
        const ColourEntry& colour = t.releveColours[ix(i)];
        if (colour.index > 0) list.rect(0, y0 + (r - 1) * rh + 1, m.width, y0 + r * rh + 1, colour.rgb, DrawMode::Copy);
        // The last relevé of the table gets no line below it.
        if (i < t.releveCount) separator(list, in, t.releveSeparatorLevels[ix(i)], y0 + r * rh);
    }

    // Head: group sizes and column numbers, scrolled with the cells.
    std::string columns, sizes;
    for (std::int32_t j = 1; j <= G; ++j) {
        columns += number(j, 6);
        sizes += number(model.counts.groupSizes[ix(j)], 6);
    }
    // Eleven characters, matching the tail of a row: five for the best group and six for the
    // quality.
    sizes += " Max. Qual.";
    // The head starts at x = cw and the rows at 0, so nameWidth + 5 blanks here meet nameWidth + 6
    // characters there. The three number fields of a row take 19 characters, so this alignment
    // needs a nameWidth of at least 19.
    const std::string pad(ix(std::max(0, in.nameWidth) + 5), ' ');
    const std::int64_t shown = static_cast<std::int64_t>(m.width / cw) - static_cast<std::int64_t>(pad.size());
    // On a canvas this low only bands and separators are returned, and no relevé is evaluated.
    if (m.height < nearest(6.7 * rh)) return list;
    text(cw, nearest(2.7 * rh), "Number of relev\xE9s:");
    text(cw, nearest(2.7 * rh), pad + part(sizes, in.firstCharacter, shown));
    text(cw, nearest(5.2 * rh), pad + part(columns, in.firstCharacter, shown));
    if (t.releveCount > 0) {
        text(cw, nearest(0.9 * rh), matchingIndexTitle(in.index));
        text(cw, nearest(4.2 * rh), "Relev\xE9s" + printNumber(t.releveCount));
        text(cw, nearest(5.2 * rh), "Species" + printNumber(t.shownSpeciesCount));
    }

    // Rows: only the cells that can show are formatted.
    const std::int64_t from = std::max(in.firstCharacter, 1);
    const std::int64_t to = from + 300;  // characters from..to-1 of the cell part
    ReleveMatching values;
    std::vector<MatchingTerms> scratch;
    std::string cells;
    for (std::int32_t i = f; i <= last; ++i) {
        const std::int32_t r = i - f + 1;
        const ReleveNumber& numbers = t.releveNumbers[ix(i)];
        const std::string_view releve =
            numbers.id >= 1 && ix(numbers.id) < t.releveOccurrences.size() ? t.releveOccurrences[ix(numbers.id)]
                                                                            : std::string_view();
        // A relevé number outside the table is evaluated as an empty relevé, so its row still
        // appears. values and scratch are declared outside the loop and handed to each call.
        evaluateReleve(model, releve, in.index, values, scratch);
        cells.clear();
        for (std::int32_t j = 1; j <= G; ++j) {
            // Group j covers characters 6j - 5 to 6j. With from = 15, groups 1 and 2 end at 6 and
            // 12 and are skipped; group 3 starts at 13 and loses its first two characters.
            const std::int64_t start = 6 * static_cast<std::int64_t>(j) - 5;
            if (start + 5 < from) continue;
            if (start >= to) break;
            if (cells.empty()) cells.assign(ix(start - from < 0 ? 0 : start - from), ' ');
            std::string cell = rightAlign(viewValueText(values.values[ix(j - 1)]), 6);
            if (start < from) cell.erase(0, ix(from - start));
            cells += cell;
        }
        const std::int64_t tailStart = 6 * static_cast<std::int64_t>(G) + 1;
        // The tail is 11 characters long, hence the + 10. With three groups it covers 19 to 29, so
        // from = 29 leaves one character and from = 30 none.
        if (tailStart + 10 >= from && tailStart < to) {
            std::string tail = number(values.bestGroup, 5) + rightAlign(viewValueText(roundedQuality(values.quality)), 6);
            if (tailStart < from) tail.erase(0, ix(from - tailStart));
            if (cells.empty()) cells.assign(ix(std::max<std::int64_t>(0, tailStart - from)), ' ');
            cells += tail;
        }
        // The last cell can run past the window: with from = 4, group 51 ends at 306, which makes
        // 303 characters.
        if (static_cast<std::int64_t>(cells.size()) > 300) cells.resize(300);
        // Columns beyond the end of groupOfColumn show group 0.
        const std::int32_t group = ix(i) < model.groupOfColumn.size() ? model.groupOfColumn[ix(i)] : 0;
        std::string line = number(numbers.id, 6) + number(numbers.sourceNumber, 8) + number(group, 5);
        if (static_cast<int>(line.size()) < in.nameWidth) line.resize(ix(in.nameWidth), ' ');
        line += std::string(6, ' ');
        line += cells;
        text(0, nearest((r + 6.7) * rh), std::move(line));
    }
    return list;
}

}  // namespace kavro
