/*
 * Turns the application state into display lists for the relevé table, the species group table,
 * the species statistics and the extended head. A picture starts from emptyPicture and takes its
 * offsets from tableGeometry, so that the views agree on where rows and columns lie. Rows, columns
 * and IDs count from 1. The three table views write opaque text first and lay tints and separators
 * over it with Mask; the extended head fills its colour bands first and writes transparent text on
 * them. Swapping either order would hide text or colour.
 */
#include "core/util/index.h"
#include "core/view/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"
#include "core/view/cover_scales.h"

namespace kavro {

DisplayList emptyPicture(const AppState& state) {
    DisplayList list;
    const CanvasMetrics& m = state.view.canvas;
    const CanvasFont& font = state.shell.canvasFont;
    // The clamp is needed because rgb() adds its parts without masking: 300 would spill from one
    // channel into the next.
    const int b = std::clamp(state.shell.backgroundContrast, 0, 255);
    list.width = m.width;
    list.height = m.height;
    list.background = rgb(b, b, b);
    list.fontName = font.name;
    list.fontSize = font.size;
    list.fontBold = font.bold;
    return list;
}

namespace {

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }

constexpr std::int32_t kBlack = rgb(0, 0, 0);



// The pen of a separator of level >= 1 under the hierarchy rule; false when
// the chosen level hides it.
bool separatorPen(const AppState& state, int level, std::int32_t& colour, LineStyle& style) {
    // With the hierarchy off, separators are solid grey lines. With it on, the level picks the
    // style, and levels above separatorLevelIndex + 1 are hidden: index 2 shows levels 1 to 3.
    // Colour and style are set even when the result is false, so the caller must test the result.
    colour = rgb(80, 80, 80);
    style = LineStyle::Solid;
    if (!state.selectors.separatorHierarchy) return true;
    static constexpr std::array<LineStyle, 6> styles{LineStyle::Solid,      LineStyle::Dash, LineStyle::DashDot,
                                                     LineStyle::DashDotDot, LineStyle::Dot,  LineStyle::Dot};
    // The clamp keeps the index within the six entries: level 9 gives t = 5, the dotted line in
    // paler grey, just as level 6 does.
    const std::size_t t = static_cast<std::size_t>(std::clamp(level - 1, 0, 5));
    style = styles[t];
    if (t == 5) colour = rgb(196, 196, 196);
    return level <= state.selectors.separatorLevelIndex + 1;
}

void separatorLine(DisplayList& list, const AppState& state, int level, int x1, int y1, int x2, int y2) {
    std::int32_t colour = 0;
    LineStyle style = LineStyle::Solid;
    if (level >= 1 && separatorPen(state, level, colour, style)) list.line(x1, y1, x2, y2, colour, style, DrawMode::Mask);
}

// The last display column of the window.
std::int32_t lastShownColumn(const Table& t, const TableGeometry& g) {
    // Column 5 first with 20 shown ends at 24. When the first column lies past the last relevé the
    // result is below it, so loops over the window do not run and cell counts need their lower
    // limit of 0.
    return std::min(t.releveCount, g.firstShownColumn + g.shownColumnCount - 1);
}

// Occurrence string of the relevé in display column j; empty for a bad ID.
const std::string& releveString(const Table& t, std::int32_t j) {
    static const std::string none;
    const std::int32_t id = t.releveNumbers[ix(j)].id;
    if (id < 1 || ix(id) >= t.releveOccurrences.size()) return none;
    return t.releveOccurrences[ix(id)];
}

// Species row of a species ID; 0 for a bad ID.
std::int32_t rowOf(const Table& t, std::int32_t speciesId) {
    if (speciesId < 1 || ix(speciesId) >= t.speciesRowById.size()) return 0;
    return t.speciesRowById[ix(speciesId)];
}

// Six header rows with the numbering label and the two counts.
void drawHead(DisplayList& list, const AppState& state, const TableGeometry& g) {
    const Table& t = state.table;
    const bool bold = state.shell.canvasFont.bold;
    // The blanks cover the name and data fields and the two blanks between, the width of rowStart,
    // so header characters stand above the cells of their columns.
    const std::string blanks(ix(g.nameWidth + 2 + g.dataWidth), ' ');
    for (int k = 1; k <= 6; ++k) {
        const std::string& header = state.view.headerRows[ix(k)];
        std::string text = blanks;
        // substr throws when its start lies past the end of the text, so a short header row is
        // tested first and leaves just its blanks.
        if (ix(g.firstShownColumn - 1) < header.size()) text += header.substr(ix(g.firstShownColumn - 1), ix(g.shownColumnCount));
        list.text(g.left, g.headRowY(k), std::move(text), kBlack, bold, g.cw);
        if (k == 1) list.text(g.left, g.headRowY(1), state.view.headRowLabel, kBlack, bold, g.cw);
    }
    // 0xE9 is the accented e of Windows-1250. The escape ends at the s, which is no hexadecimal
    // digit.
    list.text(g.left, g.headRowY(5), "Relev\xE9s" + printNumber(t.releveCount) + " ", kBlack, bold, g.cw);
    list.text(g.left, g.headRowY(6), "Species" + printNumber(t.shownSpeciesCount) + " ", kBlack, bold, g.cw);
}

// Name field, blank, species-data field, blank.
std::string rowStart(std::string_view name, std::string_view data, const TableGeometry& g) {
    return leftAlign(name, ix(g.nameWidth)) + " " + leftAlign(data, ix(g.dataWidth)) + " ";
}

// The species-data tint down to the bottom of screen row sLast.
void dataTint(DisplayList& list, const AppState& state, const TableGeometry& g, std::int32_t sLast) {
    if (sLast < 1) return;
    const int grey = nearest(0.95 * std::clamp(state.shell.backgroundContrast, 0, 255));
    list.rect(g.left + g.cw * (g.nameWidth + 1), g.rowLineY(0), g.left + g.cw * (g.nameWidth + g.dataWidth + 1),
              g.rowLineY(sLast), rgb(grey, grey, grey), DrawMode::Mask);
}

void speciesSeparators(DisplayList& list, const AppState& state, const TableGeometry& g) {
    const Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    for (std::int32_t r = g.firstShownRow; r <= t.shownSpeciesCount; ++r) {
        const int y = g.rowLineY(r - g.firstShownRow + 1);
        if (y > m.height) break;
        separatorLine(list, state, t.speciesSeparatorLevels[ix(r)], 0, y, m.width, y);
    }
}

// Relevé colours over whole columns and the separators after them. The
// species group table lays its colour box one pixel further right.
void releveColumns(DisplayList& list, const AppState& state, const TableGeometry& g, int boxShift) {
    const Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    const std::int32_t last = lastShownColumn(t, g);
    for (std::int32_t j = g.firstShownColumn; j <= last; ++j) {
        const int x = g.cellX(j);
        if (t.releveColours[ix(j)].index > 0)
            list.rect(x + boxShift, 0, x + g.cw + boxShift, m.height, t.releveColours[ix(j)].rgb, DrawMode::Mask);
        // The last relevé never has a separator after it, whatever is stored.
        if (j < t.releveCount) separatorLine(list, state, t.releveSeparatorLevels[ix(j)], g.separatorX(j), 0, g.separatorX(j), m.height);
    }
}

// ---- Species group table ----------------------------------------------

struct SpeciesBlock {
    std::string label;
    std::string data;
    std::int32_t size = 0;
};

// Blocks of shown rows cut after every row with a separator, whatever its level.
std::vector<SpeciesBlock> speciesBlocks(const Table& t, int dataWidth, std::vector<std::int32_t>& blockOfRow) {
    std::vector<SpeciesBlock> blocks(2);  // index 0 unused
    blockOfRow.assign(ix(t.shownSpeciesCount + 1), 0);
    if (t.shownSpeciesCount >= 1) {
        blocks[1].label = t.speciesRecords[1].name;
        blocks[1].data = t.speciesDataTexts[1];
    }
    std::size_t b = 1;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        blockOfRow[ix(r)] = static_cast<std::int32_t>(b);
        ++blocks[b].size;
        // A block shows its species data while its rows agree. The first different text replaces
        // it by X characters, and they stay: with width 3, rows ab, cd, ab end as XXX.
        if (t.speciesDataTexts[ix(r)] != blocks[b].data) blocks[b].data = std::string(ix(dataWidth), 'X');
        if (t.speciesSeparatorLevels[ix(r)] >= 1) {
            // A separator on the last shown row still opens a block, with size 0 and no label.
            // Blocks are reached through b and not through a held reference, as emplace_back can
            // move them.
            blocks.emplace_back();
            ++b;
            if (r < t.shownSpeciesCount) {
                blocks[b].label = t.speciesRecords[ix(r + 1)].name;
                blocks[b].data = t.speciesDataTexts[ix(r + 1)];
            }
        }
    }
    return blocks;
}

// The four characters a block shows under one relevé. An empty block (after a
// separator on the last row) has nothing to divide by and shows no presence.
std::string blockValue(int mode, std::int32_t present, std::int32_t size, double cover) {
    // With 3 of 8 species present p is 37.5, which is class II in mode 2. A class includes its
    // upper limit, so exactly 40 is still II.
    const double p = size > 0 ? present * 100.0 / size : 0.0;
    std::string text;
    switch (mode) {
        case 1: text = std::to_string(nearest(p)); break;
        case 2:
            text = p <= 0 ? "." : p <= 20 ? "I" : p <= 40 ? "II" : p <= 60 ? "III" : p <= 80 ? "IV" : "V";
            break;
        case 3: text = std::to_string(nearest(cover)); break;
        default: text = std::to_string(present); break;
    }
    // The text is right-aligned to four characters, which the caller stacks one per line: 33
    // becomes two blanks, 3 and 3. Longer text keeps its last four, so the caller can read four
    // characters without a test.
    return text.size() >= 4 ? text.substr(text.size() - 4) : std::string(4 - text.size(), ' ') + text;
}

// ---- Species statistics -------------------------------------------------

struct SpeciesStatistics {
    bool any = false;
    int median = 0;
    unsigned char maxCode = 0;
    std::int32_t richness = 0;
};

// Median and maximum cover of a species and the average number of shown
// species in its relevés; marks is a per-row buffer of the caller.
SpeciesStatistics statisticsOf(const Table& t, std::int32_t row, std::vector<std::size_t>& marks,
                               std::vector<int>& codes) {
    SpeciesStatistics st;
    const std::int32_t id = t.speciesRecords[ix(row)].id;
    if (id < 1 || ix(id) >= t.speciesOccurrences.size()) return st;
    const std::string& occ = t.speciesOccurrences[ix(id)];
    codes.clear();
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) codes.push_back(packedCellAt(occ, pos).cover);
    const std::size_t n = codes.size();
    if (n == 0) return st;
    std::sort(codes.begin(), codes.end(), std::greater<>());
    // The codes run from high to low, so codes[0] is the maximum. An even count averages the two
    // middle codes: 170, 168, 165, 161 give 166.5, and with 160 taken off and the rest rounded
    // down the median is 6 %.
    const double m = n % 2 == 1 ? codes[(n + 1) / 2 - 1] : (codes[n / 2 - 1] + codes[n / 2]) / 2.0;
    st.any = true;
    st.median = static_cast<int>(std::floor(m - 160));
    st.maxCode = static_cast<unsigned char>(codes[0]);

    // Each shown row counted once per relevé: the mark is the position of the
    // relevé's cell in the species string (1-based), distinct per relevé.
    std::fill(marks.begin(), marks.end(), 0);
    std::int64_t sum = 0;
    std::int64_t releves = 0;
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
        ++releves;
        const std::int32_t releveId = packedCellAt(occ, pos).number;
        if (releveId < 1 || ix(releveId) >= t.releveOccurrences.size()) continue;
        const std::string& rel = t.releveOccurrences[ix(releveId)];
        for (std::size_t q = 0; q + kCellSize <= rel.size(); q += kCellSize) {
            const std::int32_t r = rowOf(t, packedCellAt(rel, q).number);
            // The mark lets a species listed twice in one relevé count once, without clearing the
            // buffer between relevés. pos + 1 is above 0, so even the first relevé differs from
            // the cleared value. Species outside the shown rows do not count.
            if (r < 1 || r > t.shownSpeciesCount || marks[ix(r)] == pos + 1) continue;
            marks[ix(r)] = pos + 1;
            ++sum;
        }
    }
    st.richness = releves > 0 ? nearest(static_cast<double>(sum) / static_cast<double>(releves)) : 0;
    return st;
}

std::string statisticsText(const AppState& state, std::int32_t row, const SpeciesStatistics& st) {
    const Table& t = state.table;
    // A species without occurrences has no cover and no relevés to average: "." stands for no value.
    const std::string frequency = std::to_string(t.speciesFrequencies[ix(row)]);
    std::string median = ".", medianSymbol = " ", maximum = ".", maximumSymbol = " ", richness = " .";
    if (st.any) {
        // The median is held in percent and the maximum as a code, so 160 is added to one for its
        // symbol and taken off the other for its number: median 6 looks up code 166.
        const unsigned char medianCode = static_cast<unsigned char>(std::clamp(160 + st.median, 0, 255));
        median = std::to_string(st.median);
        medianSymbol = std::string(1, displaySymbol(state.displaySymbols, medianCode));
        maximum = std::to_string(st.maxCode - 160);
        maximumSymbol = std::string(1, displaySymbol(state.displaySymbols, st.maxCode));
        richness = printNumber(st.richness);
    }
    return rightAlign(frequency, 8) + rightAlign(median, 8) + "  " + medianSymbol + " " + rightAlign(maximum, 8) + "  " +
           maximumSymbol + "        " + richness;
}

// ---- Extended head -------------------------------------------------------

// The header record of a relevé ID as held for the view; blanks where the
// data end early.
std::string headerRecord(const ExtendedHeadData& head, std::int32_t releveId) {
    std::string record(ix(std::max(0, head.recordLength)), ' ');
    if (releveId < 1 || head.recordSize <= 0) return record;
    // Records lie recordSize bytes apart in the order of the IDs, not of the display: with
    // recordSize 80, ID 3 starts at byte 160. substr stops at the end of the data, and the blanks
    // behind it stay.
    const std::size_t start = ix(releveId - 1) * ix(head.recordSize);
    if (start >= head.records.size()) return record;
    const std::string_view data = std::string_view(head.records).substr(start, record.size());
    std::copy(data.begin(), data.end(), record.begin());
    return record;
}

std::int32_t headFieldLength(const ExtendedHeadData& head, std::int32_t j) {
    // A field ends where the next one starts: starts 1 and 9 make it 8 long. The last field, or
    // one whose successor has no start, runs to the end of the record: from 9 in a record of 20
    // that is 12 characters.
    if (j < head.fieldCount && head.fieldStarts[ix(j + 1)] > 0) return head.fieldStarts[ix(j + 1)] - head.fieldStarts[ix(j)];
    return head.recordLength - head.fieldStarts[ix(j)] + 1;
}

// The fields of a record side by side, each followed by one blank.
std::string headRowText(const ExtendedHeadData& head, const std::string& record) {
    std::string text;
    for (std::int32_t j = 1; j <= head.fieldCount; ++j) {
        const std::int32_t start = head.fieldStarts[ix(j)];
        // Starts out of order would give a negative length, which turns huge as a string size.
        const std::int32_t length = std::max(0, headFieldLength(head, j));
        std::string field(ix(length), ' ');
        if (start >= 1 && ix(start - 1) < record.size()) {
            const std::string_view part = std::string_view(record).substr(ix(start - 1), ix(length));
            std::copy(part.begin(), part.end(), field.begin());
        }
        text += field + " ";
    }
    return text;
}

}  // namespace

bool isTableFont(std::string_view fontName) {
    // Both names are compared in capitals. The first needs just to open the font name, the second
    // must match it whole. The relevé table draws scale symbols in such a font and the raw code
    // bytes in others.
    const std::string upper = toUpperAscii(fontName);
    return upper.rfind("COURIER NEW", 0) == 0 || upper == toUpperAscii(kTableFontName);
}

std::int32_t TableGeometry::screenColumnAt(int x) const {
    // Rounding down keeps pixels left of the cells apart from the first column: 3 pixels left of
    // them at cw 8 gives -1, where a plain cast would give 0.
    return static_cast<std::int32_t>(std::floor(static_cast<double>(x - cellAreaX()) / cw));
}
// With rh 10 the head rows start at 2, 12 and so on to 52, species row 1 at 77, and its line lies
// at 87, which is also the top of row 2.
int TableGeometry::headRowY(int k) const { return nearest((k - 0.8) * rh); }
int TableGeometry::rowY(std::int32_t s) const { return nearest((s + 6.7) * rh); }
int TableGeometry::rowLineY(std::int32_t s) const { return nearest((s + 7.7) * rh); }

TableGeometry tableGeometry(const AppState& state) {
    const CanvasMetrics& m = state.view.canvas;
    TableGeometry g;
    g.cw = std::max(1, m.charWidth);
    g.rh = std::max(1, m.rowHeight);
    g.left = g.rh;
    g.nameWidth = std::max(0, state.shell.speciesNameWidth);
    g.dataWidth = std::max(0, state.shell.speciesDataWidth);
    g.firstShownRow = std::max(1, state.view.speciesScroll.value());
    // One scroll step moves two relevés: the values 1, 2, 3 start at columns 1, 3, 5.
    // matchingViewPicture computes its first column the same way, so a change here belongs there
    // too.
    g.firstShownColumn = std::max(1, 2 * state.view.releveScroll.value() - 1);
    // An 800 pixel canvas at cw 8 has 100 cells; a name width of 30 and the 5 more leave 65
    // columns. A very narrow window still gets one.
    g.shownColumnCount = std::max(1, static_cast<int>(std::floor(static_cast<double>(m.width) / g.cw - g.nameWidth - 5)));
    g.screenRowCount = std::max(0, m.height / g.rh);
    return g;
}

DisplayList releveTablePicture(const AppState& state) {
    DisplayList list = emptyPicture(state);
    const Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    if (t.releveCount < 1) return list;
    const TableGeometry g = tableGeometry(state);
    if (m.height < nearest(6.7 * g.rh)) return list;
    const std::int32_t lastColumn = lastShownColumn(t, g);
    const bool symbols = isTableFont(state.shell.canvasFont.name);

    // Rows of the window that can hold text, each with one dot per shown column.
    std::int32_t rowsOnCanvas = 0;
    while (rowsOnCanvas < t.shownSpeciesCount - g.firstShownRow + 1 && g.rowY(rowsOnCanvas + 1) <= m.height) ++rowsOnCanvas;
    const std::size_t cellsShown = ix(std::max(0, lastColumn - g.firstShownColumn + 1));
    std::vector<std::string> cells(ix(rowsOnCanvas + 1), std::string(cellsShown, '.'));
    for (std::int32_t j = g.firstShownColumn; j <= lastColumn; ++j) {
        const std::string& occ = releveString(t, j);
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
            // With row 10 first, row 12 lands on screen row 3. A bad ID has row 0 and ends up
            // below 1, as firstShownRow is at least 1, so the next test drops it together with the
            // rows outside the window.
            const std::int32_t s = rowOf(t, packedCellAt(occ, pos).number) - g.firstShownRow + 1;
            if (s < 1 || s > rowsOnCanvas) continue;
            const unsigned char code = packedCellAt(occ, pos).cover;
            cells[ix(s)][ix(j - g.firstShownColumn)] = symbols ? displaySymbol(state.displaySymbols, code) : static_cast<char>(code);
        }
    }

    drawHead(list, state, g);
    const bool bold = state.shell.canvasFont.bold;
    for (std::int32_t s = 1; s <= rowsOnCanvas; ++s) {
        const std::int32_t r = g.firstShownRow + s - 1;
        list.text(g.left, g.rowY(s), rowStart(t.speciesRecords[ix(r)].name, t.speciesDataTexts[ix(r)], g) + cells[ix(s)],
                  t.speciesColours[ix(r)].rgb, bold, g.cw);
    }
    // The tint reaches the first row that no longer fitted, as the rows stop there.
    const std::int32_t rowsLeft = t.shownSpeciesCount - g.firstShownRow + 1;
    // With 40 rows left and 30 that fit, the tint ends at row 31. Scrolled past the last species,
    // rowsLeft is below 1 and nothing is tinted.
    dataTint(list, state, g, std::min(rowsLeft, rowsOnCanvas + 1));
    speciesSeparators(list, state, g);
    releveColumns(list, state, g, 0);
    return list;
}

DisplayList speciesGroupTablePicture(const AppState& state) {
    DisplayList list = emptyPicture(state);
    const Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    const TableGeometry g = tableGeometry(state);
    if (m.height < nearest(6.7 * g.rh)) return list;
    drawHead(list, state, g);

    std::vector<std::int32_t> blockOfRow;
    const std::vector<SpeciesBlock> blocks = speciesBlocks(t, g.dataWidth, blockOfRow);
    const std::int32_t blockCount = static_cast<std::int32_t>(blocks.size()) - 1;
    // A block takes four lines, and in this view firstShownRow counts such lines and not species,
    // so the window may start in the middle of a block.
    const std::int32_t lineCount = 4 * blockCount;

    // Lines of the window that fit on the canvas.
    std::int32_t linesOnCanvas = 0;
    while (linesOnCanvas < lineCount - g.firstShownRow + 1 && g.rowY(linesOnCanvas + 1) <= m.height) ++linesOnCanvas;
    const std::int32_t lastColumn = lastShownColumn(t, g);
    const std::size_t cellsShown = ix(std::max(0, lastColumn - g.firstShownColumn + 1));
    std::vector<std::string> cells(ix(linesOnCanvas + 1), std::string(cellsShown, ' '));

    // Per-block counters of one column; only the blocks touched are reset.
    std::vector<std::int32_t> present(blocks.size(), 0);
    std::vector<double> cover(blocks.size(), 0.0);
    std::vector<std::int32_t> touched;
    const std::int32_t firstBlock = (g.firstShownRow - 1) / 4 + 1;
    const std::int32_t lastBlock = std::min(blockCount, (g.firstShownRow + linesOnCanvas - 2) / 4 + 1);
    for (std::int32_t j = g.firstShownColumn; j <= lastColumn && linesOnCanvas > 0; ++j) {
        const std::string& occ = releveString(t, j);
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
            const std::int32_t r = rowOf(t, packedCellAt(occ, pos).number);
            if (r < 1 || r > t.shownSpeciesCount) continue;
            const std::size_t b = ix(blockOfRow[ix(r)]);
            if (present[b] == 0 && cover[b] == 0.0) touched.push_back(static_cast<std::int32_t>(b));
            ++present[b];
            const int c = static_cast<int>(packedCellAt(occ, pos).cover) - 160;
            // A further cover takes its share of the ground still free: 40 % and then 50 % give 40
            // + 60 * 0.5 = 70 %, so the total does not pass 100.
            cover[b] += (100.0 - cover[b]) / 100.0 * c;
        }
        for (std::int32_t b = firstBlock; b <= lastBlock; ++b) {
            const std::string value = blockValue(state.view.speciesGroupTableMode, present[ix(b)], blocks[ix(b)].size, cover[ix(b)]);
            for (int k = 1; k <= 4; ++k) {
                const std::int32_t s = 4 * b - 4 + k - g.firstShownRow + 1;
                if (s >= 1 && s <= linesOnCanvas) cells[ix(s)][ix(j - g.firstShownColumn)] = value[ix(k - 1)];
            }
        }
        // The counters must be back at 0 before the next relevé, or its values would include this
        // one's.
        for (const std::int32_t b : touched) {
            present[ix(b)] = 0;
            cover[ix(b)] = 0.0;
        }
        touched.clear();
    }

    const bool bold = state.shell.canvasFont.bold;
    for (std::int32_t s = 1; s <= linesOnCanvas; ++s) {
        const std::int32_t line = g.firstShownRow + s - 1;
        const SpeciesBlock& block = blocks[ix((line - 1) / 4 + 1)];
        const int k = (line - 1) % 4 + 1;
        const std::string label = k == 1 ? "" : k == 2 ? "GROUP" : k == 3 ? block.label : "Total: " + std::to_string(block.size);
        list.text(g.left, g.rowY(s), rowStart(label, k == 3 ? block.data : "", g) + cells[ix(s)], kBlack, bold, g.cw);
    }
    dataTint(list, state, g, std::min(lineCount - g.firstShownRow + 1, linesOnCanvas + 1));
    releveColumns(list, state, g, 1);
    return list;
}

DisplayList speciesStatisticsPicture(const AppState& state) {
    DisplayList list = emptyPicture(state);
    const Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    const TableGeometry g = tableGeometry(state);
    if (m.height < nearest(6.7 * g.rh)) return list;
    const bool bold = state.shell.canvasFont.bold;
    if (t.releveCount > 0) {
        list.text(g.left, g.headRowY(6), "Species" + printNumber(t.shownSpeciesCount) + " ", kBlack, bold, g.cw);
        list.text(g.cw * (g.nameWidth + g.dataWidth + 7), g.headRowY(5), "Freq.   Med. Cover   Max. Cover   Aver. Rich.",
                  kBlack, bold, g.cw);
    }
    // statisticsOf indexes this by species row and clears it on use, so one buffer serves the
    // whole loop.
    std::vector<std::size_t> marks(ix(std::max(t.shownSpeciesCount, 0) + 1), 0);
    std::vector<int> codes;
    std::int32_t sLast = 0;
    for (std::int32_t r = g.firstShownRow; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t s = r - g.firstShownRow + 1;
        sLast = s;
        if (g.rowY(s) > m.height) break;
        const SpeciesStatistics st = statisticsOf(t, r, marks, codes);
        list.text(g.left, g.rowY(s),
                  rowStart(t.speciesRecords[ix(r)].name, t.speciesDataTexts[ix(r)], g) + statisticsText(state, r, st),
                  t.speciesColours[ix(r)].rgb, bold, g.cw);
    }
    dataTint(list, state, g, sLast);
    speciesSeparators(list, state, g);
    return list;
}

DisplayList extendedHeadPicture(const AppState& state) {
    DisplayList list = emptyPicture(state);
    const Table& t = state.table;
    const CanvasMetrics& m = state.view.canvas;
    const ExtendedHeadData& head = state.view.extendedHead;
    const TableGeometry g = tableGeometry(state);
    const std::int32_t h = std::max(1, state.view.secondHorizontalScroll.value());
    const int base = nearest(7.7 * g.rh + 2);

    std::int32_t lastBand = std::min(t.releveCount, g.firstShownColumn + m.height / g.rh + 1);
    for (std::int32_t i = g.firstShownColumn; i <= lastBand; ++i) {
        const std::int32_t s = i - g.firstShownColumn + 1;
        // At rh 10 base is 79, so the first band covers pixels 80 to 89 and the next starts at 90.
        // The rectangle excludes its lower edge, hence bottom + 1; the separator takes the last
        // pixel line of the band.
        const int top = base + (s - 1) * g.rh + 1;
        const int bottom = base + s * g.rh;
        if (t.releveColours[ix(i)].index > 0) list.rect(0, top, m.width, bottom + 1, t.releveColours[ix(i)].rgb, DrawMode::Copy);
        if (i < t.releveCount) separatorLine(list, state, t.releveSeparatorLevels[ix(i)], 0, bottom, m.width, bottom);
    }

    const std::int32_t green = rgb(0, 128, 0);
    const int b = std::clamp(state.shell.backgroundContrast, 0, 255);
    // list.text() writes opaque text, which would blot out the colour bands.
    auto transparentText = [&](int x, int y, std::string text, std::int32_t colour) {
        list.items.emplace_back(TextRun{x, y, std::move(text), colour, state.shell.canvasFont.bold, false, g.cw});
    };
    transparentText(2 * g.cw, nearest(0.5 * g.rh), "Short head", green);
    for (std::int32_t j = 2; j <= head.fieldCount; ++j) {
        // The name moves with h as the text below does, and j allows for the blank that
        // headRowText puts after each field: start 9, j = 2 and h = 1 give cell 12.
        const int x = g.cw * (head.fieldStarts[ix(j)] + j - h + 2);
        // Names step down over five rows so that those of short fields stay apart: fields 2 to 6
        // stand at 1.5 to 5.5 rows, field 7 at 1.5 again.
        const int y = nearest((((j - 2) % 5) + 1.5) * g.rh);
        // The box wipes what earlier names left in its way, so it must come before its own text.
        list.rect(x - 3 * g.cw, y, x + 20 * g.cw + 1, y + g.rh + 1, rgb(b, b, b), DrawMode::Copy);
        transparentText(x, y, head.fieldNames[ix(j)], green);
    }

    const std::size_t shownChars = ix(std::max(0, nearest(static_cast<double>(m.width) / g.cw)));
    for (std::int32_t i = g.firstShownColumn; i <= t.releveCount; ++i) {
        const std::int32_t s = i - g.firstShownColumn + 1;
        const int y = nearest((s + 6.7) * g.rh + 2);
        if (y > m.height) break;
        const std::int32_t id = t.releveNumbers[ix(i)].id;
        const std::string fields = headRowText(head, headerRecord(head, id));
        std::string shortHead;
        if (id >= 1 && ix(id) < t.shortHeaderValues.size()) {
            const std::string& v = t.shortHeaderValues[ix(id)];
            // For a blank or empty value the search gives npos, on which substr would throw; the
            // smaller of npos and the size yields an empty text.
            shortHead = v.substr(std::min(v.size(), v.find_first_not_of(' '))) + " ";
        }
        // The width of 7 lines up the record text for short heads of up to 6 characters and their
        // blank; a longer one pushes it right.
        std::string line = rightAlign(shortHead, std::max<std::size_t>(7, shortHead.size()));
        // The first h + 5 characters are left out, 6 at h = 1. Scrolled past the end of the
        // fields, the short head stands alone.
        if (ix(h + 5) < fields.size()) line += fields.substr(ix(h + 5), shownChars);
        transparentText(g.left, y, std::move(line), kBlack);
    }
    return list;
}

}  // namespace kavro
