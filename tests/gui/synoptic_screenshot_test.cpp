// The synoptic tables of the example table (cut into groups at its
// separators) in the running window, and the half-size text runs the
// combined table needs. With KAVRO_SYNOPTIC_SCREENSHOTS set to a folder the
// pictures are saved there as synoptic-simple.png and synoptic-combined.png
// (the ones in docs/ are made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/synoptic/synoptic_model.h"
#include "gui/main_window.h"
#include "main_window_fixture.h"
#include "gui/canvas/table_canvas.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Height of the dark pixels in the columns [x1, x2) of an image.
int inkHeight(const QImage& image, int x1, int x2) {
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x1; x < x2; ++x)
            if (image.pixelColor(x, y).lightness() < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

TEST(SynopticScreenshot, HalfSizeRunsAreDrawnAtHalfTheCanvasFont) {
    DisplayList list;
    list.width = 400;
    list.height = 60;
    list.items.emplace_back(TextRun{10, 10, "HHHHHH", 0, false, false, 10, 1.0});
    list.items.emplace_back(TextRun{200, 10, "HHHHHH", 0, false, false, 5, 0.5});
    const QImage image = TableCanvas::render(list, TableCanvas::tableFont("", 16, false));
    const int full = inkHeight(image, 0, 190), half = inkHeight(image, 190, 400);
    ASSERT_GT(full, 4);
    EXPECT_NEAR(half, full / 2.0, full * 0.2);
    // The half-size run keeps to its grid of half characters.
    EXPECT_EQ(inkHeight(image, 232, 400), 0);
}

QImage canvasOf(MainWindow& form) {
    QApplication::processEvents();
    return form.canvas()->grab().toImage();
}

bool hasColour(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.saturation() > 60 && c.value() > 60) return true;
        }
    return false;
}

TEST(SynopticScreenshot, SimpleAndCombinedTablesOfTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 0);

    form.action(QStringLiteral("synopt(4)"))->trigger();
    ASSERT_EQ(state.view.synopticTableType, kFidelityTable);
    const QImage simple = form.grab().toImage();
    EXPECT_TRUE(hasColour(canvasOf(form)));  // faithful species are highlighted

    form.action(QStringLiteral("synopt(4)"))->trigger();
    form.action(QStringLiteral("percwithvali"))->trigger();
    ASSERT_EQ(state.view.synopticTableType, kCombinedTable);
    QApplication::processEvents();
    const QImage combined = form.grab().toImage();
    bool halfSize = false;
    for (const DisplayItem& item : state.view.display.items)
        if (const auto* t = std::get_if<TextRun>(&item)) halfSize = halfSize || t->fontScale == 0.5;
    EXPECT_TRUE(halfSize);
    EXPECT_NE(simple, combined);

    const QByteArray target = qgetenv("KAVRO_SYNOPTIC_SCREENSHOTS");
    if (!target.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(target);
        EXPECT_TRUE(simple.save(folder + "/synoptic-simple.png", "PNG"));
        EXPECT_TRUE(combined.save(folder + "/synoptic-combined.png", "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
