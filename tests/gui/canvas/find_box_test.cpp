// The find box of the main window on the example table: a name typed and
// Enter pressed, or the button clicked, scrolls to the next match and marks it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <variant>

#include "core/app/app_state.h"
#include "core/app/view/find_commands.h"
#include "core/app/shell/startup.h"
#include "gui/example_table.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/qt_platform.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Drives the find box with key events and button clicks and reads the outcome from the application
// state: the row in speciesScroll and the inverted rectangle in the display list. SetUp opens the
// example table before the find action shows the box, so every test starts with species to search.
// The expected rows come from nextRow, a plain search over the same records, so no row numbers of
// the example table are fixed here.
class FindBoxGui : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        // The answer has to be queued before the open action is triggered, since the file dialog
        // is answered by the script while the action runs.
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.shownSpeciesCount, 5);
        form->action(QStringLiteral("findrele"))->trigger();
        box = form->findBox();
        button = form->findChild<QPushButton*>();
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral("spec./head"))) button = b;
        ASSERT_TRUE(box->isVisible());
    }

    void type(const QString& text) {
        for (const QChar ch : text) {
            // The key code is 0 because QLineEdit inserts the text that the event carries; sending
            // straight to the box makes the typing independent of the keyboard focus.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    }
    void pressEnter() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    }
    // The first row after `after` whose name begins with `text`, round again.
    std::int32_t nextRow(const std::string& text, std::int32_t after) const {
        const std::int32_t n = state.table.shownSpeciesCount;
        for (std::int32_t k = 1; k <= n; ++k) {
            // Rows count from 1, hence the shift around the modulo. With n = 10 and after = 10, k
            // = 1 gives row 1; with k = n the result is `after` itself, so a sole match is found
            // again.
            const std::int32_t r = (after + k - 1) % n + 1;
            if (speciesNameMatches(state.table.speciesRecords[r].name, text, true)) return r;
        }
        return 0;
    }
    bool marked() const {
        for (const auto& item : state.view.display.items)
            if (const auto* box = std::get_if<FilledRect>(&item); box && box->mode == DrawMode::Invert) return true;
        return false;
    }

    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(FindBoxGui, EnterAndTheButtonFindTheNextSpecies) {
    const std::string name = state.table.speciesRecords[state.table.shownSpeciesCount - 1].name;
    const std::string firstWord = name.substr(0, name.find(' '));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(marked());

    type(fromCp1250(firstWord));
    EXPECT_EQ(box->text(), fromCp1250(firstWord));
    pressEnter();
    // The search is expected to start below row 1, so row 1 is the last candidate.
    const std::int32_t first = nextRow(firstWord, 1);
    EXPECT_EQ(state.view.speciesScroll.value(), first);
    EXPECT_TRUE(marked());

    button->click();
    EXPECT_EQ(state.view.speciesScroll.value(), nextRow(firstWord, first));
    EXPECT_TRUE(marked());
    // The box stays open with its text for the next press.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), fromCp1250(firstWord));
}

TEST_F(FindBoxGui, NoHitLeavesTheViewAndMarksNothing) {
    // Starting away from row 1 lets the test notice a failed search that jumps to the top.
    state.view.speciesScroll.setValue(3);
    type(QStringLiteral("Zzzz"));
    pressEnter();
    EXPECT_EQ(state.view.speciesScroll.value(), 3);
    EXPECT_FALSE(marked());
}

}  // namespace
}  // namespace kavro::gui
