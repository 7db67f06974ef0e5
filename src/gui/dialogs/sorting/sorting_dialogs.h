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

// Opens "SpeciesSortingDialog", "ReleveSortingDialog", "HeaderFieldSortDialog",
// "SpeciesDataSortDialog" (modeless: an open one comes forward with its choices)
// or "DependenceSortingDialog" (modal); false for another name.
bool openSortingDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner);

}  // namespace kavro::gui
