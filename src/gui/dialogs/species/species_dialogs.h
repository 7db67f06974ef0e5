#pragma once
// The species dialogs and Divide Relevés, opened by name from a command's
// request; each is modal and returns when it closes.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens the window a request names; false for another name.
bool openSpeciesDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner);

}  // namespace kavro::gui
