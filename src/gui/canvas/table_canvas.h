#pragma once
// The table canvas: replays the painter's display list on a backing image
// in the table font, measures that font for the painter, and hands the
// mouse gestures to the core, drawing their feedback over the last picture.

#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

#include "core/app/command.h"

namespace kavro {
struct AppState;
struct DisplayList;
}  // namespace kavro

namespace kavro::gui {

// Shift, Ctrl and Alt as the canvas handlers' modifier mask (kKeyShift, ...).
int modifierMask(Qt::KeyboardModifiers modifiers);

class TableCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TableCanvas(AppState& state, QWidget* parent = nullptr);

    // Runs a canvas action (under the main window's error guard).
    std::function<void(const std::function<void()>&)> runAction;
    // Runs a canvas command through the runner and acts on its request
    // (a window to open).
    std::function<void(const Command&)> runRequest;
    // Runs a mouse gesture's command through the runner with these options
    // and acts on its request; the gesture asks for its own repaint.
    std::function<void(const Command&, RunOptions)> runGesture;

    // Takes the canvas font from the state and measures it for the painter.
    void applyFont();
    void updateCursor();
    // Draws a display list into an image of its size.
    static QImage render(const DisplayList& list, const QFont& font);
    // The Qt font for a canvas font name: the table font for its own name
    // and the older names that stand for it.
    static QFont tableFont(const std::string& name, double size, bool bold);
    const QFont& canvasFont() const { return font_; }

signals:
    void pressed();
    // A click (press and release of a button over the canvas), after the
    // core handled it; overlays over the table close on it.
    void clicked();
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Keys and the wheel (table_canvas_keys.cpp).
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void act(const std::function<void()>& action);
    void replay();
    // Runs one gesture handler, then its repaint and its feedback marks.
    void gesture(const Command& command, RunOptions options = {});
    void drawMarks();

    AppState& state_;
    QFont font_;
    QImage backing_;
    std::uint64_t backingRedraw_ = ~std::uint64_t{0};
    // The release that ends a double click is no click of its own.
    bool afterDoubleClick_ = false;
};

}  // namespace kavro::gui
