// Sort Species and Sort Relevés opened from the menu on the example table:
// the colour choices they start with, what the check box means in each, and
// Continue sorting with the colours chosen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "core/app/sorting/sorting_commands.h"
#include "gui/example_table.h"
#include "gui/dialogs/sorting/species_sorting_dialog.h"
#include "gui/dialogs/sorting/releve_sorting_dialog.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Opens the two sorting dialogs from the menu on a table whose marks have been cleared, chooses
// colours by button id and compares the parameters each dialog hands over. The species and relevé
// dialogs share a base class, which lets the helpers for choosing and continuing serve both.
// Continue runs the sort and the dialog then deletes itself later, so parameters must be read
// first and the pointer dropped afterwards. Messages and the undo flag show whether a sort was
// refused or carried out.
class ColourSortingDialogs : public MainWindowTest {
protected:
    void SetUp() override {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.shownSpeciesCount, 1);
        // Every species and relevé unmarked (colour 0).
        for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r) state.table.speciesColours[r].index = 0;
        // With no marks left, colour 0 covers the whole table and any other colour is empty; the
        // tests below rely on both.
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c) state.table.releveColours[c].index = 0;
        scripted.messages.clear();
    }

    template <typename Dialog>
    Dialog* open(const char* menuItem, const char* name) {
        form.action(QString::fromLatin1(menuItem))->trigger();
        QApplication::processEvents();
        // A dialog of the wrong type gives null just as a missing one does, so callers have one
        // check to make.
        return dynamic_cast<Dialog*>(form.findChild<QDialog*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
    }

    // A click is used instead of `setChecked` so that whatever listens for the button being
    // clicked runs as well.
    static void choose(QButtonGroup* group, int id) { group->button(id)->click(); }

    // Continue, then the dialog's deferred deletion.
    static bool continueCloses(ColourSortingDialog* dialog) {
        // The guarded pointer is set up before the click, since the plain one may dangle once the
        // dialog is deleted.
        QPointer<QDialog> alive(dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("continueButton"))->click();
        // Deferred deletions are asked for by type, because without a running event loop they
        // could stay pending and the dialog would seem alive.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }
};

TEST_F(ColourSortingDialogs, BothStartOnAllColoursWithNamedOptions) {
    SpeciesSortingDialog* species = open<SpeciesSortingDialog>("triddruh", "SpeciesSortingDialog");
    ReleveSortingDialog* releves = open<ReleveSortingDialog>("tridsnim", "ReleveSortingDialog");
    ASSERT_NE(species, nullptr);
    ASSERT_NE(releves, nullptr);
    for (ColourSortingDialog* dialog : {static_cast<ColourSortingDialog*>(species),
                                        static_cast<ColourSortingDialog*>(releves)}) {
        for (QButtonGroup* group : {dialog->sortedColourChoice(), dialog->byColourChoice()}) {
            EXPECT_EQ(group->checkedId(), 9);
            // Nine buttons cannot fill ids 0 to 9 without a gap, so a button has to be found by
            // its id and not by its position.
            EXPECT_EQ(group->buttons().size(), 9);
            EXPECT_EQ(group->button(1)->text().trimmed(), QStringLiteral("Red"));
            EXPECT_EQ(group->button(9)->text().trimmed(), QStringLiteral("All"));
        }
    }
    // Colour 0 is named as the selectors name it: black species, white relevés.
    EXPECT_EQ(species->sortedColourChoice()->button(0)->text().trimmed(), QStringLiteral("Black"));
    // The second group names the other kind: species are sorted by relevés, so its colour 0 is
    // white.
    EXPECT_EQ(species->byColourChoice()->button(0)->text().trimmed(), QStringLiteral("White"));
    EXPECT_EQ(releves->sortedColourChoice()->button(0)->text().trimmed(), QStringLiteral("White"));
    EXPECT_EQ(releves->byColourChoice()->button(0)->text().trimmed(), QStringLiteral("Black"));
}

TEST_F(ColourSortingDialogs, SpeciesSortingTakesTheLayerBoxOnlyInLayerView) {
    SpeciesSortingDialog* dialog = open<SpeciesSortingDialog>("triddruh", "SpeciesSortingDialog");
    ASSERT_NE(dialog, nullptr);
    // `isHidden` reports that the box itself was hidden, whether or not the dialog is on screen.
    EXPECT_TRUE(dialog->checkBox()->isHidden());
    dialog->checkBox()->setChecked(false);
    EXPECT_TRUE(dialog->params().layerAsMainCriterion);  // a hidden box counts as ticked
    // The first dialog must be gone, or the next lookup by the same name could return it instead
    // of the new one.
    ASSERT_TRUE(continueCloses(dialog));

    // The view mode is changed before the dialog is opened again, so that the new one is built for
    // it.
    state.view.layerViewMode = 1;
    dialog = open<SpeciesSortingDialog>("triddruh", "SpeciesSortingDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->checkBox()->isHidden());
    EXPECT_TRUE(dialog->params().layerAsMainCriterion);
    dialog->checkBox()->click();
    EXPECT_FALSE(dialog->params().layerAsMainCriterion);
}

TEST_F(ColourSortingDialogs, SpeciesSortingSortsWhatIsChosenByWhatItIsChosenBy) {
    SpeciesSortingDialog* dialog = open<SpeciesSortingDialog>("triddruh", "SpeciesSortingDialog");
    ASSERT_NE(dialog, nullptr);
    choose(dialog->sortedColourChoice(), 2);
    choose(dialog->byColourChoice(), 0);
    const SortSpeciesParams p = dialog->params();
    // Button ids are used as colour indices without conversion: 2 chosen is 2 handed over.
    EXPECT_EQ(p.speciesColour, 2);
    EXPECT_EQ(p.releveColour, 0);
    // No species is blue: the sort refuses, and the dialog is gone all the same.
    EXPECT_TRUE(continueCloses(dialog));
    EXPECT_EQ(scripted.lastMessage(), kNoSpeciesOfColour);
}

TEST_F(ColourSortingDialogs, ReleveSortingSortsWhatIsChosenByWhatItIsChosenBy) {
    ReleveSortingDialog* dialog = open<ReleveSortingDialog>("tridsnim", "ReleveSortingDialog");
    ASSERT_NE(dialog, nullptr);
    choose(dialog->sortedColourChoice(), 0);
    // Everything is colour 0 after SetUp, so this choice leaves nothing out and the sort has no
    // reason to refuse.
    choose(dialog->byColourChoice(), 0);
    EXPECT_FALSE(dialog->params().countOnly);
    // The box's caption is a label beside it.
    bool captioned = false;
    // One label with the check box as its buddy is enough; the others leave the flag as it was.
    for (QLabel* label : dialog->findChildren<QLabel*>()) captioned = captioned || label->buddy() == dialog->checkBox();
    EXPECT_TRUE(captioned);
    dialog->checkBox()->click();
    const SortRelevesParams p = dialog->params();
    EXPECT_EQ(p.releveColour, 0);
    EXPECT_EQ(p.speciesColour, 0);
    EXPECT_TRUE(p.countOnly);
    // Undo has to be off here, otherwise finding it on after the sort would prove nothing.
    ASSERT_FALSE(state.menus.undoEnabled);
    EXPECT_TRUE(continueCloses(dialog));
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();
    EXPECT_TRUE(state.menus.undoEnabled);  // the sort took the undo backup
}

TEST_F(ColourSortingDialogs, CancelClosesWithoutSorting) {
    ReleveSortingDialog* dialog = open<ReleveSortingDialog>("tridsnim", "ReleveSortingDialog");
    ASSERT_NE(dialog, nullptr);
    QPointer<QDialog> alive(dialog);
    const bool undoBefore = state.menus.undoEnabled;
    dialog->findChild<QAbstractButton*>(QStringLiteral("cancelButton"))->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Compared with the earlier value, so the test holds whichever way the flag stood.
    EXPECT_EQ(state.menus.undoEnabled, undoBefore);
}

}  // namespace
}  // namespace kavro::gui
