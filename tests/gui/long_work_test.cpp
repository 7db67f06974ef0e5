// Long work under the Qt platform: the progress window with Cancel comes up
// once the work has run half a second, the windows keep taking events while
// it runs, and Cancel reaches the work.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"
#include "core/platform/progress.h"
#include "core/stats/fidelity.h"
#include "gui/dialogs/fidelity/optimal_interval_window.h"
#include "gui/make_active.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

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

QPushButton* buttonNamed(QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// What the progress box looked like and what the clicks did while the work ran.
struct SeenDuringWork {
    QWidget* boxParent = nullptr;
    bool boxOnTop = false;
    bool boxBelongsToStarter = false;
    bool otherWindowTookClick = false;
    bool cancelledOnlyByFallback = false;
};

// Once the progress box is up, clicks a button of another window and then
// `cancel`; if the work goes on for 5 s more, cancels through the box itself.
void watchWork(QTimer& timer, SeenDuringWork& seen, QWidget* starter, QPushButton* otherButton, QPushButton* cancel) {
    auto clock = std::make_shared<QElapsedTimer>();
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [=, &seen] {
        QProgressDialog* box = openProgressWindow();
        if (!box) return;
        if (!clock->isValid()) {
            clock->start();
            seen.boxParent = box->parentWidget();
            // What stacks it: the flag the window system is told.
            seen.boxOnTop = box->windowHandle() && (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
            seen.boxBelongsToStarter = box->windowHandle() && starter->windowHandle() &&
                                       box->windowHandle()->transientParent() == starter->windowHandle();
            QObject::connect(otherButton, &QPushButton::clicked, [&seen] { seen.otherWindowTookClick = true; });
            QTest::mouseClick(otherButton, Qt::LeftButton);
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (clock->elapsed() > 5000) {
            seen.cancelledOnlyByFallback = true;
            box->cancel();
        }
    });
    timer.start();
}

// A window that keeps itself on top starts long work: the box stands in
// front of it, the other windows take no clicks, and the window's marked
// Cancel stops the work.
TEST(LongWorkTest, BoxStandsInFrontOfTheStartingWindowWhoseCancelStopsTheWork) {
    QtPlatform qt;
    QMainWindow main;
    auto* mainButton = new QPushButton(QStringLiteral("Other"), &main);
    main.setCentralWidget(mainButton);
    qt.setDialogParent(&main);
    main.show();

    QDialog tool(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(&tool);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &tool);
    auto* plain = new QPushButton(QStringLiteral("&Start"), &tool);
    layout->addWidget(cancel);
    layout->addWidget(plain);
    markCancelOfLongWork(cancel);
    makeActive(&tool);
    ASSERT_EQ(QApplication::activeWindow(), &tool);

    SeenDuringWork seen;
    QTimer watch;
    watchWork(watch, seen, &tool, mainButton, cancel);
    std::int64_t done = 0;
    {
        ProgressScope progress(qt, "work");
        for (; done < 100000; ++done) {
            if (!progress.report(done, 100000)) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    watch.stop();
    EXPECT_EQ(seen.boxParent, &tool);
    EXPECT_TRUE(seen.boxOnTop);
    EXPECT_TRUE(seen.boxBelongsToStarter);
    EXPECT_FALSE(seen.otherWindowTookClick);
    EXPECT_FALSE(seen.cancelledOnlyByFallback);
    EXPECT_LT(done, 100000);
    // After the work every window takes input again.
    bool clicked = false;
    QObject::connect(mainButton, &QPushButton::clicked, [&clicked] { clicked = true; });
    QTest::mouseClick(mainButton, Qt::LeftButton);
    EXPECT_TRUE(clicked);
}

// Work started from the main window keeps its box in front of the main
// window, not on top of everything.
TEST(LongWorkTest, WorkFromTheMainWindowPutsTheBoxBeforeIt) {
    QtPlatform qt;
    QMainWindow main;
    qt.setDialogParent(&main);
    makeActive(&main);
    {
        ProgressScope progress(qt, "work");
        QElapsedTimer clock;
        clock.start();
        while (!openProgressWindow() && clock.elapsed() < 3000) {
            progress.report(1, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        QProgressDialog* box = openProgressWindow();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &main);
        EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(box->windowHandle() && (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    }
}

// The relevé-interval window: its own Cancel stops a running calculation,
// the window stays and the table keeps its values; after the work Cancel
// hides the window again.
TEST(LongWorkTest, IntervalWindowCancelStopsItsCalculation) {
    AppState state;
    const Occurrence cells[] = {{1, 3, 5}, {1, 4, 5}, {1, 5, 5}, {2, 9, 5}, {2, 10, 5}};
    fillTable(state.table, 2, 10, cells);
    for (int r = 1; r <= 10; ++r) state.table.shortHeaderValues[r] = std::to_string(r);
    for (int row = 1; row <= 2; ++row) state.table.speciesDataTexts[row] = "old";
    state.fidelityMeasureIndex = kPhi;
    state.settings[55] = "No";
    state.view.currentSpeciesRow = 1;

    QtPlatform qt;
    QMainWindow main;
    auto* mainButton = new QPushButton(QStringLiteral("Other"), &main);
    main.setCentralWidget(mainButton);
    qt.setDialogParent(&main);
    main.show();
    OptimalIntervalWindow window(state, qt.platform(), &main);
    makeActive(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    // Tiny steps: far more work than the test waits for.
    window.textBox(1)->setText(QStringLiteral("1"));
    window.textBox(2)->setText(QStringLiteral("0.0005"));
    window.textBox(3)->setText(QStringLiteral("0.0005"));

    QPushButton* cancel = buttonNamed(&window, QStringLiteral("&Cancel"));
    ASSERT_NE(cancel, nullptr);
    SeenDuringWork seen;
    QTimer watch;
    watchWork(watch, seen, &window, mainButton, cancel);
    buttonNamed(&window, QStringLiteral("C&alculate"))->click();
    watch.stop();

    EXPECT_EQ(seen.boxParent, &window);
    EXPECT_TRUE(seen.boxOnTop);
    EXPECT_TRUE(seen.boxBelongsToStarter);
    EXPECT_FALSE(seen.otherWindowTookClick);
    EXPECT_FALSE(seen.cancelledOnlyByFallback);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(state.table.speciesDataTexts[1], "old");
    EXPECT_EQ(state.table.speciesDataTexts[2], "old");
    EXPECT_EQ(openProgressWindow(), nullptr);

    cancel->click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace kavro::gui
