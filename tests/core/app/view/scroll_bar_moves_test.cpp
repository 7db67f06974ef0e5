// What a bar moved by the user changes besides its own value.

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/view/scroll_bar_moves.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// Ten species rows (row 6 without a name) in ten relevés whose IDs run
// backwards, so a display column and its relevé ID differ.
AppState scrolledTable() {
    AppState s;
    s.table.recreateArrays();
    std::vector<std::string> names;
    for (int r = 1; r <= 10; ++r) names.push_back(r == 6 ? "   " : "Species " + std::to_string(r));
    const std::vector<Occurrence> cells{{1, 1, 5}};
    fillTable(s.table, 10, 10, cells, names);
    for (std::int32_t c = 1; c <= 10; ++c) s.table.releveNumbers[c].id = 11 - c;
    s.table.speciesLayers[5] = 6;
    for (ScrollBarModel* bar : {&s.view.speciesScroll, &s.view.releveScroll, &s.view.secondVerticalScroll}) bar->Max = 9;
    s.view.currentSpeciesRow = 2;
    return s;
}

TEST(SpeciesBarMoved, TheFirstShownRowBecomesTheCurrentSpecies) {
    AppState s = scrolledTable();
    s.view.speciesScroll.setValue(5);
    speciesBarMoved(s);
    EXPECT_EQ(s.view.currentSpeciesRow, 5);
    EXPECT_EQ(currentSpeciesStatusText(s), "5. Species 5   [6]");
    // A first row without a name empties the status.
    s.view.speciesScroll.setValue(6);
    speciesBarMoved(s);
    EXPECT_EQ(s.view.currentSpeciesRow, 6);
    EXPECT_EQ(currentSpeciesStatusText(s), "");
}

TEST(SpeciesBarMoved, NothingInTheExtendedHead) {
    AppState s = scrolledTable();
    s.menus.extendedHeadChecked = true;
    s.view.speciesScroll.setValue(5);
    speciesBarMoved(s);
    EXPECT_EQ(s.view.currentSpeciesRow, 2);
}

TEST(SecondVerticalBarMoved, InTheExtendedHeadTheFirstListedReleveBecomesCurrent) {
    AppState s = scrolledTable();
    s.menus.extendedHeadChecked = true;
    s.view.secondVerticalScroll.setValue(3);
    secondVerticalBarMoved(s);
    EXPECT_EQ(s.view.releveScroll.value(), 3);
    EXPECT_EQ(s.gesture.pointerRow, 5);  // 2 * 3 - 1
    EXPECT_EQ(s.view.currentReleveColumn, 5);
    EXPECT_EQ(currentReleveNumber(s), "6");  // the ID of column 5
}

TEST(SecondVerticalBarMoved, ElsewhereOnlyTheReleveBarFollows) {
    AppState s = scrolledTable();
    s.view.secondVerticalScroll.setValue(4);
    secondVerticalBarMoved(s);
    EXPECT_EQ(s.view.releveScroll.value(), 4);
    EXPECT_EQ(s.gesture.pointerRow, 0);
    EXPECT_EQ(s.view.currentReleveColumn, 0);
}

}  // namespace
}  // namespace kavro
