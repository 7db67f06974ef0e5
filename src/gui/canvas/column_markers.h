#pragma once
// The window surface in the strip between the toolbar and the table: a
// press there and a drag move the column markers that set the widths of
// the species-name and species-data fields.

#include <QLabel>
#include <QWidget>

#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Watches `surface` (the window's body, which holds the toolbar panel, the
// table panel with the canvas, and the two markers) for presses, drags and
// releases on its bare parts. Each runs through `run`.
void wireColumnMarkers(QWidget* surface, QWidget* toolbarPanel, QWidget* tablePanel, QWidget* canvas,
                       QLabel* nameMarker, AppState& state, const Runner& run);

}  // namespace kavro::gui
