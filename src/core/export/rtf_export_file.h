#pragma once
// The current RTF export file that table exports append to.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The RTF preamble that starts every export file (Windows-1250 fonts).
std::string rtfExportHeader();

// Creates or empties the file and writes the preamble and CR LF; false when
// the file cannot be written.
bool vzorexport(const std::string& path);

// Makes sure the current RTF export file can be used: creates it with the
// preamble and a closing "     \par}" when it does not exist; tells the
// user when it cannot be read or created. Never fails to its caller.
void testexport(AppState& state, Platform& platform);

// "Current File: " + the export file in capitals (File > Export item 0).
std::string currentExportFileCaption(const AppState& state);

}  // namespace kavro
