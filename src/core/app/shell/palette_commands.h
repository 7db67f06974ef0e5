#pragma once
// The toolbar's two colour palettes: strips of eight cells, cell i showing
// colour index i. A press, a drag and the release on the relevé palette
// choose the relevé colour; on the species palette the species colour, or
// with Shift, Ctrl or Alt held the merge colour. A choice only sets the
// selector and the captions that name it: no table data, no redraw.

namespace kavro {

struct AppState;

enum class PaletteStrip { Releve, Species };
enum class PaletteEvent { Press, Move, Release };

// Mouse buttons and modifier keys as bit sets.
inline constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
inline constexpr int kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;

// The cell 0..7 under a pointer at x on a palette of outer width `width`,
// both in twips: floor((x - 1) / (width / 8)), kept within 0..7, so the left
// edge of cell i still belongs to cell i - 1.
int paletteCell(double x, double width);

// The relevé palette: the relevé selector takes the cell, then the relevé-colour
// display update runs once more.
void chooseReleveColourFromPalette(AppState& state, int cell);
// The species palette: without a modifier the species selector takes the cell and the
// species-colour display update runs once more; with one the merge selector
// takes it and the species colour stays.
void chooseSpeciesColourFromPalette(AppState& state, int cell, int shift);

// One mouse event on a palette. A move chooses only while a button is
// held; a press and a release always choose, with any button. True when a
// colour was chosen.
bool paletteMouse(AppState& state, PaletteStrip strip, PaletteEvent event, int buttons, int shift, double x,
                  double width);

}  // namespace kavro
