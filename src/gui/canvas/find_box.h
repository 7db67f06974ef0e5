#pragma once
// The find box of the status panel (Edit > Find Species / Find Relevé):
// the text field and its button search from the keyboard and the button.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Connects the field and the button; `run` runs one action through the runner.
// A search without a hit says so in `status` until the next search or edit.
void wireFindBox(QLineEdit* text, QPushButton* button, QLabel* status, AppState& state,
                 const std::function<bool(const std::function<void()>&)>& run);

}  // namespace kavro::gui
