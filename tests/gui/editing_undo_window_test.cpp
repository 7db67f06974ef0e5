// The example table as a user edits it through the menus: Ctrl+L merges the
// black species, Ctrl+Z brings them back; Divide keeps the separator under
// the divided species' group. With KAVRO_IMPORT_SHOTS set to a folder the
// steps are saved as pictures.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "core/model/table_check.h"
#include "main_window_fixture.h"

namespace kavro::gui {
namespace {

TEST(EditingUndoWindow, MergeThenUndoAndDivideUnderASeparator) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    Table& t = state.table;
    ASSERT_GT(t.shownSpeciesCount, 3);
    const Table opened = t;
    QAction* undo = form.action(QStringLiteral("display(0)"));
    ASSERT_NE(undo, nullptr);

    scripted.inputAnswers = {std::string("Herbae"), std::string("6")};
    form.action(QStringLiteral("sloucdruh"))->trigger();
    QApplication::processEvents();
    EXPECT_LT(t.shownSpeciesCount, opened.shownSpeciesCount);
    EXPECT_TRUE(undo->isEnabled());
    saveShot(&form, "editing-1-merged.png");

    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(t.shownSpeciesCount, opened.shownSpeciesCount);
    EXPECT_EQ(t.speciesRecords, opened.speciesRecords);
    EXPECT_EQ(t.releveOccurrences, opened.releveOccurrences);
    EXPECT_FALSE(undo->isEnabled());
    saveShot(&form, "editing-2-undone.png");

    // A separator under row 2; dividing row 2 puts the two parts above it.
    t.speciesSeparatorLevels[2] = 1;
    state.view.currentSpeciesRow = 2;
    scripted.inputAnswers = {std::string("25")};
    form.action(QStringLiteral("blokrozdedruh"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(t.shownSpeciesCount, opened.shownSpeciesCount + 2);
    EXPECT_EQ(t.speciesSeparatorLevels[2], 0);
    EXPECT_EQ(t.speciesSeparatorLevels[4], 1);
    EXPECT_EQ(checkTableConsistency(t), "");
    saveShot(&form, "editing-3-divided.png");
}

}  // namespace
}  // namespace kavro::gui
