#pragma once
// The windows of File > Export that belong to the exchange files, opened by
// name from a command's request.

#include <QWidget>
#include <functional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

using ExportRunner = std::function<bool(const std::function<void()>&)>;

// Opens "CornellExportDialog" (modeless, kept with its choices while open)
// or "HeaderExportDialog" (modal); false for another name.
bool openExportDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const ExportRunner& runner);

}  // namespace kavro::gui
