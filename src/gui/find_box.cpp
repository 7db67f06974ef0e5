/*
 * Defines wireFindBox with an empty body, so calling it connects nothing.
 */
#include "gui/find_box.h"

namespace kavro::gui {

void wireFindBox(QLineEdit*, QPushButton*, AppState&, const std::function<bool(const std::function<void()>&)>&) {}

}  // namespace kavro::gui
