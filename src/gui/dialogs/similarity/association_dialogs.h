#pragma once
// What the main window opens for the associations after a command: the
// association window for a result the command handed back, and the export
// window of File > Export > Interspecific Associations.

#include <QWidget>

#include "core/app/command.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

void openAssociationDialog(const GuiRequest& request, QWidget* parent, AppState& state, Platform& platform,
                           const Runner& runner);

}  // namespace kavro::gui
