// Species > Species Data and the Separators menu on the example table, item
// by item through the window's menus as a user clicks them: each changes
// what it should and Edit > Undo brings it back. With KAVRO_IMPORT_SHOTS
// set, a picture of the table with layer names and species separators.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Clicks the species data and separator items one after another on the example table, comparing a
// copied column taken before with the one after each click and after undo. The copies start at
// slot 1, because the table counts from 1. Each item is undone before the next is clicked, so all
// of them start from the same state and a failure names its own item.
class SpeciesDataMenu : public MainWindowTest {
protected:
    void SetUp() override {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.shownSpeciesCount, 3);
        scripted.messages.clear();
    }
    std::vector<std::string> column() const {
        const Table& t = state.table;
        return {t.speciesDataTexts.begin() + 1, t.speciesDataTexts.begin() + 1 + t.speciesRowCount};
    }
    std::vector<std::int16_t> releveSeparators() const {
        const Table& t = state.table;
        return {t.releveSeparatorLevels.begin() + 1, t.releveSeparatorLevels.begin() + 1 + t.releveCount};
    }
    void click(const char* id) { form.action(QString::fromLatin1(id))->trigger(); }
};

TEST_F(SpeciesDataMenu, EveryItemChangesTheColumnAndUndoBringsItBack) {
    // A different text in each row, x1, x2 and so on, makes a cleared, overwritten or reordered
    // column show up.
    for (std::int32_t r = 1; r <= state.table.speciesRowCount; ++r) state.table.speciesDataTexts[r] = "x" + std::to_string(r);
    const auto before = column();
    for (const char* id : {"zobrpatr(13)", "zobrpatr(14)", "freqdist(0)", "freqdist(1)", "zobrpatr(16)", "zobrpatr(17)",
                           "zobrpatr(28)", "zobrpatr(29)", "zobrpatr(30)", "SDSH(0)", "SDSH(3)", "SDSH(9)",
                           "innumb(0)", "innumb(1)", "innumb(2)", "zobrpatr(80)"}) {
        click(id);
        EXPECT_NE(column(), before) << id;
        click("display(0)");
        EXPECT_EQ(column(), before) << id;
    }
}

TEST_F(SpeciesDataMenu, SeparatorItemsCutAndUndoRestores) {
    const auto before = releveSeparators();
    for (const char* id : {"withshor", "withcolo", "delsep(1)"}) {
        click(id);
        EXPECT_NE(releveSeparators(), before) << id;
        click("display(0)");
        EXPECT_EQ(releveSeparators(), before) << id;
    }
}

TEST_F(SpeciesDataMenu, LayerNamesCutIntoSpeciesGroups) {
    // The layer names are written first, so that the next item has them to cut by.
    click("innumb(2)");
    click("zobrpatr(53)");
    const Table& t = state.table;
    int cuts = 0;
    for (std::int32_t r = 1; r < t.shownSpeciesCount; ++r) {
        // The level at r belongs to the boundary between rows r and r + 1, which is why the loop
        // stops one short of the last shown row.
        const int level = t.speciesSeparatorLevels[r];
        cuts += level > 0;
        if (t.speciesLayers[r] == t.speciesLayers[r + 1]) {
            EXPECT_EQ(level, 0) << r;
        }
        // Passing into or out of layer 6 needs a level 1 cut: layers 4, 6 give 1, while 6, 6 give
        // 0. For other changes of layer no level is fixed here.
        if ((t.speciesLayers[r] == 6) != (t.speciesLayers[r + 1] == 6)) {
            EXPECT_EQ(level, 1) << r;
        }
    }
    EXPECT_GT(cuts, 0);
    QApplication::processEvents();
    saveShot(&form, "layer_names_separators.png");
}

}  // namespace
}  // namespace kavro::gui
