// The relevé and species selection windows opened from the menus on the
// example table and driven as a user would; with KAVRO_IMPORT_SHOTS set,
// pictures of the windows and the relevé list panel are kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/model/table_check.h"
#include "gui/canvas/table_canvas.h"
#include "gui/dialogs/selection/header_colour_dialog.h"
#include "gui/dialogs/selection/random_selection_dialog.h"
#include "gui/dialogs/selection/releve_list_panel.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Opens the example table afresh for each test, then works the selection windows through the same
// menu actions and widgets a user has, and reads the outcome from the shared `state`. Colouring is
// judged by counting relevés of a colour index before or after a step. The scripted platform
// stands in for file choices and message boxes, so an answer has to be queued before the action
// that asks for it, and the messages it records show refusals.
class SelectionWindows : public MainWindowTest {
protected:
    void SetUp() override {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        // The tests write to relevés 1 and 2 and draw three from a group, so a table that failed
        // to load must stop here; a fatal failure in SetUp skips the test body.
        ASSERT_GT(state.table.releveCount, 3);
        // Anything said while opening is dropped, which lets the tests count messages from zero.
        scripted.messages.clear();
    }

    int colouredReleves(int index) const {
        int n = 0;
        // Relevés are numbered from 1, so slot 0 is passed over. Each comparison adds 0 or 1:
        // indices 2, 0, 2 in slots 1 to 3 give 2 for colour 2.
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            n += state.table.releveColours[static_cast<std::size_t>(c)].index == index;
        return n;
    }
};

TEST_F(SelectionWindows, TheSpeciesListShowsInThePanelUntilTheCanvasIsClicked) {
    state.view.currentSpeciesRow = 1;
    form.action(QStringLiteral("pribsnim"))->trigger();
    QApplication::processEvents();
    auto* panel = form.findChild<ReleveListView*>(QStringLiteral("releveListPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // Six lines come on top of one for each relevé holding the species: a frequency of 4 gives 10
    // lines. Index 1 here must stay the same as the current row set above.
    EXPECT_EQ(panel->list()->count(), 6 + state.table.speciesFrequencies[1]);
    EXPECT_FALSE(scripted.clipboard.empty());
    saveShot(&form, "releve_list_panel.png");
    QTest::mouseClick(form.canvas(), Qt::LeftButton, {}, QPoint(40, 200));
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SelectionWindows, RandomReleveSelectionColoursTheCountOfAGroup) {
    // The colour is taken from the main window's selector, so it is set before the dialog opens;
    // the draw inside then paints with colour 2.
    form.releveColourSelector()->setCurrentIndex(2);
    ASSERT_TRUE(inDialog<RandomSelectionDialog>("randsele", [&](RandomSelectionDialog& d) {
        const SeparatorGroups groups = releveSelectionGroups(state);
        EXPECT_EQ(d.groupTotal()->text().toInt(), groups.count());
        EXPECT_EQ(d.countTotal()->text().toInt(), groups.size[1]);
        // A group of two could never yield three coloured relevés. Inside the lambda a failed
        // ASSERT leaves just the lambda, not the test.
        ASSERT_GE(groups.size[1], 3);
        d.countBar()->setValue(3);
        EXPECT_EQ(d.countLabel()->text(), QStringLiteral("3"));
        d.selectButton()->click();
        // Exactly three means that no relevé was drawn twice and that none had colour 2
        // beforehand.
        EXPECT_EQ(colouredReleves(2), 3);
        d.automaticOption()->setChecked(true);
        d.modeOption(2)->setChecked(true);
        EXPECT_EQ(d.numberCaption()->text(), QStringLiteral("Max. number of relev\u00e9s at each group:"));
        saveShot(&d, "random_releve_selection.png");
    }));
    form.action(QStringLiteral("display(0)"))->trigger();
    EXPECT_EQ(colouredReleves(2), 0);
}

TEST_F(SelectionWindows, RandomSpeciesSelectionWaitsForAnotherGroup) {
    ASSERT_TRUE(inDialog<RandomSelectionDialog>("randspec", [&](RandomSelectionDialog& d) {
        d.selectButton()->click();
        // One draw switches the button off, so the same group cannot be drawn from twice in a row.
        EXPECT_FALSE(d.selectButton()->isEnabled());
        d.stepColour();
        EXPECT_EQ(state.selectors.speciesColourIndex, 1);
        saveShot(&d, "random_species_selection.png");
    }));
}

TEST_F(SelectionWindows, HeaderColourAndShortHeaderSelection) {
    form.action(QStringLiteral("relecolo"))->trigger();
    auto* header = form.findChild<HeaderColourDialog*>(QStringLiteral("HeaderColourDialog"));
    ASSERT_NE(header, nullptr);
    ASSERT_GT(header->fieldList()->count(), 0);
    header->colourList()->setCurrentIndex(3);
    // The choice reaches the shared state as soon as the list changes, before anything is carried
    // out.
    EXPECT_EQ(state.selectors.releveColourIndex, 3);
    header->fieldList()->setCurrentRow(0);
    // The star matches whatever the first field holds, so the count must equal the whole table
    // without knowing its values.
    header->valueBox()->setText(QStringLiteral("*"));
    header->proceed();
    EXPECT_EQ(header->countLabel()->text().toInt(), state.table.releveCount);
    EXPECT_EQ(colouredReleves(3), state.table.releveCount);
    header->valueBox()->setText(QStringLiteral("[x"));
    header->proceed();
    // One message in total: the bracket left open is refused, and the star before it raised
    // nothing.
    EXPECT_EQ(scripted.messages.size(), 1u);
    saveShot(header, "header_colour_dialog.png");
    header->reject();

    form.action(QStringLiteral("shhesele"))->trigger();
    auto* shortHeader = form.findChild<ShortHeaderSelectionDialog*>(QStringLiteral("ShortHeaderSelectionDialog"));
    ASSERT_NE(shortHeader, nullptr);
    shortHeader->colourList()->setCurrentIndex(0);
    shortHeader->comparisonOption(2)->setChecked(true);
    // Option 2 is "greater than", and a value above -1 is expected of every relevé, so the whole
    // table goes from colour 3 back to 0.
    shortHeader->valueBox()->setText(QStringLiteral("-1"));
    saveShot(shortHeader, "short_header_selection.png");
    shortHeader->confirm();
    EXPECT_EQ(colouredReleves(0), state.table.releveCount);
}

// "> abc" chosen numerically is refused naming the box; the window stays
// open with the text to be put right, and no relevé takes the colour.
TEST_F(SelectionWindows, ShortHeaderSelectionRefusesAValueThatIsNoNumber) {
    form.action(QStringLiteral("shhesele"))->trigger();
    // The pointer is still read after the window has closed at the end, so confirming must hide
    // the window without deleting it at once.
    QPointer<ShortHeaderSelectionDialog> d =
        form.findChild<ShortHeaderSelectionDialog*>(QStringLiteral("ShortHeaderSelectionDialog"));
    ASSERT_NE(d, nullptr);
    d->show();
    d->colourList()->setCurrentIndex(1);
    // Relevés may already have colour 1, so the refusal is measured against this count and not
    // against zero.
    const int before = colouredReleves(1);
    ASSERT_TRUE(d->numericalOption()->isChecked());
    d->comparisonOption(2)->setChecked(true);
    d->valueBox()->setText(QStringLiteral("abc"));
    d->confirm();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "Parameters: \"abc\" is not accepted.\rType a number.");
    EXPECT_EQ(colouredReleves(1), before);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->valueBox()->text(), QStringLiteral("abc"));
    // Alphabetically the same text is a text to compare with.
    d->alphabeticalOption()->setChecked(true);
    d->confirm();
    EXPECT_EQ(scripted.messages.size(), 1u);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(SelectionWindows, DeletingTheRedRelevesLeavesAWholeTable) {
    const std::int32_t before = state.table.releveCount;
    // Index 1 is red. The check for two fewer relevés holds as long as no other relevé in the
    // example is red.
    state.table.releveColours[1] = {0, 1};
    state.table.releveColours[2] = {0, 1};
    form.releveColourSelector()->setCurrentIndex(1);
    // The deletion asks first; the Yes has to be waiting when the action runs.
    scripted.messageAnswers = {MsgResult::Yes};
    form.action(QStringLiteral("delerele"))->trigger();
    EXPECT_EQ(form.action(QStringLiteral("delerele"))->text(), QStringLiteral("Delete RED &Relev\u00e9s"));
    EXPECT_EQ(state.table.releveCount, before - 2);
    // The count alone would not show whether the rest of the table was shortened in step with it.
    EXPECT_EQ(checkTableConsistency(state.table), "");
}

TEST_F(SelectionWindows, FindSpeciesOpensTheFindBox) {
    form.action(QStringLiteral("hled"))->trigger();
    EXPECT_TRUE(state.menus.findReleveChecked);
    EXPECT_TRUE(form.action(QStringLiteral("findrele"))->isChecked());
}

}  // namespace
}  // namespace kavro::gui
