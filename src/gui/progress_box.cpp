/*
 * Draws a shaded bar and its percentage into an off-screen image, which paintEvent merely copies
 * to the widget. Both drawing calls fit the image to the widget, paint into it and end with
 * repaint(), so the new state shows before they return. A changed size starts a fresh white image,
 * and the bar returns with the next drawPercent.
 */
#include "gui/progress_box.h"

#include <QPainter>
#include <algorithm>

#include "core/util/numtext.h"

namespace kavro::gui {

namespace {
// Caps at 255, the highest a colour part may be, since a fraction above 1 leads to larger values.
int component(double v) { return std::min(255, static_cast<int>(kavro::roundHalfEven(v))); }
}  // namespace

ProgressBox::ProgressBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(18);
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void ProgressBox::resizeEvent(QResizeEvent*) { fitImage(); }

void ProgressBox::fitImage() {
    const QSize wanted(std::max(1, width()), std::max(1, height()));
    if (image_.size() == wanted) return;
    image_ = QImage(wanted, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void ProgressBox::clearBox() {
    fitImage();
    image_.fill(Qt::white);
    repaint();
}

void ProgressBox::drawPercent(int percent, double fraction) {
    fitImage();
    const double w = image_.width();
    const double h = image_.height();
    QPainter p(&image_);
    p.setPen(Qt::NoPen);
    // Bands from dark blue at the left to a lighter blue at the front of the bar.
    if (fraction > 0) {
        const double step = fraction / 50;
        // Each band reaches to the front and the next, lighter one covers all but its left edge.
        // At fraction 0.5 the step is 0.01 and s runs from 50 to about 125.
        for (double i = 0; i <= fraction; i += step) {
            const double s = 50 + 150 * i;
            const int r = component(s / 1.6);
            const int b = component(50 + s);
            p.fillRect(QRectF(QPointF(i * w, 0), QPointF(fraction * w, h)), QColor(r, r, b));
        }
    }
    if (fraction * w < w) p.fillRect(QRectF(QPointF(fraction * w, 0), QPointF(w, h)), Qt::white);
    const QString text = QStringLiteral(" %1 %").arg(percent);
    const QFontMetrics fm(font());
    const int q = component(percent / 1.2 + 50);
    p.setPen(QColor(q, q, 250));
    p.setFont(font());
    const double x = w / 2 - fm.horizontalAdvance(text) / 2.0;
    const double y = h / 2 - fm.height() / 2.0;
    p.drawText(QPointF(x, y + fm.ascent()), text);
    p.end();
    repaint();
}

void ProgressBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

}  // namespace kavro::gui
