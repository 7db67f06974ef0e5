// The species group window and the INI groups window on the example table,
// driven through their buttons as a user would. With KAVRO_GROUP_SHOTS set
// to a folder the pictures are saved there as cocktail_groups.png and
// ini_groups.png (the ones in docs/screenshots are made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "core/app/app_state.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/cocktail/ini_commands.h"
#include "gui/dialogs/groups/cocktail_groups_dialog.h"
#include "gui/dialogs/groups/ini_groups_dialog.h"
#include "gui/dialogs/groups/releve_selection_dialog.h"
#include "gui/dialogs/similarity/association_window.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

void shot(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("KAVRO_GROUP_SHOTS");
    QApplication::processEvents();
    if (!folder.isEmpty()) widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name, "PNG");
}

void click(QPushButton* button) {
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
}

// Colours the shown rows given with a species colour index, as the canvas would.
void colourRows(AppState& state, std::initializer_list<std::int32_t> rows, int index) {
    for (std::int32_t r : rows) state.table.speciesColours[static_cast<std::size_t>(r)] = {index == 1 ? 204 : 221 << 16, index};
}

TEST(GroupsWindows, TwoGroupsMadeTestedAndWrittenIntoTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 10);
    ASSERT_GT(state.table.shownSpeciesCount, 10);
    state.table.speciesGroups.clear();

    form.action(QStringLiteral("druhskup"))->trigger();
    auto* window = form.findChild<CocktailGroupsDialog*>(QStringLiteral("CocktailGroupsDialog"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(state.menus.highlightMarksChecked);

    // Two groups from the species painted red and blue.
    for (std::int32_t r = 1; r <= state.table.speciesRowCount; ++r) state.table.speciesColours[static_cast<std::size_t>(r)] = {0, 0};
    colourRows(state, {1, 2, 3, 4}, 1);
    colourRows(state, {5, 6, 7}, 2);
    const char* names[] = {"Meadow group", "Fringe group"};
    for (int g = 0; g < 2; ++g) {
        window->speciesColourBox()->setCurrentIndex(g + 1);
        click(window->button(QStringLiteral("addSpeciesButton")));
        window->groupBox()->lineEdit()->setText(QString::fromLatin1(names[g]));
        emit window->groupBox()->lineEdit()->textEdited(QString::fromLatin1(names[g]));
        click(window->button(QStringLiteral("addGroupButton")));
        if (g == 0) {
            scripted.messageAnswers.push_back(MsgResult::Ok);
            click(window->button(QStringLiteral("deleteSpeciesButton")));  // nothing selected: all go
            EXPECT_EQ(window->speciesList()->count(), 0);
        }
    }
    ASSERT_EQ(state.table.speciesGroups.size(), 2u);
    EXPECT_EQ(window->groupBox()->count(), 2);

    // Choosing the first group, testing and marking it.
    window->groupBox()->setCurrentIndex(1);
    emit window->groupBox()->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(window->speciesList()->count(), 4);
    window->releveColourBox()->setCurrentIndex(2);
    EXPECT_EQ(state.selectors.releveColourIndex, 2);
    click(window->button(QStringLiteral("selectRelevesButton")));
    EXPECT_GE(window->frequencyList()->count(), 4);  // k = 1..4 and perhaps the separator
    EXPECT_EQ(window->minimumLabel()->text(), QStringLiteral("2"));
    click(window->button(QStringLiteral("constancyButton")));
    EXPECT_TRUE(window->constancyList()->isVisible());
    EXPECT_GT(window->constancyList()->count(), 0);
    shot(window, "cocktail_groups.png");

    // Fidelity of every species to the group, shown in the association window;
    // closing it brings the group window back.
    click(window->button(QStringLiteral("fidelityButton")));
    auto* association = form.findChild<AssociationWindow*>();
    ASSERT_NE(association, nullptr);
    EXPECT_TRUE(association->isVisible());
    EXPECT_EQ(association->labelText(QStringLiteral("title")), QStringLiteral("Group:  Meadow group"));
    EXPECT_GT(association->positiveList()->count(), 0);
    EXPECT_FALSE(association->positiveList()->selectedItems().isEmpty());  // the group's own species
    association->closeWindow();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());

    // The header data analysis of the group, named after it; closed at once.
    QString headerLabel;
    QTimer::singleShot(0, [&headerLabel] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("colourLabel"))) headerLabel = label->text();
        modal->close();
    });
    click(window->button(QStringLiteral("headerAnalysisButton")));
    EXPECT_EQ(headerLabel, QStringLiteral("Meadow group"));

    click(window->button(QStringLiteral("groupRowButton")));
    EXPECT_EQ(state.table.speciesRecords[1].name.substr(0, 4), "### ");
    EXPECT_EQ(state.table.speciesLayers[1], 11);
    click(window->button(QStringLiteral("mergeGroupsButton")));
    EXPECT_EQ(state.table.speciesRecords[1].name.substr(0, 4), "### ");

    click(window->button(QStringLiteral("closeButton")));
    QApplication::processEvents();
    EXPECT_FALSE(window->windowState().loaded);

    // Saved, opened again: Group Aggregation lists the group row.
    const std::string saved = dir.path().toStdString() + "/with-groups.zmb";
    scripted.fileAnswers.push_back(saved);
    form.action(QStringLiteral("file(3)"))->trigger();
    scripted.fileAnswers.push_back(saved);
    form.action(QStringLiteral("file(0)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(state.currentTableFile, saved);
    EXPECT_EQ(state.table.speciesGroups.size(), 2u);
    form.action(QStringLiteral("shluskup"))->trigger();
    auto* selection = form.findChild<ReleveSelectionDialog*>(QStringLiteral("ReleveSelectionDialog"));
    ASSERT_NE(selection, nullptr);
    EXPECT_FALSE(selection->groupList()->findItems(QStringLiteral("Meadow group"), Qt::MatchContains).isEmpty());
    selection->close();
    EXPECT_FALSE(window->isVisible());

    // INI groups: one start species, the list grows when the engine runs.
    form.action(QStringLiteral("inigrou"))->trigger();
    auto* ini = form.findChild<IniGroupsDialog*>(QStringLiteral("IniGroupsDialog"));
    ASSERT_NE(ini, nullptr);
    // The start species: the most frequent one that some relevés lack.
    const Table& t = state.table;
    std::int32_t start = 1;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t f = t.speciesFrequencies[static_cast<std::size_t>(r)];
        if (f <= t.releveCount - 5 && f > t.speciesFrequencies[static_cast<std::size_t>(start)]) start = r;
    }
    state.view.currentSpeciesRow = start;
    click(ini->button(QStringLiteral("addCurrentButton")));
    ini->numberSlider()->setValue(4);
    EXPECT_EQ(ini->numberLabel()->text(), QStringLiteral("4"));
    click(ini->button(QStringLiteral("runButton")));
    EXPECT_GT(ini->list()->count(), 1);
    shot(ini, "ini_groups.png");
    click(ini->button(QStringLiteral("closeButton")));
}

// The groups stored in the example table name its species: choosing each
// tells of no misfit, and marking colours the relevés that hold the group.
TEST(GroupsWindows, TheExampleTablesStoredGroupsAreFound) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_EQ(state.table.speciesGroups.size(), 3u);
    form.action(QStringLiteral("druhskup"))->trigger();
    auto* window = form.findChild<CocktailGroupsDialog*>(QStringLiteral("CocktailGroupsDialog"));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->groupBox()->count(), 3);
    scripted.messages.clear();
    // The first choice after opening is not checked: each group is chosen after it.
    for (const int index : {0, 0, 1, 2}) {
        window->groupBox()->setCurrentIndex(index);
        emit window->groupBox()->activated(index);
        QApplication::processEvents();
        EXPECT_EQ(window->speciesList()->count(), 5) << index;
    }
    EXPECT_TRUE(scripted.messages.empty()) << scripted.lastMessage();
    window->releveColourBox()->setCurrentIndex(2);
    click(window->button(QStringLiteral("selectRelevesButton")));
    std::int32_t marked = 0;
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
        marked += state.table.releveColours[static_cast<std::size_t>(c)].index == 2;
    EXPECT_GE(marked, 6);
    EXPECT_GE(window->frequencyList()->count(), 5);
    shot(window, "cocktail_example_groups.png");
    shot(&form, "cocktail_example_table.png");
}

}  // namespace
}  // namespace kavro::gui
