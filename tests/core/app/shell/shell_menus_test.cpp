/*
 * Checks the state behind the menus, help, clock and cover scales without opening a window. A test
 * sets up an AppState, calls a command directly or through runMenuEntry, and reads back captions,
 * enabled flags or the returned GuiRequest; a ScriptedPlatform supplies the clock and records what
 * was opened. Captions and flags are worked out when a menu opens or a colour changes, so tests
 * repeat that call after changing the state. Text in the state is in code page 1250, hence the
 * single byte \xE9 for é.
 */
#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/help.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/settings.h"
#include "core/util/text_case.h"
#include "core/app/options/timers.h"
#include "core/app/table/table_commands.h"
#include "support/scripted_platform.h"
#include "core/util/numtext.h"
#include "core/app/view/view_commands.h"
#include "core/view/cover_scales.h"

namespace kavro {
namespace {

// Takes the state without const because looking up an id that is not there adds an empty item.
std::string caption(AppState& state, const std::string& id) { return state.shell.menuItems[id].caption; }

TEST(Palette, NamesAndColours) {
    const auto& palette = colourPalette();
    EXPECT_EQ(palette[5].name, "yellow");
    // Colours are packed with red in the lowest byte, then green, then blue: 255, 236 and 139 give
    // 9170175. 0xDD0000 below is therefore a pure blue.
    EXPECT_EQ(palette[5].releveColour, 255 + 256 * 236 + 65536 * 139);
    EXPECT_EQ(palette[5].speciesColour, 203 + 256 * 170 + 65536 * 11);
    EXPECT_EQ(palette[2].speciesColour, 0xDD0000);
    const auto releves = releveSelectorEntries();
    ASSERT_EQ(releves.size(), 8u);
    EXPECT_EQ(releves[0].name, "white");
    EXPECT_EQ(releves[0].colour, 0xFFFFFF);
    EXPECT_EQ(speciesSelectorEntries()[0].name, "black");
    EXPECT_EQ(speciesSelectorEntries()[0].colour, 0);
}

TEST(MenuCaptions, ReleveColourNamesTheMoveAndExportItems) {
    AppState state;
    state.selectors.releveColourIndex = 1;
    releveColourChanged(state);
    EXPECT_EQ(caption(state, "vlev(0)"), "&Left RED Relev\xE9s");
    EXPECT_EQ(caption(state, "vlev(3)"), "&Right RED Relev\xE9s within Groups");
    EXPECT_EQ(caption(state, "expodata(21)"), "Export &HEAD for RED Relev\xE9s");
    EXPECT_EQ(caption(state, "divirele"), "Make Separators within RED &Relev\xE9s");
    // This one item writes the colour in small letters; the others above take the same name in
    // capitals.
    EXPECT_EQ(caption(state, "sortalfa(0)"), "for &red Relev\xE9s");
}

TEST(MenuCaptions, SeparatorsMenu) {
    AppState state;
    state.selectors.separatorHierarchy = false;
    // With no table there is no current relevé, and the captions show "---" in place of its
    // numbers.
    topMenuOpened(state, MenuSeparators);
    EXPECT_FALSE(state.shell.menuItems["delsep(0)"].enabled);
    EXPECT_EQ(caption(state, "delsep(2)"), "from Relev\xE9 No. ---");
    EXPECT_EQ(caption(state, "delsep(3)"), "to Relev\xE9 No. ---");

    // makeEmptyTable returns a value only when it fails. Columns count from 1, so index 2 in the
    // next lines is the second relevé.
    ASSERT_FALSE(makeEmptyTable(state, 2, 3).has_value());
    state.table.releveNumbers[2] = {57, 1203};
    state.view.currentReleveColumn = 2;
    state.selectors.separatorHierarchy = true;
    // Index 0 is level 1, so the caption lists all levels from 1 to 6.
    state.selectors.separatorLevelIndex = 0;
    topMenuOpened(state, MenuSeparators);
    EXPECT_TRUE(state.shell.menuItems["delsep(0)"].enabled);
    EXPECT_EQ(caption(state, "delsep(0)"), "Separators 1, 2, 3, 4, 5, 6");
    EXPECT_EQ(caption(state, "delsep(2)"), "from Relev\xE9 No. 57 (1203)");
}

TEST(MenuCaptions, RelevesMenuFollowsTheCurrentSpecies) {
    AppState state;
    ASSERT_FALSE(makeEmptyTable(state, 2, 3).has_value());
    state.view.currentSpeciesRow = 1;
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the "ec" of "echy" would be read as part of \xE8.
    state.table.speciesRecords[1].name = "Carex davalliana \xE8" "echy";
    topMenuOpened(state, MenuReleves);
    EXPECT_TRUE(state.shell.menuItems["pribsnim"].enabled);
    EXPECT_EQ(caption(state, "pribsnim"), "CAREX DAVALLIANA \xC8" "ECHY Relev\xE9 List");
    // A name of blanks alone counts as no species, so the item is disabled and its caption falls
    // back to the general text.
    state.table.speciesRecords[1].name = "   ";
    topMenuOpened(state, MenuReleves);
    EXPECT_FALSE(state.shell.menuItems["pribsnim"].enabled);
    EXPECT_EQ(caption(state, "pribsnim"), "Relev\xE9 List (No Relev\xE9s)");
}

TEST(MenuCaptions, OpeningAMenuEndsACanvasDrag) {
    AppState state;
    // Column and row count from 1, so 0 in both means that no drag is under way.
    state.view.dragStartColumn = 4;
    state.view.dragStartRow = 2;
    state.selectors.speciesColourIndex = 3;
    topMenuOpened(state, MenuHead);
    EXPECT_EQ(state.view.dragStartColumn, 0);
    EXPECT_EQ(state.view.dragStartRow, 0);
    EXPECT_EQ(caption(state, "sortalfadruh(0)"), "&SEA-GREEN");
    EXPECT_EQ(caption(state, "sh_store(0)"), "C&ount SEA-GREEN Species");
}

TEST(MenuCaptions, SynopticItemsFollowTheView) {
    AppState state;
    state.view.synopticTableType = 2;
    topMenuOpened(state, MenuSynoptic);
    EXPECT_TRUE(state.shell.menuItems["crisclas"].enabled);
    EXPECT_TRUE(state.shell.menuItems["synoptic.compareTwo"].enabled);
    state.view.synopticTableType = 0;
    topMenuOpened(state, MenuSynoptic);
    EXPECT_FALSE(state.shell.menuItems["crisclas"].enabled);
    EXPECT_FALSE(state.shell.menuItems["synoptic.compareTwo"].enabled);
}

TEST(MenuCaptions, MatchingViewLeavesOnlyAnalysisAndHelp) {
    AppState state;
    state.shell.canvasFont.name = "DejaVu Sans Mono";
    enterMatchingView(state);
    // Only the Analysis and Help menus may stay enabled, although single items in Analysis, such
    // as analysis.beals, are disabled too.
    for (int m = 0; m < kTopMenuCount; ++m)
        EXPECT_EQ(state.shell.topMenusEnabled[static_cast<std::size_t>(m)], m == MenuAnalysis || m == MenuHelp) << m;
    EXPECT_FALSE(state.shell.menuItems["analysis.beals"].enabled);
    EXPECT_FALSE(state.view.speciesScroll.Enabled);
    // Entering the view replaces the canvas font, and leaving it must bring back the user's own,
    // so the old name has to be kept in between.
    EXPECT_EQ(state.shell.canvasFont.name, "Courier new");
    leaveMatchingView(state);
    for (bool enabled : state.shell.topMenusEnabled) EXPECT_TRUE(enabled);
    EXPECT_TRUE(state.shell.menuItems["analysis.beals"].enabled);
    EXPECT_EQ(state.shell.canvasFont.name, "DejaVu Sans Mono");
}

TEST(MenuDispatch, EditAndTableMenus) {
    AppState state;
    ScriptedPlatform platform;
    EXPECT_EQ(runMenuEntry("display(20)", state, platform).optionsTab, 2);
    // Two items work one flag: display(15) sets it and display(16) clears it, so the second check
    // means something only after the first run.
    runMenuEntry("display(15)", state, platform);
    EXPECT_TRUE(state.menus.findReleveChecked);
    runMenuEntry("display(16)", state, platform);
    EXPECT_FALSE(state.menus.findReleveChecked);
    const GuiRequest scale = runMenuEntry("tabl(0)", state, platform);
    EXPECT_EQ(scale.optionsTab, 2);
    EXPECT_TRUE(scale.focusOptionsOk);
    const GuiRequest fidelity = showFidelityOptions(state, platform);
    EXPECT_EQ(fidelity.optionsTab, 0);
    EXPECT_TRUE(fidelity.focusOptionsOk);
}

TEST(TotalTime, LabelText) {
    EXPECT_EQ(totalTimeText(0), "Total time: 0 days 0 h 0 min 0 sec ");
    EXPECT_EQ(totalTimeText(86400), "Total time: 1 day 0 h 0 min 0 sec ");
    // The seconds are rounded before they are split into days and hours; 86399.6 becomes 86400, a
    // full day, and not 23 h 59 min 60 sec.
    EXPECT_EQ(totalTimeText(86399.6), "Total time: 1 day 0 h 0 min 0 sec ");
    EXPECT_EQ(totalTimeText(172800), "Total time: 2 days 0 h 0 min 0 sec ");
    EXPECT_EQ(totalTimeText(3 * 3600 + 5 * 60 + 9), "Total time: 0 days 3 h 5 min 9 sec ");
}

TEST(RunningClock, IconFramesAndMidnight) {
    AppState state;
    ScriptedPlatform platform;
    // Seconds from earlier sessions. The session began at 86000 and the clock says 86100, so the
    // total is 100 + 100 = 200 seconds, or 3 min 20 sec.
    setSettingText(state, Setting::userTime, "100");
    state.shell.sessionStartTime = 86000;
    state.shell.timerWrapMark = 86000;
    platform.clockSeconds = 86100;
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) frames.push_back(tickRunningClock(state, platform));
    // Frame 0 appears only at the first tick; after frame 7 the round starts again at 1.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(state.shell.totalTimeLabel, "Total time: 0 days 0 h 3 min 20 sec ");

    // The clock now reads less than before, which is how midnight is noticed. The session has run
    // 400 seconds up to 86400 and 10 after it, and with the earlier 100 that makes 510.
    platform.clockSeconds = 10;  // 10 s past midnight
    tickRunningClock(state, platform);
    EXPECT_EQ(state.shell.totalTimeLabel, "Total time: 0 days 0 h 8 min 30 sec ");
    EXPECT_DOUBLE_EQ(runningTotal(state, platform), 510.0);
    // Another tick after midnight must add just the 10 seconds gone by; counting the wrap a second
    // time would add a whole day.
    platform.clockSeconds = 20;
    tickRunningClock(state, platform);
    EXPECT_DOUBLE_EQ(runningTotal(state, platform), 520.0);
}

TEST(RunningClock, MoveToEndTimeOut) {
    AppState state;
    state.shell.moveToEndMode = 1;
    endMoveToEndMode(state);
    EXPECT_EQ(state.shell.moveToEndMode, 0);
}

TEST(Help, DialogItemsOpenTheirWindowsAndNoPage) {
    AppState state;
    ScriptedPlatform platform;
    // The command opens no window itself but names the dialog in the request it returns.
    EXPECT_EQ(runMenuEntry("helpik(9)", state, platform).dialog, "ProgramInfoDialog");
    EXPECT_EQ(runMenuEntry("helpik(11)", state, platform).dialog, "FidelityMeasureTestDialog");
    EXPECT_TRUE(platform.urlsOpened.empty());
    EXPECT_TRUE(platform.filesOpened.empty());
}

TEST(Help, AdvancedFidelityTestNumbersTheGroups) {
    AppState state;
    ScriptedPlatform platform;
    ASSERT_FALSE(makeEmptyTable(state, 2, 5).has_value());
    // A separator at a column closes the group after that column. With the hierarchy off its level
    // does not matter, so columns 1-2, 3-4 and 5 become groups 1, 2 and 3.
    state.table.releveSeparatorLevels[2] = 3;
    state.table.releveSeparatorLevels[4] = 1;
    runMenuEntry("helpik(12)", state, platform);
    // Index 0 is not a relevé; the range takes columns 1 to 5.
    std::vector<std::int32_t> groups(state.table.releveGroupNumbers.begin() + 1, state.table.releveGroupNumbers.begin() + 6);
    EXPECT_EQ(groups, (std::vector<std::int32_t>{1, 1, 2, 2, 3}));

    state.selectors.separatorHierarchy = true;
    // At this level only separators of level 1 or 2 divide, so the one at column 4 is left and
    // column 5 alone forms group 2.
    state.selectors.separatorLevelIndex = 1;  // level 2: the level-3 separator closes no group
    numberReleveGroups(state);
    groups.assign(state.table.releveGroupNumbers.begin() + 1, state.table.releveGroupNumbers.begin() + 6);
    EXPECT_EQ(groups, (std::vector<std::int32_t>{1, 1, 1, 1, 2}));
}

TEST(ProgramInfo, Fields) {
    AppState state;
    ScriptedPlatform platform;
    state.table.maxReleves = 40000;
    setSettingText(state, Setting::userTime, std::to_string(2 * 3600 + 5 * 60));
    const ProgramInfo info = programInformation(state, platform);
    // printNumber puts a blank before the number, which is why the version begins with one; the
    // limits further down come without it.
    EXPECT_EQ(info.version, printNumber(KAVRO_VERSION_MAJOR) + "." + printNumber(KAVRO_VERSION_MINOR) + "." +
                                printNumber(KAVRO_VERSION_PATCH));
    EXPECT_EQ(info.version.front(), ' ');
    EXPECT_EQ(info.releveLimit, "40000");
    EXPECT_EQ(info.speciesLimit, "5000");
    EXPECT_EQ(info.totalRunningTime, " 2:05 h");
    EXPECT_EQ(info.installed, "0.0.0");

    // An empty setting counts as zero seconds, while text that is no number gives the fallback
    // "0.0.0".
    setSettingText(state, Setting::userTime, "");
    EXPECT_EQ(programInformation(state, platform).totalRunningTime, " 0:00 h");
    setSettingText(state, Setting::userTime, "lots");
    EXPECT_EQ(programInformation(state, platform).totalRunningTime, "0.0.0");
}

TEST(CoverScales, FixedScalesDrawTheirSymbols) {
    AppState state;
    // The covers lie on both sides of the class limits, 25 and 26, 50 and 51, 75 and 76, so a
    // limit moved by one changes the drawn string.
    const std::vector<int> covers = {1, 2, 3, 4, 25, 26, 50, 51, 75, 76, 95};
    auto symbols = [&] {
        std::string drawn;
        // The symbol for a cover stands at 160 plus the cover: cover 25 is at 185. Places below
        // 160 hold other symbols, checked one by one.
        for (int c : covers) drawn += state.displaySymbols[static_cast<std::size_t>(160 + c)];
        return drawn;
    };
    fillOldBraunBlanquetScale(state);
    EXPECT_EQ(symbols(), "r+122334455");
    EXPECT_EQ(state.displaySymbols[158], std::string(1, static_cast<char>(158)));
    // All scales are filled into the same state one after another, so each must overwrite what the
    // scale before it left.
    fillOrdinalScale(state);
    EXPECT_EQ(symbols(), "12346778899");
    fillOldAndNewBraunBlanquetScale(state);
    EXPECT_EQ(symbols(), "r+1mb334455");
    // Places 165 and 175 are covers 5 and 15, which draw "a" between the "m" of cover 4 and the
    // "b" of cover 25.
    EXPECT_EQ(state.displaySymbols[165], "a");
    EXPECT_EQ(state.displaySymbols[175], "a");
    EXPECT_EQ(state.displaySymbols[158], "*");
    fillPresenceAbsenceScale(state);
    EXPECT_EQ(symbols(), "11111111111");
    EXPECT_EQ(state.displaySymbols[130], "o");
    EXPECT_EQ(state.displaySymbols[153], "X");
    EXPECT_EQ(state.displaySymbols[142], "*");
}

TEST(TextCase, Cp1250Capitals) {
    // The distance between small and capital letters varies in this code page: \xEC to \xCC is
    // 0x20, but \x9A to \x8A is 0x10, so one fixed offset would not do.
    EXPECT_EQ(toUpperCp1250("b\xECl\xE1 \x9A" "abc"), "B\xCCL\xC1 \x8A" "ABC");
}

}  // namespace
}  // namespace kavro
