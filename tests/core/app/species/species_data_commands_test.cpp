/*
 * Runs the species-data menu entries on a small table of six relevés and compares the text column
 * they write, row by row, with expected values. Most commands are started by id through
 * runMenuEntry, and the texts are then read straight from the table. Two themes recur: which rows
 * a command may write when some are formally deleted, and what Undo, cancelling or a failure
 * leaves behind. The later tests mix in the layer view, which borrows the same column and has to
 * return the rows' own texts.
 */
#include "core/app/species/species_data_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/app/command_table.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/layer_view.h"
#include "core/editing/species_data.h"
#include "core/platform/error_guard.h"
#include "six_releves_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::loadSixReleves;
using testing::shownTexts;
using Texts = std::vector<std::string>;

const Texts kOwn = {"own1", "own2", "own3", "own4", "own5"};

// The platform is new on each call and has no answers prepared, while state is carried over, so
// successive calls build on one another. The result covers the hidden rows too.
Texts run(AppState& state, const std::string& id) {
    ScriptedPlatform platform;
    runMenuEntry(id, state, platform);
    return shownTexts(state);
}

TEST(SpeciesDataItems, WriteTheirStatisticsAndUndoBringsTheColumnBack) {
    struct Case {
        const char* id;
        Texts texts;
    };
    const std::string band = plainNumberText(std::sqrt(200.0));
    // Abies stands in relevés 1 to 3 with headers 10, 20 and 30: SDSH(2) is the mean, 60 / 3 =
    // 20.000, and SDSH(8) the square root of 200 / 3, 8.165. SDSH(6) is SDSH(5) minus SDSH(4), 30
    // - 10 = 20.000. Row 5 occurs nowhere: its frequency is 0, but its cover and header statistics
    // are empty. Items 17, 28, 29 and 30 take texts such as own1 as 0.
    const Case cases[] = {
        {"zobrpatr(13)", {"3", "5", "2", "5", ""}},
        {"zobrpatr(14)", {"8", "20", "3", "95", ""}},
        {"freqdist(0)", {"3", "4", "2", "6", "0"}},
        {"freqdist(1)", {"1", "1", "0", "1", "0"}},
        {"zobrpatr(16)", {"1", "2", "3", "4", "5"}},
        {"zobrpatr(17)", {"0", "0", "0", "0", "0"}},
        {"zobrpatr(28)", {"0", "0", "0", "0", "0"}},
        {"zobrpatr(29)", {"0", "0", "0", "0", "0"}},
        {"zobrpatr(30)", {"0", "0", "0", "0", "0"}},
        {"SDSH(0)", {"10", "10", "50", "10", ""}},
        {"SDSH(1)", {"30", "40", "60", "60", ""}},
        {"SDSH(2)", {"20.000", "25.000", "55.000", "35.000", ""}},
        {"SDSH(3)", {"20", "25", "55", "35", ""}},
        {"SDSH(4)", {"10", "15", "50", "20", ""}},
        {"SDSH(5)", {"30", "35", "60", "50", ""}},
        {"SDSH(6)", {"20.000", "20.000", "10.000", "30.000", ""}},
        {"SDSH(8)", {"8.165", "11.180", "5.000", "17.078", ""}},
        {"SDSH(9)", {"5", plainNumberText(std::sqrt(200.0 / 3.0)), "0", band, ""}},
        {"innumb(0)", {"1", "1", "6", "6", "6"}},
        {"innumb(2)", {"Tree  (high)", "Tree  (high)", "Herb", "Herb", "Herb"}},
        {"zobrpatr(80)", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        AppState state;
        loadSixReleves(state);
        // freqdist(1) counts relevés of this colour; the fixture gives it to relevé 3 alone, where
        // Carex is missing, hence its 0.
        state.selectors.releveColourIndex = 1;
        EXPECT_EQ(run(state, c.id), c.texts) << c.id;
        EXPECT_TRUE(state.tableModified) << c.id;
        ASSERT_TRUE(state.menus.undoEnabled) << c.id;
        restoreUndoBackup(state);
        EXPECT_EQ(shownTexts(state), kOwn) << c.id;
    }
}

// Hidden rows are treated differently: freqdist(1) and zobrpatr(80) empty them, while zobrpatr(16)
// and SDSH(0) leave own5 standing.
TEST(SpeciesDataItems, StatisticsRecountFrequenciesAndEmptyOnlyWhatTheyShould) {
    AppState state;
    loadSixReleves(state);
    state.table.shownSpeciesCount = 4;  // row 5 formally deleted
    // A wrong stored frequency, to show that the run recounts: Abies gets 3 again, all its
    // relevés, though the column shows 2, those of the selected colour.
    state.table.speciesFrequencies[1] = 99;
    EXPECT_EQ(run(state, "freqdist(1)"), (Texts{"2", "3", "2", "5", ""}));
    EXPECT_EQ(state.table.speciesFrequencies[1], 3);

    loadSixReleves(state);
    state.table.shownSpeciesCount = 4;
    EXPECT_EQ(run(state, "zobrpatr(16)")[4], "own5");
    EXPECT_EQ(run(state, "SDSH(0)")[4], "own5");
    EXPECT_EQ(run(state, "zobrpatr(80)")[4], "");
}

TEST(SpeciesDataItems, LayerViewWritesTheShownRowsAlone) {
    for (const char* id : {"innumb(0)", "innumb(1)", "innumb(2)"}) {
        AppState state;
        loadSixReleves(state);
        state.table.shownSpeciesCount = 4;  // row 5 formally deleted
        const Texts texts = run(state, id);
        EXPECT_NE(texts[3], "own4") << id;
        EXPECT_EQ(texts[4], "own5") << id;
    }
}

TEST(SpeciesDataItems, ShortHeadersReadTheirLeadingNumber) {
    AppState state;
    loadSixReleves(state);
    Table& t = state.table;
    // Relevés 1 to 3 hold Abies. Text without a leading number is taken as 0 and still counts as a
    // value, so the mean is 12 / 3 = 4.000 and not 12.
    t.shortHeaderValues[1] = "12abc";
    t.shortHeaderValues[2] = "abc";
    t.shortHeaderValues[3] = "";
    // Abies: 12, 0, 0.
    EXPECT_EQ(run(state, "SDSH(1)")[0], "12");
    EXPECT_EQ(run(state, "SDSH(2)")[0], "4.000");
}

TEST(SpeciesDataItems, CancelLeavesTheColumnAndTheBackup) {
    for (const char* id : {"zobrpatr(13)", "zobrpatr(14)", "freqdist(0)", "SDSH(9)"}) {
        AppState state;
        loadSixReleves(state);
        ScriptedPlatform platform;
        platform.cancelLongWorkAfterPolls = 0;
        runMenuEntry(id, state, platform);
        EXPECT_EQ(shownTexts(state), kOwn) << id;
        EXPECT_FALSE(state.menus.undoEnabled) << id;
        EXPECT_FALSE(state.tableModified) << id;
    }
}

// Row 1 comes before the row that fails, so its unchanged text shows that no result was written
// before the failure.
TEST(SpeciesDataItems, TransformationTooLargeFailsAndChangesNothing) {
    AppState state;
    loadSixReleves(state);
    state.table.speciesDataTexts[2] = "1e200";
    ScriptedPlatform platform;
    EXPECT_THROW(runMenuEntry("zobrpatr(29)", state, platform), KavroError);
    EXPECT_EQ(state.table.speciesDataTexts[1], "own1");
    EXPECT_EQ(state.table.speciesDataTexts[2], "1e200");
    EXPECT_FALSE(state.menus.undoEnabled);
}

TEST(SpeciesDataItems, MakeSeparatorsCutsByTheLayerNamesShown) {
    AppState state;
    loadSixReleves(state);
    Table& t = state.table;
    t.speciesSeparatorLevels[1] = 4;
    // The cut follows the texts in the column, so the layer names have to be written first. Rows 1
    // and 2 then read as high trees and rows 3 to 5 as herbs, and the separator goes to row 2, the
    // last of its group; the 4 set on row 1 is cleared.
    run(state, "innumb(2)");
    run(state, "zobrpatr(53)");
    EXPECT_EQ(std::vector<std::int16_t>(t.speciesSeparatorLevels.begin() + 1, t.speciesSeparatorLevels.begin() + 6),
              (std::vector<std::int16_t>{0, 1, 0, 0, 0}));
    restoreUndoBackup(state);
    EXPECT_EQ(t.speciesSeparatorLevels[1], 4);
}

// While one group table is on, choosing another switches it off: 73 turns mode 1 to 0, and a
// second 73 is needed for mode 3. The scroll range is 6 with the first table on and 5 without.
TEST(SpeciesDataItems, GroupTablesSwitchOffOnAnyItemAndSetTheScrollRange) {
    AppState state;
    loadSixReleves(state);
    state.table.speciesSeparatorLevels[2] = 1;
    run(state, "zobrpatr(71)");
    EXPECT_EQ(state.view.speciesGroupTableMode, 1);
    EXPECT_EQ(state.view.speciesScroll.Max, 6);
    run(state, "zobrpatr(73)");
    EXPECT_EQ(state.view.speciesGroupTableMode, 0);
    EXPECT_EQ(state.view.speciesScroll.Max, 5);
    run(state, "zobrpatr(73)");
    EXPECT_EQ(state.view.speciesGroupTableMode, 3);
}

// The toolbar button, the Layer View items and the other Species Data items
// in any order: a switch-off gives back the rows' own texts.
TEST(LayerViewAndSpeciesData, NoSequenceLosesTheOwnTexts) {
    using Step = std::function<void(AppState&, Platform&)>;
    const Step button = [](AppState& s, Platform& p) { layerViewButton(s, p); };
    const auto item = [](const char* id) { return [id](AppState& s, Platform& p) { runMenuEntry(id, s, p); }; };
    const auto submenu = [](int index) {
        return [index](AppState& s, Platform& p) { runSpeciesDataItem(s, p, index); };
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The button toggles the view and the other submenu items switch it off, whereas the innumb
    // items leave it on and change what it shows. The first case therefore goes on, off, on, off.
    const std::vector<Case> cases = {
        {"button on, menu opened, button on and off", {button, submenu(0), button, button}},
        {"menu names, button off", {item("innumb(1)"), button}},
        {"menu names, menu opened, button on and off", {item("innumb(2)"), submenu(41), button, button}},
        {"button on, menu numbers, button off", {button, item("innumb(0)"), button}},
        {"menu numbers, menu names, button off", {item("innumb(0)"), item("innumb(2)"), button}},
    };
    for (const Case& c : cases) {
        AppState state;
        loadSixReleves(state);
        ScriptedPlatform platform;
        const MenuEntry* layerView = findMenuEntry("zobrpatr(0)");
        ASSERT_TRUE(layerView && layerView->checked);
        for (const Step& step : c.steps) {
            step(state, platform);
            EXPECT_EQ(layerView->checked(state), state.view.layerViewMode > 0) << c.what;
        }
        EXPECT_EQ(state.view.layerViewMode, 0) << c.what;
        EXPECT_EQ(shownTexts(state), kOwn) << c.what;
    }
}

TEST(LayerViewAndSpeciesData, ClearAllUndoesToWhatTheColumnShowed) {
    AppState state;
    loadSixReleves(state);
    ScriptedPlatform platform;
    layerViewButton(state, platform);
    runMenuEntry("zobrpatr(80)", state, platform);
    EXPECT_EQ(shownTexts(state), Texts(5));
    EXPECT_EQ(state.view.layerViewMode, 0);
    restoreUndoBackup(state);
    EXPECT_EQ(shownTexts(state), (Texts{"1", "1", "6", "6", "6"}));
    // Nothing kept comes back after the column was cleared.
    layerViewButton(state, platform);
    // Switching off gives back what stood there before switching on, by now the layer numbers as
    // plain texts.
    layerViewButton(state, platform);
    EXPECT_EQ(shownTexts(state), (Texts{"1", "1", "6", "6", "6"}));
}

TEST(IndicatorValueItems, WithoutValuesSayItEmptyTheRowsAndAskForTheWindow) {
    AppState state;
    loadSixReleves(state);
    ScriptedPlatform platform;
    const GuiRequest request = runMenuEntry("indivalu(4)", state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Indicator values have not been defined!");
    EXPECT_EQ(platform.messages[0].title, "Program Info");
    EXPECT_EQ(request.dialog, kIndicatorValuesDialog);
    EXPECT_EQ(shownTexts(state), Texts(5));
    restoreUndoBackup(state);
    EXPECT_EQ(shownTexts(state), kOwn);

    IndicatorText seven{'7', ' ', ' ', ' '};
    // The first index is the species, here 4; menu item 4 reads the second index 5, one higher.
    state.table.speciesIndicatorValues[4][5] = seven;
    EXPECT_TRUE(runMenuEntry("indivalu(4)", state, platform).dialog.empty());
    EXPECT_EQ(shownTexts(state), (Texts{"  ", "  ", "  ", "  7", "  "}));
}

// The caption is set when the menu opens, from the colour selected then: index 2 gives BLUE.
TEST(SpeciesDataMenu, OpeningTheMenuNamesTheReleveColour) {
    AppState state;
    state.selectors.releveColourIndex = 2;
    ScriptedPlatform platform;
    findMenuEntry("menula")->command(state, platform);
    EXPECT_EQ(state.shell.menuItems["freqdist(1)"].caption, "&BLUE Relev\xE9s");
}

}  // namespace
}  // namespace kavro
