#pragma once
// The File menu: Open, Append, Save, the recent files, End, and the question
// "Save current file?" before a loaded table is replaced or changed.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// What the GUI must do after a command besides redrawing from the state.
struct GuiRequest {
    bool quit = false;        // end the program now (settings already written)
    int optionsTab = -1;      // open the Options dialog on this tab, modeless
    bool focusOptionsOk = false;
    // Open and Append: the save question or the file dialog was cancelled,
    // nothing changed.
    bool cancelled = false;
    // Open: the table in memory was replaced by the file's table.
    bool tableReplaced = false;
};

enum class SaveOutcome { Saved, Cancelled, Failed };

// File-menu item indexes.
namespace fileitem {
inline constexpr int open = 0;
inline constexpr int append = 1;
inline constexpr int save = 3;
inline constexpr int import = 5;
inline constexpr int exportMenu = 6;
inline constexpr int conversion = 15;
inline constexpr int options = 18;
inline constexpr int end = 30;
inline constexpr int recent1 = 41;  // ..44
}  // namespace fileitem


// Asks "Save current file?" (Yes/No/Cancel) when a table is loaded and saves
// on Yes. True when the caller may go on: no table, No, or Yes with the table
// saved. Cancel, a cancelled or a failed save give false and change nothing.
bool askSaveCurrentFile(AppState& state, Platform& platform);

// Save command: asks for the path ("SAVE TABLE"), puts the species marks
// into the names, moves the path to the top of the recent files and writes
// the table. Sets dialogCancelled to 1 when the dialog was cancelled or the
// save failed.
SaveOutcome ulozittabulku2(AppState& state, Platform& platform);

// Default name of the Save dialog: the current table file without its extension.
std::string defaultSaveName(const std::string& currentTableFile);

// Open (toolbar button and File > Open): save question, "Open Table" dialog,
// the reader by the version tag. With speciesGroupImportMode 1 it imports
// species groups instead and asks nothing.
GuiRequest otevrittabulku(AppState& state, Platform& platform);
// Append: save question, "Append Table" dialog, refuses files older than "ve62".
GuiRequest pripojittabulku(AppState& state, Platform& platform);
// File > Import > Species Groups from ZMB File.
void impotaxa_Click(AppState& state, Platform& platform);
// File-menu item 41..44: opens recent file n (1..4).
GuiRequest openRecentFile(AppState& state, Platform& platform, int n);

// File-menu handler by item index; writes the settings file first.
GuiRequest file_Click(AppState& state, Platform& platform, int index);

// Table Simulation > Make Empty Table, after the save question.
void maketabl_Click(AppState& state, Platform& platform);

// Redraw after a table was opened or appended (layer view, then the view).
void plasma_layer_view(AppState& state);

}  // namespace kavro
