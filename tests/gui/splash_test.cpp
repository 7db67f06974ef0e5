// The start-up splash: its closing rules, and its timing on a clock the
// test drives, so no test waits the real 4 s.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "gui/splash.h"

namespace kavro::gui {
namespace {

// Keeps what the splash schedules; advance() runs it in time order.
class TestClock final : public SplashClock {
public:
    void after(int ms, std::function<void()> action) override { pending_.push_back({now_ + ms, std::move(action)}); }

    void advance(int ms) {
        const int until = now_ + ms;
        for (;;) {
            auto next = std::min_element(pending_.begin(), pending_.end(),
                                         [](const Pending& a, const Pending& b) { return a.at < b.at; });
            if (next == pending_.end() || next->at > until) break;
            const Pending due = std::move(*next);
            pending_.erase(next);
            now_ = due.at;
            due.action();
        }
        now_ = until;
    }

private:
    struct Pending {
        int at;
        std::function<void()> action;
    };
    int now_ = 0;
    std::vector<Pending> pending_;
};

TEST(SplashTest, ClosesOnAClickOrACharacterKeyButNotOnArrows) {
    {
        TestClock clock;
        Logo logo(nullptr, nullptr, &clock);
        logo.show();
        QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&logo, &arrow);
        EXPECT_TRUE(logo.isVisible());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&logo, &enter);
        EXPECT_FALSE(logo.isVisible());
        EXPECT_EQ(logo.result(), QDialog::Accepted);
        // A closed splash shows no more frames.
        clock.advance(5000);
        EXPECT_EQ(logo.frame(), 0);
    }
    {
        TestClock clock;
        StartupBackdrop backdrop;
        Logo logo(&backdrop, nullptr, &clock);
        logo.show();
        const QPointF at(10, 10);
        QMouseEvent click(QEvent::MouseButtonPress, at, logo.picture()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(logo.picture(), &click);
        EXPECT_FALSE(logo.isVisible());
        EXPECT_FALSE(backdrop.isEnabled());
    }
}

TEST(SplashTest, FadesInAfterOneSecondAndClosesAfterFour) {
    TestClock clock;
    Logo logo(nullptr, nullptr, &clock);
    logo.show();
    clock.advance(999);
    EXPECT_EQ(logo.frame(), 0);
    clock.advance(1);
    EXPECT_EQ(logo.frame(), 1);
    // Ten frames, 50 ms apart.
    clock.advance(449);
    EXPECT_EQ(logo.frame(), 9);
    clock.advance(1);
    EXPECT_EQ(logo.frame(), 10);
    clock.advance(2549);
    EXPECT_TRUE(logo.isVisible());
    clock.advance(1);
    EXPECT_FALSE(logo.isVisible());
    EXPECT_EQ(logo.result(), QDialog::Accepted);
    EXPECT_EQ(logo.frame(), 10);
}

// The program's own clock: exec returns once the splash has closed itself.
TEST(SplashTest, RealClockClosesTheModalSplash) {
    Logo logo;
    // Pressing a key stands in for waiting the 4 s; the timers are the real ones.
    QTimer::singleShot(100, &logo, [&logo] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&logo, &key);
    });
    EXPECT_EQ(logo.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace kavro::gui
