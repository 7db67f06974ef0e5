#include "gui/window_helpers.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"

namespace kavro::gui {

namespace {

QRect screenRect(const QWidget* w) {
    const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

std::string wholeNumber(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

}  // namespace

double twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

namespace {
constexpr const char* kCancelsLongWork = "cancelsLongWork";
}

void markCancelOfLongWork(QAbstractButton* button) { button->setProperty(kCancelsLongWork, true); }

bool cancelsLongWork(const QAbstractButton* button) { return button->property(kCancelsLongWork).toBool(); }

void centreOnScreen(QWidget* window) {
    const QRect s = screenRect(window);
    const QSize size = window->frameGeometry().size();
    window->move(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
}

void mover(QWidget* dialog, int divisor, WindowPositionSetting slot, AppState& state, Platform& platform) {
    const double tpp = twipsPerPixel();
    // A position outside the table's range counts as none stored.
    const double left = roundHalfEven(settingInRange(state, slot.left).value_or(0.0));
    const double top = roundHalfEven(settingInRange(state, slot.top).value_or(0.0));
    const QRect s = screenRect(dialog);
    const QSize size = dialog->frameGeometry().size();
    const double screenW = s.width() * tpp, screenH = s.height() * tpp;
    const double dialogW = size.width() * tpp, dialogH = size.height() * tpp;
    if (screenW - dialogW > left && screenH - dialogH > top && left > 0 && top > 0) {
        dialog->move(static_cast<int>(left / tpp), static_cast<int>(top / tpp));
        return;
    }
    const int x = static_cast<int>((s.width() - size.width()) / std::max(1, divisor));
    const int y = (s.height() - size.height()) / 2;
    dialog->move(x, y);
    setSettingText(state, slot.left, wholeNumber(x * tpp));
    setSettingText(state, slot.top, wholeNumber(y * tpp));
    writeSettingsFile(state, platform);
}

void storePosition(const QWidget* dialog, WindowPositionSetting slot, AppState& state) {
    const double tpp = twipsPerPixel();
    setSettingText(state, slot.left, wholeNumber(dialog->x() * tpp));
    setSettingText(state, slot.top, wholeNumber(dialog->y() * tpp));
}

bool CaptionDrag::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Only the left button moves the window; the system runs the move loop.
        if (press->button() == Qt::LeftButton && window_->windowHandle()) {
            window_->windowHandle()->startSystemMove();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QPixmap iconFrame(int frame) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(28, 54, 66));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(1, 1, 30, 30, 6, 6);
    // A leaf turning a little further at each frame.
    p.translate(16, 16);
    p.rotate(frame * 45.0);
    QPainterPath leaf;
    leaf.moveTo(0, -12);
    leaf.quadTo(9, 0, 0, 12);
    leaf.quadTo(-9, 0, 0, -12);
    p.setBrush(QColor(120, 200, 90));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(28, 54, 66), 1.5));
    p.drawLine(0, -10, 0, 10);
    return pixmap;
}

QPixmap splashPicture() {
    QPixmap pixmap(480, 305);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 305);
    sky.setColorAt(0, QColor(28, 54, 66));
    sky.setColorAt(1, QColor(12, 24, 30));
    p.fillRect(pixmap.rect(), sky);
    // A small table of coloured cells, as the program shows its relevés.
    const QColor colours[] = {QColor(255, 153, 153), QColor(153, 153, 255), QColor(153, 255, 153),
                              QColor(255, 236, 139), QColor(255, 153, 255)};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 16; ++col)
            if ((row * 7 + col * 3) % 5 < 3)
                p.fillRect(40 + col * 14, 150 + row * 14, 12, 12, colours[(col / 3) % 5]);
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(255, 128, 0));
    p.drawText(QRect(36, 40, 420, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KAVRO"));
    QFont sub(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(sub);
    p.setPen(QColor(255, 192, 128));
    p.drawText(QRect(40, 105, 420, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Analysis and classification of vegetation plots"));
    return pixmap;
}

QPixmap splashEmblem(int frame) {
    QPixmap pixmap(75, 43);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(frame, 0, 9) / 9.0 * 0.95 + 0.05);
    for (int i = 0; i < 3; ++i) p.drawPixmap(2 + i * 24, 5, iconFrame(i * 2));
    return pixmap;
}

QPixmap bannerPicture(int width, int height) {
    QPixmap pixmap(std::max(1, width), std::max(1, height));
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(12, 24, 30));
    g.setColorAt(1, QColor(60, 110, 130));
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

QFont arialFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* colouredLabel(const QString& text, const QColor& colour, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setFont(font);
    return l;
}

QVBoxLayout* bannerDialog(QDialog* dialog, int width, const QString& title, const QFont& titleFont,
                          int bottomMargin, int spacing) {
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, QColor(28, 54, 66));
    dialog->setPalette(pal);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, bottomMargin);
    layout->setSpacing(spacing);

    auto* banner = new QLabel(dialog);
    banner->setPixmap(bannerPicture(width, 26));
    banner->setFixedHeight(26);
    auto* caption = colouredLabel(title, Qt::white, titleFont, banner);
    caption->setGeometry(0, 0, width - 8, 26);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* drag = new CaptionDrag(dialog);
    drag->watch(banner);
    drag->watch(caption);
    layout->addWidget(banner);
    return layout;
}

}  // namespace kavro::gui
