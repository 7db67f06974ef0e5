#pragma once
// The windows of the Head menu, opened by name from a command's request.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens "HeaderFieldToShortHeaders" (the header-field chooser preset to
// move a field into the short headers, modal); false for another name.
bool openHeadDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                    const Runner& runner);

}  // namespace kavro::gui
