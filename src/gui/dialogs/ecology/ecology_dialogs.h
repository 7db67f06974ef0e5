#pragma once
// The windows of the ecological analysis and the correction of indicator
// values, opened by name from a command's request.

#include <QWidget>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens "EcologicalAnalysisWindow" or "IndicatorCorrectionDialog" (or brings
// it to the front) or, modal,
// "SpeciesRecalculationDialog"; false for another name.
bool openEcologyDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner);

}  // namespace kavro::gui
