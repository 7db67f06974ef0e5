#pragma once
// The windows of the Sorting menu, opened by name from a command's request.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens "Form4", "Form5", "Form20b", "Form48" (modeless: an open one comes
// forward with its choices) or "Form27" (modal); false for another name.
bool openSortingDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner);

}  // namespace kavro::gui
