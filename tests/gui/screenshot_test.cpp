// A picture of the main window with a table open. With KAVRO_SCREENSHOT set
// to a path, the picture is saved there (docs/screenshot.png is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/view/painter.h"
#include "gui/main_window.h"
#include "main_window_fixture.h"
#include "gui/canvas/table_canvas.h"

namespace kavro::gui {
namespace {

TEST(Screenshot, MainWindowWithATableOpen) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 0);
    form.releveColourSelector()->setCurrentIndex(1);
    scripted.clockSeconds = 3 * 3600 + 5 * 60 + 9;
    form.tickClock();
    QApplication::processEvents();

    const QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The canvas shows black text on white: both colours occur.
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

    const QByteArray target = qgetenv("KAVRO_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target), "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
