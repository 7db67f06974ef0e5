#pragma once
// A toolbar colour palette: eight cells in a strip. A press, a drag (the
// strip keeps the pointer while a button is held) and the release each
// choose the cell under the pointer through the runner; the strip keeps the
// picture drawn on it.

#include <QLabel>

#include "core/app/shell/palette_commands.h"

class QMouseEvent;

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CommandRunner;

class PaletteView : public QLabel {
    Q_OBJECT
public:
    PaletteView(PaletteStrip strip, AppState& state, CommandRunner& runner, QWidget* parent = nullptr);

    // Fills the eight cells with the strip's colours (relevé background
    // colours or species text colours).
    void drawCells();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(PaletteEvent kind, QMouseEvent* event);

    PaletteStrip strip_;
    AppState& state_;
    CommandRunner& runner_;
};

}  // namespace kavro::gui
