#pragma once
// Reading and writing whole tables: the native binary table file, the old
// text table, appending a second table, species groups from another table
// file. Every reader is all or nothing: on failure one message names the
// file and the problem, and the table, the work files and the groups stay
// as they were.
//
// These functions do everything that concerns the table and its work files
// (header work files, editing-steps log, header rows, scroll ranges, redraw).
// The File-menu commands around them ask the save question, run the file
// dialog, keep the recent-files list and the settings, set the caption and
// void Edit > Undo.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

enum class LoadStatus {
    Loaded,          // the table was replaced (or appended to)
    Failed,          // refused with a message; nothing changed
    LimitsExceeded,  // refused: the file needs larger limits (open Options on "General")
};

// Native reader of every version ("0001", "ve51", "ve62", "ve63", "ve64").
LoadStatus tableopen2(AppState& state, Platform& platform, const std::string& path);
// Reader of the old text table file.
LoadStatus tableopen(AppState& state, Platform& platform, const std::string& path);
// Appends a native table file to the loaded table (species matched by name and layer).
LoadStatus appendTable(AppState& state, Platform& platform, const std::string& path);
// Adds the species groups of another table file (native or old text).
LoadStatus importSpeciesGroups(AppState& state, Platform& platform, const std::string& path);

// True when the first four bytes of the file are a native version tag.
bool isNativeTableFile(const std::string& path);

// The name under which a table is stored: ".ZMB" added when the file name
// itself (not a folder) has no extension.
std::string withTableExtension(const std::string& path);

// Writes the table in version "ve64" with its side files; safe (temporary
// file and rename). Returns false, after telling the user, when it failed.
bool savetabl(AppState& state, Platform& platform, const std::string& path);

}  // namespace kavro
