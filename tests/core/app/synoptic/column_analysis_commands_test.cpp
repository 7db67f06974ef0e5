/*
 * Checks the commands behind the synoptic column windows: menu state, thresholds, marking,
 * sorting, list export, averages, uniqueness and crispness. The tests share one small table of
 * four species in three columns, and a scripted platform that supplies answers, cancels long work
 * and records messages and the clipboard. Typical tests queue an answer, run a command on the
 * state, then compare table, settings, clipboard or file. Answers must be queued before the call
 * that uses them. Refused or cancelled commands are checked for leaving their data alone, and
 * several successful ones for being undone by restoreUndoBackup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/settings.h"
#include "core/app/synoptic/column_analysis_commands.h"
#include "core/synoptic/columns/synoptic_sort.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/number_entry.h"
#include "core/synoptic/columns/columns_fixture.h"
#include "support/scripted_platform.h"
#include "core/util/files.h"

namespace kavro {
namespace {

using test::ColumnsTable;


// Three columns of 3 relevés, as in the core tests.
struct Columns : ColumnsTable {
    testing::TempFolder folder;
    ScriptedPlatform platform;
    Columns() {
        state.programFolder = folder.str();
        // Species and the relevés that hold them. With columns 1-3, 4-6 and 7-9, Carex fills
        // column 1, Briza fills column 2 and has one relevé of column 3, Molinia fills column 3
        // and has one of column 1, and Festuca has one each in columns 1 and 2. The sort results
        // below follow from these shares.
        add(1, {1, 2, 3});
        add(2, {4, 5, 6, 7});
        add(3, {1, 7, 8, 9});
        add(4, {2, 5});
        build(4, 9, {3, 6}, {"Carex", "Briza", "Molinia", "Festuca"});
        // Makes all rows shown ones, so the table has no formally deleted rows behind them.
        state.table.speciesRowCount = state.table.shownSpeciesCount;
        for (int r = 1; r <= 4; ++r) state.table.speciesDataTexts[static_cast<std::size_t>(r)] = "d" + std::to_string(r);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int r = 1; r <= 4; ++r) out.push_back(state.table.speciesRecords[static_cast<std::size_t>(r)].name);
        return out;
    }
};

TEST(ColumnAnalysisMenu, ItemsOpenTheirWindowsOnlyFromASynopticView) {
    Columns f;
    initialMenuState(f.state);
    const char* ids[] = {"sortsyno", "analsyno", "uumax", "uniqueness", "crisclas", "synosort"};
    for (const char* id : ids) {
        ASSERT_NE(findMenuEntry(id), nullptr) << id;
        EXPECT_FALSE(f.state.shell.menuItems[id].enabled) << id;
    }
    // Type 4 is chosen twice in this test: the first call opens the synoptic view, and the same
    // call further down returns to the relevé table, which must disable the items again.
    toggleSynopticTable(f.state, 4);
    for (const char* id : {"sortsyno", "analsyno", "uumax", "uniqueness", "synosort"})
        EXPECT_TRUE(f.state.shell.menuItems[id].enabled) << id;
    EXPECT_EQ(runMenuEntry("synosort", f.state, f.platform).dialog, "SynopticSortDialog");
    EXPECT_EQ(runMenuEntry("sortsyno", f.state, f.platform).dialog, "SynopticSortDialog");
    EXPECT_EQ(runMenuEntry("analsyno", f.state, f.platform).dialog, "ConstancyColumnDialog");
    EXPECT_EQ(runMenuEntry("uumax", f.state, f.platform).dialog, "ColumnAveragesDialog");
    EXPECT_EQ(runMenuEntry("uniqueness", f.state, f.platform).dialog, "UniquenessDialog");
    EXPECT_EQ(runMenuEntry("crisclas", f.state, f.platform).dialog, "CrispnessDialog");
    toggleSynopticTable(f.state, 4);
    for (const char* id : {"sortsyno", "analsyno", "synosort"}) EXPECT_FALSE(f.state.shell.menuItems[id].enabled) << id;
}

TEST(ConstancyColumnCommands, ThresholdsGoToTheSettingsAsNumbers) {
    Columns f;
    setSettingText(f.state, Setting::coverLimit, "7");
    setSettingText(f.state, Setting::fidelityLimit, "9");
    // Going by the checks below, the texts are fidelity, frequency, cover and minimum share, then
    // the two check boxes. "  30.0" shows that blanks are skipped and the number is stored in its
    // short form, "30".
    ConstancyThresholdTexts texts{"2,5", "  30.0", "abc", "15", true, false};
    // Enter in a field: stored before the redraw that follows; a field that
    // holds no threshold keeps its line ("2,5" is not read as 2, "abc" not as 0).
    applyConstancyThresholds(f.state, texts);
    EXPECT_EQ(settingText(f.state, Setting::fidelityLimit), "9");
    EXPECT_EQ(settingText(f.state, Setting::frequencyLimit), "30");
    EXPECT_EQ(settingText(f.state, Setting::coverLimit), "7");
    storeConstancyThresholds(f.state, f.platform, texts);
    // The minimum share is kept under frequencyCoverLimit, and constancyThresholds reads it back
    // from there, so the two names belong to one value.
    EXPECT_EQ(settingText(f.state, Setting::frequencyCoverLimit), "15");
    EXPECT_EQ(settingText(f.state, Setting::includeDiagnosticSpecies), "1");
    EXPECT_EQ(settingText(f.state, Setting::showReferences), "0");
    const ConstancyThresholdTexts back = constancyThresholds(f.state);
    EXPECT_EQ(back.minimumShare, "15");
    EXPECT_TRUE(back.includeDiagnostic);
}

TEST(ConstancyColumnCommands, MarkingTakesTheUndoBackupFirst) {
    Columns f;
    const auto setup = constancyColumnSetup(f.state);
    EXPECT_EQ(setup.columns, 3);
    ConstancyColumnParams p;
    p.column = 1;
    p.fidelityThreshold = 0;
    const auto a = refreshConstancyColumn(f.state, p);
    ASSERT_TRUE(a);
    ASSERT_FALSE(a->diagnostic.empty());
    markAnalysedSpecies(f.state, {a->diagnostic[0].speciesId}, 2);
    // The analysis and the marking work with species ids, but colours are stored by row. The id
    // has to go through speciesRowById, or the test would look at another species once rows have
    // moved.
    const std::int32_t row = f.state.table.speciesRowById[static_cast<std::size_t>(a->diagnostic[0].speciesId)];
    EXPECT_EQ(f.state.table.speciesColours[static_cast<std::size_t>(row)].index, 2);
    EXPECT_TRUE(f.state.menus.undoEnabled);
    restoreUndoBackup(f.state);
    EXPECT_EQ(f.state.table.speciesColours[static_cast<std::size_t>(row)].index, 0);
}

TEST(SynopticSortCommands, SingleColumnReordersAndUndoRestores) {
    Columns f;
    EXPECT_EQ(synopticSortColumns(f.state), 3);
    SynopticSortParams p;
    // Column 3 holds relevés 7 to 9: Molinia is in all three, Briza in one, Carex and Festuca in
    // none, which gives the order expected below.
    p.column = 3;
    ASSERT_TRUE(sortSynopticSpecies(f.state, f.platform, p));
    // Carex and Festuca tie at 0 and change places, as the quicksort leaves them.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Molinia", "Briza", "Festuca", "Carex"}));
    // The species-data texts travel with their rows.
    EXPECT_EQ(f.state.table.speciesDataTexts[1], "d3");
    // The index from id to row must be rebuilt with the sort: species 3, Molinia, now stands in
    // row 1.
    EXPECT_EQ(f.state.table.speciesRowById[3], 1);
    restoreUndoBackup(f.state);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Carex", "Briza", "Molinia", "Festuca"}));
    // A column beyond the groups is the last one.
    p.column = 7;
    ASSERT_TRUE(sortSynopticSpecies(f.state, f.platform, p));
    EXPECT_EQ(f.names()[0], "Molinia");
}

TEST(SynopticSortCommands, EntireDatasetAsksThenBlackensAndStoresTheMinimum) {
    Columns f;
    setSettingText(f.state, Setting::frequencyLimit, "30");
    setSettingText(f.state, Setting::frequency2Limit, "50");
    f.state.table.speciesColours[2] = {255, 1};
    SynopticSortParams p;
    p.scope = SynopticSortScope::EntireDataset;
    // No to the question ends the command before the input box appears and before any colour is
    // touched, so the colour set on row 2 is still there.
    f.platform.messageAnswers.push_back(MsgResult::No);
    EXPECT_FALSE(sortSynopticSpecies(f.state, f.platform, p));
    EXPECT_EQ(f.state.table.speciesColours[2].index, 1);
    f.platform.inputAnswers.push_back(std::string("abc"));
    EXPECT_FALSE(sortSynopticSpecies(f.state, f.platform, p));
    // Letters are refused by name (not read as 0), and the box offers them again.
    EXPECT_EQ(f.platform.lastMessage(), "Sorting limit: \"abc\" is not accepted.\rType a number of more than 0.");
    ASSERT_GE(f.platform.inputs.size(), 2u);
    // The first box offers the stored frequency limit, 30. After a refusal the box returns with
    // the rejected text, so that it can be corrected instead of typed anew.
    EXPECT_EQ(f.platform.inputs[f.platform.inputs.size() - 2].defaultText, "30");
    EXPECT_EQ(f.platform.inputs.back().defaultText, "abc");
    f.platform.inputAnswers.push_back(std::string("60"));
    ASSERT_TRUE(sortSynopticSpecies(f.state, f.platform, p));
    // The rows were in this order already: Carex, Briza and Molinia reach 100 % in columns 1, 2
    // and 3, and Festuca, at most 33 %, stays below the limit of 60. What shows that the sort ran
    // is the black rows and the stored limit.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Carex", "Briza", "Molinia", "Festuca"}));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.state.table.speciesColours[static_cast<std::size_t>(r)].index, 0);
    EXPECT_EQ(settingText(f.state, Setting::frequencyLimit), "60");
    // One accepted limit replaces both frequency settings, which held 30 and 50 before.
    EXPECT_EQ(settingText(f.state, Setting::frequency2Limit), "60");
    restoreUndoBackup(f.state);
    EXPECT_EQ(f.state.table.speciesColours[2].index, 1);
}

// Fidelity values go below 0: with that criterion a negative limit is taken,
// 0 sorts nothing, and a text that is no number is still refused.
TEST(SynopticSortCommands, AFidelityLimitMayBeNegative) {
    Columns f;
    SynopticSortParams p;
    p.scope = SynopticSortScope::EntireDataset;
    p.criterion = kCriterionFidelity;
    f.state.table.speciesColours[2] = {255, 1};
    // 0 is a readable number and still ends without a sort, so the colour on row 2 must survive;
    // it is cleared only by the run with -5 below.
    f.platform.inputAnswers.push_back(std::string("0"));
    EXPECT_FALSE(sortSynopticSpecies(f.state, f.platform, p));
    EXPECT_EQ(f.state.table.speciesColours[2].index, 1);
    f.platform.inputAnswers.push_back(std::string("2abc"));
    EXPECT_FALSE(sortSynopticSpecies(f.state, f.platform, p));
    EXPECT_EQ(f.platform.lastMessage(), "Sorting limit: \"2abc\" is not accepted.\rType a number.");
    f.platform.inputAnswers.push_back(std::string("-5"));
    ASSERT_TRUE(sortSynopticSpecies(f.state, f.platform, p));
    EXPECT_EQ(settingText(f.state, Setting::fidelityLimit), "-5");
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.state.table.speciesColours[static_cast<std::size_t>(r)].index, 0);
}

TEST(SynopticSortCommands, CancelLeavesTheOrderAsItWas) {
    Columns f;
    f.platform.inputAnswers.push_back(std::string("30"));
    // The limit of 30 is accepted, then the work is cancelled at its first poll. Order, colours
    // and the stored limit must all be as before, so the limit may be written only after the sort
    // has finished.
    f.platform.cancelLongWorkAfterPolls = 0;
    f.state.table.speciesColours[2] = {255, 1};
    SynopticSortParams p;
    p.scope = SynopticSortScope::AllButLastColumn;
    EXPECT_FALSE(sortSynopticSpecies(f.state, f.platform, p));
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Carex", "Briza", "Molinia", "Festuca"}));
    EXPECT_EQ(f.state.table.speciesColours[2].index, 1);
    EXPECT_EQ(settingText(f.state, Setting::frequencyLimit), "");
}

TEST(SpeciesListsExportCommands, AllColumnsInOneAppendAndCancelLeavesTheFile) {
    Columns f;
    const std::string path = f.folder.str() + "/export.rtf";
    const std::string document = "{\\rtf1\\ansi x     \\par}";
    std::ofstream(path, std::ios::binary) << document;
    f.state.shell.rtfExportFile = path;
    setSettingText(f.state, Setting::frequencyLimit, "70");
    setSettingText(f.state, Setting::frequency2Limit, "60");
    setSettingText(f.state, Setting::fidelity2Limit, "80");
    const auto bold = openSpeciesListsExport(f.state);
    // Opening the export changes a setting: the frequency limit goes from 70 to the 60 of
    // frequency2Limit. The first bold threshold comes from fidelity2Limit, 80.
    EXPECT_EQ(settingText(f.state, Setting::frequencyLimit), "60");
    EXPECT_EQ(bold.first, "80");
    SpeciesExportParams p;
    p.thresholds = {"10", "30", "5", "20", false, false};
    p.allColumns = true;
    // Cancelling after one poll stops the export once it is under way. The file must still equal
    // the original document, so no part of the lists may reach it before all columns are done.
    f.platform.cancelLongWorkAfterPolls = 1;
    EXPECT_FALSE(exportSpeciesLists(f.state, f.platform, p));
    EXPECT_EQ(readWholeFile(path).value_or(""), document);
    f.platform.cancelLongWorkAfterPolls = -1;
    ASSERT_TRUE(exportSpeciesLists(f.state, f.platform, p));
    const std::string written = readWholeFile(path).value_or("");
    for (const char* cluster : {"Cluster  1 ", "Cluster  2 ", "Cluster  3 "})
        EXPECT_NE(written.find(cluster), std::string::npos) << cluster;
    EXPECT_LT(written.find("Cluster  1 "), written.find("Cluster  3 "));
    // The new text goes in ahead of the document's last ten characters, five blanks and "\par}",
    // so the file still ends with its closing brace and can be appended to again.
    EXPECT_EQ(written.substr(written.size() - 10), "     \\par}");
    // A bold threshold that is no number of its kind is refused naming its
    // box, and the file stays as it was.
    for (const char* constant : {"abc", "150"}) {
        f.platform.messages.clear();
        SpeciesExportParams typed = p;
        // The two texts fail for different reasons: "abc" is no number, and "150" is one but lies
        // outside 0 to 100. Both must give the same single message that numberRefusal builds for
        // this field.
        typed.boldConstant = constant;
        EXPECT_FALSE(exportSpeciesLists(f.state, f.platform, typed));
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages[0].text,
                  numberRefusal(constant,
                                NumberField("Constant species: threshold value (bold text style)", 0, 100).percentage()));
        EXPECT_EQ(readWholeFile(path).value_or(""), written);
    }
    // Without an RTF export file nothing is written.
    f.state.shell.rtfExportFile.clear();
    EXPECT_FALSE(exportSpeciesLists(f.state, f.platform, p));
}

TEST(ColumnAverageCommands, ClipboardLinesAppendAndRefreshClears) {
    Columns f;
    f.state.view.synopticTableType = 3;
    // A separator after relevé 9, the last one, has no column behind it. The command clears it,
    // and the count stays at 3 groups.
    f.state.table.releveSeparatorLevels[9] = 1;
    f.platform.clipboard = "before\n";
    auto r = computeColumnAverages(f.state, f.platform, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(f.state.table.releveSeparatorLevels[9], 0);
    EXPECT_EQ(r->G, 3);
    EXPECT_EQ(f.platform.clipboard, "before\n3\t1.857\t1.667\n");
    computeColumnAverages(f.state, f.platform, false);
    EXPECT_EQ(f.platform.clipboard, "before\n3\t1.857\t1.667\n3\t1.857\t1.667\n");
    // The last argument decides what happens to the clipboard: false adds a line after what is
    // there, true drops the old text, including "before", and leaves one line.
    computeColumnAverages(f.state, f.platform, true);
    EXPECT_EQ(f.platform.clipboard, "3\t1.857\t1.667\n");
}

TEST(UniquenessCommands, AllColumnsAndAColumnThatNoLongerExists) {
    Columns f;
    constancyColumnSetup(f.state);
    UniquenessParams p;
    p.cutText = "0";
    p.allColumns = true;
    p.onlyUniqueness = true;
    auto run = computeUniqueness(f.state, f.platform, p);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->lastColumn, 3);
    // With all columns and onlyUniqueness set, the output is one line for each of the three
    // columns.
    EXPECT_EQ(std::count(f.platform.clipboard.begin(), f.platform.clipboard.end(), '\n'), 3);
    EXPECT_EQ(f.platform.clipboard.substr(0, 21), "Group No. 1:         ");
    // The table now has two columns; column 3 is refused.
    f.state.table.releveSeparatorLevels[6] = 0;
    constancyColumnSetup(f.state);
    p.allColumns = false;
    p.column = 3;
    EXPECT_FALSE(computeUniqueness(f.state, f.platform, p));
    EXPECT_NE(f.platform.lastMessage().find("2 columns"), std::string::npos);
    p.column = 2;
    p.onlyUniqueness = false;
    run = computeUniqueness(f.state, f.platform, p);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->columns, 2);
    // The full output for one column starts with its heading and an empty line, and it replaces
    // the clipboard text of the earlier run.
    EXPECT_EQ(f.platform.clipboard.substr(0, 13), "Group No. 2\n\n");
}

TEST(CrispnessCommands, ColourOfTheSelectorAndItsClipboard) {
    Columns f;
    // No species has colour 1, so the list is empty; with 0 the uncoloured species are taken and a
    // value can be computed.
    f.state.selectors.speciesColourIndex = 1;
    EXPECT_TRUE(refreshCrispness(f.state).speciesLines.empty());
    f.state.selectors.speciesColourIndex = 0;
    const Crispness c = refreshCrispness(f.state);
    EXPECT_EQ(c.groups, 3);
    ASSERT_TRUE(c.value);
    copyCrispnessList(f.platform, {c.listLine, c.listLine});
    EXPECT_EQ(std::count(f.platform.clipboard.begin(), f.platform.clipboard.end(), '\t'), 2);
}

}  // namespace
}  // namespace kavro
