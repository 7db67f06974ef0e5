#pragma once
// Commands of the table view: the redraw step the runner calls after every
// command, and the commands that set up a view (scroll ranges, group
// numbers, the layer texts, the extended head, the font size, the cover
// scale). None of them paints; the runner redraws once afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/platform.h"
#include "core/synoptic/synoptic_painter.h"
#include "core/view/cover_scales.h"
#include "core/view/display_list.h"

namespace kavro {

struct AppState;
struct Table;
struct MenuEntry;

// The cover scales of the Options list, on the symbols the canvas draws.
void fillOldBraunBlanquetScale(AppState& state);
void fillOldAndNewBraunBlanquetScale(AppState& state);
void fillAdvancedBraunBlanquetScale(AppState& state);
void fillPresenceAbsenceScale(AppState& state);
void fillOrdinalScale(AppState& state);
// The user-defined scale from its settings line, as at start-up.
void userDefinedScaleAtStart(AppState& state, std::string_view symbols);

// The one redraw after a command is the runner's: it settles the view here,
// has the painter (canvasPicture, view/canvas_picture.h) build the picture
// from the settled state, and installs it.
// Settles the view: no separator after the last relevé, the extended head's
// copy of the header work files current, a synoptic view set up with the
// horizontal range over its groups; gives the options the synoptic painter
// draws with.
SynopticPaintOptions settleViewForRedraw(AppState& state);
// While the extended head is on: its relevé list follows the relevé bar's
// range and position, and its layout and records are read again when a
// header work file has changed since they were read (an edit, Open, Append,
// an import), with the field-text bar's range following the record length.
void followHeaderWorkFiles(AppState& state);
// Makes the painted picture the canvas's, sets the pointer that goes with
// it and counts the redraw.
void installPicture(AppState& state, DisplayList picture);

// The last relevé never has a separator after it.
void normaliseLastSeparator(Table& table);

// Numbers the relevé groups 1..n along the table; a separator closes a group
// when the hierarchy is off or its level is at most levelIndex + 1.
void numberReleveGroups(Table& table, bool hierarchy, int levelIndex);

// Sets the horizontal scroll range for the current view: pairs of relevé
// columns for the relevé table; for a synoptic table the groups are
// renumbered first and the range follows their count.
void setReleveScrollRange(AppState& state);

// Fits the vertical scroll bar to the shown species rows; the view stays
// where it was unless the table became shorter than the old position.
void fitSpeciesScrollRange(AppState& state);

// Layer view: writes the layer text of one species row (mode 1 code, 2 code and name, 3 name).
void writeLayerTextOfRow(AppState& state, std::int32_t row, std::int32_t layer);

// Makes species row 1 current and shows it in the status fields and the
// association menu caption.
void makeFirstSpeciesRowCurrent(AppState& state);

// Species > Species Statistics: toggles the view and the menus it disables.
void toggleSpeciesStatistics(AppState& state);
// Species > Species Data > Species Group Table items (mode 1..4): switches
// the view on in that mode, or off when it is on; takes the undo backup.
void toggleSpeciesGroupTable(AppState& state, int mode);

// Head > Extended Head (and its toolbar button): toggles the view; nothing
// while the table has no relevé. Switching on loads the header layout and
// records for the view and checks the relevé numbers once.
void toggleExtendedHead(AppState& state, Platform& platform);
// Asks about every relevé whose header record names another relevé number
// than the table holds, until the user answers No.
void checkExtendedHeadNumbers(const AppState& state, UserInterface& ui);

// The canvas measured its font: stores the metrics and what follows from
// them (the vertical page step, the column markers).
void applyCanvasMetrics(AppState& state, const CanvasMetrics& metrics);
// Table font one step (factor 0.85) larger below 20 points, or smaller down
// to 2 points; stores the size in the settings. False at a bound.
bool enlargeTableFont(AppState& state);
bool shrinkTableFont(AppState& state);

// The Options dialog's scale list: entries 0..4 fill their scale, put the
// table font on the canvas and store the entry; 6 (user-defined) stores 6
// and fills nothing; 5 (the divider) does nothing. True when the canvas
// must be redrawn.
bool chooseCoverScale(AppState& state, int entry);

// The user-defined scale dialog: its 95 boxes as the stored definition
// shows them ("" each when the definition is not 95 characters long).
UserScaleBoxes userScaleBoxes(const AppState& state);
// Its OK: every box trimmed must hold at most one character, else the
// message is shown and nothing changes (false). An empty box is stored as a
// blank, so the definition keeps its 95 characters.
bool applyUserDefinedScale(AppState& state, const UserScaleBoxes& boxes, UserInterface& ui);

// Menu items of the views: the Head menu's extended head and numbering
// items, and Species Statistics.
void appendHeadMenu(std::vector<MenuEntry>& table);
void appendSpeciesViewItems(std::vector<MenuEntry>& table);

}  // namespace kavro
