#pragma once
// The relevé and species selection windows, opened by name from a command's request.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens the window a request names; false for another name.
bool openSelectionDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                         const Runner& runner);

}  // namespace kavro::gui
