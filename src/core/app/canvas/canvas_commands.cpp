/*
 * Turns mouse events on the table canvas into selections, colourings and moves. canvasHit
 * translates pixels into rows and columns, canvasPress records where a gesture starts, canvasMove
 * updates the drop target and paints what it passes over, and canvasRelease carries out the move.
 * They share state.gesture and the drag start in state.view, so a release relies on the press
 * before it. Feedback collects in the gesture's marks over the last picture until requestRepaint
 * drops them. The extended head and add-cover mode branch off before the ordinary handling of head
 * and body.
 */
#include "core/app/canvas/canvas_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/table/table_commands.h"
#include "core/app/table/table_moves.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/view/painter.h"

namespace kavro {

namespace {

constexpr std::int32_t kBlackColour = rgb(0, 0, 0);
constexpr std::int32_t kWhiteColour = rgb(255, 255, 255);
constexpr int kHeadMarkHeight = 12;  // pixels of the colour marks and drop markers in the head

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }

bool isReleveColumn(const Table& t, std::int32_t c) { return c >= 1 && c <= t.releveCount; }
bool isSpeciesRow(const Table& t, std::int32_t r) { return r >= 1 && r <= t.shownSpeciesCount; }
std::int32_t releveIdAt(const Table& t, std::int32_t c) { return t.releveNumbers[ix(c)].id; }

// The colour the selector's entry stands for, with its index.
ColourEntry selectorColour(const std::vector<SelectorEntry>& entries, int index) {
    // The clamp covers the colour lookup alone; the returned entry keeps the index as given. The
    // list must not be empty, or the upper bound would be -1.
    const int i = std::clamp(index, 0, static_cast<int>(entries.size()) - 1);
    return {entries[ix(i)].colour, index};
}
ColourEntry releveSelectorColour(const AppState& s) {
    return selectorColour(releveSelectorEntries(), s.selectors.releveColourIndex);
}
ColourEntry speciesSelectorColour(const AppState& s) {
    return selectorColour(speciesSelectorEntries(), s.selectors.speciesColourIndex);
}
ColourEntry mergeSelectorColour(const AppState& s) {
    return selectorColour(speciesSelectorEntries(), s.selectors.mergeColourIndex);
}

// Feedback over the last paint. Boxes given by two corners cover both, as
// the marks of a filled line box do; strips take the cells' own span.
void box(CanvasGesture& g, int x1, int y1, int x2, int y2, std::int32_t colour, DrawMode mode = DrawMode::Copy) {
    // The corners may come in either order. Corners 2 and 8 give the span 2 to 9, its end being
    // the first pixel not filled.
    g.marks.emplace_back(FilledRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1,
                                    colour, mode});
}
void strip(CanvasGesture& g, int x1, int y1, int x2, int y2, std::int32_t colour, DrawMode mode) {
    g.marks.emplace_back(FilledRect{x1, y1, x2, y2, colour, mode});
}

void requestRepaint(CanvasGesture& g) {
    // The repaint replaces whatever was drawn over the old picture.
    g.marks.clear();
    g.repaint = true;
}

// Status line: the current relevé (ID and source number).
void setCurrentReleve(AppState& s, std::int32_t column) {
    // Id and column are set as a pair, since followCurrentReleve finds the column again from the
    // id after a move.
    s.gesture.currentReleveId = releveIdAt(s.table, column);
    s.view.currentReleveColumn = column;
}
void clearCurrentReleve(AppState& s) {
    s.gesture.currentReleveId = 0;
    s.view.currentReleveColumn = 0;
}
// After the columns moved, the status line keeps naming the same relevé.
void followCurrentReleve(AppState& s) {
    const Table& t = s.table;
    const std::int32_t id = s.gesture.currentReleveId;
    // An id of 0 means no current relevé. The column found must still carry the id; otherwise the
    // old column is left standing.
    if (id < 1 || ix(id) >= t.releveColumnById.size()) return;
    const std::int32_t column = t.releveColumnById[ix(id)];
    if (isReleveColumn(t, column) && releveIdAt(t, column) == id) s.view.currentReleveColumn = column;
}

// Current species: the status fields follow currentSpeciesRow; the two
// association menus name it.
void showCurrentSpecies(AppState& s, std::int32_t row) {
    s.view.currentSpeciesRow = row;
    const Table& t = s.table;
    // canvasMove can pass row 0, the place above the first species, so the test is against the
    // records and not the shown rows. A row without a record gives an empty name.
    const std::string name = row >= 0 && ix(row) < t.speciesRecords.size() ? t.speciesRecords[ix(row)].name : "";
    const std::string caption = "&of Species " + trim(name.substr(0, 25)) + " for Relev\xE9s";
    s.shell.menuItems["zavidruh"].caption = caption;
    s.shell.menuItems["coodruh"].caption = caption;
}

// Painting and separator toggles recolour: one undo backup per gesture,
// taken before its first change.
void backupOncePerGesture(AppState& s) {
    // canvasPress and canvasRelease clear the flag. A second backup within one gesture would
    // already contain the gesture's first changes.
    if (s.gesture.undoBackupTaken) return;
    takeUndoBackup(s);
    s.gesture.undoBackupTaken = true;
}

// A level other than 0 goes to 0 even when it differs from the current one: with current level 2,
// 0 becomes 2, while 1 and 2 both become 0.
void toggleLevel(std::int16_t& level, AppState& s) {
    backupOncePerGesture(s);
    level = level != 0 ? 0 : static_cast<std::int16_t>(s.currentSeparatorLevel());
}

void paintReleve(AppState& s, std::int32_t c, const ColourEntry& colour) {
    backupOncePerGesture(s);
    s.table.releveColours[ix(c)] = colour;
}

void paintSpeciesRow(AppState& s, std::int32_t r, const ColourEntry& colour) {
    backupOncePerGesture(s);
    s.table.speciesColours[ix(r)] = colour;
}

// --- Marks of the table view ----------------------------------------------

struct Marks {
    // The geometry is taken once, in the constructor, so an object must not be kept across
    // scrolling or a change of layout. The state is held by reference and has to outlive it.
    const AppState& s;
    TableGeometry geo;
    int x0;  // cell-area left edge

    explicit Marks(const AppState& state) : s(state), geo(tableGeometry(state)), x0(geo.cellAreaX()) {}

    // With x0 200, cw 10 and first shown column 5, column 7 starts at 220. Columns scrolled out to
    // the left give positions below x0; nothing is clipped here.
    int columnLeft(std::int32_t c) const { return x0 + geo.cw * (c - geo.firstShownColumn); }
    // The offset is counted in row heights from the canvas top: with rh 10 and first shown row 1,
    // offsets 7.7 and 8.7 put the mark of row 1 between 77 and 87.
    double rowTop(std::int32_t r, double offset) const { return (r - geo.firstShownRow + offset) * geo.rh; }

    // The inverted strip of a pressed column, the whole canvas high.
    void pressedColumn(CanvasGesture& g, std::int32_t c) const {
        strip(g, columnLeft(c), 0, columnLeft(c) + geo.cw, s.view.canvas.height, kBlackColour, DrawMode::Invert);
    }
    // Head strip of a relevé column in its colour (white for colour 0),
    // with head row 1 printed again over it.
    void headStrip(CanvasGesture& g, std::int32_t c) const {
        const Table& t = s.table;
        std::int32_t colour = kWhiteColour;
        if (c >= 0 && ix(c) < t.releveColours.size() && t.releveColours[ix(c)].rgb != 0) colour = t.releveColours[ix(c)].rgb;
        // Both edges, so that it covers a drop marker drawn at its right edge.
        box(g, columnLeft(c), 0, columnLeft(c) + geo.cw, kHeadMarkHeight, colour);
        const std::string& header = s.view.headerRows[1];
        // The run starts at geo.left, so blanks fill the part before the cells and the header
        // characters land on their columns. The header is a 0-based string for 1-based columns,
        // and the length test keeps substr from throwing when the first shown column lies past its
        // end.
        std::string text(ix(geo.nameWidth + 2 + geo.dataWidth), ' ');
        if (ix(geo.firstShownColumn - 1) < header.size())
            text += header.substr(ix(geo.firstShownColumn - 1), ix(geo.shownColumnCount));
        g.marks.emplace_back(
            TextRun{geo.left, geo.headRowY(1), std::move(text), kBlackColour, s.shell.canvasFont.bold, false, geo.cw});
    }
    // The colour mark of a painted relevé: its strip in the head.
    void releveColourMark(CanvasGesture& g, std::int32_t c) const {
        strip(g, columnLeft(c), 0, columnLeft(c) + geo.cw, kHeadMarkHeight, s.table.releveColours[ix(c)].rgb,
              DrawMode::Copy);
    }
    // Two pixels on the boundary behind column c: with a left edge of 120 and cw 10 they are 129
    // and 130. For column 0 that boundary is the place before the first relevé.
    void columnDropMarker(CanvasGesture& g, std::int32_t c) const {
        const int right = columnLeft(c) + geo.cw;
        box(g, right - 1, 0, right, kHeadMarkHeight, kBlackColour);
    }
    void speciesMark(CanvasGesture& g, std::int32_t r, std::int32_t colour) const {
        box(g, 2, nearest(rowTop(r, 7.7)), 8, nearest(rowTop(r, 8.7)), colour);
    }
    // One pixel lower than speciesMark, so that it wipes rowDropMarker as well: with rh 10 and
    // first shown row 1, row 1 has its mark at 77 to 87 and its drop marker at 87 and 88, and this
    // box covers 77 to 88.
    void clearedSpeciesMark(CanvasGesture& g, std::int32_t r) const {
        box(g, 2, nearest(rowTop(r, 7.7)), 8, nearest(rowTop(r, 8.7)) + 1, kWhiteColour);
    }
    void rowDropMarker(CanvasGesture& g, std::int32_t r, std::int32_t colour) const {
        const int y = nearest(rowTop(r, 8.7));
        box(g, 2, y, 8, y + 1, colour);
    }
    void speciesHighlight(CanvasGesture& g, std::int32_t r, std::int32_t colour) const {
        box(g, 2, nearest(rowTop(r, 7.7)) + 2, s.view.canvas.width - 1, nearest(rowTop(r, 8.7)) + 1, colour,
            DrawMode::NotXor);
    }
    // Left edge of the synoptic columns.
    int synopticLeft() const { return x0 + 2 * geo.cw; }
    // The black box over the head cell of the synoptic column of relevé column c.
    void synopticColumnMarker(CanvasGesture& g, std::int32_t c) const {
        // A synoptic column is six cells wide. With first shown column 1, columns 9 to 14 give k =
        // 1, and c = 2 gives -1 / 6 = 0, which keeps it with the first synoptic column.
        const std::int32_t k = (c - 2 - geo.firstShownColumn) / 6;  // truncates toward zero
        box(g, synopticLeft() + geo.cw * (6 * k - 1), 0, synopticLeft() + geo.cw * (6 * k + 5), kHeadMarkHeight,
            kBlackColour);
    }
    void synopticDropMarker(CanvasGesture& g, std::int32_t k, std::int32_t colour) const {
        const int x = synopticLeft() + (6 * k - geo.firstShownColumn) * geo.cw;
        box(g, x - 1, 0, x, kHeadMarkHeight, colour);
    }
    void clearedSynopticArea(CanvasGesture& g, std::int32_t k) const {
        // The wiped area is two cells wide with the drop marker in its middle, as
        // synopticDropMarker draws the same k at x0 + offset + cw.
        const int offset = (6 * k - geo.firstShownColumn + 1) * geo.cw;
        box(g, x0 + offset, 0, synopticLeft() + offset - 1, kHeadMarkHeight, kWhiteColour);
    }
    // Colour mark of relevé c listed in the extended head.
    void listedReleveMark(CanvasGesture& g, std::int32_t c, std::int32_t colour) const {
        // Relevés are rows here, starting with the first shown column: with rh 10 and first shown
        // column 4, column 6 has its mark at 97 to 107.
        const double top = (c - geo.firstShownColumn + 7.7) * geo.rh;
        box(g, 2, nearest(top), 8, nearest(top + geo.rh), colour);
    }
};

// --- Press -----------------------------------------------------------------

// Add-cover mode: the left button sets the cell to the mode's cover, the
// others empty it; the counts stay true and Undo goes off.
void addCoverPress(AppState& s, const CanvasHit& hit, int button) {
    const Table& t = s.table;
    const std::int32_t c = hit.rawColumn;
    if (!isReleveColumn(t, c) || s.view.synopticTableType != 0) return;
    // Set even when the row holds no species; no cover is changed then.
    s.gesture.headerEditReleve = releveIdAt(t, c);
    if (isSpeciesRow(t, hit.row)) addRemoveCoverAt(s, hit.row, c, button == kButtonLeft);
    requestRepaint(s.gesture);
}

void extendedHeadPress(AppState& s, const CanvasHit& hit, int button, int shift) {
    Table& t = s.table;
    CanvasGesture& g = s.gesture;
    const std::int32_t c = hit.extendedRow;
    const bool valid = isReleveColumn(t, c);
    // Kept even when the press misses the list, because canvasDoubleClick reads it later and makes
    // its own range test.
    g.pointerRow = c;
    g.headerEditReleve = valid ? releveIdAt(t, c) : 0;
    g.pressReleve = g.headerEditReleve;
    if (button == kButtonRight && valid) {
        s.view.pointer = CanvasPointer::Arrow;
        paintReleve(s, c, releveSelectorColour(s));
        setCurrentReleve(s, c);
        requestRepaint(g);
        return;
    }
    if (button == kButtonLeft && shift == kKeyShift && valid) {
        // The groups are renumbered after the toggle and before numberHeadByGroup, so that the
        // head is written from the new numbers.
        toggleLevel(t.releveSeparatorLevels[ix(c)], s);
        numberReleveGroups(t, false, 0);
        if (s.view.headNumbering == HeadNumbering::Group) numberHeadByGroup(s);
    }
    g.shortHelpShown = false;
}

// Paints relevé column c and, with Shift alone, the range back to the
// anchor or to the nearest column already in the chosen colour.
void paintReleves(AppState& s, std::int32_t c, int shift) {
    Table& t = s.table;
    CanvasGesture& g = s.gesture;
    const ColourEntry colour = releveSelectorColour(s);
    // Column c is painted first for two reasons: this takes the undo backup for the range loops,
    // which write the colours directly, and it makes the search below stop at c at the latest.
    paintReleve(s, c, colour);
    if (shift == kKeyShift && c > 1) {
        std::int32_t first = 1;
        while (t.releveColours[ix(first)].index != colour.index) ++first;
        // Without a column of this colour to the left there is no range. With one at 3 and c = 8,
        // an anchor of 5 paints 7 and 6, while no anchor paints 7 down to 4.
        if (first < c) {
            if (g.releveRangeAnchorColumn != 0 && g.releveRangeAnchorColumn < c) {
                for (std::int32_t i = c - 1; i > g.releveRangeAnchorColumn && i >= 1; --i) t.releveColours[ix(i)] = colour;
            } else {
                for (std::int32_t i = c - 1; i >= 1 && t.releveColours[ix(i)].index != colour.index; --i)
                    t.releveColours[ix(i)] = colour;
            }
        }
    }
    Marks(s).releveColourMark(g, c);
    // Set with or without Shift, so the next Shift press further right extends from here.
    g.releveRangeAnchorColumn = c;
}

// Paints species row r; with Shift alone the range up to the anchor or to
// the nearest row above already in the species colour.
void paintSpecies(AppState& s, std::int32_t r, int shift) {
    Table& t = s.table;
    CanvasGesture& g = s.gesture;
    // Ctrl takes the merge colour. A range needs Shift alone, so row r then has the same colour as
    // the range below.
    paintSpeciesRow(s, r, shift == kKeyCtrl ? mergeSelectorColour(s) : speciesSelectorColour(s));
    if (shift == kKeyShift && r >= 2) {
        const ColourEntry colour = speciesSelectorColour(s);
        std::int32_t first = 1;
        while (first < r && t.speciesColours[ix(first)].index != colour.index) ++first;
        if (first < r) {
            // The anchor comes from an earlier press in bodyPress and keeps its own colour: anchor
            // 4 and r = 9 paint 8 down to 5, provided some row above r already has the colour.
            // Without a usable anchor, painting runs up to the nearest such row.
            if (g.speciesRangeAnchorRow < 1 || g.speciesRangeAnchorRow >= r) {
                for (std::int32_t i = r - 1; i >= 1 && t.speciesColours[ix(i)].index != colour.index; --i)
                    t.speciesColours[ix(i)] = colour;
            } else {
                for (std::int32_t i = r - 1; i > g.speciesRangeAnchorRow && i >= 1; --i) t.speciesColours[ix(i)] = colour;
            }
        }
    }
    Marks(s).speciesMark(g, r, t.speciesColours[ix(r)].rgb);
    // The anchor serves one painting; unlike the relevé anchor it has to be set again by a press
    // with another button than the right one.
    g.speciesRangeAnchorRow = 0;
}

void headPress(AppState& s, std::int32_t c, int button, int shift) {
    Table& t = s.table;
    CanvasGesture& g = s.gesture;
    const int type = s.view.synopticTableType;
    const bool releve = isReleveColumn(t, c) && type == 0;
    // In the table view the right button paints and does nothing else; in a synoptic table it does
    // not paint.
    if (button == kButtonRight && type == 0) {
        if (isReleveColumn(t, c)) paintReleves(s, c, shift);
        return;
    }
    if (button == kButtonLeft && type >= 1 && type <= 19) Marks(s).synopticColumnMarker(g, c);
    if (button == kButtonLeft && shift != kKeyShift) {
        if (releve) {
            // A relevé already in the last column is not moved. The repaint is requested before
            // the pressed column is marked below, since requestRepaint empties the marks and the
            // inversion would be lost.
            if (s.shell.moveToEndMode == 1 && c < t.releveCount && moveReleveToEnd(s, c)) {
                s.view.currentReleveColumn = t.releveCount;  // the status keeps the moved relevé
                requestRepaint(g);
            }
            Marks(s).pressedColumn(g, c);
        } else {
            clearCurrentReleve(s);
        }
    }
    if (button == kButtonLeft && shift == kKeyShift && releve) {
        toggleLevel(t.releveSeparatorLevels[ix(c)], s);
        if (s.view.headNumbering == HeadNumbering::Group) numberHeadByGroup(s);
        requestRepaint(g);
    }
    g.shortHelpShown = false;
}

void bodyPress(AppState& s, const CanvasHit& hit, std::int32_t c, int button, int shift) {
    Table& t = s.table;
    CanvasGesture& g = s.gesture;
    const std::int32_t r = hit.row;
    g.pointerRow = r;
    if (!isSpeciesRow(t, r)) {
        g.shortHelpShown = false;
        return;
    }
    const bool releve = isReleveColumn(t, c);
    // computeWindow in the Beals commands reads this relevé. It is set for a press with whichever
    // button, but in the table view alone.
    if (releve && s.view.synopticTableType == 0) g.pickedReleve = releveIdAt(t, c);
    if (releve && hit.overCells && s.view.synopticTableType == 0) Marks(s).pressedColumn(g, c);
    if (!releve) {
        // A press outside the relevé columns, such as on a species name. With Shift it toggles the
        // row's separator and returns, so the current species and the drag start stay as they
        // were.
        if (button == kButtonLeft) clearCurrentReleve(s);
        if (button == kButtonLeft && shift == kKeyShift) {
            toggleLevel(t.speciesSeparatorLevels[ix(r)], s);
            return;
        }
    }
    showCurrentSpecies(s, r);
    // Start and target begin equal, so a click without a drag moves no row on release.
    s.view.dragStartRow = r;
    g.dragCurrentRow = r;
    if (button != kButtonRight) {
        Marks(s).speciesHighlight(g, r, t.speciesColours[ix(r)].rgb);
        g.speciesRangeAnchorRow = r;
    } else {
        paintSpecies(s, r, shift);
    }
    g.shortHelpShown = false;
}

}  // namespace

CanvasHit canvasHit(const AppState& state, int x, int y) {
    const TableGeometry g = tableGeometry(state);
    CanvasHit hit;
    hit.x = x;
    hit.y = y;
    // The painter's grid: the cell of screen column s spans [cellAreaX + s * cw, + cw).
    hit.screenColumn = g.screenColumnAt(x);
    // Left of the cells screenColumn is negative. rawColumn counts on there, which canvasMove uses
    // to reach the place before the first relevé, while column gives 0.
    hit.rawColumn = hit.screenColumn + g.firstShownColumn;
    hit.column = hit.screenColumn >= 0 ? hit.rawColumn : 0;
    hit.overCells = x > g.cellAreaX();
    hit.headBand = y < 8 * g.rh;
    // A plain cast would round towards zero and pull points just above band 0 into it, hence
    // floor. With rh 20 and y 190, (190 - 138) / 20 = 2.6 gives band 2, which is row 6 when the
    // first shown row is 5.
    const auto band = static_cast<std::int32_t>(std::floor((y - 6.9 * g.rh) / g.rh));
    hit.row = band + g.firstShownRow - 1;
    // The extended head lists relevés from the first shown column on.
    hit.extendedRow = band + g.firstShownColumn - 1;
    // Raw column 11 gives 12 / 6 - 1 = 1, and raw column 17 gives 2.
    hit.synopticColumn = static_cast<std::int32_t>(roundHalfEven((hit.rawColumn + 1) / 6.0 - 1));
    return hit;
}

GuiRequest canvasPress(AppState& state, Platform&, const CanvasHit& hit, int button, int shift) {
    CanvasGesture& g = state.gesture;
    g.mouseDownShift = shift;
    g.pressReleve = 0;
    // Cleared here as well as on release, so that a backup from an earlier gesture does not stand
    // in for this one.
    g.undoBackupTaken = false;
    // Without relevés there is nothing to point at.
    if (state.view.speciesGroupTableMode == 1 || state.table.releveCount < 1) return {};
    // The extended head is tested before add-cover mode and wins when both are checked; canvasMove
    // keeps to the same precedence.
    if (state.menus.extendedHeadChecked) {
        extendedHeadPress(state, hit, button, shift);
        return {};
    }
    if (state.menus.addCoverChecked) {
        addCoverPress(state, hit, button);
        return {};
    }
    const Table& t = state.table;
    const std::int32_t c = hit.column;
    const bool releve = isReleveColumn(t, c);
    g.headerEditReleve = releve ? releveIdAt(t, c) : 0;
    g.synopticMouseColumn = hit.synopticColumn;
    // The column target starts out equal to the start. Otherwise a plain click could act on the
    // target left by an earlier drag.
    state.view.dragStartColumn = c;
    g.dragCurrentColumn = c;
    g.synopticDragStartColumn = g.synopticMouseColumn;
    g.synopticDragCurrentColumn = g.synopticMouseColumn;
    g.statusRow.clear();
    g.statusColumn.clear();
    // Comes before headPress, which corrects the current column when it moves the relevé to the
    // end.
    if (releve && state.view.synopticTableType == 0 && hit.overCells) {
        setCurrentReleve(state, c);
        g.pressReleve = g.currentReleveId;
    }
    if (hit.headBand) {
        if (hit.overCells) headPress(state, c, button, shift);
    } else {
        bodyPress(state, hit, c, button, shift);
    }
    return {};
}

GuiRequest canvasMove(AppState& state, Platform&, const CanvasHit& hit, int buttons, int shift) {
    CanvasGesture& g = state.gesture;
    Table& t = state.table;
    ViewState& view = state.view;
    // Done before the early returns, so the pointer keeps its question mark while a pick is
    // pending.
    if (g.pendingPickMode == kPickIndicatorValues || g.bealsPickPending > 0) view.pointer = CanvasPointer::ArrowQuestion;
    g.statusRow.clear();
    if (view.speciesGroupTableMode == 1 || t.releveCount < 1) return {};

    const std::int32_t c = hit.rawColumn;
    const std::int32_t r = hit.row;
    if (state.menus.addCoverChecked && !state.menus.extendedHeadChecked) {
        if (!isReleveColumn(t, c) || view.synopticTableType != 0) return {};
        // The buttons are compared as a whole: with both held down neither comparison matches and
        // no cover changes.
        if (isSpeciesRow(t, r) && (buttons == kButtonLeft || buttons == kButtonRight))
            addRemoveCoverAt(state, r, c, buttons == kButtonLeft);
        requestRepaint(g);
        return {};
    }
    const Marks marks(state);
    if (state.menus.extendedHeadChecked) {
        if (buttons == kButtonRight && view.synopticTableType == 0) {
            g.pointerRow = hit.extendedRow;
            if (isReleveColumn(t, hit.extendedRow)) {
                paintReleve(state, hit.extendedRow, releveSelectorColour(state));
                marks.listedReleveMark(g, hit.extendedRow, t.releveColours[ix(hit.extendedRow)].rgb);
            }
        }
        return {};
    }

    g.pointerRow = r;
    const int x0 = marks.x0;
    const int cw = marks.geo.cw;
    const int headBottom = 8 * marks.geo.rh;
    // Begins one cell left of the cell area, so that a drag can reach the place before the first
    // shown column.
    const bool relevesSide = hit.x > x0 - cw;
    const bool inHead = hit.y < headBottom;
    if (isReleveColumn(t, c) && view.synopticTableType == 0) {
        g.statusColumn.clear();
        if (hit.x > x0 && hit.y > headBottom) {
            g.statusRow = std::to_string(r);
            g.statusColumn = std::to_string(c);
        }
    }
    if (buttons == kButtonLeft) {
        if (relevesSide) {
            if (c <= t.releveCount && view.synopticTableType == 0) {
                // The old marker is wiped before the target changes, because headStrip needs the
                // column it stands at. Below the head the target goes back to the start, which
                // cancels the move.
                marks.headStrip(g, g.dragCurrentColumn);
                if (inHead) {
                    g.dragCurrentColumn = c;
                    marks.columnDropMarker(g, c);
                } else {
                    g.dragCurrentColumn = view.dragStartColumn;
                }
            }
        } else if (c <= t.releveCount) {
            // On the name side the row target is taken back at each move, and the code further
            // down sets it again when the pointer is on a usable row. If that code is not reached,
            // a release there moves no row.
            marks.clearedSpeciesMark(g, g.dragCurrentRow);
            g.dragCurrentRow = view.dragStartRow;
        }
    }
    const bool synopticDrag = buttons == kButtonLeft && view.synopticTableType >= 1 && view.synopticTableType <= 19;
    // The last column's group number is the upper end of the synoptic targets; max keeps the
    // bounds of the clamp in order.
    const std::int32_t groups = t.releveCount >= 1 ? t.releveGroupNumbers[ix(t.releveCount)] : 0;
    const std::int32_t synopticColumn = std::clamp(hit.synopticColumn, 0, std::max(0, groups));
    if (inHead && relevesSide) {
        if (buttons == kButtonRight && view.synopticTableType == 0) {
            if (isReleveColumn(t, c)) {
                paintReleve(state, c, releveSelectorColour(state));
                marks.headStrip(g, c);
            }
        } else if (synopticDrag) {
            g.synopticMouseColumn = synopticColumn;
            // Marks are added when the target changes and not on each pixel; the old one is
            // covered in white before the new one is drawn.
            if (synopticColumn != g.synopticDragCurrentColumn) {
                marks.synopticDropMarker(g, g.synopticDragCurrentColumn, kWhiteColour);
                g.synopticDragCurrentColumn = synopticColumn;
                marks.synopticDropMarker(g, synopticColumn, kBlackColour);
            }
        }
        return {};
    }
    if (synopticDrag) {
        g.synopticMouseColumn = synopticColumn;
        if (synopticColumn != g.synopticDragCurrentColumn) {
            marks.clearedSynopticArea(g, g.synopticDragCurrentColumn);
            g.synopticDragCurrentColumn = synopticColumn;
        }
    }
    if (buttons < 1) return {};
    // Row 0 passes because it is the drop target above the first species. With rh 10 and first
    // shown row 1, y = 72 gives row 0, which is why the limit below is 7 row heights and not the 8
    // of the head.
    if (r < 0 || r > t.shownSpeciesCount) return {};
    showCurrentSpecies(state, r);
    if (buttons == kButtonLeft) {
        if (hit.x < x0 && hit.y > 7 * marks.geo.rh) {
            if (g.dragCurrentRow != r) {
                marks.clearedSpeciesMark(g, g.dragCurrentRow);
                g.dragCurrentRow = r;
                marks.rowDropMarker(g, r, t.speciesColours[ix(r)].rgb);
            }
        } else {
            marks.clearedSpeciesMark(g, g.dragCurrentRow);
            g.dragCurrentRow = view.dragStartRow;
        }
    }
    if (buttons == kButtonRight && r >= 1) {
        paintSpeciesRow(state, r, shift == kKeyCtrl ? mergeSelectorColour(state) : speciesSelectorColour(state));
        marks.speciesMark(g, r, t.speciesColours[ix(r)].rgb);
    }
    return {};
}

GuiRequest canvasRelease(AppState& state, Platform& platform, const CanvasHit& hit, int button, int shift) {
    CanvasGesture& g = state.gesture;
    ViewState& view = state.view;
    g.undoBackupTaken = false;  // the gesture ends here
    if (state.menus.addCoverChecked || view.speciesGroupTableMode == 1 || state.table.releveCount < 1) return {};
    const int type = view.synopticTableType;
    const bool plainLeft = button == kButtonLeft && shift == 0;
    // A drop on its own row or just below the row above moves nothing.
    const auto rowDropMoves = [&](std::int32_t noDrop) {
        // A target stands for the place below that row, so species 5 dropped on 4 or 5 stays.
        // noDrop is one more refused target: 0 in a synoptic table, where nothing goes above the
        // first species, and -1 in the table view, where 0 is allowed.
        const std::int32_t start = view.dragStartRow, drop = g.dragCurrentRow;
        return start != drop + 1 && start != drop && start != 0 && drop != noDrop;
    };
    // The first row drop after Open or Append is the release of the file
    // dialog's double click: it moves nothing.
    const auto dropRow = [&]() {
        if (state.ignoreNextRowDrop == 1) {
            g.dragCurrentRow = view.dragStartRow;
            state.ignoreNextRowDrop = 0;
            return false;
        }
        moveSpeciesRow(state, view.dragStartRow, g.dragCurrentRow);
        // With start and target equal again, another release without a new drag moves nothing.
        g.dragCurrentRow = view.dragStartRow;
        return true;
    };

    if (type >= 1 && type <= 19) {
        if (!plainLeft) {
            requestRepaint(g);
            return {};
        }
        const TableGeometry geo = tableGeometry(state);
        // canvasMove goes on changing the synoptic target below the head, so the height of the
        // release decides whether the group moves.
        if (hit.y < 8 * geo.rh && g.synopticDragStartColumn != g.synopticDragCurrentColumn &&
            g.synopticDragStartColumn >= 0 && g.synopticDragCurrentColumn >= 0)
            moveReleveGroup(state, g.synopticDragStartColumn, g.synopticDragCurrentColumn);
        if (rowDropMoves(0) && !dropRow()) return {};
        requestRepaint(g);
        return {};
    }
    if (state.menus.extendedHeadChecked) {
        if (button > kButtonLeft || shift != 0) requestRepaint(g);
        return {};
    }
    if (plainLeft) {
        // Start 5 with drop 4 or 5 stays in place; drop 0 puts the relevé before the first one.
        const std::int32_t start = view.dragStartColumn, drop = g.dragCurrentColumn;
        if (start != drop + 1 && start != drop && start != 0 && drop != -1) {
            moveReleveColumn(state, start, drop);
            g.dragCurrentColumn = start;
        }
        if (rowDropMoves(-1)) dropRow();
    }
    requestRepaint(g);
    checkReleveOrder(state, platform);
    // Comes last, after the move and the order check, so that it looks up the column the relevé
    // has ended in.
    followCurrentReleve(state);
    return {};
}

GuiRequest canvasDoubleClick(AppState& state, Platform&) {
    CanvasGesture& g = state.gesture;
    const Table& t = state.table;
    // The press before the double click has already set the current relevé. This event brings no
    // modifier keys, hence the mouseDownShift saved by canvasPress. In the extended head a Ctrl
    // press or one outside the list gives 0.
    std::int32_t id = g.currentReleveId;
    if (state.menus.extendedHeadChecked) {
        id = 0;
        if (g.mouseDownShift != kKeyCtrl && isReleveColumn(t, g.pointerRow)) {
            setCurrentReleve(state, g.pointerRow);
            id = g.currentReleveId;
        }
    }
    state.releveWindowReleve = id;
    return GuiRequest{.dialog = "ReleveWindow"};
}

}  // namespace kavro
