#pragma once
// The species indicator-value window's export: the recalculated values of
// every shown species, written to a file the user chooses.

namespace kavro {

struct AppState;
struct Platform;

// "&Export new Ellenberg values for all species". False when the file
// dialog or the work was cancelled, or the file could not be written (told).
bool exportRecalculatedValues(AppState& state, Platform& platform);

}  // namespace kavro
