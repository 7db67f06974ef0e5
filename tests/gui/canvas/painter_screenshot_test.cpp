// The example table as the canvas draws it. With KAVRO_TABLE_SCREENSHOT set
// to a path, the picture is saved there (docs/screenshot-table.png is made so).

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "support/redraw.h"
#include "core/app/app_state.h"
#include "core/app/view/view_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/file/table_install.h"
#include "support/scripted_platform.h"
#include "core/view/cover_scales.h"
#include "core/view/painter.h"
#include "gui/example_table.h"
#include "gui/dialogs/options/user_scale_dialog.h"
#include "core/app/settings.h"
#include "gui/canvas/table_canvas.h"

namespace kavro::gui {
namespace {

// Darkest lightness in a box of the image.
int darkest(const QImage& image, int x1, int y1, int x2, int y2) {
    int low = 255;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) low = std::min(low, image.pixelColor(x, y).lightness());
    return low;
}

TEST(PainterScreenshot, ExampleTableOnTheCanvasGrid) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    state.runFolder = dir.path().toStdString() + "/run";
    state.programFolder = state.runFolder;
    ASSERT_EQ(openNativeTableFile(state, scripted.platform(), exampleTable(dir.path().toStdString())), LoadStatus::Loaded);
    fillOldBraunBlanquetScale(state);
    numberHeadByReleveId(state);
    state.shell.canvasFont = CanvasFont{"Courier New", 9.75, false};
    state.selectors.releveColourIndex = 1;

    TableCanvas canvas(state);
    canvas.applyFont();
    CanvasMetrics metrics = state.view.canvas;
    metrics.width = 1200;
    metrics.height = 760;
    applyCanvasMetrics(state, metrics);
    setReleveScrollRange(state);
    fitSpeciesScrollRange(state);
    redrawTable(state);
    const QImage image = TableCanvas::render(state.view.display, canvas.canvasFont());
    ASSERT_EQ(image.width(), 1200);

    // The separators after relevés 12 and 24 (if the table has them) stand
    // right after their glyph columns: the glyphs of a column stay inside its
    // cell, and the next cell begins on the line.
    const TableGeometry g = tableGeometry(state);
    const Table& t = state.table;
    int separatorsChecked = 0;
    for (std::int32_t j = 1; j < std::min(t.releveCount, g.firstShownColumn + g.shownColumnCount - 1); ++j) {
        if (t.releveSeparatorLevels[j] < 1) continue;
        const int x = g.separatorX(j);
        // Body rows: the line is drawn down the canvas.
        EXPECT_LT(image.pixelColor(x, g.rowY(1) - 2).lightness(), 200) << "separator after " << j;
        ++separatorsChecked;
    }
    EXPECT_GT(separatorsChecked, 0);
    // Every occupied cell of the first rows has ink inside its own cell.
    for (std::int32_t s = 1; s <= 5 && s <= t.shownSpeciesCount; ++s)
        for (std::int32_t j = 1; j <= std::min(t.releveCount, 40); ++j) {
            const TextRun* row = nullptr;
            for (const DisplayItem& item : state.view.display.items)
                if (const auto* r = std::get_if<TextRun>(&item); r && r->y == g.rowY(s)) row = r;
            ASSERT_NE(row, nullptr);
            const std::size_t i = static_cast<std::size_t>(g.nameWidth + g.dataWidth + 2 + j - 1);
            if (i >= row->text.size() || row->text[i] == '.' || row->text[i] == ' ') continue;
            const int x = g.cellX(j);
            EXPECT_LT(darkest(image, x, g.rowY(s) + 2, x + g.cw - 1, g.rowY(s) + g.rh), 160) << "row " << s << " column " << j;
        }

    const QByteArray target = qgetenv("KAVRO_TABLE_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(target), "PNG"));
    }
}

// A row holds the font's whole height, so that the next row, printed over
// it with an opaque background, leaves the descenders of g, y and p whole;
// the head's "Running number:" as much as the species names.
TEST(CanvasRows, RowsHoldTheWholeHeightOfTheFont) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    state.runFolder = dir.path().toStdString() + "/run";
    state.programFolder = state.runFolder;
    ASSERT_EQ(openNativeTableFile(state, scripted.platform(), exampleTable(dir.path().toStdString())), LoadStatus::Loaded);
    for (const double size : {6.0, 9.75, 13.0, 20.0})
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (bold ? " bold" : ""));
            state.shell.canvasFont = CanvasFont{"Courier New", size, bold};
            TableCanvas canvas(state);
            canvas.applyFont();
            const QFontMetrics fm(canvas.canvasFont());
            EXPECT_GE(state.view.canvas.rowHeight, fm.height());

            CanvasMetrics metrics = state.view.canvas;
            metrics.width = 1000;
            metrics.height = 700;
            applyCanvasMetrics(state, metrics);
            redrawTable(state);
            const QImage image = TableCanvas::render(state.view.display, canvas.canvasFont());
            const TableGeometry g = tableGeometry(state);
            // Ink below the baseline under each text with a descender in the
            // name field: the head's first row and the species rows shown.
            int checked = 0;
            for (const DisplayItem& item : state.view.display.items) {
                const auto* t = std::get_if<TextRun>(&item);
                if (t == nullptr || t->y + fm.height() > metrics.height) continue;
                const std::string name = t->text.substr(0, static_cast<std::size_t>(g.nameWidth));
                if (name.find_first_of("gjpqy") == std::string::npos) continue;
                if (t->y != g.headRowY(1) && (t->y - g.rowY(1)) % g.rh != 0) continue;
                // Any ink: small descenders are light grey at their edges.
                EXPECT_LT(darkest(image, t->x, t->y + fm.ascent() + 1, t->x + g.cw * g.nameWidth, t->y + fm.height()), 230)
                    << name << " at " << t->y;
                ++checked;
            }
            EXPECT_GT(checked, 5);
        }
}

TEST(UserScaleDialogTest, FillsFromAPredefinedScaleAndAppliesOnOk) {
    ScriptedPlatform scripted;
    AppState state;
    fillOldBraunBlanquetScale(state);
    setSettingText(state, Setting::userDefinedScale, std::string(96, 'x'));
    UserScaleDialog form(state, scripted.platform());
    EXPECT_TRUE(form.box(1)->text().isEmpty());  // a definition of 96 characters shows empty boxes
    form.fillPredefinedScale();                       // no scale chosen: nothing
    EXPECT_TRUE(form.box(4)->text().isEmpty());
    form.option(1)->click();
    form.fillPredefinedScale();
    EXPECT_EQ(form.box(4)->text(), QStringLiteral("m"));
    EXPECT_EQ(form.box(95)->text(), QStringLiteral("5"));

    form.box(10)->setText(QStringLiteral("ab"));
    form.applyScale();
    EXPECT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(settingText(state, Setting::userDefinedScale), std::string(96, 'x'));

    form.box(10)->setText(QStringLiteral(" b "));
    form.applyScale();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settingText(state, Setting::userDefinedScale).substr(0, 10), "r+1maaaaab");
    EXPECT_EQ(state.displaySymbols[164], "m");
}

}  // namespace
}  // namespace kavro::gui
