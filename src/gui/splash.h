#pragma once
// The start-up backdrop (a black, disabled full-screen window) and the
// splash over it, which closes after 4 s, on a click on its picture or on a
// character key.

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

namespace kavro::gui {

class StartupBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit StartupBackdrop(QWidget* parent = nullptr);
};

// When the splash's steps happen. The program's clock runs on Qt timers; a
// test drives one of its own and needs no real seconds.
class SplashClock {
public:
    virtual ~SplashClock() = default;
    // Calls action once, ms milliseconds from now.
    virtual void after(int ms, std::function<void()> action) = 0;
};

// Qt single-shot timers, dropped with their context object.
class TimerSplashClock final : public SplashClock {
public:
    explicit TimerSplashClock(QObject* context) : context_(context) {}
    void after(int ms, std::function<void()> action) override;

private:
    QObject* context_;
};

class Logo : public QDialog {
    Q_OBJECT
public:
    // backdrop: brought to the front when the splash closes. clock: the
    // splash's own timers when none is given.
    explicit Logo(QWidget* backdrop = nullptr, QWidget* parent = nullptr, SplashClock* clock = nullptr);

    // Closes after 4 s, starts the fade-in after 1 s, one emblem frame every 50 ms.
    static constexpr int kCloseAfterMs = 4000;
    static constexpr int kFadeInAfterMs = 1000;
    static constexpr int kFrameEveryMs = 50;

    int frame() const { return frame_; }
    QLabel* picture() const { return picture_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeSplash(bool raiseBackdrop);
    void nextFrame();

    QWidget* backdrop_;
    QLabel* picture_;
    QLabel* emblem_;
    std::unique_ptr<SplashClock> ownClock_;
    SplashClock* clock_;
    bool closed_ = false;
    int frame_ = 0;
};

// Shows the backdrop, then the splash modal over it; returns when the splash
// has closed, with the backdrop still up (the first activation of the main
// window removes it).
StartupBackdrop* showStartupSplash();

}  // namespace kavro::gui
