#pragma once
// The runner the import windows take.

#include <QWidget>
#include <functional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// The main window's runner: runs one command under the guard, then redraws.
using ImportRunner = std::function<bool(const std::function<void()>&)>;

}  // namespace kavro::gui
