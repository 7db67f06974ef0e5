// The toolbar's colour palettes, separator hierarchy and layer button in the
// running main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "core/util/numtext.h"
#include "gui/example_table.h"
#include "gui/toolbar/hierarchy_selector.h"
#include "gui/toolbar/layer_view_button.h"
#include "gui/window_helpers.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// The helpers send events straight to a widget with sendEvent, which returns only when its
// handlers have run, so a test can check the state on the very next line.
class ToolbarChoices : public MainWindowTest {
protected:
    QLabel* palette(const char* name) { return form.findChild<QLabel*>(QString::fromLatin1(name)); }
    LayerViewButton* layerButton() { return form.findChild<LayerViewButton*>(QStringLiteral("layerViewButton")); }

    // A mouse event at x pixels, half way down the widget.
    void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers, double x) {
        // The point may lie outside the widget: the event is sent to it directly, so a drag past
        // an edge needs no mouse grab.
        const QPointF at(x, w->height() / 2.0);
        QMouseEvent event(type, at, w->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(w, &event);
    }
    void press(QWidget* w, Qt::MouseButton button) {
        mouse(w, QEvent::MouseButtonPress, button, button, Qt::NoModifier, w->width() / 2.0);
    }
    // A strip has eight equal cells, counted from 0. On a strip 160 pixels wide the middle of cell
    // 3 is 160 * 3.5 / 8 = 70.
    double cellMiddle(QWidget* w, int cell) { return w->width() * (cell + 0.5) / 8; }

    void openWithButton() {
        // Both answers have to be queued before the press, because the command takes them while
        // the mouse events are being handled.
        scripted.messageAnswers.push_back(MsgResult::No);
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        QWidget* open = form.findChild<QWidget*>(QStringLiteral("openFileButton"));
        ASSERT_NE(open, nullptr);
        press(open, Qt::LeftButton);
        mouse(open, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, open->width() / 2.0);
        QApplication::processEvents();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GT(state.table.speciesRowCount, 0);
    }
    std::vector<std::string> dataColumn() const {
        const Table& t = state.table;
        // Rows count from 1, so entry 0 is left out: three rows give entries 1, 2 and 3. The
        // result is a copy and keeps its texts when the table's column changes later.
        return {t.speciesDataTexts.begin() + 1, t.speciesDataTexts.begin() + 1 + t.speciesRowCount};
    }
};

TEST_F(ToolbarChoices, PalettesChooseBySpeciesMergeAndReleveCells) {
    QLabel* species = palette("speciesColourStrip");
    QLabel* releves = palette("releveColourStrip");
    ASSERT_NE(species, nullptr);
    ASSERT_NE(releves, nullptr);
    EXPECT_EQ(species->toolTip(), QStringLiteral("Species colours"));
    EXPECT_EQ(releves->toolTip(), QStringLiteral("Relevé colours"));
    const auto redraws = form.commandRunner().redraws();

    mouse(species, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, cellMiddle(species, 3));
    EXPECT_EQ(state.selectors.speciesColourIndex, 3);
    EXPECT_EQ(form.speciesColourSelector()->currentIndex(), 3);
    // The menu caption follows the palette, so a choice has to reach the state, the selector and
    // the menu alike.
    EXPECT_EQ(state.shell.menuItems["druhmaza"].caption, "D&elete SEA-GREEN Species");

    // A drag keeps choosing past the strip's end; with Ctrl it is the merge colour.
    mouse(species, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier, species->width() + 40);
    // The point 40 pixels past the right end counts as the last cell, 7.
    EXPECT_EQ(state.selectors.mergeColourIndex, 7);
    EXPECT_EQ(form.mergeColourSelector()->currentIndex(), 7);
    // With Ctrl held the species colour keeps its earlier cell.
    EXPECT_EQ(state.selectors.speciesColourIndex, 3);
    mouse(species, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, -5);
    // A release chooses too. Its x of -5 counts as cell 0, and without Ctrl the choice goes to the
    // species colour again.
    EXPECT_EQ(state.selectors.speciesColourIndex, 0);

    // A move with no button held chooses nothing; a right press chooses.
    mouse(releves, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, cellMiddle(releves, 5));
    EXPECT_EQ(state.selectors.releveColourIndex, 0);
    mouse(releves, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::NoModifier, cellMiddle(releves, 1));
    EXPECT_EQ(form.releveColourSelector()->currentIndex(), 1);
    // The core's texts hold one byte per character, so é is written as \xE9; the escape ends there
    // because s is no hex digit.
    EXPECT_EQ(state.shell.menuItems["expodata(21)"].caption, "Export &Head for RED Relev\xE9s");
    // Choosing a colour redraws nothing.
    EXPECT_EQ(form.commandRunner().redraws(), redraws);
}

TEST_F(ToolbarChoices, HierarchyControlsRenumberTheGroupsInTheHead) {
    auto* selector = form.findChild<HierarchySelector*>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->caption()->text(), QStringLiteral("Separator hierarchy"));
    EXPECT_TRUE(selector->caption()->isVisible());
    QComboBox* levels = form.separatorLevelList();
    ASSERT_EQ(levels->count(), 6);
    // The item data is not the list position: position 2 carries 3, and the last two entries both
    // carry 2.
    const std::vector<int> styles{0, 1, 3, 4, 2, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(levels->itemData(i).toInt(), styles[static_cast<std::size_t>(i)]);

    openWithButton();
    ASSERT_GE(state.table.releveCount, 4);
    Table& t = state.table;
    // The example's own separators go first, so that the group numbers depend only on the three
    // set below.
    for (std::int32_t j = 1; j <= t.releveCount; ++j) t.releveSeparatorLevels[static_cast<std::size_t>(j)] = 0;
    t.releveSeparatorLevels[1] = 1;
    t.releveSeparatorLevels[2] = 4;
    t.releveSeparatorLevels[3] = 2;
    form.action(QStringLiteral("grounumb"))->trigger();
    ASSERT_EQ(state.view.headNumbering, HeadNumbering::Group);
    // Separators after relevés 1, 2 and 3 each close a group, whatever their level, so relevé 4
    // stands in group 4.
    EXPECT_EQ(t.releveGroupNumbers[4], 4);

    const auto redraws = form.commandRunner().redraws();
    form.separatorHierarchyBox()->click();
    EXPECT_TRUE(state.selectors.separatorHierarchy);
    levels->setCurrentIndex(1);  // "2"
    EXPECT_EQ(state.currentSeparatorLevel(), 2);
    // The setting keeps the position in the list, 1, not the level 2 that it stands for.
    EXPECT_EQ(settingText(state, Setting::separatorHierarchyLevel), "1");
    EXPECT_EQ(t.releveGroupNumbers[4], 3);  // the level-4 separator no longer closes a group
    // The head text is found by the relevé's id, not by its position in the table.
    EXPECT_EQ(trim(t.shortHeaderValues[static_cast<std::size_t>(t.releveNumbers[4].id)]), "3");
    // Ticking the box and changing the level add two redraws between them.
    EXPECT_EQ(form.commandRunner().redraws(), redraws + 2);
    form.separatorHierarchyBox()->click();
    // Without the hierarchy the level-4 separator counts again, and the group number returns to 4.
    EXPECT_EQ(t.releveGroupNumbers[4], 4);
}

TEST_F(ToolbarChoices, LayerButtonShowsCodesAndToolbarOpenEndsTheView) {
    openWithButton();
    // Taken before the view is switched, as the view writes its codes into the same column.
    const std::vector<std::string> own = dataColumn();
    LayerViewButton* button = layerButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Layer"));
    // The pictures are compared as images, because QPixmap has no comparison of its own.
    const QImage off = LayerViewButton::picture(false).toImage();
    const QImage on = LayerViewButton::picture(true).toImage();
    EXPECT_EQ(button->icon().pixmap(24, 22).toImage(), off);

    // Any button's press switches.
    press(button, Qt::RightButton);
    mouse(button, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier, 4);
    // Checked after the release, so a release that switched a second time would show here as 0.
    EXPECT_EQ(state.view.layerViewMode, 1);
    EXPECT_EQ(button->icon().pixmap(24, 22).toImage(), on);
    const Table& t = state.table;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
        ASSERT_EQ(t.speciesDataTexts[static_cast<std::size_t>(r)], std::to_string(t.speciesLayers[static_cast<std::size_t>(r)]));
    saveShot(&form, "layer_view_on.png");
    saveShot(button, "layer_button_on.png");
    press(button, Qt::MiddleButton);
    EXPECT_EQ(state.view.layerViewMode, 0);
    // Leaving the view has to bring back the very texts it replaced.
    EXPECT_EQ(dataColumn(), own);

    // With the view on, the toolbar Open reads the table with its own species
    // data and the button shows the view off.
    press(button, Qt::LeftButton);
    // The open below proves something only if the view is really on.
    ASSERT_EQ(state.view.layerViewMode, 1);
    openWithButton();
    EXPECT_EQ(state.view.layerViewMode, 0);
    // The same file is read again, so the column must equal the first reading; layer codes left in
    // it would differ.
    EXPECT_EQ(dataColumn(), own);
    EXPECT_EQ(button->icon().pixmap(24, 22).toImage(), off);
}

}  // namespace
}  // namespace kavro::gui
