#include "core/view/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }

// Fonts whose name starts with "COURIER NEW" draw the display symbols; any
// other font draws the raw cover character.
bool standardFont(const std::string& name) {
    return toUpperAscii(name.substr(0, 11)) == "COURIER NEW";
}

// An entry no cover scale has filled yet draws what the default scale would.
char scale0Symbol(unsigned char code) {
    if (code < 161) return code >= 130 && code <= 155 ? '*' : static_cast<char>(code);
    const int cover = code - 160;
    if (cover == 1) return 'r';
    if (cover == 2) return '+';
    if (cover == 3) return '1';
    if (cover <= 25) return '2';
    if (cover <= 50) return '3';
    if (cover <= 75) return '4';
    return '5';
}

char cellSymbol(const AppState& state, unsigned char code, bool standard) {
    if (!standard) return static_cast<char>(code);
    const std::string& symbol = state.displaySymbols[code];
    return symbol.empty() ? scale0Symbol(code) : symbol[0];
}

// Separator line of level v under the hierarchy rule; false when the chosen
// level hides it.
bool separatorPen(const AppState& state, int level, std::int32_t& colour, LineStyle& style) {
    colour = rgb(80, 80, 80);
    style = LineStyle::Solid;
    if (!state.selectors.separatorHierarchy) return true;
    static constexpr std::array<LineStyle, 6> styles{LineStyle::Solid,      LineStyle::Dash, LineStyle::DashDot,
                                                     LineStyle::DashDotDot, LineStyle::Dot,  LineStyle::Dot};
    const int t = std::min(level - 1, 5);
    style = styles[t];
    if (t == 5) colour = rgb(196, 196, 196);
    return level <= state.selectors.separatorLevelIndex + 1;
}

void finish(AppState& state) {
    ++state.view.redrawCount;
    state.view.pointer = state.addCoverPercent != 0 ? CanvasPointer::ArrowQuestion : CanvasPointer::Arrow;
}

}  // namespace

int TableGeometry::rowY(std::int32_t s) const { return nearest((s + 6.7) * rh); }

TableGeometry tableGeometry(const AppState& state) {
    const CanvasMetrics& m = state.view.canvas;
    TableGeometry g;
    g.cw = std::max(1, m.charWidth);
    g.rh = std::max(1, m.rowHeight);
    g.left = g.rh;
    g.nameWidth = std::max(0, state.shell.speciesNameWidth);
    g.dataWidth = std::max(0, state.shell.speciesDataWidth);
    g.firstShownRow = std::max(1, state.view.VScroll1.value());
    g.firstShownColumn = std::max(1, 2 * state.view.HScroll1.value() - 1);
    g.shownColumnCount = std::max(1, static_cast<int>(std::floor(static_cast<double>(m.width) / g.cw - g.nameWidth - 5)));
    g.screenRowCount = std::max(0, m.height / g.rh);
    return g;
}

void vykresleni2(AppState& state) {
    Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    DisplayList& list = state.view.display;
    const CanvasFont& font = state.shell.canvasFont;
    const int b = std::clamp(state.shell.backgroundContrast, 0, 255);
    list.clear();
    list.width = m.width;
    list.height = m.height;
    list.background = rgb(b, b, b);
    list.fontName = font.name;
    list.fontSize = font.size;
    list.fontBold = font.bold;

    // The last relevé never has a separator after it.
    if (t.releveCount >= 0 && t.releveCount < static_cast<std::int32_t>(t.releveSeparatorLevels.size()))
        t.releveSeparatorLevels[t.releveCount] = 0;
    if (t.releveCount < 1) return finish(state);

    const TableGeometry g = tableGeometry(state);
    const std::int32_t lastColumn = std::min(t.releveCount, g.firstShownColumn + g.shownColumnCount - 1);
    const bool standard = standardFont(font.name);

    // Cells of the visible window, one character per column, "." when empty.
    std::vector<std::string> rows(g.screenRowCount + 1, std::string(g.shownColumnCount, '.'));
    for (std::int32_t j = g.firstShownColumn; j <= lastColumn; ++j) {
        const std::int32_t releveId = t.releveNumbers[j].id;
        if (releveId < 1 || releveId >= static_cast<std::int32_t>(t.releveOccurrences.size())) continue;
        const std::string& occ = t.releveOccurrences[releveId];
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
            const std::int32_t speciesId = cellNumber(occ, pos);
            if (speciesId < 1 || speciesId >= static_cast<std::int32_t>(t.speciesRowById.size())) continue;
            const std::int32_t s = t.speciesRowById[speciesId] - g.firstShownRow + 1;
            if (s < 1 || s > g.screenRowCount) continue;
            rows[s][j - g.firstShownColumn] = cellSymbol(state, static_cast<unsigned char>(occ[pos + 3]), standard);
        }
    }

    // Head: six header rows, the numbering label and the two counts.
    if (m.height < nearest(6.7 * g.rh)) return finish(state);
    const std::string blanks(g.nameWidth + 2 + g.dataWidth, ' ');
    const bool bold = font.bold;
    const std::int32_t black = rgb(0, 0, 0);
    for (int k = 1; k <= 6; ++k) {
        const std::string& header = state.view.headerRows[k];
        std::string text = blanks;
        if (static_cast<std::size_t>(g.firstShownColumn - 1) < header.size())
            text += header.substr(g.firstShownColumn - 1, g.shownColumnCount);
        list.text(g.left, nearest((k - 0.8) * g.rh), std::move(text), black, bold);
        if (k == 1) list.text(g.left, nearest(0.2 * g.rh), state.view.headRowLabel, black, bold);
    }
    list.text(g.left, nearest(4.2 * g.rh), "Releves" + printNumber(t.releveCount) + " ", black, bold);
    list.text(g.left, nearest(5.2 * g.rh), "Species" + printNumber(t.shownSpeciesCount) + " ", black, bold);

    // Species rows in their colours.
    const std::size_t cellsShown = static_cast<std::size_t>(lastColumn - g.firstShownColumn + 1);
    std::int32_t lastScreenRow = 0;
    for (std::int32_t r = g.firstShownRow; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t s = r - g.firstShownRow + 1;
        lastScreenRow = s;
        const int y = g.rowY(s);
        if (y > m.height) break;
        std::string text = leftAlign(t.speciesRecords[r].name, g.nameWidth) + " " +
                           leftAlign(t.speciesDataTexts[r], g.dataWidth) + " ";
        if (s <= g.screenRowCount) text += rows[s].substr(0, cellsShown);
        list.text(g.left, y, std::move(text), t.speciesColours[r].rgb, bold);
    }

    // Overlays tint what lies under them.
    if (lastScreenRow > 0) {
        const int grey = nearest(0.95 * b);
        list.rect(g.left + g.cw * (g.nameWidth + 1), nearest(7.7 * g.rh), g.left + g.cw * (g.nameWidth + g.dataWidth + 1),
                  nearest((lastScreenRow + 7.7) * g.rh), rgb(grey, grey, grey), true);
    }
    std::int32_t colour = 0;
    LineStyle style = LineStyle::Solid;
    for (std::int32_t r = g.firstShownRow; r <= t.shownSpeciesCount; ++r) {
        const int y = nearest((r - g.firstShownRow + 1 + 7.7) * g.rh);
        if (y > m.height) break;
        const int level = t.speciesSeparatorLevels[r];
        if (level >= 1 && separatorPen(state, level, colour, style)) list.line(0, y, m.width, y, colour, style, true);
    }
    for (std::int32_t j = g.firstShownColumn; j <= lastColumn; ++j) {
        const int x = g.cellX(j);
        if (t.releveColours[j].index > 0) list.rect(x, 0, x + g.cw, m.height, t.releveColours[j].rgb, true);
        const int level = t.releveSeparatorLevels[j];
        if (level >= 1 && separatorPen(state, level, colour, style))
            list.line(x + g.cw, 0, x + g.cw, m.height, colour, style, true);
    }
    finish(state);
}

void vykreslenisyntab(AppState& state) {
    const Table& t = state.table;
    if (state.view.synopticTableType == 0) {
        state.view.HScroll1.Max = nearest(t.releveCount / 2.0 - 1.0);
    } else {
        // The synoptic painters come later; the relevé table stands in for them.
        const std::int32_t groups = t.releveCount >= 1 ? t.releveGroupNumbers[t.releveCount] : 0;
        const int n = state.view.synopticTableType < 10 ? 3 * groups - 2 : static_cast<int>(std::floor(4.5 * groups - 2));
        state.view.HScroll1.Max = std::max(n, 6);
    }
    vykresleni2(state);
}

void dorovnejvscroll(AppState& state) {
    ScrollBarModel& bar = state.view.VScroll1;
    const std::int32_t v = bar.value();
    bar.setValue(1);
    bar.Max = std::max(1, state.table.shownSpeciesCount);
    bar.setValue(bar.Max > v ? v : bar.Max);
}

void patro_vypsani(AppState& state, std::int32_t row, std::int32_t layer) {
    static constexpr std::array<const char*, 10> names{"None",       "Tree  (high)", "Tree  (middle)", "Tree  (low)",
                                                       "Shrub (high)", "Shrub (low)",  "Herb",           "Juvenile",
                                                       "Seedling",   "Moss/lichen"};
    Table& t = state.table;
    if (row < 1 || row >= static_cast<std::int32_t>(t.speciesDataTexts.size())) return;
    const int mode = state.view.layerViewMode;
    if (mode == 1) {
        t.speciesDataTexts[row] = std::to_string(layer);
    } else if ((mode == 2 || mode == 3) && layer >= 0 && layer <= 9) {
        t.speciesDataTexts[row] = mode == 2 ? std::to_string(layer) + " - " + names[layer] : names[layer];
    }
}

void zobrazenipatra(AppState& state) {
    Table& t = state.table;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) patro_vypsani(state, r, t.speciesLayers[r]);
}

}  // namespace kavro
