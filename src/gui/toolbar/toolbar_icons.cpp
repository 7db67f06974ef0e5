/*
 * Paints the toolbar's pictures in code and implements the button widget that shows such pictures.
 * toolbarPixmap() and gatherPixmap() pick a drawing function and pass it to flat() or sunk(),
 * which supply the pixmap and the released or pressed look. An ImageButton keeps a list of
 * pixmaps, and showMember() copies a stored one into the slot display_. Press, move and release
 * choose between the stores normal_ and pressed_ as look_ allows. A left release inside the button
 * runs clicked, unless it ends a double click that already ran doubleClicked.
 */
#include "gui/toolbar/toolbar_icons.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace kavro::gui {

namespace {

void folder(QPainter& p) {
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath back;
    back.moveTo(3, 6);
    back.lineTo(9, 6);
    back.lineTo(11, 8);
    back.lineTo(20, 8);
    back.lineTo(20, 18);
    back.lineTo(3, 18);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(252, 224, 120));
    // Drawn after the back, whose lower part the leaning front covers from y 11 to 18.
    QPainterPath front;
    front.moveTo(3, 18);
    front.lineTo(6, 11);
    front.lineTo(23, 11);
    front.lineTo(20, 18);
    front.closeSubpath();
    p.drawPath(front);
}

void floppy(QPainter& p) {
    p.setPen(QColor(20, 30, 70));
    p.setBrush(QColor(50, 80, 160));
    // The order builds the picture up: the body comes first, and the smaller rectangles after it
    // cover parts of it.
    p.drawRect(4, 3, 16, 16);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(7, 3, 10, 6);
    p.setBrush(QColor(20, 30, 70));
    p.drawRect(14, 4, 2, 4);
    p.setBrush(Qt::white);
    p.drawRect(7, 12, 10, 7);
}

void letter(QPainter& p, int pointSize, bool larger) {
    QFont f(QStringLiteral("Sans Serif"));
    // The size is in pixels, despite the parameter's name, so the letter fits its 17 x 19 box at
    // any screen resolution.
    f.setPixelSize(pointSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, 17, 19), Qt::AlignCenter, QStringLiteral("A"));
    // A small arrow tells up (larger) from down (smaller).
    QPainterPath arrow;
    // y grows downwards: a tip at 5 over a base at 10 points up, a tip at 16 under a base at 11
    // points down.
    if (larger) {
        arrow.moveTo(20, 5);
        arrow.lineTo(17, 10);
        arrow.lineTo(23, 10);
    } else {
        arrow.moveTo(20, 16);
        arrow.lineTo(17, 11);
        arrow.lineTo(23, 11);
    }
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0, 100, 0));
}

void magnifier(QPainter& p, bool open) {
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(open ? QColor(255, 255, 160) : QColor(200, 230, 255));
    p.drawEllipse(QPointF(10, 9), 5.5, 5.5);
    p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 4.5 right of and below the lens centre, a distance of about 6.4. The rim
    // reaches 5.5 + 1 = 6.5, so the two touch.
    p.drawLine(QPointF(14.5, 13.5), QPointF(20, 19));
}


// A small table: the header band on top, rows below.
void tableGrid(QPainter& p, bool headOn) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 17, 15);
    // The band fills y 4 to 8, just above the line at 9 that closes it; headOn changes nothing but
    // its colour.
    p.fillRect(QRect(4, 4, 16, 5), headOn ? QColor(255, 220, 90) : QColor(190, 210, 240));
    p.setPen(QColor(120, 120, 120));
    // Gives rows at y 11, 13 and 15, clear of the frame's lower edge at 18.
    for (int y = 11; y <= 16; y += 2) p.drawLine(5, y, 18, y);
    p.setPen(QColor(60, 60, 60));
    p.drawLine(4, 9, 20, 9);
    for (int x = 8; x <= 16; x += 4) p.drawLine(x, 4, x, 8);
}

// Bars of falling length with an arrow along the sort.
void sortBars(QPainter& p, bool columns) {
    const QColor bar(70, 110, 170);
    for (int i = 0; i < 4; ++i) {
        // The lengths are 14, 11, 8 and 5. Upright bars start at 18 - length, so they all stand on
        // the same base line; lying bars share their left edge.
        const int length = 14 - 3 * i;
        if (columns)
            p.fillRect(QRect(3 + 4 * i, 18 - length, 3, length), bar);
        else
            p.fillRect(QRect(3, 3 + 4 * i, length, 3), bar);
    }
    p.setPen(QPen(QColor(0, 110, 0), 2));
    QPainterPath head;
    if (columns) {
        // The shaft ends just inside the head, which spans x 17 to 22, so no gap shows between
        // them.
        p.drawLine(QPointF(3, 20), QPointF(18, 20));
        head.moveTo(22, 20);
        head.lineTo(17, 17);
        head.lineTo(17, 23);
    } else {
        p.drawLine(QPointF(20, 3), QPointF(20, 16));
        head.moveTo(20, 21);
        head.lineTo(17, 15);
        head.lineTo(23, 15);
    }
    head.closeSubpath();
    p.fillPath(head, QColor(0, 110, 0));
}

// Covers the lower right of the picture, so callers draw their own shapes first and call this
// last.
void crossOut(QPainter& p) {
    p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 10), QPointF(21, 19));
    p.drawLine(QPointF(21, 10), QPointF(13, 19));
}

// Coloured relevé columns or species lines, crossed out.
void colourReset(QPainter& p, bool releves) {
    const QColor colours[] = {QColor(255, 153, 153), QColor(153, 153, 255), QColor(153, 255, 153)};
    const QColor text[] = {QColor(204, 0, 0), QColor(0, 0, 221), QColor(0, 128, 0)};
    for (int i = 0; i < 3; ++i) {
        if (releves) {
            // Columns are 4 wide at a step of 5, starting at x 2, 7 and 12, which leaves a narrow
            // gap between them.
            p.fillRect(QRect(2 + 5 * i, 2, 4, 16), colours[i]);
            p.setPen(QColor(90, 90, 90));
            p.drawRect(2 + 5 * i, 2, 4, 16);
        } else {
            p.fillRect(QRect(2, 3 + 5 * i, 15, 3), text[i]);
        }
    }
    crossOut(p);
}

// Two rows that join into one, or one that splits into a dominant and a rare part.
void joinOrSplit(QPainter& p, bool join) {
    const QColor line(40, 40, 40);
    p.setPen(QPen(line, 2, Qt::SolidLine, Qt::RoundCap));
    if (join) {
        // All three strokes meet at (11, 11); in the split they meet at (10, 11), with the single
        // stroke on the left.
        p.drawLine(QPointF(3, 5), QPointF(11, 11));
        p.drawLine(QPointF(3, 17), QPointF(11, 11));
        p.drawLine(QPointF(11, 11), QPointF(18, 11));
    } else {
        p.drawLine(QPointF(3, 11), QPointF(10, 11));
        p.drawLine(QPointF(10, 11), QPointF(18, 5));
        p.drawLine(QPointF(10, 11), QPointF(18, 17));
    }
    QPainterPath head;
    if (join) {
        head.moveTo(22, 11);
        head.lineTo(17, 8);
        head.lineTo(17, 14);
        head.closeSubpath();
        p.fillPath(head, line);
    } else {
        // Instead of an arrow head, the split has a letter at the end of each branch, at the
        // heights where they end.
        QFont f(QStringLiteral("Sans Serif"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(160, 0, 0));
        p.drawText(QRect(17, 0, 7, 9), Qt::AlignCenter, QStringLiteral("D"));
        p.drawText(QRect(17, 13, 7, 9), Qt::AlignCenter, QStringLiteral("r"));
    }
}

void separatorReset(QPainter& p) {
    p.fillRect(QRect(2, 3, 4, 15), QColor(153, 255, 255));
    p.fillRect(QRect(12, 3, 4, 15), QColor(255, 236, 139));
    p.setPen(QPen(QColor(30, 30, 30), 1.6, Qt::DashLine));
    // The left block ends at x 6 and the right one starts at 12, so the dashed line at 9 runs
    // midway.
    p.drawLine(QPointF(9, 2), QPointF(9, 19));
    crossOut(p);
}

// A move button's arrow: a block bar at the end it gathers to.
void gatherArrow(QPainter& p, ToolbarPicture direction, const QColor& colour) {
    // The outlines start at the tip and go round the head and shaft. The bar lies just beyond the
    // tip: for GatherUp the tip is at y 4 and the bar takes 1 to 3.
    QPainterPath arrow;
    QRectF bar;
    switch (direction) {
        case ToolbarPicture::GatherUp:
            arrow.moveTo(12, 4); arrow.lineTo(19, 12); arrow.lineTo(15, 12); arrow.lineTo(15, 19);
            arrow.lineTo(9, 19); arrow.lineTo(9, 12); arrow.lineTo(5, 12);
            bar = QRectF(4, 1, 16, 2);
            break;
        case ToolbarPicture::GatherLeft:
            arrow.moveTo(4, 11); arrow.lineTo(12, 4); arrow.lineTo(12, 8); arrow.lineTo(20, 8);
            arrow.lineTo(20, 14); arrow.lineTo(12, 14); arrow.lineTo(12, 18);
            bar = QRectF(1, 3, 2, 16);
            break;
        case ToolbarPicture::GatherRight:
            arrow.moveTo(20, 11); arrow.lineTo(12, 4); arrow.lineTo(12, 8); arrow.lineTo(4, 8);
            arrow.lineTo(4, 14); arrow.lineTo(12, 14); arrow.lineTo(12, 18);
            bar = QRectF(21, 3, 2, 16);
            break;
        // GatherDown comes here, as would any picture that is not a gather direction.
        default:
            arrow.moveTo(12, 18); arrow.lineTo(19, 10); arrow.lineTo(15, 10); arrow.lineTo(15, 3);
            arrow.lineTo(9, 3); arrow.lineTo(9, 10); arrow.lineTo(5, 10);
            bar = QRectF(4, 19, 16, 2);
            break;
    }
    arrow.closeSubpath();
    p.fillRect(bar, QColor(60, 60, 60));
    // A dark outline keeps white and light arrows visible on the toolbar.
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(colour);
    p.drawPath(arrow);
}

// The pressed look: the picture sunk one pixel into a bevelled hollow.
QPixmap sunk(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(kPictureWidth, kPictureHeight);
    // Black at 28 of 255, about 11 %, darkens the toolbar's own colour instead of replacing it.
    pm.fill(QColor(0, 0, 0, 28));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shift applies to the picture alone; after restore() the bevel lines lie on the pixmap's
    // real edges.
    p.save();
    p.translate(1, 1);
    draw(p);
    p.restore();
    // Without this the one-pixel bevel lines would blur across two pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(110, 110, 110));
    p.drawLine(0, 0, kPictureWidth - 1, 0);
    p.drawLine(0, 0, 0, kPictureHeight - 1);
    p.setPen(Qt::white);
    p.drawLine(1, kPictureHeight - 1, kPictureWidth - 1, kPictureHeight - 1);
    p.drawLine(kPictureWidth - 1, 1, kPictureWidth - 1, kPictureHeight - 1);
    return pm;
}

QPixmap flat(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(kPictureWidth, kPictureHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pm;
}

void drawPicture(QPainter& p, ToolbarPicture picture) {
    switch (picture) {
        case ToolbarPicture::Open: folder(p); break;
        case ToolbarPicture::Save: floppy(p); break;
        case ToolbarPicture::SmallerFont: letter(p, 11, false); break;
        case ToolbarPicture::LargerFont: letter(p, 17, true); break;
        case ToolbarPicture::Find: magnifier(p, false); break;
        case ToolbarPicture::FindOpen: magnifier(p, true); break;
        case ToolbarPicture::ExtendedHead: tableGrid(p, false); break;
        case ToolbarPicture::SortReleves: sortBars(p, true); break;
        case ToolbarPicture::SortSpecies: sortBars(p, false); break;
        case ToolbarPicture::ResetReleveColours: colourReset(p, true); break;
        case ToolbarPicture::ResetSpeciesColours: colourReset(p, false); break;
        case ToolbarPicture::MergeSpecies: joinOrSplit(p, true); break;
        case ToolbarPicture::DivideSpecies: joinOrSplit(p, false); break;
        case ToolbarPicture::ResetSeparators: separatorReset(p); break;
        // These arrows are grey here; gatherPixmap() draws the same shapes in a colour of the
        // caller's choice.
        case ToolbarPicture::GatherDown:
        case ToolbarPicture::GatherUp:
        case ToolbarPicture::GatherLeft:
        case ToolbarPicture::GatherRight: gatherArrow(p, picture, QColor(128, 128, 128)); break;
    }
}

}  // namespace

QPixmap toolbarPixmap(ToolbarPicture picture, bool pressed) {
    // The extended head shows itself switched on by its sunk picture, with a lit head band.
    if (picture == ToolbarPicture::ExtendedHead && pressed) return sunk([](QPainter& p) { tableGrid(p, true); });
    const auto draw = [picture](QPainter& p) { drawPicture(p, picture); };
    return pressed ? sunk(draw) : flat(draw);
}

QIcon toolbarIcon(ToolbarPicture picture) {
    QIcon icon(toolbarPixmap(picture));
    // The constructor's pixmap serves the normal, off state. QIcon chooses between the two for
    // states that have no pixmap of their own.
    icon.addPixmap(toolbarPixmap(picture, true), QIcon::Active, QIcon::On);
    return icon;
}

QPixmap gatherPixmap(ToolbarPicture direction, const QColor& colour, bool pressed) {
    const auto draw = [direction, colour](QPainter& p) { gatherArrow(p, direction, colour); };
    return pressed ? sunk(draw) : flat(draw);
}

// The left edge is outside and the other three are inside: at a width of 24, x = 0 fails and x =
// 24 passes.
bool pointerOverButton(double x, double y, double width, double height) {
    return x > 0 && x <= width && y >= 0 && y <= height;
}

ImageButton::ImageButton(const QString& name, const QString& tip, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setToolTip(tip);
    setFocusPolicy(Qt::NoFocus);
    // In a constructor this cannot reach a subclass's sizeHint(), so a subclass that needs another
    // size has to set it itself.
    setFixedSize(sizeHint());
}

// Indices beyond the list are pulled in: with three members, 5 becomes 2. When a look is used,
// normalStore should be a slot other than display, because a press overwrites the display slot and
// the release needs the normal picture intact.
void ImageButton::setMembers(std::vector<QPixmap> members, int display, int normalStore, int pressedStore, Look look) {
    members_ = std::move(members);
    const int last = static_cast<int>(members_.size()) - 1;
    display_ = std::clamp(display, 0, last);
    normal_ = std::clamp(normalStore, 0, last);
    pressed_ = std::clamp(pressedStore, 0, last);
    look_ = look;
    update();
}

// An unknown index is ignored. A change to a store does not repaint the button, since it becomes
// visible only once it is copied to the display slot.
void ImageButton::setMember(int index, const QPixmap& picture) {
    if (index < 0 || index >= static_cast<int>(members_.size())) return;
    members_[static_cast<std::size_t>(index)] = picture;
    if (index == display_) update();
}

// An unknown index gives a null pixmap, which paintEvent() skips.
QPixmap ImageButton::member(int index) const {
    if (index < 0 || index >= static_cast<int>(members_.size())) return {};
    return members_[static_cast<std::size_t>(index)];
}

void ImageButton::showMember(int from) {
    // The slot already holds this picture, so there is nothing to copy or repaint.
    if (from == display_) return;
    setMember(display_, member(from));
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A button out of reach (or on a disabled toolbar) shows faded.
    if (!isEnabled()) p.setOpacity(0.35);
    const QPixmap picture = shown();
    // The picture is centred: 24 pixels in a width of 28 leave 2 on each side. A larger picture
    // gets a negative offset and is cropped on both sides.
    if (!picture.isNull())
        p.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

void ImageButton::mousePressEvent(QMouseEvent*) {
    // A press begins a new click, so a mark left by a double click whose release never came must
    // not swallow it.
    releaseEndsDoubleClick_ = false;
    if (look_ != Look::None) showMember(pressed_);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    // The left button has to be the only one held; with left and right together the picture stays
    // as it is.
    if (look_ == Look::None || event->buttons() != Qt::LeftButton) return;
    const QPointF at = event->position();
    // Outside the button, Look::Pressed goes back to the normal picture, while other looks keep
    // what they show until the release.
    if (pointerOverButton(at.x(), at.y(), width(), height()))
        showMember(pressed_);
    else if (look_ == Look::Pressed)
        showMember(normal_);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (look_ != Look::None) showMember(normal_);
    // This tests the widget's pixel rectangle, not pointerOverButton(), so a release at x = 0
    // still counts as a click.
    const bool click = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
                       !releaseEndsDoubleClick_;
    // Cleared after click has read it, so the mark holds for one release only.
    releaseEndsDoubleClick_ = false;
    if (!click || !clicked) return;
    // The released picture is on the screen before the command holds the window.
    repaint();
    clicked();
}

// Qt sends press, release, double click, release. The first release has therefore already run
// clicked by the time this is called.
void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!doubleClicked || event->button() != Qt::LeftButton) {
        // Without a double-click command the second press is a press like any other.
        mousePressEvent(event);
        return;
    }
    // Set before the command, so that a release delivered while doubleClicked() is still running,
    // for instance in a dialog's event loop, is recognised too.
    releaseEndsDoubleClick_ = true;
    doubleClicked();
}

}  // namespace kavro::gui
