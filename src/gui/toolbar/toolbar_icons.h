#pragma once
// The toolbar's button pictures, drawn here with QPainter (24 x 22 pixels),
// and the picture button that shows them: a row of stored pictures of which
// one member is on the screen, with a pressed look while a mouse button is
// held on it.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

namespace kavro::gui {

enum class ToolbarPicture {
    Open, Save, SmallerFont, LargerFont, Find, FindOpen,
    ExtendedHead, SortReleves, SortSpecies, ResetReleveColours, ResetSpeciesColours,
    MergeSpecies, DivideSpecies, ResetSeparators,
    GatherDown, GatherUp, GatherLeft, GatherRight,
};

inline constexpr int kPictureWidth = 24;
inline constexpr int kPictureHeight = 22;

// The picture at rest, or sunk into the toolbar as it shows while pressed.
QPixmap toolbarPixmap(ToolbarPicture picture, bool pressed = false);
QIcon toolbarIcon(ToolbarPicture picture);
// A move button's arrow (GatherDown .. GatherRight) in one colour.
QPixmap gatherPixmap(ToolbarPicture direction, const QColor& colour, bool pressed = false);

// Whether a pointer at (x, y) over a button of that size counts as over it:
// 0 < x <= width and 0 <= y <= height.
bool pointerOverButton(double x, double y, double width, double height);

// A toolbar button built of stored pictures ("members"). Only the display
// member is on the screen; a press shows the pressed store's picture in it,
// the release the normal store's. Buttons that show a state keep no pressed
// look, and one kind keeps the pressed picture when the pointer leaves it.
class ImageButton : public QWidget {
public:
    enum class Look { Pressed, PressedWhileHeld, None };

    ImageButton(const QString& name, const QString& tip, QWidget* parent);
    // The pictures and the roles of the members.
    void setMembers(std::vector<QPixmap> members, int display, int normalStore, int pressedStore, Look look);
    void setMember(int index, const QPixmap& picture);
    QPixmap member(int index) const;
    // Copies member `from` into the display member.
    void showMember(int from);
    // The picture on the screen.
    QPixmap shown() const { return member(display_); }
    int displayMember() const { return display_; }

    // The click (the left button released over the button) and the double
    // click, which the platform reports after the click of its first press.
    std::function<void()> clicked;
    std::function<void()> doubleClicked;

    QSize sizeHint() const override { return {kPictureWidth + 4, kPictureHeight + 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<QPixmap> members_;
    int display_ = 0;
    int normal_ = 0;
    int pressed_ = 0;
    Look look_ = Look::None;
    // The release that ends a double click is no click of its own.
    bool releaseEndsDoubleClick_ = false;
};

}  // namespace kavro::gui
