// The main window with the example table filling a small screen (800 x 600)
// and a screen at twice the scale (1920 x 1080 pixels), each in a child run
// of this program on the offscreen platform with a screen of that size: the
// screen and the scale are read when the application starts. The window
// stands inside the screen, the table shows its text, and no status text is
// cut. With KAVRO_SCREEN_SHOTS set to a folder the pictures are saved there
// as screenshot-800x600.png and screenshot-scale2.png (the ones in docs/ are
// made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "gui/canvas/table_canvas.h"
#include "gui/main_window.h"
#include "main_window_fixture.h"
#include "support/scripted_platform.h"
#include "support/screen_child_run.h"

namespace kavro::gui {
namespace {

constexpr const char* kPictureName = "KAVRO_PICTURE_NAME";

// The part a child run does: the window on the screen it was given.
TEST(ScreenPictures, MainWindowFillsItsScreen) {
    if (qEnvironmentVariableIsEmpty(kPictureName)) GTEST_SKIP() << "run in a child run of the test below";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    scripted.nowSeconds = 1'700'000'000;
    startUpIn(form, dir.path().toStdString());
    const QRect area = form.screen()->availableGeometry();
    form.showNormal();
    QApplication::processEvents();
    // The window frame and all inside the screen's free area.
    const QRect frame = form.frameGeometry(), inner = form.geometry();
    form.setGeometry(area.adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                   inner.right() - frame.right(), inner.bottom() - frame.bottom()));
    QApplication::processEvents();
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 0);
    form.releveColourSelector()->setCurrentIndex(1);
    scripted.clockSeconds = 3 * 3600 + 5 * 60 + 9;
    form.tickClock();
    QApplication::processEvents();

    EXPECT_TRUE(area.contains(form.frameGeometry()))
        << form.frameGeometry().width() << "x" << form.frameGeometry().height() << " on " << area.width() << "x"
        << area.height();
    // The table shows dark text on light cells.
    const QImage canvas = form.canvas()->grab().toImage();
    bool dark = false, light = false;
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2) {
            const QColor c = canvas.pixelColor(x, y);
            dark = dark || c.lightness() < 60;
            light = light || c.lightness() > 240;
        }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(light);
    // Every status text shown has the room it needs (a shortening one ends
    // in an ellipsis rather than being cut through a letter).
    QWidget* status = form.findChild<QWidget*>(QStringLiteral("statusPanel"));
    ASSERT_NE(status, nullptr);
    for (QLabel* label : status->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->pixmap().isNull() || label->text().isEmpty()) continue;
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(status->rect().contains(label->geometry())) << label->text().toStdString();
    }

    const QByteArray folder = qgetenv("KAVRO_SCREEN_SHOTS");
    if (!folder.isEmpty()) {
        const QString path = QString::fromLocal8Bit(folder) + "/" + qEnvironmentVariable(kPictureName);
        EXPECT_TRUE(form.grab().toImage().save(path, "PNG")) << path.toStdString();
    }
}

TEST(ScreenPictures, MainWindowAt800x600AndAtTwiceTheScale) {
    if (!qEnvironmentVariableIsEmpty(kPictureName)) GTEST_SKIP() << "inside a child run";
    struct Screen {
        int width, height, scale;
        const char* picture;
    };
    for (const Screen s : {Screen{800, 600, 1, "screenshot-800x600.png"}, Screen{1920, 1080, 2, "screenshot-scale2.png"}}) {
        SCOPED_TRACE(s.picture);
        const test::ChildRun run =
            test::runOnScreen(s.width, s.height, s.scale, QStringLiteral("ScreenPictures.MainWindowFillsItsScreen"),
                              {{QString::fromLatin1(kPictureName), QString::fromLatin1(s.picture)}});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.output.toStdString();
    }
}

}  // namespace
}  // namespace kavro::gui
