#pragma once
// The current RTF export file as the commands use it.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Makes sure the current RTF export file can be used: creates it with the
// preamble and a closing "     \par}" when it does not exist; tells the
// user when it cannot be read or created. Never fails to its caller.
void ensureRtfExportFile(AppState& state, Platform& platform);

// "Current File: " + the export file in capitals (File > Export item 0).
std::string currentExportFileCaption(const AppState& state);

}  // namespace kavro
