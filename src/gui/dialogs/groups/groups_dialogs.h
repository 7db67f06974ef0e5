#pragma once
// The windows of the species groups, the group queries and the expert
// system, opened by name from a command's request.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens "ReleveSelectionDialog", "ExpertSystemDialog", "CocktailGroupsDialog"
// and "IniGroupsDialog" (modeless: a window already loaded comes forward as
// it is); false for another name.
bool openGroupsDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const Runner& runner);

}  // namespace kavro::gui
