#pragma once
// Reading whole tables into the program and saving them: Open (native or
// old text table), Append, species groups from another table file, Save.
// Each command reads its file once through a reader of src/core/formats and
// installs the staged result only when the whole file was good; on failure
// one message names the file, the problem and where it is, and the table,
// the work files (header data, editing-steps log), the groups and the
// editing-steps log stay as they were.
//
// The File-menu commands around these ask the save question, run the file
// dialog, keep the recent-files list and the settings, set the caption and
// open Options on LimitsExceeded.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;
struct Table;

enum class LoadStatus {
    Loaded,          // the table was replaced (or appended to)
    Failed,          // refused with a message; nothing changed
    LimitsExceeded,  // refused: the file needs larger limits (open Options on "General")
};

struct TableOpenOutcome {
    LoadStatus status = LoadStatus::Failed;
    bool native = false;  // the file began with a native version tag
};

// File > Open: reads the file once and takes the native or the old text
// reader by its first four bytes.
TableOpenOutcome openTableFile(AppState& state, Platform& platform, const std::string& path);
// Native reader of every version ("0001", "ve51", "ve62", "ve63", "ve64").
// On success the file is the current table file and the table is unmodified.
LoadStatus openNativeTableFile(AppState& state, Platform& platform, const std::string& path);
// Reader of the old text table file; the editing-steps log stays as it was.
LoadStatus openOldTextTableFile(AppState& state, Platform& platform, const std::string& path);
// Appends a native table file of version "ve62" or later to the loaded table
// (species matched by name and layer). The table keeps its own species
// groups and editing-steps log; the file's groups are added after its own.
// The current table file stays the one that was open; the table counts as
// modified.
LoadStatus appendTable(AppState& state, Platform& platform, const std::string& path);
// Adds the species groups of another table file (native or old text) after
// the table's own; Loaded also when the file has none to give.
LoadStatus importSpeciesGroups(AppState& state, Platform& platform, const std::string& path);

// The first four bytes of a file (its version tag), blanks where the file is shorter.
std::string readVersionTag(const std::string& path);
// True when the first four bytes of the file are a native version tag.
bool isNativeTableFile(const std::string& path);

// Writes the table in version "ve64" under withTableExtension(path), with
// the header work files copied beside it as side files (stale side files of
// the target removed when there is no header data; a name that its own side
// files would take, such as x.exp, is refused). Safe: temporary file and
// rename. On success the file is the current table file and the table is
// unmodified; returns false, after telling the user, when it failed, and the
// table stays modified.
bool saveTableFile(AppState& state, Platform& platform, const std::string& path);

// After a table has been put in memory: Undo voided, marks from the names,
// scroll bars, running-number header, current species row.
void showLoadedTable(AppState& state);

// Puts a new table in memory in place of the one there: Open and every
// import of a whole table install through this one step. The old table's
// undo backup, species groups (the new table brings its own, if any) and
// header layout go: the layout is loaded anew from the header work files,
// which the caller has replaced or removed first. The layer view ends; a
// ticked synoptic table stays ticked and shows the new table. Then as
// showLoadedTable. The current file, the caption and the modified mark are
// the caller's.
void installNewTable(AppState& state, UserInterface& ui, Table&& table);

// A table that came from no native table file (an import of another
// program's file, Make Empty Table) has no table file: the caption says so
// and names the file it was imported from (sourcePath, as it is spelt; ""
// for none), and Save proposes that file's stem with the table extension in
// its folder, so that it never offers to write over the table open before.
void leaveWithoutTableFile(AppState& state, const std::string& sourcePath);

}  // namespace kavro
