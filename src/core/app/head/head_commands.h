#pragma once
// The Head menu: the numbering entries, "Store Values to Short Headers"
// and the evenness entries.

#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;
struct MenuEntry;

// The numbering entries: undo backup, then the numbering routine.
void numberHeadWithBackup(AppState& state, void (*numbering)(AppState&));

// Store Values to Short Headers, entry `index` of its menu.
GuiRequest storeShortHeaderValues(AppState& state, Platform& platform, int index);
// Evenness: 0 Pielou, 1 Evar.
GuiRequest storeEvenness(AppState& state, Platform& platform, int index);

// Installs values (by relevé ID) as the short headers and rebuilds the
// header rows; `stored` sets the head to show stored values (no numbering
// item ticked).
void installShortHeaderValues(AppState& state, const std::vector<std::string>& values, bool stored);

// The Head menu's entries after the numbering items.
void appendStoreValuesMenu(std::vector<MenuEntry>& table);
// The Head menu's entries after Store Values: averages, header data
// analysis, stratified resampling.
void appendHeaderAnalysisMenu(std::vector<MenuEntry>& table);
// Enabled while the extended head is off.
bool extendedHeadOff(const AppState& state);

}  // namespace kavro
