#pragma once
// A label of the status line that shortens its text to the room it has,
// ending it with an ellipsis, instead of cutting it through a letter.

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace kavro::gui {

class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as it is drawn: whole when it fits, else shortened.
    QString shownText() const {
        return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width()));
    }

    // The label may become as narrow as an ellipsis.
    QSize minimumSizeHint() const override {
        QSize size = QLabel::minimumSizeHint();
        const QMargins m = contentsMargins();
        size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + m.left() + m.right() + 2 * margin());
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                              shownText(), foregroundRole());
    }
};

}  // namespace kavro::gui
