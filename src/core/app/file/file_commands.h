#pragma once
// The File menu: Open, Append, Save, the recent files, End, and the question
// "Save current file?" before a table with unsaved changes is replaced.
// Each File-menu command writes the settings file once, after its work, so
// that a changed recent-file list is in it.

#include <string>

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

enum class SaveOutcome { Saved, Cancelled, Failed };

// Asks "Save current file?" (Yes/No/Cancel) when a loaded table has unsaved
// changes, and saves on Yes. True when the caller may go on: nothing to
// save, No, or Yes with the table saved. Cancel, a cancelled or a failed
// save give false and change nothing.
bool askSaveCurrentFile(AppState& state, Platform& platform);

// Save command: asks for the path ("SAVE TABLE"), adds the extension, asks
// before an existing table (its name in any letter case) or its header side
// files are replaced, puts the species marks into the names, writes the
// table and moves the path to the top of the recent files. Sets
// dialogCancelled to 1 when the dialog or the question was cancelled or the
// save failed. Writes no settings file.
SaveOutcome chooseAndSaveTable(AppState& state, Platform& platform);

// Default name of the Save dialog: the current table file without its extension.
std::string defaultSaveName(const std::string& currentTableFile);

// The path the table is written to: ".ZMB" added when the file name has no
// extension; an existing file whose name differs only in letter case is
// taken instead, so that a folder never holds the table twice.
std::string saveTarget(const std::string& chosenPath);

// Open (toolbar button): save question, "Open Table" dialog, the reader by
// the version tag. With speciesGroupImportMode 1 it imports species groups
// instead and asks nothing.
GuiRequest chooseAndOpenTable(AppState& state, Platform& platform);
// Append: save question, "Append Table" dialog, refuses files older than "ve62".
GuiRequest chooseAndAppendTable(AppState& state, Platform& platform);

// Moves a table path to the top of the recent files, one entry per file
// (two spellings of one file count as one), and rebuilds the recent items.
void rememberTableFile(AppState& state, const std::string& path);

// The File-menu commands.
GuiRequest openTable(AppState& state, Platform& platform);          // file(0)
GuiRequest appendTableFile(AppState& state, Platform& platform);    // file(1)
GuiRequest saveTableAs(AppState& state, Platform& platform);        // file(3)
GuiRequest showGeneralOptions(AppState& state, Platform& platform); // file(18)
GuiRequest endProgram(AppState& state, Platform& platform);         // file(30)
// file(41)..file(44): opens recent file n (1..4).
GuiRequest openRecentTable(AppState& state, Platform& platform, int n);
// File > Import > Species Groups from ZMB File.
GuiRequest importSpeciesGroupsFromTable(AppState& state, Platform& platform);
// A File submenu opens: the settings file is written.
GuiRequest fileSubmenuOpened(AppState& state, Platform& platform);

// Table Simulation > Make Empty Table, after the save question.
GuiRequest makeEmptyTableCommand(AppState& state, Platform& platform);
// Table Simulation > Add/Remove Species Cover: the cover-edit mode on or off.
GuiRequest toggleAddCoverMode(AppState& state, Platform& platform);

}  // namespace kavro
