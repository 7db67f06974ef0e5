#include "gui/dialogs/canvas_dialogs.h"

namespace kavro::gui {

bool openCanvasDialog(const std::string&, QWidget*, AppState&, Platform&, const CanvasRunner&) { return false; }

}  // namespace kavro::gui
