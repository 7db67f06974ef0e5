#pragma once
// The table painters: each builds the display list of the visible part of
// the canvas from const state (the model, the header rows, the scroll
// positions, the view switches). They change nothing; the GUI replays the
// list. State that a view needs set up (scroll ranges, group numbers, the
// extended head's records) is prepared by the commands in app/view_commands.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/view/display_list.h"

namespace kavro {

struct AppState;

// The fixed-pitch font the table is drawn in. The older names "Courier New"
// and "Courier new CE" stand for it; any other font draws the raw cover
// characters instead of the display symbols.
inline constexpr const char* kTableFontName = "DejaVu Sans Mono";
bool isTableFont(std::string_view fontName);

// Where things lie on the canvas, in pixels; the hit tests invert these.
// One grid serves glyphs, separators and hits: every character of a table
// line stands at left + i * cw.
struct TableGeometry {
    int cw = 8;             // one relevé column
    int rh = 10;            // row pitch
    int left = 10;          // left margin of every text line
    int nameWidth = 20;     // characters
    int dataWidth = 3;      // characters
    std::int32_t firstShownRow = 1;
    std::int32_t firstShownColumn = 1;
    std::int32_t shownColumnCount = 1;
    std::int32_t screenRowCount = 0;

    // Left edge of the cell area and of the cell of display column j.
    int cellAreaX() const { return left + cw * (nameWidth + dataWidth + 2); }
    int cellX(std::int32_t j) const { return cellAreaX() + cw * (j - firstShownColumn); }
    // The separator after display column j: the cell's right edge.
    int separatorX(std::int32_t j) const { return cellX(j) + cw; }
    // Screen column under x (0 = first shown column; negative left of the cells).
    std::int32_t screenColumnAt(int x) const;
    // Top of head row k (1..6) and of the species row with screen index s
    // (1 = first shown); the line under row s.
    int headRowY(int k) const;
    int rowY(std::int32_t s) const;
    int rowLineY(std::int32_t s) const;
};

TableGeometry tableGeometry(const AppState& state);

// A list with the canvas size, background and font of the state, no items.
DisplayList emptyPicture(const AppState& state);
// The relevé table: species rows by relevé columns under the six header rows.
DisplayList releveTablePicture(const AppState& state);
// The extended head: one line of header data per relevé.
DisplayList extendedHeadPicture(const AppState& state);
// The species group table: one four-line block per species block.
DisplayList speciesGroupTablePicture(const AppState& state);
// The species statistics: frequency, median and maximum cover, average richness.
DisplayList speciesStatisticsPicture(const AppState& state);

}  // namespace kavro
