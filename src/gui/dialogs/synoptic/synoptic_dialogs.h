#pragma once
// The windows of the synoptic column analyses, opened by name from a
// command's request.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens "ConstancyColumnDialog" and "SynopticSortDialog" (modal),
// "ColumnAveragesDialog", "UniquenessDialog" and "CrispnessDialog"
// (modeless: an open one only comes forward); false for another name.
bool openSynopticDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                        const Runner& runner);

}  // namespace kavro::gui
