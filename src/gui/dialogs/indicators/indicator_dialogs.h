#pragma once
// The windows of the indicator values, opened by name from a command's request.

#include <QWidget>
#include <functional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Opens "IndicatorInitiationDialog" or "ReleveIndicatorValuesDialog"; false for another name.
bool openIndicatorDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                         const std::function<bool(const std::function<void()>&)>& runner);

}  // namespace kavro::gui
