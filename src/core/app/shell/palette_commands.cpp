#include "core/app/shell/palette_commands.h"

#include <cmath>

#include "core/app/app_state.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"

namespace kavro {

int paletteCell(double x, double width) {
    // A palette of no width (or a pointer at no place) has only its first cell.
    if (!(width > 0) || std::isnan(x)) return 0;
    const double c = std::floor((x - 1) / (width / kPaletteColours));
    if (c < 0) return 0;
    if (c > kPaletteColours - 1) return kPaletteColours - 1;
    return static_cast<int>(c);
}

void chooseReleveColourFromPalette(AppState& state, int cell) {
    chooseReleveColour(state, cell);
    // The palette's display update has the last word on the captions it
    // shares with the selector's choice ("Export &Head for ...").
    updateExportAndMoveCaptions(state);
}

void chooseSpeciesColourFromPalette(AppState& state, int cell, int shift) {
    if (shift != 0) {
        chooseMergeColour(state, cell);
        return;
    }
    chooseSpeciesColour(state, cell);
    speciesColourChanged(state);
}

bool paletteMouse(AppState& state, PaletteStrip strip, PaletteEvent event, int buttons, int shift, double x,
                  double width) {
    if (event == PaletteEvent::Move && buttons == 0) return false;
    const int cell = paletteCell(x, width);
    if (strip == PaletteStrip::Releve)
        chooseReleveColourFromPalette(state, cell);
    else
        chooseSpeciesColourFromPalette(state, cell, shift);
    return true;
}

}  // namespace kavro
