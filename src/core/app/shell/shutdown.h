#pragma once
// Ending the program: closing the main window and File > End.

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

enum class CloseOutcome { Stay, Quit };

// Closing the main window. With a table loaded asks "Save current file?";
// Cancel, a cancelled or failed save keep the program open. On Quit the
// settings are written (with or without a table), the separator is set
// back and the run folder removed; the GUI then ends the program.
CloseOutcome closeMainWindow(AppState& state, Platform& platform);

// File > End: asks the same question also without a table; on Quit the
// settings are written, the separator set back and the run folder removed.
CloseOutcome fileEnd(AppState& state, Platform& platform);

// Removes this run's work folder (at every orderly end).
void removeRunFolder(AppState& state);

}  // namespace kavro
