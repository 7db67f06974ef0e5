#pragma once
// Commands of the Synoptic Table menu: switching the canvas between the
// relevé table and the synoptic tables, the menu state of each view, the
// merge of the two nearest columns, the synoptic table image and its
// comparison, and the synoptic column test. None of them paints; the runner
// redraws once afterwards, and the redraw settles the synoptic groups first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/app/command_table.h"

namespace kavro {

struct AppState;

// Constancy or fidelity table (index 1..4) on, or off when it is shown.
GuiRequest toggleSynopticTable(AppState& state, int index);
// Abundance table (index 0..5 and the hidden 7, type index + 5) on or off.
GuiRequest toggleAbundanceTable(AppState& state, int index);
// Combined synoptic table on (and the Options on their synoptic tab) or off.
GuiRequest toggleCombinedTable(AppState& state);
// Enabled states of the menu items for the relevé view (mode 1) or a synoptic view (0).
void enableMenusForView(AppState& state, int mode);

// Before a synoptic redraw: numbers the groups from the separators and
// rebuilds the column of every relevé (the set-up every drawing runs).
void settleSynopticView(AppState& state);

// Merge Two Nearest Columns: criterion 0 average frequency/fidelity, 1 Euclidean distance.
GuiRequest mergeNearestColumns(AppState& state, Platform& platform, int criterion);

// Compare Two Synoptic Tables: Save Image of Synoptic Table.
GuiRequest saveSynopticImage(AppState& state, Platform& platform);
// The comparison of the table shown with the image at path, with progress
// and Cancel: the similarity 0..1, or nothing when the image is refused, has
// no result or the work was cancelled (the clipboard then keeps its text).
std::optional<double> compareWithSynopticImage(AppState& state, Platform& platform, const std::string& path);
// Load Image and Compare.
GuiRequest compareSynopticImage(AppState& state, Platform& platform);

// The synoptic column test: asks for the column and shows the result.
GuiRequest runSynopticColumnTest(AppState& state, Platform& platform);

// The entries of the Synoptic Table menu, for the command table.
void appendSynopticMenu(std::vector<MenuEntry>& table);

}  // namespace kavro
