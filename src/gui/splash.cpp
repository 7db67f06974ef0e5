#include "gui/splash.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "gui/window_helpers.h"

namespace kavro::gui {

Form7::Form7(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setWindowIcon(QIcon(iconFrame(0)));
    // It takes no clicks and no keys.
    setEnabled(false);
}

void TimerSplashClock::after(int ms, std::function<void()> action) {
    // A coarse timer may fire up to 5 % early; the splash promises its 4 s.
    QTimer::singleShot(ms, Qt::PreciseTimer, context_, std::move(action));
}

Logo::Logo(QWidget* backdrop, QWidget* parent, SplashClock* clock)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), backdrop_(backdrop) {
    if (!clock) ownClock_ = std::make_unique<TimerSplashClock>(this);
    clock_ = clock ? clock : ownClock_.get();
    setModal(true);
    panel3d1_ = new QLabel(this);
    panel3d1_->setPixmap(splashPicture());
    panel3d1_->adjustSize();
    panel3d1_->move(0, 0);
    panel3d1_->installEventFilter(this);
    image2_ = new QLabel(panel3d1_);
    // The emblem sits at 6060, 3900 twips in the picture; it shows the
    // splash background until the fade-in starts.
    image2_->setGeometry(404, 260, 75, 43);
    QPixmap plain(75, 43);
    plain.fill(Qt::transparent);
    image2_->setPixmap(plain);
    setFixedSize(panel3d1_->size());
    centreOnScreen(this);

    clock_->after(kCloseAfterMs, [this] {
        if (!closed_) closeSplash(true);
    });
    clock_->after(kFadeInAfterMs, [this] { nextFrame(); });
}

void Logo::nextFrame() {
    if (closed_ || frame_ > 9) return;
    image2_->setPixmap(splashEmblem(frame_));
    ++frame_;
    if (frame_ <= 9) clock_->after(kFrameEveryMs, [this] { nextFrame(); });
}

void Logo::closeSplash(bool raiseBackdrop) {
    if (raiseBackdrop && backdrop_) backdrop_->raise();
    closed_ = true;
    accept();
}

void Logo::keyPressEvent(QKeyEvent* event) {
    // Only keys that give a character close it; arrows and function keys do not.
    if (!event->text().isEmpty()) closeSplash(panel3d1_->hasFocus());
}

bool Logo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel3d1_ && event->type() == QEvent::MouseButtonPress) {
        closeSplash(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

Form7* showStartupSplash() {
    auto* backdrop = new Form7;
    backdrop->showMaximized();
    backdrop->repaint();
    Logo logo(backdrop);
    logo.exec();
    backdrop->raise();
    return backdrop;
}

}  // namespace kavro::gui
