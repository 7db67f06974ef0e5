#pragma once
// The windows a canvas gesture opens (the relevé window, the relevé-to-relevé
// fidelity view), opened by name from a canvas command's request.

#include <QWidget>
#include <functional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

using CanvasRunner = std::function<bool(const std::function<void()>&)>;

// Opens the window a canvas request names; false for another name.
bool openCanvasDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const CanvasRunner& runner);

}  // namespace kavro::gui
