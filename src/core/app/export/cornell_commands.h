#pragma once
// Cornell condensed exports: the relevés of one colour (File > Export >
// CC! File) and the synoptic table on the canvas (Synoptic Table > to the
// CC! format).

#include <string>

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The choices of the "Cornell Condensed File Export" dialog.
struct CornellExportParams {
    int colourIndex = 0;
    std::string powerText = "1";  // p, a number from 0 to 1
    bool saveShortNames = true;   // "Save shortcuts into the field Species data"
};

enum class CornellExportOutcome {
    PowerRefused,  // told; the dialog resets p to "1.0" and stays
    Finished,      // written, refused with a message, or cancelled: the dialog hides
};

CornellExportOutcome exportReleveCornell(AppState& state, Platform& platform, const CornellExportParams& params);

// The proposed file name: the table file's with the extension "cc!".
std::string proposedCornellFile(const std::string& tableFile);

// File > Export > "CC! Fil&e": the dialog, modeless.
GuiRequest showCornellExportDialog(AppState& state, Platform& platform);

// The percentage constancy (type 1) or average cover (type 6) table shown;
// other types do nothing.
GuiRequest exportSynopticCornellFile(AppState& state, Platform& platform);

}  // namespace kavro
