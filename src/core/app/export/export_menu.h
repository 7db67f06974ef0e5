#pragma once
// The File > Export items of the RTF file, the table, the synoptic tables
// and Table Beals, for the command table.

#include <vector>

#include "core/app/command.h"
#include "core/app/command_table.h"

namespace kavro {

struct AppState;

// Table Beals: tells what it needs when no species are red (targets) and
// blue (references) or no relevé holds a reference species; otherwise asks
// where to save the file, writes it and names it.
GuiRequest exportTableBeals(AppState& state, Platform& platform);

// The Synoptic Table submenu opens: "to the CC! format" only for the
// percentage and the average cover table.
GuiRequest synopticExportMenuOpened(AppState& state, Platform& platform);

// File > Export > Synoptic Table > to the RTF format: makes sure the RTF
// export file is there (choosing one when it is missing or holds no more
// than its preamble's start), then the options dialog of a simple table,
// or the combined table appended at once.
GuiRequest exportSynopticToRtfMenu(AppState& state, Platform& platform);

// The synoptic table export options ("yes" or "no" lines 64 to 66).
struct SynopticExportParams {
    bool originalColours = false;
    bool highlightValues = false;
    bool boldValues = false;
};
SynopticExportParams storedSynopticExportParams(const AppState& state);
// Continue of the options: keeps them and appends the simple synoptic table shown.
GuiRequest exportSimpleSynopticToRtf(AppState& state, Platform& platform, const SynopticExportParams& params);
// Appends the combined synoptic table shown.
GuiRequest exportCombinedSynopticToRtf(AppState& state, Platform& platform);

// Item 0 and the Table and Synoptic Table submenus of File > Export.
void appendTableExportMenu(std::vector<MenuEntry>& table);

}  // namespace kavro
