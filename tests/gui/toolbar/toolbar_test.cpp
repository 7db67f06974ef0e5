// The toolbar's buttons and the status fields of the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app/app_state.h"
#include "core/app/shell/startup.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/model/consistency.h"
#include "core/util/numtext.h"
#include "gui/elided_label.h"
#include "gui/example_table.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/qt_platform.h"
#include "gui/progress_box.h"
#include "gui/canvas/scroll_bar.h"
#include "gui/canvas/table_canvas.h"
#include "gui/toolbar/toolbar_icons.h"
#include "gui/window_helpers.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Sends one mouse event to a widget, at a point in its own pixels.
void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The event reaches w even when the point is outside it, which lets the tests play a drag that
    // leaves a button. The global position is worked out from the local one so that the two agree.
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QPointF middle(QWidget* w) { return QPointF(w->width() / 2.0, w->height() / 2.0); }

void leftClick(QWidget* w) {
    mouse(w, QEvent::MouseButtonPress, middle(w), Qt::LeftButton, Qt::LeftButton);
    // Qt reports the buttons still down after the event, so a release names the left button but
    // holds none.
    mouse(w, QEvent::MouseButtonRelease, middle(w), Qt::LeftButton, Qt::NoButton);
}

// What the platform sends for a double click: press, release, double click, release.
void leftDoubleClick(QWidget* w) {
    // The first click has its full effect before the double click arrives, so a double click's
    // action works on what the click left behind.
    leftClick(w);
    mouse(w, QEvent::MouseButtonDblClick, middle(w), Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, middle(w), Qt::LeftButton, Qt::NoButton);
}

// QPixmap has no comparison of its own, so the pixels are compared as images.
bool same(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

class Toolbar : public StartedWindowTest {
protected:
    void SetUp() override {
        // Set before the window starts, so that start-up sees the same time in every run.
        scripted.nowSeconds = 1'700'000'000;
        ASSERT_TRUE(startWindow());
        form->showNormal();
        form->resize(1024, 700);
        // The layout has to settle before a test takes the middle of a button or measures a field.
        QApplication::processEvents();
    }

    ImageButton* button(const char* name) {
        ImageButton* b = form->imageButton(QString::fromLatin1(name));
        // ASSERT cannot be used in a function that returns a value, so a missing button is
        // reported here and the null goes back to the caller.
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    void click(const char* name) {
        ImageButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        leftClick(b);
        // Work that the click put in the event queue is done before the caller checks anything.
        QApplication::processEvents();
    }

    void openExample() {
        // The answer must be waiting before the click, as the open command asks for the file while
        // the click is handled.
        scripted.fileAnswers.push_back(exampleTable(work));
        click("openFileButton");
        ASSERT_GT(state.table.releveCount, 0);
    }
};

TEST_F(Toolbar, OpenButtonReadsTheTableAndLeavesUndoAndTheLayerViewOff) {
    // Both flags are set by hand so that opening has something to switch off.
    state.menus.undoEnabled = true;
    state.view.layerViewMode = 1;
    openExample();
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(state.view.layerViewMode, 0);
    // The status field shows row 1 trimmed, with its layer.
    const Table& t = state.table;
    // The record's name may be padded with blanks, so it is trimmed before the number and the
    // layer are put round it. The core's text is in code page 1250 and is converted before the
    // comparison.
    const std::string want = "1. " + trim(t.speciesRecords[1].name) + "   [" + std::to_string(t.speciesLayers[1]) + "]";
    EXPECT_EQ(form->speciesStatus()->text(), fromCp1250(want));
    EXPECT_EQ(form->speciesFrequencyStatus()->text(), QString::number(t.speciesFrequencies[1]));
}

TEST_F(Toolbar, CancelledOpenChangesNothingButUndoIsOff) {
    openExample();
    const auto releves = state.table.releveCount;
    state.menus.undoEnabled = true;
    // An empty answer stands for a file dialog that was cancelled.
    scripted.fileAnswers.push_back(std::nullopt);
    click("openFileButton");
    EXPECT_EQ(state.table.releveCount, releves);
    // The click takes undo away even when no file is chosen, while the table stays as it was.
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(scripted.messages.empty());
}

TEST_F(Toolbar, SaveButtonWritesTheTable) {
    openExample();
    const std::string target = work + "/saved.zmb";
    scripted.fileAnswers.push_back(target);
    click("saveFileButton");
    // Only the file's existence is tested here, not what was written into it.
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(Toolbar, FontButtonsStepTheTableFontWithinItsLimits) {
    state.shell.canvasFont.size = 10;
    click("largerFontButton");
    // One step divides the size by 0.85, so 10 becomes about 11.76; the smaller button multiplies
    // by 0.85 and comes back to 10. The tolerance allows for rounding.
    EXPECT_NEAR(state.shell.canvasFont.size, 10 / 0.85, 0.01);
    click("smallerFontButton");
    EXPECT_NEAR(state.shell.canvasFont.size, 10, 0.01);
    state.shell.canvasFont.size = 20;
    click("largerFontButton");
    // A full step from 20 would give about 23.5, which is past the upper limit, so the size stays
    // at 20.
    EXPECT_EQ(state.shell.canvasFont.size, 20);
}

TEST_F(Toolbar, FindButtonTogglesTheFindBox) {
    click("findButton");
    EXPECT_TRUE(state.menus.findReleveChecked);
    EXPECT_TRUE(form->findBox()->isVisible());
    click("findButton");
    EXPECT_FALSE(state.menus.findReleveChecked);
}

// Keys typed go where the window's focus is.
void type(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and only the text counts, which is enough for a field that inserts
        // what the event's text holds.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        // The focus widget is asked for again before each event, because a key may move the focus.
        // The window remembers it even when it is not the active window.
        QApplication::sendEvent(window->focusWidget(), &press);
        QApplication::sendEvent(window->focusWidget(), &release);
    }
}

void pressEnter(QWidget* window) {
    // Enter is told by its key code alone; the event carries no text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window->focusWidget(), &press);
    QApplication::processEvents();
}

// The find button opens the box ready for typing; a search without a hit
// says so in the status line, and the next search or edit takes it away.
TEST_F(Toolbar, FindButtonOpensTheBoxWithTheFocusAndAMissIsTold) {
    openExample();
    click("findButton");
    ASSERT_TRUE(form->findBox()->isVisible());
    // The focus must already be in the box, since the helpers below send their keys to the focus
    // widget.
    EXPECT_EQ(form->focusWidget(), form->findBox());
    type(form.get(), QStringLiteral("qqzz"));
    EXPECT_EQ(form->findBox()->text(), QStringLiteral("qqzz"));
    pressEnter(form.get());
    EXPECT_EQ(form->shortHelpStatus()->text(), QStringLiteral("\"qqzz\" not found"));

    // A name of the table is found: the word goes.
    form->findBox()->selectAll();
    // The first four letters of row 3 are sure to occur in the table. The old word is selected, so
    // the first letter typed replaces it.
    type(form.get(), fromCp1250(trim(state.table.speciesRecords[3].name).substr(0, 4)));
    // The edit alone has cleared the message, before any new search.
    EXPECT_TRUE(form->shortHelpStatus()->text().isEmpty());
    pressEnter(form.get());
    EXPECT_TRUE(form->shortHelpStatus()->text().isEmpty());
    // The box's own button searches the same way.
    form->findBox()->selectAll();
    type(form.get(), QStringLiteral("qqzz"));
    form->findButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(form->shortHelpStatus()->text(), QStringLiteral("\"qqzz\" not found"));

    // Closed again, the keys go back to the table.
    click("findButton");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget*>(form->canvas()));
}

TEST_F(Toolbar, StatusTextIsEmptyForABlankNameOrNoRow) {
    openExample();
    // Rows count from 1, so 0 means that there is no current row.
    state.view.currentSpeciesRow = 0;
    EXPECT_EQ(currentSpeciesStatusText(state), "");
    state.view.currentSpeciesRow = 1;
    state.table.speciesRecords[1].name = std::string(50, ' ');
    EXPECT_EQ(currentSpeciesStatusText(state), "");
    // Two blanks, ten letters and 38 blanks fill 50 characters, the length of the blank name
    // above.
    state.table.speciesRecords[1].name = "  Abies alba" + std::string(38, ' ');
    state.table.speciesLayers[1] = 6;
    // The blanks at both ends are gone, and the row number and layer are added.
    EXPECT_EQ(currentSpeciesStatusText(state), "1. Abies alba   [6]");
}

// At 800 x 600 every text of the status line is whole or shortened with an
// ellipsis; none is cut through a letter. The clock keeps its whole text.
TEST_F(Toolbar, StatusTextsShortenInANarrowWindow) {
    openExample();
    form->resize(800, 600);
    state.view.currentSpeciesRow = 1;
    // The name is long on purpose, so that its field has to shorten it at this width.
    state.table.speciesRecords[1].name = "Ranunculus aconitifolius subsp. platanifolius";
    click("findButton");
    // A long search word that is not found makes the message field overflow as well.
    type(form.get(), QStringLiteral("a long text that no name or short header holds"));
    pressEnter(form.get());
    click("findButton");  // the find box closes and the species text comes back
    scripted.clockSeconds = 3 * 3600 + 5 * 60 + 9;
    form->tickClock();
    // The record was changed directly and not by a command, so the window has to be told to read
    // the state again.
    form->refreshWindow();
    QApplication::processEvents();

    int shortened = 0;
    for (QLabel* label : form->statusPanel()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const auto* elided = dynamic_cast<ElidedLabel*>(label);
        // An eliding label keeps its full text and draws a shorter one, so the drawn text has to
        // be asked for; a plain label draws its text as it is.
        const QString shown = elided ? elided->shownText() : label->text();
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
        if (shown != label->text()) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            // Without its last character, the ellipsis, the drawn text must be the beginning of
            // the full one: only the end may be lost.
            EXPECT_TRUE(label->text().startsWith(shown.chopped(1)));
            ++shortened;
        }
    }
    // Without this the loop would also pass if no text had needed shortening.
    EXPECT_GT(shortened, 0);
    EXPECT_TRUE(form->totalTimeLabel()->text().startsWith(QStringLiteral("Total time: 0 days 3 h 5 min 9 sec")));
}

TEST(ToolbarPointer, OverTheButtonFromItsLeftEdgeExclusiveToItsRightAndBottomEdgesInclusive) {
    struct Case { double x, y; bool over; };
    // On a button of 28 x 26, x must be above 0 and at most 28, and y from 0 to 26 with both ends
    // counted. So x = 0 is outside, while y = 0 and y = 26 are inside.
    for (const Case c : {Case{0, 5, false}, Case{0.5, 0, true}, Case{28, 5, true}, Case{10, 26, true},
                         Case{28.5, 5, false}, Case{10, 26.5, false}, Case{-1, 5, false}, Case{10, -0.5, false}})
        EXPECT_EQ(pointerOverButton(c.x, c.y, 28, 26), c.over) << c.x << "," << c.y;
}

TEST_F(Toolbar, APressShowsThePressedPictureWhileTheLeftButtonHoldsItOverTheButton) {
    ImageButton* b = button("smallerFontButton");
    const QPixmap normal = b->member(0), pressed = b->member(1);
    // If the two pictures were alike, the checks below could not tell a pressed button from a
    // released one.
    ASSERT_FALSE(same(normal, pressed));
    // The outside point is 5 pixels past the right edge but level with the button, so only x takes
    // it out.
    const QPointF in = middle(b), out(b->width() + 5, 3);
    mouse(b, QEvent::MouseButtonPress, in, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(same(b->shown(), pressed));
    mouse(b, QEvent::MouseMove, out, Qt::NoButton, Qt::LeftButton);
    // The picture follows the pointer while the button is held: normal outside, pressed again on
    // return.
    EXPECT_TRUE(same(b->shown(), normal));
    mouse(b, QEvent::MouseMove, in, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(same(b->shown(), pressed));
    // The left edge counts as outside, the top edge as inside.
    mouse(b, QEvent::MouseMove, QPointF(0, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(same(b->shown(), normal));
    mouse(b, QEvent::MouseMove, QPointF(3, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(same(b->shown(), pressed));
    // Left and right held together: no change.
    mouse(b, QEvent::MouseMove, out, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    // The pointer is outside, yet the picture stays pressed, because a move with both buttons down
    // is passed over.
    EXPECT_TRUE(same(b->shown(), pressed));
    // Released outside: the normal picture and no click.
    const double size = state.shell.canvasFont.size;
    mouse(b, QEvent::MouseButtonRelease, out, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(same(b->shown(), normal));
    // A click here would have made the font smaller, so an unchanged size shows that none
    // happened.
    EXPECT_EQ(state.shell.canvasFont.size, size);
}

TEST_F(Toolbar, ARightPressLooksPressedUntilItsReleaseAndClicksNothing) {
    ImageButton* b = button("largerFontButton");
    const double size = state.shell.canvasFont.size;
    mouse(b, QEvent::MouseButtonPress, middle(b), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(same(b->shown(), b->member(1)));
    mouse(b, QEvent::MouseMove, QPointF(-4, -4), Qt::NoButton, Qt::RightButton);
    // Unlike a left press, a right press keeps its picture when the pointer leaves the button.
    EXPECT_TRUE(same(b->shown(), b->member(1)));
    mouse(b, QEvent::MouseButtonRelease, middle(b), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(same(b->shown(), b->member(0)));
    // The release was inside the button, so only the choice of mouse button keeps this from being
    // a click.
    EXPECT_EQ(state.shell.canvasFont.size, size);
}

TEST_F(Toolbar, SeparatorButtonKeepsItsPressedPictureOutsideAndMergeAndDivideShowNoChange) {
    ImageButton* b = button("resetSeparatorsButton");
    EXPECT_EQ(b->displayMember(), 0);
    mouse(b, QEvent::MouseButtonPress, middle(b), Qt::LeftButton, Qt::LeftButton);
    mouse(b, QEvent::MouseMove, QPointF(-6, 2), Qt::NoButton, Qt::LeftButton);
    // This button does not follow the pointer: dragged off, it still shows member 1.
    EXPECT_TRUE(same(b->shown(), b->member(1)));
    mouse(b, QEvent::MouseButtonRelease, QPointF(-6, 2), Qt::LeftButton, Qt::NoButton);
    // After the release it shows its third picture, member 2, rather than going back to member 0.
    EXPECT_TRUE(same(b->shown(), b->member(2)));
    for (const char* name : {"mergeSpeciesButton", "divideSpeciesButton"}) {
        ImageButton* m = button(name);
        const QPixmap before = m->shown();
        mouse(m, QEvent::MouseButtonPress, middle(m), Qt::LeftButton, Qt::LeftButton);
        // These two give no sign of being pressed, so the picture must match the one taken before
        // the press.
        EXPECT_TRUE(same(m->shown(), before)) << name;
        mouse(m, QEvent::MouseButtonRelease, middle(m), Qt::LeftButton, Qt::NoButton);
    }
}

TEST_F(Toolbar, FindButtonShowsTheOtherStateWhenDraggedOutAndTheNewStateAfterItsClick) {
    ImageButton* b = button("findButton");
    const QPixmap closed = b->shown();
    mouse(b, QEvent::MouseButtonPress, middle(b), Qt::LeftButton, Qt::LeftButton);
    // The press alone changes nothing; the picture changes only when the pointer leaves.
    EXPECT_TRUE(same(b->shown(), closed));
    mouse(b, QEvent::MouseMove, QPointF(-3, 3), Qt::NoButton, Qt::LeftButton);
    // Outside the button the open picture appears although the box is still closed.
    EXPECT_TRUE(same(b->shown(), toolbarPixmap(ToolbarPicture::FindOpen)));
    mouse(b, QEvent::MouseMove, middle(b), Qt::NoButton, Qt::LeftButton);
    // The release is back inside the button, so it counts as a click and opens the box.
    mouse(b, QEvent::MouseButtonRelease, middle(b), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_TRUE(state.menus.findReleveChecked);
    EXPECT_TRUE(same(b->shown(), toolbarPixmap(ToolbarPicture::FindOpen)));
}

TEST_F(Toolbar, ColourButtonsTakeTheColourOffWithOneClickAndAllColoursWithTwo) {
    openExample();
    Table& t = state.table;
    for (std::int32_t r = 1; r <= 3; ++r) t.speciesColours[static_cast<std::size_t>(r)] = {204, 1};
    // An entry holds the colour and its index in the selector. Blue is in the high byte: 0xDD0000
    // is blue 221.
    t.speciesColours[4] = {0xDD0000, 2};
    t.releveColours[2] = {0x9999FF, 2};
    state.selectors.speciesColourIndex = 1;
    // The colours and the index were set directly in the state, and the refresh brings the widgets
    // into line before the click.
    form->refreshWindow();
    click("resetSpeciesColoursButton");
    // A single click clears the rows of the chosen index, 1; row 4 has index 2 and keeps its
    // colour.
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0, 0}));
    EXPECT_EQ(t.speciesColours[4], (ColourEntry{0xDD0000, 2}));
    // The selector moves on from 1 to 2, the colour that row 4 still has, and the menu text
    // follows.
    EXPECT_EQ(form->speciesColourSelector()->currentIndex(), 2);
    EXPECT_EQ(form->action(QStringLiteral("naho(0)"))->text(), QStringLiteral("&Upwards BLUE Species"));
    // The species arrows show the new colour.
    EXPECT_TRUE(same(button("gatherSpeciesDownButton")->shown(), button("gatherSpeciesDownButton")->member(3)));

    leftDoubleClick(button("resetReleveColoursButton"));
    QApplication::processEvents();
    // A relevé without colour holds white with index 0, where a species without colour holds 0
    // with index 0.
    EXPECT_EQ(t.releveColours[2], (ColourEntry{0xFFFFFF, 0}));
    EXPECT_EQ(form->releveColourSelector()->currentIndex(), 0);

    // The selector stands at 2, so the first click clears row 4 and the double click then takes
    // off whatever is left.
    leftDoubleClick(button("resetSpeciesColoursButton"));
    QApplication::processEvents();
    EXPECT_EQ(t.speciesColours[4], (ColourEntry{0, 0}));
    EXPECT_EQ(form->speciesColourSelector()->currentIndex(), 0);
    // Undo after the double click brings back the colours from before both of
    // its clicks: the blue row that its first click took off too.
    form->action(QStringLiteral("display(0)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(t.speciesColours[4], (ColourEntry{0xDD0000, 2}));
    // Undo stops at the state before the double click. Row 1 lost its colour in the single click
    // further up and stays without it.
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0, 0}));
}

TEST_F(Toolbar, SeparatorButtonDoubleClickLeavesNoReleveSeparatorAndUndoRestoresThem) {
    openExample();
    Table& t = state.table;
    ASSERT_GE(t.releveCount, 4);
    // Levels 1 and 4 are used together to show that the double click clears separators whatever
    // their level.
    t.releveSeparatorLevels[1] = 1;
    t.releveSeparatorLevels[3] = 4;
    t.speciesSeparatorLevels[2] = 1;
    leftDoubleClick(button("resetSeparatorsButton"));
    QApplication::processEvents();
    EXPECT_EQ(t.releveSeparatorLevels[1], 0);
    EXPECT_EQ(t.releveSeparatorLevels[3], 0);
    EXPECT_EQ(t.speciesSeparatorLevels[2], 0);  // the click, hierarchy off
    form->action(QStringLiteral("display(0)"))->trigger();
    QApplication::processEvents();
    // One undo restores the relevé and the species separators, although the click and the double
    // click both had a part in clearing them.
    EXPECT_EQ(t.releveSeparatorLevels[1], 1);
    EXPECT_EQ(t.releveSeparatorLevels[3], 4);
    EXPECT_EQ(t.speciesSeparatorLevels[2], 1);
}

TEST_F(Toolbar, MoveButtonGathersTheSpeciesOfTheChosenColourAndShowsItsArrowAgain) {
    openExample();
    Table& t = state.table;
    ASSERT_GE(t.shownSpeciesCount, 5);
    // Only the index is set, as that is what decides which rows are gathered.
    t.speciesColours[2].index = 5;
    t.speciesColours[4].index = 5;
    // The ids are noted because the rows are about to move, and a row number would then name
    // another species.
    const std::int32_t second = t.speciesRecords[2].id, fourth = t.speciesRecords[4].id;
    state.selectors.speciesColourIndex = 5;
    form->refreshWindow();
    click("gatherSpeciesUpButton");
    EXPECT_EQ(t.speciesRecords[2].id, second);
    // Gathering upwards leaves row 2 in place and brings the old row 4 directly behind it, in row
    // 3.
    EXPECT_EQ(t.speciesRecords[3].id, fourth);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(t));
    EXPECT_TRUE(state.menus.undoEnabled);
    // The arrow's picture is the colour index plus one: index 5 shows member 6, as index 2 shows
    // member 3.
    EXPECT_TRUE(same(button("gatherSpeciesUpButton")->shown(), button("gatherSpeciesUpButton")->member(6)));
}

TEST_F(Toolbar, ColourLabelsStepTheirSelectors) {
    QLabel* species = form->toolbarLabel(QStringLiteral("speciesColourLabel"));
    ASSERT_NE(species, nullptr);
    mouse(species, QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::RightButton);
    QApplication::processEvents();
    // A right press steps backwards, and from the first colour, 0, it goes round to the last, 7.
    EXPECT_EQ(state.selectors.speciesColourIndex, 7);
    EXPECT_EQ(form->speciesColourSelector()->currentText(), QStringLiteral("grey"));
    EXPECT_EQ(species->palette().color(QPalette::Window), QColor(144, 144, 144));
    QLabel* releve = form->toolbarLabel(QStringLiteral("releveColourLabel"));
    mouse(releve, QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    // A left press steps forwards, here from no colour to red.
    EXPECT_EQ(form->releveColourSelector()->currentText(), QStringLiteral("red"));
    EXPECT_EQ(releve->palette().color(QPalette::Window), QColor(255, 153, 153));
    // The relevé arrows use the same rule as the species arrows: index 1 shows member 2.
    EXPECT_TRUE(same(button("gatherRelevesLeftButton")->shown(), button("gatherRelevesLeftButton")->member(2)));
    // A choice in the selector itself does the same.
    form->mergeColourSelector()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(state.selectors.mergeColourIndex, 2);
    EXPECT_EQ(form->toolbarLabel(QStringLiteral("mergeColourLabel"))->palette().color(QPalette::Window), QColor(0, 0, 221));
}

TEST_F(Toolbar, ExtendedHeadTakesTheSpeciesSideAwayAndItsButtonShowsTheState) {
    ImageButton* head = button("extendedHeadButton");
    // Kept to show at the end that a second click brings back exactly this picture.
    const QPixmap off = head->shown();
    click("extendedHeadButton");  // no relevé yet: nothing happens
    EXPECT_FALSE(state.menus.extendedHeadChecked);
    EXPECT_TRUE(same(head->shown(), off));
    openExample();
    click("extendedHeadButton");
    ASSERT_TRUE(state.menus.extendedHeadChecked);
    EXPECT_FALSE(same(head->shown(), off));
    for (const char* name : {"sortSpeciesButton", "resetSpeciesColoursButton", "gatherSpeciesDownButton", "mergeSpeciesButton"}) EXPECT_FALSE(button(name)->isVisible()) << name;
    EXPECT_TRUE(button("resetReleveColoursButton")->isVisible());
    EXPECT_FALSE(form->speciesColourSelector()->isVisible());
    // The merge colour selector stays although the species selector goes.
    EXPECT_TRUE(form->mergeColourSelector()->isVisible());
    EXPECT_FALSE(form->toolbarLabel(QStringLiteral("nameColumnMarker"))->isVisible());
    // The box's own button now searches the head, and its caption says so.
    EXPECT_EQ(form->findButton()->text(), QStringLiteral("Find head"));
    click("extendedHeadButton");
    EXPECT_TRUE(same(head->shown(), off));
    EXPECT_TRUE(button("sortSpeciesButton")->isVisible());
    EXPECT_TRUE(form->toolbarLabel(QStringLiteral("nameColumnMarker"))->isVisible());
}

TEST_F(Toolbar, SortButtonsOpenTheirWindowsOnce) {
    click("sortSpeciesButton");
    click("sortRelevesButton");
    click("sortSpeciesButton");
    // The third click must not make a second species window. Only direct children of the main
    // window are counted, since the sorting windows belong to it.
    EXPECT_EQ(form->findChildren<QDialog*>(QStringLiteral("SpeciesSortingDialog"), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(form->findChildren<QDialog*>(QStringLiteral("ReleveSortingDialog"), Qt::FindDirectChildrenOnly).size(), 1);
    // The windows are closed here so that none is left open when the main window is taken down.
    for (QDialog* d : form->findChildren<QDialog*>()) d->close();
}

TEST_F(Toolbar, SpeciesStatisticsTakeTheWholeToolbarOutOfReach) {
    openExample();
    form->action(QStringLiteral("specanal"))->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(state.view.speciesStatisticsShown);
    EXPECT_FALSE(form->toolbarPanel()->isEnabled());
    // Qt counts a widget as disabled when its parent is, so one button shows that the whole panel
    // is out of reach.
    EXPECT_FALSE(button("resetSpeciesColoursButton")->isEnabled());
    // The same action switches the statistics off again.
    form->action(QStringLiteral("specanal"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form->toolbarPanel()->isEnabled());
}

TEST_F(Toolbar, MovingOverTheToolbarBackgroundHidesTheProgressBox) {
    form->progressBox()->setVisible(true);
    // The point lies 3 pixels from the right end and 2 from the top, clear of the buttons, and no
    // mouse button is held.
    mouse(form->toolbarPanel(), QEvent::MouseMove, QPointF(form->toolbarPanel()->width() - 3, 2), Qt::NoButton,
          Qt::NoButton);
    EXPECT_FALSE(form->progressBox()->isVisible());
}

TEST_F(Toolbar, ColumnMarkersStandAtTheEndsOfTheNameAndDataColumns) {
    openExample();
    QLabel* name = form->toolbarLabel(QStringLiteral("nameColumnMarker"));
    QLabel* data = form->toolbarLabel(QStringLiteral("dataColumnMarker"));
    // The state keeps the marker positions in the canvas's own pixels, so the canvas's left edge
    // is added to compare them with the labels.
    const int canvasLeft = form->canvas()->mapTo(form->centralWidget(), QPoint(0, 0)).x();
    EXPECT_EQ(name->x(), canvasLeft + state.view.nameMarkerX);
    EXPECT_EQ(data->x(), canvasLeft + state.view.dataMarkerX);
    // The markers stand above the table and must not reach into it.
    EXPECT_LT(name->geometry().bottom(), form->canvas()->mapTo(form->centralWidget(), QPoint(0, 0)).y());
    const int before = data->x();
    click("largerFontButton");
    // A larger font makes the columns wider, so the end of the data column moves to the right.
    EXPECT_GT(data->x(), before);
}

// Visible children of a panel lie inside it and none covers another.
void expectLaidOut(QWidget* panel, const std::string& size) {
    std::vector<QWidget*> shown;
    // Only direct children are compared, because a nested widget lies within its parent and would
    // count as an overlap. Hidden widgets and those without width take no room.
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->width() > 0 && w->objectName() != QLatin1String("banner")) shown.push_back(w);
    for (QWidget* w : shown) {
        // A banner may also be known by its place: a label at the corner, 8 pixels narrower than
        // the panel and of its full height.
        if (qobject_cast<QLabel*>(w) && w->geometry() == QRect(0, 0, panel->width() - 8, panel->height()))
            continue;  // the banner behind the fields
        EXPECT_GE(w->x(), 0) << size << " " << w->metaObject()->className();
        // QRect's right edge is the last pixel inside, so in a panel 800 pixels wide it may be 799
        // at most.
        EXPECT_LE(w->geometry().right(), panel->width() - 1) << size << " " << w->metaObject()->className();
        // A minimum width set on the widget goes before the one its contents suggest; one pixel
        // less is still accepted.
        const int least = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
        EXPECT_GE(w->width(), least - 1) << size << " " << w->metaObject()->className();
        // Each pair is met twice, once from either side, so one overlap is reported two times.
        for (QWidget* o : shown)
            if (o != w && !(qobject_cast<QLabel*>(o) && o->geometry() == QRect(0, 0, panel->width() - 8, panel->height()))) {
                EXPECT_FALSE(w->geometry().intersects(o->geometry()))
                    << size << " " << w->metaObject()->className() << " " << o->metaObject()->className();
            }
    }
}

TEST_F(Toolbar, FieldsFitAtTheUsualWindowSizes) {
    openExample();
    // Three days, 3 hours, 5 minutes and 9 seconds are 270309 seconds. The number of days is not
    // 0, so the day part is tested with a real value.
    scripted.clockSeconds = 3 * 86400 + 3 * 3600 + 5 * 60 + 9;
    form->tickClock();
    for (const QSize size : {QSize(800, 600), QSize(1024, 700), QSize(1920, 1080)}) {
        form->resize(size);
        // The new size reaches the children's geometry only when the layout has run, so this comes
        // before the measuring.
        QApplication::processEvents();
        // Names the size in the failure messages and also the picture file, such as 800x600.png.
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        expectLaidOut(form->toolbarPanel(), at);
        expectLaidOut(form->statusPanel(), at);
        // The clock is shown whole.
        QLabel* clock = form->totalTimeLabel();
        // The text is measured in the label's own font, so a different font in the style does not
        // upset the check.
        EXPECT_GE(clock->width(), clock->fontMetrics().horizontalAdvance(clock->text())) << at;
        // With KAVRO_TOOLBAR_SHOTS set to a folder, a picture of each size goes there.
        const QByteArray folder = qgetenv("KAVRO_TOOLBAR_SHOTS");
        // Whether the picture could be saved is not checked here.
        if (!folder.isEmpty()) form->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/%1.png").arg(QString::fromStdString(at)));
    }
}

// A picture of the window at 1024x700 with the example open; with
// KAVRO_TOOLBAR_SHOT set to a path it is saved there.
TEST_F(Toolbar, WindowAt1024x700ShowsTheTableWithItsOwnBars) {
    openExample();
    // Colours chosen, so that the move arrows and the labels show them.
    form->speciesColourSelector()->setCurrentIndex(1);
    form->releveColourSelector()->setCurrentIndex(3);
    // The fixture starts with this size already; naming it again keeps the picture's size fixed if
    // the fixture changes.
    form->resize(1024, 700);
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // At this size the example is larger than the canvas shows, and both of the window's own
    // scroll bars must be there.
    EXPECT_TRUE(form->vScroll()->isVisible());
    EXPECT_TRUE(form->hScroll()->isVisible());
    const QByteArray target = qgetenv("KAVRO_TOOLBAR_SHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target), "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
