/*
 * Keeps the total-time label and icon frame moving on each clock tick, joining the stored total
 * with the running session, and ends the move-to-end mode.
 */
#include "core/app/options/timers.h"

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"

namespace kavro {

std::string totalTimeText(double seconds) {
    const std::int64_t n = static_cast<std::int64_t>(roundHalfEven(seconds));
    const std::int64_t days = n / 86400;
    // 93784 seconds give 1 day 2 h 3 min 4 sec; the remainders keep hours below 24 and minutes and
    // seconds below 60.
    return "Total time: " + std::to_string(days) + " " + (days == 1 ? "day " : "days ") +
           std::to_string((n / 3600) % 24) + " h " + std::to_string((n / 60) % 60) + " min " +
           std::to_string(n % 60) + " sec ";
}

int tickRunningClock(AppState& state, Platform& platform) {
    ShellState& shell = state.shell;
    if (shell.clockPaused) return shell.iconFrame;
    const int frame = shell.iconFrame;
    shell.iconFrame = shell.iconFrame + 1 > 7 ? 1 : shell.iconFrame + 1;

    const double now = platform.clock.secondsSinceMidnight();
    if (shell.timerWrapMark > now) {
        // Past midnight: the session so far goes into the stored total.
        const double stored = settingInRange(state, Setting::userTime).value_or(0.0);
        // A session begun at 86000 and seen at 100 adds 400 + 100 = 500 seconds; the start then
        // moves to now so they aren't counted twice.
        setSettingNumber(state, Setting::userTime, stored + (86400.0 - shell.sessionStartTime) + now);
        shell.sessionStartTime = now;
        shell.timerWrapMark = now;
    }
    shell.totalTimeLabel = totalTimeText(runningTotal(state, platform));
    return frame;
}

void endMoveToEndMode(AppState& state) { state.shell.moveToEndMode = 0; }

}  // namespace kavro
