#pragma once
// The widths of the species-name and species-data fields, set by dragging
// the two markers above the table: the left marker ends the name field,
// the right one the data field. Positions are canvas pixels from the
// canvas's left edge; a marker's left edge stands at
// cw * (name width + 3) and cw * (name width + data width + 4).

namespace kavro {

struct AppState;

inline constexpr int kMinSpeciesNameWidth = 4;
inline constexpr int kMinSpeciesDataWidth = 3;
inline constexpr int kMaxSpeciesDataWidth = 50;

// Which marker a press took (the window keeps it from press to release):
// the data marker only by a press in the strip, the name marker otherwise.
enum class MarkerTarget { Name, Data };

// The two markers snapped to the character grid of the present widths.
void snapColumnMarkers(AppState& state);

// A press on the window surface. In the strip right of the
// middle between the markers it takes the data marker; elsewhere in the
// strip it nudges the name field one character wider (right of the name
// marker) or narrower (left of it), within the drag's range.
MarkerTarget columnMarkerPress(AppState& state, int x, bool inStrip);

// A movement with a button held: the marker follows the pointer (which
// holds its middle; `halfWidth` is half the marker's width) and the width
// follows the marker. The name field keeps its width while the pointer is
// out of the range the drag allows; the data field stays within 3..50.
// The name marker carries the data marker along. Nothing is redrawn.
void columnMarkerMove(AppState& state, MarkerTarget target, int x, int halfWidth);

// The release, whatever the press was: the name field is at least 4
// characters, both markers snap to the grid of the widths, and the table
// is redrawn after it.
void columnMarkerRelease(AppState& state);

}  // namespace kavro
