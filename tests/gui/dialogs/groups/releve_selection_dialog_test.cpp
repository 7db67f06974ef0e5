// The relevé selection dialog on the example table with two group rows:
// a query built with the list and the buttons colours the relevés; its
// tree shows. With KAVRO_SCREENSHOT_DIR set, the pictures are saved there.

#include "gui/dialogs/groups/releve_selection_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "core/app/queries/query_commands.h"
#include "core/util/numtext.h"
#include "gui/dialogs/groups/group_rows_fixture.h"
#include "gui/main_window_fixture.h"
#include "gui/qt_platform.h"

namespace kavro::gui {
namespace {

// Drives the relevé selection dialog inside a started main window, with file and message answers
// coming from a scripted platform. The fixture loads the example table, makes two group rows and
// only then opens the dialog, so that its list can offer them. One test sends an accepted query
// and follows it into the relevé colours, the undo state and the definition view. The other sends
// a refused query and expects the colours and the undo state untouched.
void saveTo(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("KAVRO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name, "PNG");
}

class ReleveSelectionWindow : public StartedWindowTest {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp ends it and keeps the test body from running, so the tests
        // may use form and dialog without checking them again.
        ASSERT_TRUE(startWindow());
        form->showNormal();
        form->resize(1240, 830);
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        // The group rows take numbers 1 and 2, and the first test reads the name in row 3.
        ASSERT_GT(state.table.shownSpeciesCount, 3);
        makeGroupRow(state, 1, "Dry meadow");
        makeGroupRow(state, 2, "Wet meadow");
        form->action(QStringLiteral("shluskup"))->trigger();
        QApplication::processEvents();
        dialog = form->findChild<ReleveSelectionDialog*>(QStringLiteral("ReleveSelectionDialog"));
        ASSERT_NE(dialog, nullptr);
    }

    std::int32_t colouredReleves(int index) const {
        std::int32_t n = 0;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            n += state.table.releveColours[static_cast<std::size_t>(c)].index == index;
        return n;
    }

    // Found among the children of the main window and not owned here, so it must not be deleted by
    // a test.
    ReleveSelectionDialog* dialog = nullptr;
};

TEST_F(ReleveSelectionWindow, ListButtonsAndSelectionColourTheReleves) {
    EXPECT_EQ(dialog->colourIndex(), 1);
    ASSERT_EQ(dialog->groupList()->count(), 2);
    EXPECT_EQ(dialog->groupList()->item(0)->text(), QStringLiteral("Dry meadow"));
    dialog->button(QStringLiteral("DEL"))->click();
    dialog->button(QStringLiteral("("))->click();
    // Item views take their mouse events on the viewport, and visualItemRect() gives viewport
    // coordinates, so the click is sent there.
    auto clickEntry = [&](int row) {
        QListWidget* list = dialog->groupList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    clickEntry(0);
    // A click at the end of the text puts the insertion place there.
    QTextCursor end = dialog->queryBox()->textCursor();
    // textCursor() returns a copy; moving it changes nothing in the box until setTextCursor()
    // hands it back.
    end.movePosition(QTextCursor::End);
    dialog->queryBox()->setTextCursor(end);
    QTest::mouseClick(dialog->queryBox()->viewport(), Qt::LeftButton, {},
                      dialog->queryBox()->cursorRect(end).center());
    dialog->button(QStringLiteral("OR"))->click();
    clickEntry(1);
    dialog->button(QStringLiteral(")"))->click();
    // The list shows the bare name, while the query takes it as <### name>.
    EXPECT_EQ(dialog->queryBox()->toPlainText(), QStringLiteral("(<### Dry meadow>OR<### Wet meadow>)"));
    const std::string name3 = trim(state.table.speciesRecords[3].name);
    dialog->queryBox()->setPlainText(dialog->queryBox()->toPlainText() + QStringLiteral("NOT<") +
                                     QString::fromLatin1(name3.c_str()) + QStringLiteral(">"));
    dialog->button(QStringLiteral("&Make selection"))->click();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_GT(colouredReleves(1), 0);
    // The accepted dialog is hidden, not destroyed: its query text is read again below.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(state.menus.undoEnabled);

    std::vector<std::string> lines;
    // The runner reports only success, so the lines come out through the captured vector.
    ASSERT_TRUE(form->runner()([&] {
        lines = showQueryDefinition(state, scripted.platform(), toCp1250(dialog->queryBox()->toPlainText()));
    }));
    ASSERT_EQ(lines.size(), 5u);
    QueryDefinitionView view(lines, form.get());
    view.show();
    QApplication::processEvents();
    EXPECT_TRUE(view.textBox()->toPlainText().contains(QStringLiteral("         OR")));
    saveTo(&view, "query_tree.png");
}

TEST_F(ReleveSelectionWindow, RefusedQueryKeepsTheDialogAndItsText) {
    dialog->queryBox()->setPlainText(QStringLiteral("<### Dry meadow>OR<### Wet meadow>OR<### Dry meadow>"));
    scripted.messageAnswers.clear();
    dialog->button(QStringLiteral("&Make selection"))->click();
    // A refusal leaves the dialog open, with neither colours nor undo state changed.
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(scripted.messages.size(), 2u);
    EXPECT_EQ(colouredReleves(1), 0);
    EXPECT_FALSE(state.menus.undoEnabled);
    saveTo(dialog, "releve_selection.png");
}

}  // namespace
}  // namespace kavro::gui
