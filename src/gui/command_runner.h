#pragma once
// The one runner of the main window: every menu item, toolbar button,
// dialog button, canvas action and timer that changes the state runs
// through it. It runs the command under the one error guard, then redraws
// the canvas once and refreshes menus, captions and selectors once.

#include <cstdint>
#include <functional>

#include "core/app/command.h"
#include "core/platform/error_guard.h"
#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CommandRunner {
public:
    CommandRunner(AppState& state, Platform& platform);

    // The steps after a command, set by the main window.
    std::function<void()> redraw;
    std::function<void()> refresh;

    // Runs a command. A command started while another runs (a button of a
    // modal dialog the first one opened) runs under the guard only: the
    // outer one redraws and refreshes. True when the command ran to its end.
    bool run(const std::function<void()>& command, RunOptions options = {});
    // Runs a named command and hands back its request (empty after a failure).
    GuiRequest run(const Command& command, RunOptions options = {});

    ErrorGuard& guard() { return guard_; }
    bool running() const { return depth_ > 0; }
    // Redraws done after commands, for tests.
    std::uint64_t redraws() const { return redraws_; }

private:
    AppState& state_;
    Platform& platform_;
    ErrorGuard guard_;
    int depth_ = 0;
    std::uint64_t redraws_ = 0;
};

// The runner as a dialog receives it.
using Runner = std::function<bool(const std::function<void()>&)>;

}  // namespace kavro::gui
