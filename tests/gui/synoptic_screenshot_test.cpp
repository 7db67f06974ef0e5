// The synoptic tables of the example table (cut into groups at its
// separators) in the running window, and the half-size text runs the
// combined table needs. With KAVRO_SYNOPTIC_SCREENSHOTS set to a folder the
// pictures are saved there as synoptic-simple.png and synoptic-combined.png
// (the ones in docs/screenshots/ are made so).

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

// Height of the pixels in a box where two pictures differ.
int inkHeight(const QImage& with, const QImage& without, const QRect& box) {
    int top = with.height(), bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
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
    EXPECT_NE(simple, combined);

    // The second fields, on their grid of half characters: readable at the
    // default font (digits at least 8 pixels high) and inside their three
    // characters, clear of the next group's first field.
    ASSERT_EQ(state.shell.canvasFont.size, 9.75);
    const int cw = state.view.canvas.charWidth, rh = state.view.canvas.rowHeight;
    const auto secondField = [cw](const DisplayItem& item) {
        const auto* t = std::get_if<TextRun>(&item);
        return t != nullptr && t->pitch == cw / 2 ? t : nullptr;
    };
    DisplayList without = state.view.display;
    std::erase_if(without.items, [&](const DisplayItem& item) { return secondField(item) != nullptr; });
    const QImage withFields = TableCanvas::render(state.view.display, form.canvas()->canvasFont());
    const QImage withoutFields = TableCanvas::render(without, form.canvas()->canvasFont());
    int fields = 0;
    for (const DisplayItem& item : state.view.display.items) {
        const TextRun* t = secondField(item);
        if (t == nullptr || t->text.find_first_of("123456789") == std::string::npos) continue;
        if (t->y + rh > withFields.height() || t->x + 4 * cw > withFields.width()) continue;
        SCOPED_TRACE(t->text);
        EXPECT_GE(inkHeight(withFields, withoutFields, QRect(t->x, t->y, 3 * cw, rh)), 8);
        EXPECT_EQ(inkHeight(withFields, withoutFields, QRect(t->x + 3 * cw, t->y, cw, rh)), 0);
        ++fields;
    }
    EXPECT_GT(fields, 5);

    const QByteArray target = qgetenv("KAVRO_SYNOPTIC_SCREENSHOTS");
    if (!target.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(target);
        EXPECT_TRUE(simple.save(folder + "/synoptic-simple.png", "PNG"));
        EXPECT_TRUE(combined.save(folder + "/synoptic-combined.png", "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
