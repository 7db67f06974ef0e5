#pragma once
// The user-defined scale dialog: the symbol drawn for each cover of 1..95 %,
// filled from a predefined scale or typed, checked and applied by OK.

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <functional>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class UserScaleDialog : public QDialog {
    Q_OBJECT
public:
    // run runs a command through the main window's runner (guard, redraw);
    // without one the command runs directly.
    UserScaleDialog(AppState& state, Platform& platform, std::function<bool(const std::function<void()>&)> run = {},
                    QWidget* parent = nullptr);

    QLineEdit* box(int percent) const { return scaleBoxes_[static_cast<std::size_t>(percent - 1)]; }
    QRadioButton* option(int index) const { return predefinedScaleOptions_[static_cast<std::size_t>(index)]; }
    void applyScale();
    void fillPredefinedScale();

private:
    void load();

    AppState& state_;
    Platform& platform_;
    std::function<bool(const std::function<void()>&)> run_;
    int chosenScale_ = -1;
    std::array<QLineEdit*, 95> scaleBoxes_{};
    std::array<QRadioButton*, 4> predefinedScaleOptions_{};
};

}  // namespace kavro::gui
