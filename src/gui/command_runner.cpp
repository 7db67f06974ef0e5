/*
 * Carries out commands under the error guard and counts their nesting in depth_, so that only the
 * outermost run clears the hourglass, redraws and refreshes.
 */
#include "gui/command_runner.h"

#include "core/app/app_state.h"
#include "core/app/state_snapshot.h"

namespace kavro::gui {

CommandRunner::CommandRunner(AppState& state, Platform& platform) : state_(state), platform_(platform) {}

bool CommandRunner::run(const std::function<void()>& command, RunOptions options) {
    const RetrySnapshot snapshot(state_, options.retry);
    if (depth_ > 0) return guard_.run(platform_, command, snapshot.plan());
    ++depth_;
    const bool ok = guard_.run(platform_, command, snapshot.plan());
    --depth_;
    // A command that does not redraw leaves the hourglass to us.
    platform_.ui.setHourglass(false);
    // Also reached after a failed command; the redraw gets a guarded run of its own, whose result
    // does not change ok.
    if (options.redraw && redraw) {
        ++redraws_;
        guard_.run(platform_, redraw, {false, {}});
    }
    if (refresh) refresh();
    return ok;
}

GuiRequest CommandRunner::run(const Command& command, RunOptions options) {
    GuiRequest request;
    run([&] { request = command(state_, platform_); }, options);
    return request;
}

}  // namespace kavro::gui
