/*
 * Paints the toolbar pictures in code, so no image files are loaded. Each request starts a new
 * transparent 24 x 22 pixmap, shifts the painter for the pressed look and hands it to one of the
 * small drawing functions, which set their own pens and brushes. The icon function asks for both
 * looks and puts them into one QIcon. Nothing is cached or shared between calls.
 */
#include "gui/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>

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
    // The lighter front is painted second and covers the lower part of the back, which makes the
    // folder look open.
    p.setBrush(QColor(252, 224, 120));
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
    p.drawRect(4, 3, 16, 16);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(7, 3, 10, 6);
    p.setBrush(QColor(20, 30, 70));
    p.drawRect(14, 4, 2, 4);
    p.setBrush(Qt::white);
    p.drawRect(7, 12, 10, 7);
}

// The size is set in pixels, so the letter does not grow with the screen's resolution inside the
// fixed picture.
void letter(QPainter& p, int pointSize, bool larger) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(pointSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, 17, 19), Qt::AlignCenter, QStringLiteral("A"));
    // A small arrow tells up (larger) from down (smaller).
    QPainterPath arrow;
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
    p.drawLine(QPointF(14.5, 13.5), QPointF(20, 19));
}

}  // namespace

QPixmap toolbarPixmap(ToolbarPicture picture, bool pressed) {
    QPixmap pm(24, 22);
    // A new pixmap has undefined contents, so it is cleared before the painter starts on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pressed picture sits one pixel lower and to the right.
    if (pressed) p.translate(1, 1);
    switch (picture) {
        case ToolbarPicture::Open: folder(p); break;
        case ToolbarPicture::Save: floppy(p); break;
        case ToolbarPicture::SmallerFont: letter(p, 11, false); break;
        case ToolbarPicture::LargerFont: letter(p, 17, true); break;
        case ToolbarPicture::Find: magnifier(p, false); break;
        case ToolbarPicture::FindOpen: magnifier(p, true); break;
    }
    return pm;
}

QIcon toolbarIcon(ToolbarPicture picture) {
    QIcon icon(toolbarPixmap(picture));
    // The picture at rest is stored for the Normal mode and Off state; this one answers for an
    // active icon in the On state.
    icon.addPixmap(toolbarPixmap(picture, true), QIcon::Active, QIcon::On);
    return icon;
}

}  // namespace kavro::gui
