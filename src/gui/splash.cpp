#include "gui/splash.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "gui/window_helpers.h"

namespace kavro::gui {

StartupBackdrop::StartupBackdrop(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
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
    picture_ = new QLabel(this);
    picture_->setPixmap(splashPicture());
    picture_->adjustSize();
    picture_->move(0, 0);
    picture_->installEventFilter(this);
    emblem_ = new QLabel(picture_);
    // The emblem sits at 6060, 3900 twips in the picture; it shows the
    // splash background until the fade-in starts.
    emblem_->setGeometry(404, 260, 75, 43);
    QPixmap plain(75, 43);
    plain.fill(Qt::transparent);
    emblem_->setPixmap(plain);
    setFixedSize(picture_->size());
    centreOnScreen(this);

    clock_->after(kCloseAfterMs, [this] {
        if (!closed_) closeSplash(true);
    });
    clock_->after(kFadeInAfterMs, [this] { nextFrame(); });
}

void Logo::nextFrame() {
    if (closed_ || frame_ > 9) return;
    emblem_->setPixmap(splashEmblem(frame_));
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
    if (!event->text().isEmpty()) closeSplash(picture_->hasFocus());
}

bool Logo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonPress) {
        closeSplash(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

StartupBackdrop* showStartupSplash() {
    auto* backdrop = new StartupBackdrop;
    backdrop->showMaximized();
    backdrop->repaint();
    Logo logo(backdrop);
    logo.exec();
    backdrop->raise();
    return backdrop;
}

}  // namespace kavro::gui
