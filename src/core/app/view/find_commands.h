#pragma once
// The find box of the main window: one press of its button, or Enter in
// its text, is one step of a search that walks on from the current view and
// wraps round to the start. Outside the extended head it finds the next
// species whose name matches and, unless a synoptic table shows, the next
// relevé whose short header matches; each hit is scrolled into view and
// marked. In the extended head it finds the next relevé whose header data
// record contains the text. The search moves only the scroll bars, never
// the current species or relevé.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavro {

struct AppState;

// Where the last hits stood from the first column or relevé shown after
// the scroll; kept by the window between searches, so that the next search
// goes on after the last hit.
struct FindOffsets {
    std::int32_t releve = 0;  // last relevé found by its short header
    std::int32_t header = 0;  // last relevé found in its header data record
};

// What one search found, to be marked over the redrawn table.
struct FindHits {
    int speciesRow = 0;      // 1 or 2: that shown species row; 0 none
    bool releve = false;     // a relevé by its short header, at FindOffsets::releve
    bool header = false;     // a relevé by its header record, at FindOffsets::header
    bool any() const { return speciesRow > 0 || releve || header; }
};

// Whether names and short headers must match from their start (setting
// "Find function type" 0 or blank) or anywhere in them.
bool findFromBeginning(const AppState& state);

// The match rules: names compare in capitals; short headers from their
// start compare trimmed and as typed, anywhere both compare in capitals. `text` is the box's text without its outer blanks.
bool speciesNameMatches(std::string_view name, std::string_view text, bool fromBeginning);
bool shortHeaderMatches(std::string_view header, std::string_view text, bool fromBeginning);

// One step of the search for the box's text, as typed
// (Windows-1250). Sets the scroll bars of the hits and the offsets.
FindHits findNextMatch(AppState& state, const std::string& boxText, FindOffsets& offsets);

// What the status line says after a search: nothing after a hit or for a
// blank box, else that the text was not found (Windows-1250).
std::string findStatusText(const FindHits& hits, const std::string& boxText);

// Adds the marks of the hits to the canvas picture last drawn: grey boxes
// that turn white into grey and dark text light, over the found species
// name, the found relevé's head column or the found header line.
void drawFindHits(AppState& state, const FindHits& hits, const FindOffsets& offsets);

}  // namespace kavro
