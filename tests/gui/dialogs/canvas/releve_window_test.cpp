// The relevé window on the example table, opened as a canvas press asks for
// it, driven through its controls with real mouse presses on the list. With
// KAVRO_RELEVE_SCREENSHOT set to a path, a picture of the window is saved there.

#include <gtest/gtest.h>

#include "gui/dialogs/species/species_editing_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "core/app/app_state.h"
#include "core/app/canvas/canvas_commands.h"
#include "core/app/shell/startup.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/util/numtext.h"
#include "core/view/painter.h"
#include "gui/dialogs/head/header_record_editor.h"
#include "gui/example_table.h"
#include "gui/main_window_fixture.h"
#include "gui/dialogs/fidelity/releve_fidelity_window.h"
#include "gui/dialogs/canvas/releve_window.h"
#include "gui/dialogs/head/header_record_editor.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/canvas/table_canvas.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Opens the relevé window over the canvas of a started main window and works it with button clicks
// and synthetic mouse presses. Most tests go through pressAsking, which leaves a relevé number in
// the state and hands the canvas a dialog request, as a press there would; one sends a real double
// click instead. A change made in the window is then checked in three places: the window's own
// content, the table in the shared state, and the messages and clipboard of the scripted platform.
// Picks are made by line, but the tests follow them by species number, because the line of a
// species changes with the sort order.
class ReleveWindowTest : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        form->showNormal();
        form->resize(1024, 700);
        // The answer has to be queued before the action is triggered, because the file question is
        // answered from this queue.
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        QApplication::processEvents();
        // The tests use relevés up to column 3. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_GT(state.table.releveCount, 2);
    }

    // What a press on the canvas that asks for a window hands back.
    void pressAsking(const char* window, std::int32_t releveId) {
        // A std::string is compared by its text below; comparing two char pointers would compare
        // addresses. The lambda also gets its own copy.
        const std::string name = window;
        // The window name decides which state field takes the number: "ReleveWindow" fills
        // releveWindowReleve, and any other name fills releveFidelityPickedReleve.
        form->canvas()->runRequest([name, releveId](AppState& s, Platform&) {
            (name == "ReleveWindow" ? s.releveWindowReleve : s.releveFidelityPickedReleve) = releveId;
            return GuiRequest{.dialog = name};
        });
        QApplication::processEvents();
    }

    static void pressList(ReleveWindow* w, int line, Qt::MouseButton button = Qt::LeftButton) {
        ReleveList* list = w->list();
        const QPointF at(list->width() / 2.0, (line - w->scrollBar()->value() + 0.5) * list->lineHeight());
        QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), button, button, Qt::NoModifier);
        // sendEvent delivers at once, so the event may live on the stack and the pick can be read
        // right after the call.
        QApplication::sendEvent(list, &press);
    }

    // Species numbers in the order shown; index i belongs to line i + 1 of pressList.
    static std::vector<std::int32_t> listedIds(const ReleveWindow* w) {
        std::vector<std::int32_t> ids;
        for (const auto& r : w->content().records) ids.push_back(r.speciesId);
        return ids;
    }
};

TEST_F(ReleveWindowTest, OpensOverTheCanvasForTheReleveAskedFor) {
    // releveNumbers is indexed by table column, while the window is asked for by relevé id; the
    // two need not be equal.
    const std::int32_t id = state.table.releveNumbers[3].id;
    pressAsking("ReleveWindow", id);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window is a child of the canvas and not a separate top-level window, which is why a
    // picture of the form includes it.
    EXPECT_EQ(w->parentWidget(), form->canvas());
    EXPECT_EQ(w->releveId(), id);
    EXPECT_EQ(w->titleLabel()->text(), QStringLiteral("Releve No.  %1   Turboveg No.: %2")
                                           .arg(id)
                                           .arg(state.table.releveNumbers[3].sourceNumber));
    EXPECT_FALSE(w->content().records.empty());
    EXPECT_FALSE(w->content().headerLines.empty());
    // Opening the window is enough to put its text on the clipboard; no button is pressed.
    EXPECT_EQ(scripted.clipboard, w->content().clipboardText);
    // rfind with start position 0 can match just at the beginning, so this is a test of the
    // prefix.
    EXPECT_EQ(scripted.clipboard.rfind("Releve No. ", 0), 0u);
    EXPECT_TRUE(w->orderOption(0)->isChecked());

    // A press naming no relevé opens nothing new.
    pressAsking("ReleveWindow", state.table.releveCount + 1);
    // The number asked for was one more than the count of relevés, and the window stays on the
    // relevé it had.
    EXPECT_EQ(w->releveId(), id);

    // The picture: by cover, the second line picked.
    w->orderOption(1)->click();
    pressList(w, 2);
    EXPECT_EQ(w->pickedSpecies(), w->content().records[1].speciesId);
    if (const char* path = std::getenv("KAVRO_RELEVE_SCREENSHOT")) form->grab().save(QString::fromLocal8Bit(path));
}

TEST_F(ReleveWindowTest, DoubleClickOnACellOpensTheWindowOfItsReleve) {
    const TableGeometry g = tableGeometry(state);
    // The halves put the point in the middle of a cell, away from its edges: the fifth column
    // shown in the cell area and the tenth row height from the top.
    const QPointF at(g.cellAreaX() + 4.5 * g.cw, 9.5 * g.rh);
    TableCanvas* canvas = form->canvas();
    // Qt reports a double click as press, release, double click, release. The whole sequence is
    // sent so that the canvas goes through the same states as with a real mouse.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // At a release the button is named as the cause of the event but no longer counts among
        // those held down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    QApplication::processEvents();
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The column comes from the canvas's own hit test, so the check does not rest on which column
    // happens to be scrolled into fifth place.
    const std::int32_t column = canvasHit(state, static_cast<int>(at.x()), static_cast<int>(at.y())).column;
    // Columns count from 1; a smaller value would mean that the point missed the cells.
    ASSERT_GE(column, 1);
    EXPECT_EQ(w->releveId(), state.table.releveNumbers[column].id);
}

TEST_F(ReleveWindowTest, DeleteAfterAReSortRemovesThePickedSpecies) {
    pressAsking("ReleveWindow", 2);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    const std::int32_t releveId = w->releveId();
    ASSERT_EQ(releveId, 2);
    w->orderOption(3)->click();
    // Both orders are recorded first, so that a line can be chosen on which they disagree.
    const std::vector<std::int32_t> bySequence = listedIds(w);
    w->orderOption(2)->click();
    const std::vector<std::int32_t> byName = listedIds(w);
    ASSERT_EQ(state.releveListOrder, 2);
    // A line whose species changes with the order.
    int line = 0;
    // Stops at the first difference and keeps a line number counted from 1, with 0 for none found.
    // With 5, 7, 9 by sequence and 5, 9, 7 by name the line is 2 and the species picked there is
    // 7.
    for (std::size_t i = 0; i < bySequence.size() && line == 0; ++i)
        if (bySequence[i] != byName[i]) line = static_cast<int>(i) + 1;
    ASSERT_GT(line, 0);

    w->orderOption(3)->click();
    // The pick is made in one order and the deletion in the other, so the window must hold on to
    // the species and not to the line.
    pressList(w, line);
    const std::int32_t picked = bySequence[static_cast<std::size_t>(line - 1)];
    ASSERT_EQ(w->pickedSpecies(), picked);
    w->orderOption(2)->click();
    // Without this the test would prove nothing: a deletion by line number would then hit the same
    // species.
    ASSERT_NE(listedIds(w)[static_cast<std::size_t>(line - 1)], picked);

    // Species rows and relevé columns are looked up by id, and the counts are read before the
    // deletion to compare with afterwards.
    const std::int32_t row = state.table.speciesRowById[picked];
    const std::string name = trim(state.table.speciesRecords[row].name);
    const std::int32_t frequency = state.table.speciesFrequencies[row];
    const std::int32_t column = state.table.releveColumnById[releveId];
    const std::int32_t count = state.table.releveSpeciesCounts[column];
    const std::size_t records = w->content().records.size();
    // The delete button asks first; this is the answer it will get.
    scripted.messageAnswers = {MsgResult::Yes};
    w->deleteButton()->click();

    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_NE(scripted.lastMessage().find(name), std::string::npos);
    const Table& t = state.table;
    // A cell is stored twice, once under its relevé and once under its species, and must be gone
    // from both. Position 0 means not found.
    EXPECT_EQ(findCellPosition(t.releveOccurrences[releveId], packNumber(picked)), 0u);
    EXPECT_EQ(findCellPosition(t.speciesOccurrences[picked], packNumber(releveId)), 0u);
    EXPECT_EQ(t.speciesFrequencies[row], frequency - 1);
    EXPECT_EQ(t.releveSpeciesCounts[column], count - 1);
    // An empty string means that the check found no disagreement between the stored lists and the
    // counts.
    EXPECT_EQ(checkTableConsistency(t), "");
    // Undo can take the deletion back.
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(form->action(QStringLiteral("display(0)"))->isEnabled());
    // The window follows: one record fewer, nothing picked.
    EXPECT_EQ(w->content().records.size(), records - 1);
    // The pick is cleared with the deletion, so a second press of the button has no species to act
    // on.
    EXPECT_EQ(w->pickedSpecies(), 0);
}

TEST_F(ReleveWindowTest, DeleteWithoutAPickOrWhenRefusedChangesNothing) {
    pressAsking("ReleveWindow", 1);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    // A copy of the relevé's packed cells; comparing it later shows a change in any species or
    // cover.
    const std::string before = state.table.releveOccurrences[w->releveId()];
    w->deleteButton()->click();
    // With nothing picked the button does not even ask.
    EXPECT_TRUE(scripted.messages.empty());
    // A press on the blank line after the records picks nothing; a right press drops a pick.
    pressList(w, static_cast<int>(w->content().records.size()) + 1);
    // The blank line is one past the last record, the nearest place where a line number could run
    // over the end of the list.
    EXPECT_EQ(w->pickedSpecies(), 0);
    pressList(w, 1);
    EXPECT_NE(w->pickedSpecies(), 0);
    pressList(w, 1, Qt::RightButton);
    EXPECT_EQ(w->pickedSpecies(), 0);
    pressList(w, 1);
    scripted.messageAnswers = {MsgResult::No};
    w->deleteButton()->click();
    // Just the refused question is counted, since the click without a pick left no message.
    EXPECT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(state.table.releveOccurrences[w->releveId()], before);
}

TEST_F(ReleveWindowTest, AddSpeciesDialogAddsTheChosenSpecies) {
    pressAsking("ReleveWindow", 1);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    const std::int32_t releveId = w->releveId();
    // A species the relevé does not hold.
    std::int32_t row = 0;
    // Takes the first shown species whose number is not among the cells of the relevé; row 0
    // stands for none, as rows count from 1.
    for (std::int32_t r = 1; r <= state.table.shownSpeciesCount && row == 0; ++r)
        if (findCellPosition(state.table.releveOccurrences[releveId], packNumber(state.table.speciesRecords[r].id)) == 0) row = r;
    ASSERT_GT(row, 0);
    const std::size_t records = w->content().records.size();

    AddSpeciesDialog dialog(state, scripted.platform(), form->runner(), releveId, w);
    // The items carry the species row as user data, so the row is matched there and the order of
    // the list does not matter.
    for (int i = 0; i < dialog.list()->count(); ++i)
        if (dialog.list()->item(i)->data(Qt::UserRole).toInt() == row) dialog.list()->setCurrentRow(i);
    dialog.coverBox()->setText(QStringLiteral("120"));
    // A cover outside the accepted range has no code to show; 120 lies above the limit of 95.5,
    // and 15 further down gets one.
    EXPECT_TRUE(dialog.codeLabel()->text().isEmpty());
    dialog.addSpecies();
    // The refusal names the typed text and the range, and the dialog can still be used for a
    // second try.
    EXPECT_EQ(scripted.lastMessage(), "Cover: \"120\" is not accepted.\rType a number more than 0.5 and less than 95.5.");
    dialog.coverBox()->setText(QStringLiteral("15"));
    EXPECT_FALSE(dialog.codeLabel()->text().isEmpty());
    dialog.addSpecies();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The search is for the whole cell, species with cover code, so a species added with the wrong
    // cover would fail here.
    EXPECT_NE(findCellPosition(state.table.releveOccurrences[releveId], cell(state.table.speciesRecords[row].id, coverCode(15))),
              0u);
    EXPECT_EQ(checkTableConsistency(state.table), "");
    // The test built the dialog itself and not through the window, so the window has to be told to
    // show the relevé again before its records are counted.
    w->showReleve(releveId, true);
    EXPECT_EQ(w->content().records.size(), records + 1);
}

TEST_F(ReleveWindowTest, HeaderEditorStoresTheRecordAndTheWindowFollows) {
    pressAsking("ReleveWindow", 1);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    w->headerButton()->click();
    // The click returns with the editor still open, so it can be looked up among the form's
    // children and driven from here.
    auto* editor = form->findChild<HeaderRecordEditor*>();
    ASSERT_NE(editor, nullptr);
    // The short head first, read-only; then field by field to the last.
    EXPECT_EQ(editor->nameLabel()->text(), QStringLiteral("Short head"));
    EXPECT_TRUE(editor->textBox()->isReadOnly());
    // The editor starts on the short head, so one step fewer than there are fields reaches the
    // last: with 5 fields, 4 steps.
    for (int k = 1; k < state.headerFieldTable.fieldCount; ++k) editor->stepForward();
    EXPECT_FALSE(editor->textBox()->isReadOnly());
    saveShot(editor, "header_record_editor.png");
    editor->textBox()->setText(QStringLiteral("edited"));
    editor->save();
    bool shown = false;
    // The text may stand in any of the header lines, so one hit is enough.
    for (const std::string& line : w->content().headerLines) shown |= line.find("edited") != std::string::npos;
    EXPECT_TRUE(shown);
    // Saving also renews the clipboard text, which would otherwise still hold the old header.
    EXPECT_NE(scripted.clipboard.find("edited"), std::string::npos);
    editor->close();
}

TEST_F(ReleveWindowTest, HeaderEditorClosesWhenAnotherTableIsOpened) {
    pressAsking("ReleveWindow", 2);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    w->headerButton()->click();
    // Opening a table may destroy the editor. A QPointer turns null when that happens, where a
    // plain pointer would dangle.
    QPointer<HeaderRecordEditor> editor = form->findChild<HeaderRecordEditor*>();
    ASSERT_FALSE(editor.isNull());
    ASSERT_TRUE(editor->isVisible());
    // The same file opened again: the relevés and their header work file are new.
    scripted.fileAnswers.push_back(exampleTable(work));
    form->action(QStringLiteral("file(0)"))->trigger();
    QApplication::processEvents();
    // Destroyed or hidden both count as closed. The null test comes first, so that a destroyed
    // editor is not called.
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
}

TEST_F(ReleveWindowTest, ClosesOnACanvasPressAndNeedsRoomToOpen) {
    pressAsking("ReleveWindow", 1);
    ReleveWindow* w = releveWindow(form.get());
    ASSERT_NE(w, nullptr);
    // The press goes to the canvas directly, so it reaches the canvas wherever the relevé window
    // lies.
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, form->canvas()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->canvas(), &press);
    EXPECT_FALSE(w->isVisible());

    // Ten line heights are too little room, so the same request that opened the window before must
    // now leave it hidden.
    form->canvas()->resize(form->canvas()->width(), 10 * w->list()->lineHeight());
    pressAsking("ReleveWindow", 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ReleveWindowTest, FidelityPickOpensTheRelevesView) {
    // This name takes the other branch in pressAsking, so the relevé number goes into the field
    // for the fidelity view.
    pressAsking("ReleveFidelityWindow", 2);
    ReleveFidelityWindow* view = form->findChild<ReleveFidelityWindow*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    view->close();
}

}  // namespace
}  // namespace kavro::gui
