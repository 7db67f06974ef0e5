#pragma once
// Helpers that the main window and the dialogs share: remembered dialog
// positions in pairs of settings lines, the caption drag of borderless
// windows, and the program's own pictures.

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "core/app/settings.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// Twips per pixel of the primary screen (positions in the settings are twips).
double twipsPerPixel();

// Places a dialog at the position kept in its pair of settings lines when it
// fits on the screen; otherwise centres it (divisor 2) and stores the
// centred position, writing the settings file.
void mover(QWidget* dialog, int divisor, WindowPositionSetting slot, AppState& state, Platform& platform);
// Stores a dialog's position into its pair of settings lines.
void storePosition(const QWidget* dialog, WindowPositionSetting slot, AppState& state);

// Marks a button of a window that starts long work: while the work runs the
// button stays live and cancels the work, as the progress box's Cancel does.
void markCancelOfLongWork(QAbstractButton* button);
bool cancelsLongWork(const QAbstractButton* button);

// The part of the window's screen that windows may take (without panels).
QRect screenArea(const QWidget* window);
// Makes a window fit the screen it opens on and stand inside it: a window
// larger than the room there gets its contents in a scroll area (once) and
// is made as large as the room; then it is moved in where it sticks out.
void fitOnScreen(QWidget* window);
// Moves a window in where its frame sticks out of its screen.
void keepOnScreen(QWidget* window);
// Moves a window beside another (the anchor), tops level, where the screen
// has room for both side by side: to the anchor's right, else to its left,
// else the pair centred (the anchor moved too). A window that stands clear
// of the anchor on the screen stays; on a screen too narrow for both
// nothing moves.
void placeBeside(QWidget* window, QWidget* anchor);
// Fits every dialog of the program on its screen when it is shown (one
// filter on the application; installing it again changes nothing).
void fitDialogsWhenShown();

// Centres a window on its screen (fitted to it first).
void centreOnScreen(QWidget* window);

// Lets the user move a borderless window by pressing the left button on
// one of its title widgets.
class CaptionDrag : public QObject {
public:
    explicit CaptionDrag(QWidget* window) : QObject(window), window_(window) {}
    void watch(QWidget* titleWidget) { titleWidget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

// The program's own pictures, drawn in code.
QPixmap iconFrame(int frame);             // animated window icon, frames 0..7
QPixmap splashPicture();                  // 480 x 305
QPixmap splashEmblem(int frame);          // 75 x 43, frames 0 (faint) .. 9 (complete)
QPixmap bannerPicture(int width, int height);

// The dark slate behind the program's own dialogs.
QColor darkDialogColour();
// The contrast of two colours (WCAG 2): from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// The colour when it is readable on the background as a desktop theme's text
// is (4.5:1); otherwise the same hue lightened (on a dark background) or
// darkened (on a light one) until it is.
QColor readableOn(const QColor& colour, const QColor& background);
// Colours the text of a label, option, check box or group title in a dark
// dialog, made readable there. The circle and box of an option or check box
// keep the desktop's colours, so that a chosen option's dot and a tick stand
// out as they do in any other window.
void setCaptionColour(QWidget* widget, const QColor& colour);

// Arial at a point size, bold or not.
QFont arialFont(double points, bool bold = false);
// A label in a colour (made readable on the dark slate) and font of its own.
QLabel* colouredLabel(const QString& text, const QColor& colour, const QFont& font, QWidget* parent);
// A push button of the tool windows (bold Arial 9, never the default button)
// that calls onClick when pressed.
QPushButton* toolWindowButton(const QString& caption, const QString& objectName, QWidget* parent,
                              std::function<void()> onClick);
// Makes a borderless dialog in the program's dark blue with a title banner
// across its top (title right-aligned, white); both move the window. Its
// texts are white unless given a colour of their own. Returns
// the dialog's layout with the banner in it, for the caller to fill.
QVBoxLayout* bannerDialog(QDialog* dialog, int width, const QString& title, const QFont& titleFont,
                          int bottomMargin, int spacing);


// Shows the parent's dialog of that object name, making it first when there
// is none (centred on the screen where asked), and brings it to the front.
template <class Dialog>
void showDialogOnce(const QString& name, QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                    bool centre) {
    QDialog* open = parent->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly);
    if (!open) {
        open = new Dialog(state, platform, runner, parent);
        open->show();
        if (centre) centreOnScreen(open);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

}  // namespace kavro::gui
