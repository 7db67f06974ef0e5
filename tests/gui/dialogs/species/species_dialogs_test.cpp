// Name and Layer Change, Mark Layers and Divide Relevés opened from the menus
// on the example table, driven as a user would; with KAVRO_IMPORT_SHOTS set,
// pictures of the three windows are kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include "core/app/shell/palette.h"
#include "gui/dialogs/releves/divide_releves_dialog.h"
#include "gui/dialogs/species/layer_colour_dialog.h"
#include "gui/dialogs/species/species_parameters_dialog.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Shared start for the tests on an opened example table. MainWindowTest supplies the form, the
// state and the scripted platform, and each test works on table rows directly and through menu
// items looked up by their ids.
class SpeciesDialogs : public MainWindowTest {
protected:
    void SetUp() override {
        // The path has to be queued before the menu item is triggered, because the open command
        // gets its file from the scripted answers and not from a file window.
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        // The tests use rows 1 to 3 without further checks. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so a shorter table ends here.
        ASSERT_GT(state.table.shownSpeciesCount, 3);
        scripted.messages.clear();
    }
};

TEST_F(SpeciesDialogs, NameAndLayerChangeWalksTheRows) {
    state.view.currentSpeciesRow = 1;
    // Taken before the window opens: saving row 1 moves the window on to row 2, whose name must
    // then be in the name box.
    const std::string second = state.table.speciesRecords[2].name;
    const int layerBefore = state.table.speciesLayers[1];
    ASSERT_TRUE(inDialog<SpeciesParametersDialog>("zmenjmen", [&](SpeciesParametersDialog& d) {
        // A refused layer gives the message and leaves the window on row 1, so the next save, with
        // 4, still writes row 1. The spaces after "edited" are gone from the stored text.
        d.layerBox()->setText(QStringLiteral("9.2"));
        d.saveButton()->click();
        EXPECT_EQ(scripted.lastMessage(), "Layer: \"9.2\" is not accepted.\rType a whole number from 0 to 9.");
        d.layerBox()->setText(QStringLiteral("4"));
        d.dataBox()->setText(QStringLiteral("edited  "));
        d.saveButton()->click();
        EXPECT_EQ(d.nameBox()->text().toStdString(), second);
        saveShot(&d, "species_parameters.png");
    }));
    EXPECT_EQ(state.table.speciesLayers[1], 4);
    EXPECT_EQ(state.table.speciesDataTexts[1], "edited");
    EXPECT_EQ(state.view.currentSpeciesRow, 2);
    form.action(QStringLiteral("display(0)"))->trigger();
    EXPECT_EQ(state.table.speciesLayers[1], layerBefore);
}

TEST_F(SpeciesDialogs, MarkLayersColoursByLayerAndKeepsTheChoices) {
    Table& t = state.table;
    // Odd rows get layer 6 and even rows layer 9, so row 1 stands for the ticked layer and row 2
    // for the one that is unticked below.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) t.speciesLayers[r] = static_cast<std::int16_t>(r % 2 ? 6 : 9);
    ASSERT_TRUE(inDialog<LayerColourDialog>("blokoznapatr", [&](LayerColourDialog& d) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers the press at once, so layer 6 has its colour 1 before Continue is
        // clicked.
        QApplication::sendEvent(d.sample(6), &press);
        d.layerBox(9)->setChecked(false);
        saveShot(&d, "layer_colour.png");
        d.continueButton()->click();
    }));
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{colourPalette()[1].speciesColour, 1}));
    EXPECT_EQ(t.speciesColours[2].index, 0);
    // A second window is a new object, so the colour of layer 6 and the cleared box of layer 9 can
    // only come from choices kept outside the first.
    ASSERT_TRUE(inDialog<LayerColourDialog>("blokoznapatr", [&](LayerColourDialog& d) {
        EXPECT_EQ(d.choices().colours[6], 1);
        EXPECT_FALSE(d.layerBox(9)->isChecked());
    }));
}

TEST_F(SpeciesDialogs, DivideRelevesIntoGroupsOfTheSameSize) {
    Table& t = state.table;
    // Separators already in the table would be counted with the new ones at the end.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveSeparatorLevels[c] = 0;
    // Counts the relevés of colour index 0, the entry the list starts on. In the generated example
    // relevés 17 to 22 are coloured, which leaves 48 - 6 = 42 white ones, and three groups then
    // hold 14 each.
    const std::int32_t white = [&] {
        std::int32_t n = 0;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) n += t.releveColours[c].index == 0;
        return n;
    }();
    ASSERT_TRUE(inDialog<DivideRelevesDialog>("divirele", [&](DivideRelevesDialog& d) {
        EXPECT_EQ(d.colourList()->currentIndex(), 0);
        EXPECT_EQ(d.perGroupLabel()->text(), QString::number(white));
        EXPECT_FALSE(d.groupsBox()->isEnabled());
        d.equalSizeOption()->setChecked(true);
        d.groupsBox()->setText(QStringLiteral("3"));
        EXPECT_EQ(d.perGroupLabel()->text(), QString::number(white / 3));
        // Zero groups cannot be divided into, so the label keeps the size worked out for 3.
        d.groupsBox()->setText(QStringLiteral("0"));
        EXPECT_EQ(d.perGroupLabel()->text(), QString::number(white / 3));
        d.groupsBox()->setText(QStringLiteral("3"));
        d.divide();
        // From entry 0, stepping with true lands on entry 7 and not on entry 1.
        d.stepColour(true);
        EXPECT_EQ(d.colourList()->currentIndex(), 7);
        d.stepColour(false);
        saveShot(&d, "divide_releves.png");
    }));
    std::int32_t separators = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) separators += t.releveSeparatorLevels[c] > 0;
    // Three groups have two borders between them, hence two separators and none after the last
    // group.
    EXPECT_EQ(separators, 2);
    form.action(QStringLiteral("display(0)"))->trigger();
    for (std::int32_t c = 1; c <= t.releveCount; ++c) EXPECT_EQ(t.releveSeparatorLevels[c], 0);
}

TEST_F(SpeciesDialogs, DisplayCurrentReleveWithoutOneEditsTheCurrentSpecies) {
    // With relevé id 0 there is no current relevé, and the menu item falls back to the species in
    // currentSpeciesRow.
    state.gesture.currentReleveId = 0;
    state.view.currentSpeciesRow = 3;
    const std::string name = state.table.speciesRecords[3].name;
    EXPECT_TRUE(inDialog<SpeciesParametersDialog>("dispcurr", [&](SpeciesParametersDialog& d) {
        EXPECT_EQ(d.nameBox()->text().toStdString(), name);
    }));
}

TEST_F(SpeciesDialogs, LayerViewSubmenuCarriesTheCheckMark) {
    form.action(QStringLiteral("innumb(1)"))->trigger();
    QMenu* layerView = form.findChild<QMenu*>(QStringLiteral("zobrpatr(0)"));
    ASSERT_NE(layerView, nullptr);
    // The check mark belongs to the submenu's own entry in its parent menu, so it is read from
    // menuAction() and not from the items inside.
    EXPECT_TRUE(layerView->menuAction()->isChecked());
    form.action(QStringLiteral("zobrpatr(16)"))->trigger();
    EXPECT_FALSE(layerView->menuAction()->isChecked());
    EXPECT_EQ(state.table.speciesDataTexts[2], "2");
}

}  // namespace
}  // namespace kavro::gui
