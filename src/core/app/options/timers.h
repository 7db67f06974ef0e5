#pragma once
// Ticks of the main window's shell timers: the running clock (400 ms), the
// time-out of the move-to-end mode (20 s). The GUI owns the timers and the
// icon frames; these routines decide what they show.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// "Total time: D day(s) H h M min S sec " for a running total in seconds.
std::string totalTimeText(double seconds);

// One tick of the running clock: returns the icon frame to show (0 at the
// first tick, then 1..7 over and over), carries the running total over
// midnight and sets state.shell.totalTimeLabel.
int tickRunningClock(AppState& state, Platform& platform);

// Time-out of the move-to-end mode: the mode ends (the GUI erases its prompt).
void endMoveToEndMode(AppState& state);

}  // namespace kavro
