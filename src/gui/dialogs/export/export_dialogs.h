#pragma once
// The runner the export windows take.

#include <functional>

namespace kavro::gui {

using ExportRunner = std::function<bool(const std::function<void()>&)>;

}  // namespace kavro::gui
