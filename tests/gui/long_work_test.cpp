// Long work under the Qt platform: the progress window with Cancel comes up
// once the work has run half a second, the windows keep taking events while
// it runs, and Cancel reaches the work.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

#include "core/platform/progress.h"
#include "gui/qt_platform.h"

namespace kavro::gui {
namespace {

QProgressDialog* openProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

TEST(LongWorkTest, CancelInTheProgressWindowStopsTheWork) {
    QtPlatform qt;
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    std::int64_t done = 0;
    {
        ProgressScope progress(qt, "Relev\xE9 Interval with Optimal Fidelity Value");
        for (; done < 1000; ++done) {
            if (!progress.report(done, 1000)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // After a while the user presses Cancel in the window that is up by then.
            if (done == 400) {
                QProgressDialog* window = openProgressWindow();
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(window->labelText(), QStringLiteral("Relevé Interval with Optimal Fidelity Value"));
                EXPECT_GE(window->value(), 39);
                window->cancel();
            }
        }
        EXPECT_TRUE(progress.cancelled());
    }
    EXPECT_LT(done, 1000);
    // Events of the program ran while the work did.
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(openProgressWindow(), nullptr);
}

TEST(LongWorkTest, ShortWorkShowsNoWindow) {
    QtPlatform qt;
    {
        ProgressScope progress(qt, "short");
        for (int i = 1; i <= 10; ++i) EXPECT_TRUE(progress.report(i, 10));
        EXPECT_EQ(openProgressWindow(), nullptr);
    }
    EXPECT_EQ(openProgressWindow(), nullptr);
}

}  // namespace
}  // namespace kavro::gui
