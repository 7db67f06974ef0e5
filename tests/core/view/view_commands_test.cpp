// The commands that set a view up: scroll ranges, numbering rows, layer
// texts, font size, cover scales, the user-defined scale and the extended head.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/redraw.h"
#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/view/view_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "core/view/painter.h"

namespace kavro {
namespace {

// The table gets no occurrences and no species names. Tests set what they need afterwards,
// addressing rows and columns from 1.
AppState tableOf(std::int32_t species, std::int32_t releves) {
    AppState state;
    fillTable(state.table, species, releves, {}, {});
    return state;
}

TEST(ViewCommands, HorizontalRangeOfTheReleveTableAndOfSynopticTables) {
    // Both counts fit half of one less than the number of relevés, rounded down: (101 - 1) / 2 =
    // 50 and (100 - 1) / 2 = 49.
    AppState state = tableOf(1, 101);
    setReleveScrollRange(state);
    EXPECT_EQ(state.view.releveScroll.Max, 50);
    state.table.releveCount = 100;
    setReleveScrollRange(state);
    EXPECT_EQ(state.view.releveScroll.Max, 49);

    // Two groups: 3 * 2 - 2 = 4 is raised to 6. The groups are counted as the
    // separators stand now, whatever the stored numbers say.
    state.view.synopticTableType = 1;
    // A separator belongs to the column it follows, so relevés 51 to 100 form the second group.
    state.table.releveSeparatorLevels[50] = 1;
    // A stale group number is planted here; setting the range has to overwrite it with 2, not read
    // it.
    state.table.releveGroupNumbers[100] = 7;
    setReleveScrollRange(state);
    EXPECT_EQ(state.table.releveGroupNumbers[100], 2);
    EXPECT_EQ(state.view.releveScroll.Max, 6);
    // The separator at 50 is simply set again, which leaves nine separators and so ten groups.
    for (int j = 10; j <= 90; j += 10) state.table.releveSeparatorLevels[j] = 1;  // ten groups
    // The table type enters the result too: the formula above would give 3 * 10 - 2 = 28 for ten
    // groups, whereas type 12 gives 43.
    state.view.synopticTableType = 12;
    setReleveScrollRange(state);
    EXPECT_EQ(state.view.releveScroll.Max, 43);
}

TEST(ViewCommands, VerticalBarFollowsTheShownRows) {
    AppState state = tableOf(300, 1);
    // The bar starts beyond the 300 rows, at 400 of 500, so the fit has to pull down both the
    // maximum and the value.
    state.view.speciesScroll.Max = 500;
    state.view.speciesScroll.setValue(400);
    fitSpeciesScrollRange(state);
    EXPECT_EQ(state.view.speciesScroll.Max, 300);
    EXPECT_EQ(state.view.speciesScroll.value(), 300);
    // Without shown rows the range ends at 1 instead of 0, and the value follows it.
    state.table.shownSpeciesCount = 0;
    fitSpeciesScrollRange(state);
    EXPECT_EQ(state.view.speciesScroll.Max, 1);
    EXPECT_EQ(state.view.speciesScroll.value(), 1);
}

TEST(ViewCommands, LayerTextOfARowFollowsTheMode) {
    struct Case {
        int mode;
        std::int32_t layer;
        const char* text;
    };
    // Mode 1 writes the layer number, mode 2 number and name, mode 3 the name alone.
    const Case cases[] = {
        {2, 6, "6 - Herb"}, {2, 1, "1 - Tree  (high)"}, {3, 6, "Herb"}, {3, 9, "Moss/lichen"}, {1, 1, "1"},
        {0, 9, "kept"},  // no layer view: the text stays
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps a text written by one case from satisfying the next.
        AppState state = tableOf(2, 1);
        // The planted text shows whether the row was written: mode 0 must leave it, the other
        // modes must replace it.
        state.table.speciesDataTexts[2] = "kept";
        state.view.layerViewMode = c.mode;
        writeLayerTextOfRow(state, 2, c.layer);
        EXPECT_EQ(state.table.speciesDataTexts[2], c.text) << c.mode << " " << c.layer;
        // The neighbouring row must stay empty, since the call may write the given row alone.
        EXPECT_EQ(state.table.speciesDataTexts[1], "") << c.mode << " " << c.layer;
    }
}

TEST(ViewCommands, FirstRowBecomesCurrentAndNamesTheAssociationItem) {
    AppState state = tableOf(2, 1);
    // The leading blank must vanish from the caption, and the name is cut after 24 characters,
    // just before the dot of "var.".
    state.table.speciesRecords[1].name = " Carex davalliana Sm. var. davalliana";
    state.view.currentSpeciesRow = 2;
    makeFirstSpeciesRowCurrent(state);
    EXPECT_EQ(state.view.currentSpeciesRow, 1);
    // The é is the single Latin-1 byte E9, not a two-byte UTF-8 sequence.
    EXPECT_EQ(state.shell.menuItems["zavidruh"].caption, "&of Species Carex davalliana Sm. var for Relev\xE9s");
}

TEST(ViewCommands, SourceNumbersShowAsSixCharacters) {
    // The cases fit one rule: the number is right-aligned in eight characters and characters 3 to
    // 8 are kept. So 1234567 loses its first digit, 10000005 keeps its zeros, and 123456789, which
    // overflows the eight, gives 345678. A minus sign takes up a character like a digit.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "     0"},         {7, "     7"},           {123456, "123456"},     {1234567, "234567"},
        {10000005, "000005"}, {99999999, "999999"},   {123456789, "345678"}, {-5, "    -5"},
        {-1234567, "234567"},
    };
    AppState state = tableOf(1, static_cast<std::int32_t>(cases.size()));
    Table& t = state.table;
    // Relevé numbers count from 1 and the case list from 0, hence the c - 1.
    for (std::size_t c = 1; c <= cases.size(); ++c)
        t.releveNumbers[c] = ReleveNumber{static_cast<std::int32_t>(c), cases[c - 1].first};
    numberHeadBySourceNumber(state);
    for (std::size_t c = 1; c <= cases.size(); ++c) EXPECT_EQ(t.shortHeaderValues[c], cases[c - 1].second) << cases[c - 1].first;
    // The head rows show the six characters of each column, top to bottom.
    EXPECT_EQ(state.view.headerRows[1], "  12093 2");
    // Fifth characters in column order: two blanks, 5, 6, 0, 9, 7, the minus sign of -5, and 6.
    EXPECT_EQ(state.view.headerRows[5], "  56097-6");
    EXPECT_EQ(state.view.headerRows[6], "076759857");
}

TEST(ViewCommands, NumberingRowsStoreTheirValuesAndLabels) {
    AppState state = tableOf(1, 4);
    Table& t = state.table;
    // Columns 2 and 4 swap their IDs, so that values stored by ID can be told from values stored
    // by column.
    t.releveNumbers[2] = ReleveNumber{4, 1234567};
    t.releveNumbers[4] = ReleveNumber{2, 20};
    // A level 2 separator follows column 1 and a level 1 separator column 3; the group numbering
    // below depends on which levels count.
    t.releveSeparatorLevels[1] = 2;
    t.releveSeparatorLevels[3] = 1;
    numberHeadBySourceNumber(state);
    EXPECT_EQ(state.view.headRowLabel, "TURBOVEG number:");
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::SourceNumber);
    // The short header values are indexed by relevé ID: ID 4 stands in column 2, which holds
    // 1234567.
    EXPECT_EQ(t.shortHeaderValues[4], "234567");  // the last six digits
    // The head rows go by column instead. The last characters of 1, 234567, 3 and 20 read 1730.
    EXPECT_EQ(state.view.headerRows[6], "1730");

    numberHeadByReleveId(state);
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Running);
    EXPECT_EQ(state.view.headerRows[6], "1432");  // IDs travel with their relevés

    numberHeadBySequence(state);
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Sequence);
    EXPECT_EQ(state.view.headRowLabel, "Sequence number:");
    EXPECT_EQ(state.view.headerRows[6], "1234");
    // ID 4 stands second in the table, so its sequence number is 2, stored without padding.
    EXPECT_EQ(t.shortHeaderValues[4], "2");

    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 0;  // level 1 only
    numberHeadByGroup(state);
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Group);
    // With level 1 alone counting, the separator after column 1 is passed over and the first three
    // columns share group 1.
    EXPECT_EQ(state.view.headerRows[6], "1112");
    // Group numbers are indexed by column, unlike the short header values: column 4 is in group 2,
    // while the relevé with ID 4 is in group 1.
    EXPECT_EQ(t.releveGroupNumbers[4], 2);
    // Without the hierarchy both separators count, which gives the groups 1, 2, 2, 3.
    state.selectors.separatorHierarchy = false;
    numberHeadByGroup(state);
    EXPECT_EQ(state.view.headerRows[6], "1223");
}

TEST(ViewCommands, SpeciesGroupTableItemsSwitchTheViewAndItsRange) {
    AppState state = tableOf(6, 1);
    // Separators after rows 2 and 4 make three blocks, whose lines need a longer range than the
    // six species rows.
    state.table.speciesSeparatorLevels[2] = 3;
    state.table.speciesSeparatorLevels[4] = 1;
    toggleSpeciesGroupTable(state, 2);
    EXPECT_EQ(state.view.speciesGroupTableMode, 2);
    EXPECT_EQ(state.view.speciesScroll.Max, 10);
    EXPECT_TRUE(state.menus.undoEnabled);
    // Choosing another item while the view is on switches the view off instead of changing to mode
    // 4, and the range returns to the six rows.
    toggleSpeciesGroupTable(state, 4);
    EXPECT_EQ(state.view.speciesGroupTableMode, 0);
    EXPECT_EQ(state.view.speciesScroll.Max, 6);
}

TEST(ViewCommands, SpeciesStatisticsLeaveOnlyTheSpeciesMenu) {
    AppState state = tableOf(1, 1);
    toggleSpeciesStatistics(state);
    EXPECT_TRUE(state.view.speciesStatisticsShown);
    EXPECT_TRUE(state.shell.topMenusEnabled[MenuSpecies]);
    EXPECT_FALSE(state.shell.topMenusEnabled[MenuFile]);
    // Help stays usable along with the Species menu while the statistics are shown.
    EXPECT_TRUE(state.shell.topMenusEnabled[MenuHelp]);
    EXPECT_FALSE(state.view.toolbarEnabled);
    // A pending cover percentage and a question pointer are set up so that the repaint has
    // something to reset: over the statistics the pointer must be the plain arrow.
    state.addCoverPercent = 10;
    state.view.pointer = CanvasPointer::ArrowQuestion;
    redrawTable(state);
    EXPECT_EQ(state.view.pointer, CanvasPointer::Arrow);
    toggleSpeciesStatistics(state);
    EXPECT_TRUE(state.shell.topMenusEnabled[MenuFile]);
    EXPECT_TRUE(state.view.toolbarEnabled);
}

TEST(ViewCommands, FontStepsStopAtTheirBoundsAndStoreTheSize) {
    struct Case {
        double from;
        bool larger;
        bool taken;
        double to;
    };
    // The steps fit a factor of 0.85 rounded to two decimals: 19.5 / 0.85 = 22.94 and 2.4 * 0.85 =
    // 2.04. The bound is checked on the size before the step, so 19.5 may still grow past 20,
    // while 20 itself is refused.
    const Case cases[] = {{19.5, true, true, 22.94}, {20, true, false, 20}, {2.4, false, true, 2.04}, {2.3, false, false, 2.3}};
    for (const Case& c : cases) {
        AppState state;
        state.shell.canvasFont.size = c.from;
        // This marker would be overwritten if a refused step stored a size.
        setSettingText(state, Setting::tableFontSize, "x");
        EXPECT_EQ(c.larger ? enlargeTableFont(state) : shrinkTableFont(state), c.taken) << c.from;
        EXPECT_DOUBLE_EQ(state.shell.canvasFont.size, c.to);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(settingValue(state, Setting::tableFontSize), c.to);
        } else {
            EXPECT_EQ(settingText(state, Setting::tableFontSize), "x");
        }
    }
}

TEST(ViewCommands, MeasuredMetricsPlaceTheMarkersAndThePageStep) {
    AppState state;
    // The metrics are canvas width and height, then character width and row height. The markers
    // lie at 23 and 27 characters, that is at 207 and 243 pixels.
    applyCanvasMetrics(state, CanvasMetrics{800, 600, 9, 12});
    EXPECT_EQ(state.view.nameMarkerX, 9 * 23);
    EXPECT_EQ(state.view.dataMarkerX, 9 * 27);
    // The canvas holds 600 / 12 = 50 rows; a page step of 40 leaves some of them in view.
    EXPECT_EQ(state.view.speciesScroll.LargeChange, 40);
    EXPECT_EQ(tableGeometry(state).cw, 9);
}

TEST(ViewCommands, ChoosingAScaleFillsItAndPutsTheTableFontOnTheCanvas) {
    AppState state;
    // A font other than the table font is set first, so that the change made by choosing a scale
    // can be seen.
    state.shell.canvasFont.name = "Liberation Serif";
    EXPECT_TRUE(chooseCoverScale(state, 1));
    EXPECT_EQ(state.displaySymbols[164], "m");
    EXPECT_EQ(settingText(state, Setting::displayScale), "1");
    EXPECT_TRUE(isTableFont(state.shell.canvasFont.name));
    EXPECT_TRUE(chooseCoverScale(state, 6));  // user-defined: stored, nothing filled
    EXPECT_EQ(state.displaySymbols[164], "m");
    EXPECT_EQ(settingText(state, Setting::displayScale), "6");
    // A refused scale number must leave the stored choice at 6.
    EXPECT_FALSE(chooseCoverScale(state, 5));
    EXPECT_EQ(settingText(state, Setting::displayScale), "6");
}

TEST(ViewCommands, UserDefinedScaleOkChecksStoresAndApplies) {
    AppState state;
    ScriptedPlatform platform;
    // The old scale shows "2" at 164 and the new definition "m", so that entry tells which of them
    // is in force.
    fillOldBraunBlanquetScale(state);
    setSettingText(state, Setting::userDefinedScale, std::string(94, 'x'));
    EXPECT_EQ(userScaleBoxes(state)[0], "");  // a definition of 94 shows empty boxes

    UserScaleBoxes boxes;
    const std::string bbNew = predefinedUserScale(1);
    // Box i holds the symbol for display entry 161 + i: box 3 feeds entry 164 and box 94 feeds
    // entry 255.
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = std::string(1, bbNew[i]);
    // One box with two characters refuses the whole set; neither the setting nor the symbols may
    // change.
    boxes[20] = "ab";
    EXPECT_FALSE(applyUserDefinedScale(state, boxes, platform.platform().ui));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Please use only one character for each cover value.");
    EXPECT_EQ(platform.messages[0].title, "KAVRO");
    EXPECT_EQ(settingText(state, Setting::userDefinedScale), std::string(94, 'x'));
    EXPECT_EQ(state.displaySymbols[164], "2");

    // Blanks around a symbol are dropped before the length is checked, so this box counts as a
    // single character.
    boxes[20] = " b ";
    boxes[94] = "  ";
    EXPECT_TRUE(applyUserDefinedScale(state, boxes, platform.platform().ui));
    const std::string stored = settingText(state, Setting::userDefinedScale);
    ASSERT_EQ(stored.size(), 95u);  // the empty box keeps its place as a blank
    EXPECT_EQ(stored.substr(0, 6), "r+1maa");
    EXPECT_EQ(stored[20], 'b');
    EXPECT_EQ(stored[94], ' ');
    EXPECT_EQ(state.displaySymbols[164], "m");
    EXPECT_EQ(state.displaySymbols[255], " ");
    // Entry 130 lies below 161, outside the range that the boxes describe.
    EXPECT_EQ(state.displaySymbols[130], "o");
    EXPECT_EQ(userScaleBoxes(state)[20], "b");
}

TEST(ViewCommands, ExtendedHeadLoadsOnceAndChecksReleveNumbersWhenSwitchedOn) {
    namespace fs = std::filesystem;
    // The process ID in the folder name keeps test runs at the same time from sharing work files.
    const fs::path folder = fs::temp_directory_path() / ("kavro_ext_head_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    AppState state = tableOf(1, 3);
    state.runFolder = folder.string();
    // The record of relevé 3 holds 19 below, so this source number makes a mismatch. Relevé 1
    // mismatches with its default number 1.
    state.table.releveNumbers[3].sourceNumber = 33;
    {
        // The inner block closes both streams, so their contents are on disk before the head is
        // switched on and read.
        std::ofstream stc(headerStructureWorkFile(state), std::ios::binary);
        // A structure line holds the field's first column in four characters, two blanks and the
        // name; a field ends where the next one starts.
        stc << "   1  Nr\r\n   5  Relev\xE9 number\r\n  11  Place\r\n";
        std::ofstream exc(headerDataWorkFile(state), std::ios::binary);
        // The records are 4 + 6 + 10 = 20 characters long, and CR LF makes 22, the record size
        // expected below.
        exc << "0001    17Brno      \r\n0002     0Praha     \r\n0003    19Olomouc   \r\n";
    }
    ScriptedPlatform platform;
    platform.messageAnswers = {MsgResult::Yes};
    state.shell.canvasFont.name = "Liberation Serif";
    toggleExtendedHead(state, platform);
    EXPECT_TRUE(state.menus.extendedHeadChecked);
    EXPECT_EQ(state.view.extendedHead.fieldCount, 3);
    EXPECT_EQ(state.view.extendedHead.recordSize, 22);
    EXPECT_EQ(state.shell.canvasFont.name, kTableFontName);
    // The extended head lists relevés downwards, so the species bar gives way to a second
    // horizontal one that moves the fields.
    EXPECT_FALSE(state.view.speciesScroll.Visible);
    EXPECT_TRUE(state.view.secondHorizontalScroll.Visible);
    // Relevé 1 holds 17 (source number 1), relevé 2 holds 0 (no question), relevé 3 holds 19 (33).
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, "The relev\xE9 1 has incorrect head!!!\nWant you know about the next problem?");
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(platform.messages[1].text.substr(0, 13), "The relev\xE9 3 ");

    // Repaints ask nothing.
    redrawTable(state);
    redrawTable(state);
    EXPECT_EQ(platform.messages.size(), 2u);

    // No stops the check.
    platform.messages.clear();
    // Relevés 1 and 3 both still mismatch, so a single message shows that the answer ended the
    // loop.
    platform.messageAnswers = {MsgResult::No};
    checkExtendedHeadNumbers(state, platform.platform().ui);
    EXPECT_EQ(platform.messages.size(), 1u);

    toggleExtendedHead(state, platform);
    EXPECT_FALSE(state.menus.extendedHeadChecked);
    // Switching off restores the font in use before, not a fixed one.
    EXPECT_EQ(state.shell.canvasFont.name, "Liberation Serif");
    EXPECT_TRUE(state.view.speciesScroll.Visible);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kavro
