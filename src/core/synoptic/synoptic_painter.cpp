/*
 * Turns the visible part of the table into drawing items, with either six characters per group or
 * nine characters holding two fields. Geometry converts the canvas size and scroll positions into
 * a window of rows F..T and groups up to J. The model is computed for that window, and the same
 * Geometry then places every cell, head, shading and line. Both pictures add items in one order:
 * unit shading, rows with their boxes, species data shading, title and heads, group lines, species
 * separators. State is only read, and nothing is kept between calls.
 */
#include "core/synoptic/synoptic_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/app/app_state.h"
#include "core/synoptic/cells.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }
// For a positive b this rounds down, also below zero: -1 by 6 gives -1 and -7 by 6 gives -2, where
// plain division would give 0 and -1. A zero divisor gives 0.
std::int32_t idiv(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : (a >= 0 ? a / b : -((-a + b - 1) / b)); }

constexpr std::int32_t kBlack = rgb(0, 0, 0);
constexpr std::int32_t kSeparatorGrey = rgb(80, 80, 80);
constexpr std::int32_t kDeepSeparatorGrey = rgb(196, 196, 196);
// Height of the combined table's second field relative to the table font:
// at half the height its digits were about 5 pixels high at the default font.
constexpr double kSecondFieldHeight = 0.875;

// Where things lie: x in characters from the canvas's left edge, y in rows.
struct Geometry {
    int c = 8;        // character width
    int h = 10;       // row height
    int e = 10;       // left margin
    // Name width, species data width, and the label width L = W + D + 2, which counts the blank
    // after the name and the one after the data.
    std::int32_t W = 20, D = 3, L = 25;
    // First and last table row of the window; T below F means no rows.
    std::int32_t F = 1, T = 0;
    // Horizontal scroll in characters, subtracted from every column position; oHead is the same
    // offset for the simple table's head lines and group lines.
    std::int32_t o = 2, oHead = 1;
    std::int32_t C = 0;  // characters that fit
    // Last group that can reach the canvas; the model has cells up to here and no further.
    std::int32_t J = 0;
    int width = 0, height = 0;

    // Multiplies before rounding, so positions such as 1.5 characters keep their fraction until
    // the last step.
    int px(double chars) const { return nearest(chars * c); }
    int py(double rows) const { return nearest(rows * h); }
    // The first row of the window starts 7.7 row heights down, below the head: at a height of 10
    // it runs from 77 to 87. A row's bottom is the next row's top.
    int rowTop(std::int32_t row) const { return py(row - F + 1 + 6.7); }
    int rowBottom(std::int32_t row) const { return py(row - F + 1 + 7.7); }
};

Geometry geometry(const AppState& state, std::int32_t G, bool combined) {
    const CanvasMetrics& m = state.view.canvas;
    Geometry g;
    g.c = std::max(1, m.charWidth);
    g.h = std::max(1, m.rowHeight);
    g.e = g.h;
    g.width = m.width;
    g.height = m.height;
    g.W = std::max(0, state.shell.speciesNameWidth);
    g.D = std::max(0, state.shell.speciesDataWidth);
    g.L = g.W + g.D + 2;
    // Row heights in the canvas plus one for a row cut by the lower edge: 600 pixels at height 10
    // give 61. The simple table takes off 7 of them for the head, the combined table only 1, so
    // its window runs on below the canvas.
    const std::int32_t R = std::max(1, static_cast<std::int32_t>(std::floor(static_cast<double>(m.height) / g.h + 1)));
    g.C = m.width / g.c;
    g.F = std::max(1, state.view.speciesScroll.value());
    g.T = std::min(state.table.shownSpeciesCount, g.F + R - (combined ? 1 : 7));
    // Scroll values 1, 2, 3 give offsets 2, 3, 5, so o is either 2 or odd. The start columns of
    // the loops below rely on that. As o is at least 2, oHead is exactly o - 1 and heads move in
    // step with the cells.
    g.o = std::max(2, 2 * state.view.releveScroll.value() - 1);
    g.oHead = std::max(1, g.o - 1);
    const auto Q = static_cast<std::int32_t>(roundHalfEven(static_cast<double>(m.width - g.L * g.c) / g.c));
    const std::int32_t step = combined ? 9 : 6;
    // Example for the simple table: 800 pixels, characters of 8 and L = 25 leave Q = 75, so with o
    // = 2 the last group is 0 + 12 + 1 = 13. A canvas narrower than the labels makes Q negative,
    // and the outer limit then holds J at 0.
    g.J = std::max(0, std::min(G, idiv(g.o, step) + idiv(Q, step) + 1));
    return g;
}

DisplayList emptyList(const AppState& state) {
    DisplayList list;
    const CanvasMetrics& m = state.view.canvas;
    // Clamped because the one value serves as all three colour channels.
    const int b = std::clamp(state.shell.backgroundContrast, 0, 255);
    list.width = m.width;
    list.height = m.height;
    list.background = rgb(b, b, b);
    list.fontName = state.shell.canvasFont.name;
    list.fontSize = state.shell.canvasFont.size;
    list.fontBold = state.shell.canvasFont.bold;
    return list;
}

// Text drawn over what is there, on the character grid.
void text(DisplayList& list, const Geometry& g, int x, int y, std::string t, std::int32_t colour, bool bold) {
    list.items.emplace_back(TextRun{x, y, std::move(t), colour, bold, false, g.c});
}

std::int32_t grey(const AppState& state, double factor) {
    const int v = nearest(std::clamp(state.shell.backgroundContrast, 0, 255) * factor);
    return rgb(v, v, v);
}

// Fills the L characters of the label area, so the cells can be placed from L without measuring
// the text.
std::string rowText(const Table& t, std::int32_t row, const Geometry& g) {
    const std::string& name = t.speciesRecords[static_cast<std::size_t>(row)].name;
    return leftAlign(name.substr(0, static_cast<std::size_t>(g.W)), static_cast<std::size_t>(g.W + 1)) +
           leftAlign(t.speciesDataTexts[static_cast<std::size_t>(row)], static_cast<std::size_t>(g.D)) + " ";
}

// Pen of a separator of this level under the hierarchy; false when the
// chosen level hides it (species separators only).
bool separatorPen(const AppState& state, int level, std::int32_t& colour, LineStyle& style, bool hideDeeper) {
    // Set before the hierarchy is looked at: without it every separator is solid grey and none is
    // hidden.
    colour = kSeparatorGrey;
    style = LineStyle::Solid;
    if (!state.selectors.separatorHierarchy) return true;
    static constexpr std::array<LineStyle, 6> styles{LineStyle::Solid,      LineStyle::Dash, LineStyle::DashDot,
                                                     LineStyle::DashDotDot, LineStyle::Dot,  LineStyle::Dot};
    // Levels 1 to 5 take the styles in order. Level 6 and deeper share the dots of level 5 and
    // differ only by the lighter grey.
    const int s = std::clamp(level - 1, 0, 5);
    style = styles[static_cast<std::size_t>(s)];
    if (s == 5) colour = kDeepSeparatorGrey;
    return !hideDeeper || level <= state.currentSeparatorLevel();
}

void speciesDataShading(DisplayList& list, const AppState& state, const Geometry& g) {
    if (g.T < g.F) return;
    list.rect(g.e + (g.W + 1) * g.c, g.py(7.7), g.e + (g.W + g.D + 1) * g.c, g.rowBottom(g.T), grey(state, 0.95),
              DrawMode::Mask);
}

void speciesSeparators(DisplayList& list, const AppState& state, const Geometry& g) {
    const Table& t = state.table;
    for (std::int32_t row = g.F; row <= g.T; ++row) {
        const int y = g.rowBottom(row);
        // Rows only go downwards, so the first one past the lower edge ends the loop.
        if (y > g.height) break;
        const int level = t.speciesSeparatorLevels[static_cast<std::size_t>(row)];
        std::int32_t colour = 0;
        LineStyle style = LineStyle::Solid;
        if (level > 0 && separatorPen(state, level, colour, style, true))
            list.line(0, y, g.width, y, colour, style, DrawMode::Mask);
    }
}

// Head counts under the group lines.
void headCounts(DisplayList& list, const AppState& state, const Geometry& g) {
    const Table& t = state.table;
    // Stands on the same line as the group sizes, in the blanks which that line begins with.
    text(list, g, g.e, g.py(2.7), "Number of relev\xE9s:", kBlack, false);
    if (t.releveCount <= 0) return;
    text(list, g, g.e, g.py(4.2), "Relev\xE9s" + printNumber(t.releveCount) + " ", kBlack, false);
    text(list, g, g.e, g.py(5.2), "Species" + printNumber(t.shownSpeciesCount) + " ", kBlack, false);
}

// One right-set number per group, for all groups and not just the visible ones, so that a
// character offset can cut out the visible part. The characters dropped in front shift the numbers
// towards their columns; the limit keeps substr in range when there are no groups.
std::string groupLine(const SynopticSetup& s, bool sizes, std::size_t width, std::size_t dropped) {
    std::string line;
    for (std::int32_t j = 1; j <= s.G; ++j)
        line += rightAlign(std::to_string(sizes ? s.groupSizes[static_cast<std::size_t>(j)] : j), width);
    return line.substr(std::min(dropped, line.size()));
}

// Counts from 1. A start past the end or a count of zero or less, as on a canvas narrower than the
// labels, gives an empty text where substr would throw or take too much.
std::string slice(const std::string& s, std::int32_t from, std::int32_t count) {
    if (from < 1 || count <= 0 || static_cast<std::size_t>(from - 1) >= s.size()) return "";
    return s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

SynopticModel modelOnScreen(const AppState& state, const SynopticOptions& o, const Geometry& g, const SynopticSetup& s) {
    return computeSynoptic(state.table, s, o, g.F, g.T, g.J);
}

}  // namespace

// Uses the geometry of the drawings themselves, so the window reported matches what they show for
// the same G.
SynopticWindow synopticWindow(const AppState& state, std::int32_t G, bool combined) {
    const Geometry g = geometry(state, G, combined);
    return {g.F, g.T, g.J};
}

DisplayList simpleSynopticPicture(const AppState& state, const SynopticPaintOptions& paint) {
    DisplayList list = emptyList(state);
    const Table& t = state.table;
    const SynopticOptions& o = paint.options;
    const SynopticSetup s = synopticSetup(t, o.cut);
    const Geometry g = geometry(state, s.G, false);
    // When the canvas ends within the head, just the background is returned and no model is
    // computed.
    if (g.height < g.py(6.7)) return list;
    const SynopticModel m = modelOnScreen(state, o, g, s);
    const HighlightColours& colours = paint.colours;
    const bool constancy = o.type >= kPercentageConstancy && o.type <= kAbsoluteConstancy;
    const bool coloursOn = (constancy && colours.frequencyOn) || (o.type == kFidelityTable && colours.fidelityOn) ||
                           (o.type > kFidelityTable && colours.coverOn);

    // Shading of the higher-level units behind the fidelity columns.
    if (o.type == kFidelityTable && o.counting.nWithinUnit && m.lastRow >= g.F) {
        // Column j covers L + 6j - 1 - o to L + 6j + 5 - o. A column partly scrolled away is cut
        // at L + 2 to stay off the labels: with o = 7, column 1 would start at L - 2 and is shaded
        // from L + 2 to L + 4.
        for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.o - 2, 6) + 1); j <= g.J; ++j) {
            // Odd and even units take different greys, which sets neighbouring units apart when
            // their numbers alternate.
            const std::int32_t unit = m.groupHigherUnits[static_cast<std::size_t>(j)];
            const int right = std::max(g.L + 6 * j + 5 - g.o, g.L + 2);
            list.rect(g.px(std::max(g.L + 6 * j - 1 - g.o, g.L + 2)), g.py(7.7), g.px(right), g.rowBottom(m.lastRow),
                      grey(state, unit % 2 != 0 ? 0.98 : 0.95), DrawMode::Mask);
        }
    }
    for (std::int32_t row = g.F; row <= m.lastRow; ++row) {
        const int top = g.rowTop(row);
        const std::int32_t colour = t.speciesColours[static_cast<std::size_t>(row)].rgb;
        for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.o, 6) + 1); j <= g.J; ++j) {
            const double x = g.L + 6 * j - 1.5 - g.o;
            // A column whose text would begin in the label area is left out whole: with o = 5,
            // column 1 falls at L - 0.5 and is skipped.
            if (x > g.L) text(list, g, g.px(x), top, fieldText(field6(cellText(m, o, row, j))), colour, false);
        }
        if (coloursOn) {
            // The added 2 makes the boxes start at the first column whose text is drawn: with o =
            // 5 both begin at column 2, with o = 3 both at column 1. This holds because o is 2 or
            // odd.
            for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.o + 2, 6) + 1); j <= g.J; ++j) {
                const std::int8_t level = m.at(row, j).level;
                if (level <= 0) continue;
                // Level 1 takes the first colour, a higher level the second. The constancy colours
                // are the default, replaced below for fidelity and for the types after it.
                std::int32_t box = level == 1 ? colours.frequency1 : colours.frequency2;
                if (o.type == kFidelityTable) box = level == 1 ? colours.fidelity1 : colours.fidelity2;
                if (o.type > kFidelityTable) box = level == 1 ? colours.cover1 : colours.cover2;
                list.rect(g.px(g.L + 6 * j - 1 - g.o), top, g.px(g.L + 6 * j + 5 - g.o), top + g.h, box, DrawMode::Mask);
            }
        }
        text(list, g, g.e, top, rowText(t, row, g), colour, false);
    }
    speciesDataShading(list, state, g);
    text(list, g, g.e, g.py(0.9), m.title, kBlack, false);

    // The blanks keep the numbers clear of the labels, so scrolling cuts characters from the
    // number line alone.
    const std::string blanks(static_cast<std::size_t>(g.L), ' ');
    text(list, g, nearest(1.7 * g.e), g.py(2.7), blanks + slice(groupLine(s, true, 6, 1), g.oHead, g.C - g.L), kBlack, false);
    text(list, g, nearest(1.7 * g.e), g.py(5.2), blanks + slice(groupLine(s, false, 6, 1), g.oHead, g.C - g.L), kBlack, false);
    headCounts(list, state, g);

    // Without rows the group lines still cross the head and stop where the first row would begin.
    const int bottom = m.lastRow >= g.F ? g.rowBottom(m.lastRow) : g.py(7.7);
    // A line follows each group but the last. As oHead is o - 1, its position equals the right
    // edge of the group's highlight box, L + 9 for group 1 at o = 2.
    for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.oHead - 2, 6) + 1); j <= std::min(g.J, s.G - 1); ++j) {
        std::int32_t colour = 0;
        LineStyle style = LineStyle::Solid;
        separatorPen(state, s.groupSeparatorLevels[static_cast<std::size_t>(j)], colour, style, false);
        const int x = g.px(std::max(g.L + 6 * j + 4 - g.oHead, g.L + 2));
        list.line(x, g.py(3), x, bottom, colour, style, DrawMode::Copy);
    }
    speciesSeparators(list, state, g);
    return list;
}

DisplayList combinedSynopticPicture(const AppState& state, const SynopticPaintOptions& paint) {
    DisplayList list = emptyList(state);
    const Table& t = state.table;
    // A copy, since the type is forced to the combined table whatever the caller's options hold;
    // model and fields both read it.
    SynopticOptions o = paint.options;
    o.type = kCombinedTable;
    const SynopticSetup s = synopticSetup(t, o.cut);
    const Geometry g = geometry(state, s.G, true);
    if (g.height < g.py(6.7)) return list;
    const SynopticModel m = modelOnScreen(state, o, g, s);
    const HighlightColours& colours = paint.colours;
    // Left edge of group j, which takes nine characters: six for the first field and three for the
    // second. Group 1 at o = 2 starts at L + 2.
    auto x = [&](std::int32_t j) { return g.L + 9 * j - 5 - g.o; };

    if (o.counting.nWithinUnit && o.combinedLayout < 6 && m.lastRow >= g.F) {
        for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.o - 2, 9) + 1); j <= g.J; ++j) {
            const std::int32_t unit = m.groupHigherUnits[static_cast<std::size_t>(j)];
            // Only the left edge needs a limit: the start column chosen above keeps the right edge
            // at L + 3 or more.
            list.rect(g.px(std::max(g.L + 1, x(j))), g.py(7.7), g.px(x(j) + 9), g.rowBottom(m.lastRow),
                      grey(state, unit % 2 != 0 ? 0.98 : 0.95), DrawMode::Mask);
        }
    }
    for (std::int32_t row = g.F; row <= m.lastRow; ++row) {
        const int top = g.rowTop(row);
        const std::int32_t colour = t.speciesColours[static_cast<std::size_t>(row)].rgb;
        text(list, g, g.e, top, rowText(t, row, g), colour, false);
        // The window runs past the lower edge, so rows below it skip the forming of their cells.
        if (g.height < top) continue;
        // Dividing by 10 and not 9 can start a column or more too early at large offsets, never
        // too late; the two tests below drop what is scrolled away.
        for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.o, 10) + 1); j <= g.J; ++j) {
            const SynopticCell& cell = m.at(row, j);
            const CombinedFields f = combinedFields(cell, o);
            // The fields are tested apart, so a group half scrolled away keeps its second field:
            // with o = 9, group 1 has its fields at L - 5 and L + 1.
            const bool firstShown = x(j) > g.L, secondShown = x(j) + 6 > g.L;
            if (firstShown) text(list, g, g.px(x(j)), top, f.first, colour, false);
            // The second field on a grid of half characters, its glyphs half
            // as wide as the table font's but tall enough to read.
            if (secondShown)
                list.items.emplace_back(TextRun{g.px(x(j) + 6), top, f.second, colour, false, false, std::max(1, g.c / 2),
                                                kSecondFieldHeight, 0.5});
            // Boxes only over fields drawn.
            auto box = [&](int field, std::int32_t boxColour) {
                if (field == 0 && firstShown) list.rect(g.px(x(j)), top, g.px(x(j) + 5.9), top + g.h, boxColour, DrawMode::Mask);
                if (field == 1 && secondShown)
                    list.rect(g.px(x(j) + 6), top, g.px(x(j) + 8.9), top + g.h, boxColour, DrawMode::Mask);
            };
            if (f.fidelityField >= 0 && colours.fidelityOn && cell.fidelityLevel > 0)
                box(f.fidelityField, cell.fidelityLevel == 1 ? colours.fidelity1 : colours.fidelity2);
            // Constancy takes the field that fidelity does not, and the first one when no field
            // holds fidelity.
            if (colours.frequencyOn && cell.level > 0)
                box(f.fidelityField == 0 ? 1 : 0, cell.level == 1 ? colours.frequency1 : colours.frequency2);
        }
    }
    speciesDataShading(list, state, g);
    text(list, g, g.e, g.py(0.9), m.title, kBlack, false);
    const std::int32_t lead = g.W + g.D + 3;
    const std::string blanks(static_cast<std::size_t>(lead), ' ');
    // Cut from o itself, not oHead, with a lead of L + 1 characters; both still advance by the
    // same steps as the cells.
    text(list, g, g.e, g.py(2.7), blanks + slice(groupLine(s, true, 9, 3), g.o, g.C - lead), kBlack, false);
    text(list, g, g.e, g.py(5.2), blanks + slice(groupLine(s, false, 9, 3), g.o, g.C - lead), kBlack, false);
    headCounts(list, state, g);
    for (std::int32_t j = std::max<std::int32_t>(1, idiv(g.o - 2, 9) + 1); j <= std::min(g.J, s.G - 1); ++j) {
        std::int32_t colour = 0;
        LineStyle style = LineStyle::Solid;
        separatorPen(state, s.groupSeparatorLevels[static_cast<std::size_t>(j)], colour, style, false);
        // Equals x(j) + 9, the right edge of the group. These lines run to the foot of the canvas,
        // not to the last row.
        const int px = g.px(g.W + g.D + 9 * j + 6 - g.o);
        list.line(px, g.py(3), px, g.height, colour, style, DrawMode::Copy);
    }
    speciesSeparators(list, state, g);
    return list;
}

DisplayList synopticPicture(const AppState& state, const SynopticPaintOptions& paint) {
    // The view's type decides here, not the one in the options; every type other than the combined
    // table goes to the simple picture.
    return state.view.synopticTableType == kCombinedTable ? combinedSynopticPicture(state, paint)
                                                          : simpleSynopticPicture(state, paint);
}

}  // namespace kavro
