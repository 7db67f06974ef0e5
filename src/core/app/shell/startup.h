#pragma once
// Start-up of the program in two halves around the splash window: the GUI
// calls startupBeforeSplash, shows the splash (when asked), calls
// startupAfterSplash, then shows the main window as the result says.

#include <cstdint>
#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

struct StartupInputs {
    // Per-user folder for kavro.ini and work files (created when missing).
    std::string programFolder;
    // The running program file; the date of "kavro" in its folder (the
    // installed name) decides the age note.
    std::string programFile;
    // The process's current folder at start.
    std::string currentFolder;
};

struct StartupResult {
    std::string caption;          // "KAVRO " + major.minor.revision
    bool showSplash = true;       // after the first half
    bool maximise = true;
    bool tooOldNoteShown = false;
    bool settingsFileFound = false;
};

// "KAVRO " followed by the version of this build, e.g. "KAVRO 1.0.0".
std::string programCaption();

// Limits and table sizing, decimal-separator check, measure names, caption,
// program and run folders, deletion of stale work files, default table name,
// palette, settings, second sizing, working folder, fidelity index.
StartupResult startupBeforeSplash(AppState& state, Platform& platform, const StartupInputs& inputs);

// Widths, canvas font from the settings, separator level 6, relevé-colour
// captions, current RTF export file, fidelity caption, cover-scale preset,
// bold switch, and the age note. Adds to the result of the first half.
void startupAfterSplash(AppState& state, Platform& platform, StartupResult& result);

// Both halves without a splash (for tests and batch use).
StartupResult startKavro(AppState& state, Platform& platform, const StartupInputs& inputs);

// Cover-scale preset of settings line 27 (0..4 the fixed scales, 6 the
// user-defined scale of line 75 when it has 95 characters).
void applyCoverScalePreset(AppState& state);

// True when today lies 361 or more days after the day of the program file's
// last change (the "too old" note).
bool installationTooOld(std::int64_t programFileTime, std::int64_t now);

}  // namespace kavro
