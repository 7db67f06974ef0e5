// The species group window's commands on a small table: choosing and
// editing groups, the groups file, marking the relevés that hold a group,
// the group row, marking and merging group species, the constancy column.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/app/app_state.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/command_table.h"
#include "core/app/file/table_install.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/cocktail/cocktail_fixture.h"
#include "core/cocktail/cocktail_groups.h"
#include "core/formats/tablefile_test_support.h"
#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

using testing::assertTableConsistent;
using testing::readBytes;
namespace fs = std::filesystem;

// Fixture for the window's commands. t is a reference to the table inside state, so a test that
// edits t changes what the commands read, and w carries the window's own list, choice and sliders
// between calls.
class CocktailCommands : public testing::TableFileTest {
protected:
    Table& t = state.table;
    CocktailWindowState w;

    void SetUp() override {
        TableFileTest::SetUp();
        testing::buildGroupTable(t);
        // Zeta is stored before Alpha on purpose: choosing takes the one-based stored position, so
        // 1 is Zeta and 2 is Alpha, while the offered choices are sorted by name. The literals are
        // split after \xC8 because the hex escape would otherwise swallow the "ec" of "echy".
        t.speciesGroups = {{"Zeta", {{"Poa annua", 102}}},
                           {"Alpha", {{"Carex davalliana Sm. \x96 \xC8" "echy", 101}, {"Festuca rubra", 103},
                                      {"Ranunculus aconitifolius B\xECl\xE1", 104}, {"Briza media", 105}}}};
        // The menu entry opens the window before its state is loaded from the table; the test that
        // reopens the window keeps the same order.
        runMenuEntry("druhskup", state, ui);
        loadCocktailWindow(state, w);
    }
    // Table columns count from 1, the returned vector from 0, so relevé 1 is element 0 in the
    // expected lists below.
    std::vector<int> releveIndexes() const {
        std::vector<int> out;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) out.push_back(t.releveColours[static_cast<std::size_t>(c)].index);
        return out;
    }
    // Stops at shownSpeciesCount, so formally deleted rows behind the shown ones are left out.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) names.push_back(t.speciesRecords[static_cast<std::size_t>(r)].name);
        return names;
    }
};

TEST_F(CocktailCommands, OpeningShowsNoGroupAndChecksEveryChoiceButTheFirst) {
    EXPECT_TRUE(w.loaded);
    EXPECT_EQ(w.chosenGroup, 0);
    EXPECT_TRUE(w.list.empty());
    EXPECT_EQ(w.sliderMaximum, 1);
    EXPECT_EQ(settingText(state, Setting::cocktailAnalysisType), "0");
    const auto choices = cocktailGroupChoices(state);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].name, "Alpha");
    // Row 2 keeps number 102 but no longer carries the name stored in Zeta. The mismatch is
    // reported and the choice still goes through, with the member in the list.
    t.speciesRecords[2].name = "Poa pratensis";
    chooseCocktailGroup(state, w, ui, 1);
    EXPECT_EQ(ui.lastMessage(), "Poa annua is incorrect name from other file!!!");
    EXPECT_EQ(w.list.size(), 1u);
    EXPECT_EQ(w.groupBoxText, "Zeta");
}

// The example table's stored groups name its own species: every member is
// found, and each group marks relevés of its own community.
using ExampleCocktail = testing::TableFileTest;

TEST_F(ExampleCocktail, StoredGroupsFindTheirSpecies) {
    const fs::path example = fs::path(KAVRO_SOURCE_DIR) / "examples" / "meadows.zmb";
    ASSERT_EQ(openNativeTableFile(state, ui, example.string()), LoadStatus::Loaded);
    runMenuEntry("druhskup", state, ui);
    CocktailWindowState w;
    loadCocktailWindow(state, w);
    const auto& stored = state.table.speciesGroups;
    ASSERT_EQ(stored.size(), 3u);
    // The first choice after loading is not checked: choose every group after it.
    chooseCocktailGroup(state, w, ui, 1);
    // Relevé IDs 1-12 are wet meadows, 13-24 dry grasslands, 25-36 forests.
    const std::map<std::string, std::int32_t> firstOfCommunity = {
        {"Wet meadow species", 1}, {"Dry grassland species", 13}, {"Oak-hornbeam forest herbs", 25}};
    // The colours from before any marking are put back in each round; without that, relevés marked
    // for one group would be counted against the next.
    const auto white = state.table.releveColours;
    for (int g = 1; g <= 3; ++g) {
        chooseCocktailGroup(state, w, ui, g);
        const std::string& name = stored[static_cast<std::size_t>(g - 1)].name;
        // Messages pile up in the test ui, so a warning raised in an earlier round fails here as
        // well.
        EXPECT_TRUE(ui.messages.empty()) << name << ": " << ui.lastMessage();
        // The list is looked up in the table again here; a row of 1 or more means that the member
        // was found, since rows count from 1.
        const auto entries = groups::resolveEntries(state.table, w.list);
        ASSERT_EQ(entries.size(), 5u) << name;
        for (const auto& e : entries) {
            EXPECT_GE(e.row, 1) << name;
            EXPECT_GT(e.frequency, 0) << name;
        }
        w.releveColour = 2;
        state.table.releveColours = white;
        ASSERT_TRUE(markGroupReleves(state, w, ui)) << name;
        EXPECT_FALSE(w.frequencyLines.empty()) << name;
        std::int32_t inCommunity = 0, elsewhere = 0;
        // The name is trimmed before the lookup because a stored name may carry blanks; a name
        // outside the map makes at() throw and fails the test.
        const std::int32_t first = firstOfCommunity.at(trim(name));
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c) {
            if (state.table.releveColours[static_cast<std::size_t>(c)].index != 2) continue;
            const std::int32_t id = state.table.releveNumbers[static_cast<std::size_t>(c)].id;
            // The conditional yields the counter itself, so the increment reaches whichever one
            // was picked. With first = 13, IDs 13 to 24 count as inside the community and 25 as
            // elsewhere.
            ++(id >= first && id < first + 12 ? inCommunity : elsewhere);
        }
        // At least half of the community's twelve relevés must be marked, and none outside it.
        EXPECT_GE(inCommunity, 6) << name;
        EXPECT_EQ(elsewhere, 0) << name;
    }
}

TEST_F(CocktailCommands, OpeningSwitchesTheHighlightOnThroughItsOneRule) {
    // A second state is needed because SetUp has already run the menu entry on the fixture's
    // table.
    AppState other;
    testing::buildGroupTable(other.table);
    // This name begins with a parenthesis of its own. Switching the marks off must leave it whole
    // and strip just the "(S) " that the program put before row 5's name.
    other.table.speciesRecords[3].name = "(Festuca) rubra";
    // The number is what earns row 5 its "(S) " mark; it is also the number the first group row
    // gets in a later test.
    other.table.speciesRecords[5].number = 58001;
    runMenuEntry("druhskup", other, ui);
    EXPECT_TRUE(other.menus.highlightMarksChecked);
    EXPECT_EQ(other.table.speciesRecords[5].name, "(S) Briza media");
    toggleMarkPrefixes(other);
    EXPECT_EQ(other.table.speciesRecords[3].name, "(Festuca) rubra");
    EXPECT_EQ(other.table.speciesRecords[5].name, "Briza media");
}

// Each question is asked once, in plain words; Cancel changes nothing.
TEST_F(CocktailCommands, QuestionsNameWhatTheyChange) {
    struct Case {
        std::function<void()> run;
        std::string question;
    };
    // The lambdas capture by reference, so they see the group and the name chosen after this array
    // is built. The questions show the typed name in capitals, while the group is stored as it was
    // typed.
    const Case cases[] = {
        {[&] { deleteListSpecies(w, ui, {}); }, "Do you wish to delete species from the group?"},
        {[&] { addGroupFromList(state, w, ui); }, "Do you wish to create new group MESOBROMION?"},
        {[&] { deleteChosenGroup(state, w, ui); }, "Do you wish to delete group MESOBROMION?"},
    };
    chooseCocktailGroup(state, w, ui, 2);
    typeCocktailGroupName(w, "Mesobromion");
    const auto groups = t.speciesGroups.size();
    const auto listed = w.list.size();
    for (const Case& c : cases) {
        // An answer is used up by one question, so Cancel is queued anew for each case.
        ui.messageAnswers = {MsgResult::Cancel};
        c.run();
        EXPECT_EQ(ui.lastMessage(), c.question);
        EXPECT_EQ(t.speciesGroups.size(), groups) << c.question;
        EXPECT_EQ(w.list.size(), listed) << c.question;
    }
}

TEST_F(CocktailCommands, ListEditsReachTheGroupsOnlyThroughRefreshAndAdd) {
    chooseCocktailGroup(state, w, ui, 2);
    EXPECT_EQ(w.minimumSpecies, 2);
    // Rows 2 and 3 both get colour 1, the colour chosen next. Row 3 is number 103 and already in
    // the list, so just 102 is appended: 4 + 1 = 5 species, and the minimum rises from 2 to 3.
    t.speciesColours[2] = {colourPalette()[1].speciesColour, 1};
    t.speciesColours[3] = {colourPalette()[1].speciesColour, 1};
    chooseCocktailSpeciesColour(w, 1);
    addColourSpeciesToList(state, w);  // Festuca rubra (103) is listed already
    EXPECT_EQ(w.list.size(), 5u);
    EXPECT_EQ(w.list.back().value, 102);
    EXPECT_EQ(w.minimumSpecies, 3);
    // The list is a working copy: the stored group still has four members until the list is stored
    // into it.
    EXPECT_EQ(t.speciesGroups[1].members.size(), 4u);
    storeListIntoGroup(state, w, ui);
    EXPECT_EQ(t.speciesGroups[1].members.size(), 5u);

    ui.messageAnswers = {MsgResult::Cancel};
    deleteListSpecies(w, ui, {});
    EXPECT_EQ(w.list.size(), 5u);
    // No answer is queued now, and the test ui then accepts. Both positions count from 0 in the
    // list as it was before deleting: 101 and the appended 102 go, and 103, 104 and 105 stay.
    // Applied one after the other without care, removing 0 would shift what 4 points at.
    deleteListSpecies(w, ui, {0, 4});
    EXPECT_EQ(ui.messages.back().title, "Query");
    ASSERT_EQ(w.list.size(), 3u);
    EXPECT_EQ(w.list[0].value, 103);

    typeCocktailGroupName(w, "Mesobromion");
    storeListIntoGroup(state, w, ui);  // a name of one's own: nothing stored
    EXPECT_EQ(t.speciesGroups.size(), 2u);
    // A new group goes to the end of the stored groups and becomes the chosen one, hence position
    // 3.
    addGroupFromList(state, w, ui);
    EXPECT_EQ(ui.messages.back().text, "Do you wish to create new group MESOBROMION?");
    ASSERT_EQ(t.speciesGroups.size(), 3u);
    EXPECT_EQ(t.speciesGroups[2].members.size(), 3u);
    EXPECT_EQ(w.chosenGroup, 3);

    chooseCocktailGroup(state, w, ui, 1);
    // Deleting Zeta moves the later groups up by one, so a position remembered from before no
    // longer names the same group.
    deleteChosenGroup(state, w, ui);
    ASSERT_EQ(t.speciesGroups.size(), 2u);
    EXPECT_EQ(t.speciesGroups[0].name, "Alpha");
    EXPECT_EQ(t.speciesGroups[1].name, "Mesobromion");
    EXPECT_EQ(w.groupBoxText, "Alpha");  // the first name is chosen again
    EXPECT_TRUE(state.tableModified);
}

TEST_F(CocktailCommands, GroupLimitsAreRefusedWithAMessage) {
    // One entry above the limit of 200. The window fields are set by hand because choosing the
    // group would replace this list with the group's own member.
    w.list.assign(201, {"Poa annua", 102});
    chooseCocktailReleveColour(state, w, 0);
    w.chosenGroup = 1;
    w.groupBoxText = "Zeta";
    storeListIntoGroup(state, w, ui);
    EXPECT_EQ(t.speciesGroups[0].members.size(), 1u);
    EXPECT_EQ(ui.lastMessage(), "A species group holds at most 200 species!!!");
    // The list is short again, so the number of groups is the sole limit left to refuse the next
    // command. The resize keeps the two groups and adds 198 empty ones.
    w.list.resize(3);
    t.speciesGroups.resize(200, {"Other", {}});
    typeCocktailGroupName(w, "One more");
    addGroupFromList(state, w, ui);
    EXPECT_EQ(t.speciesGroups.size(), 200u);
    EXPECT_EQ(ui.lastMessage(), "The table holds 200 species groups already!!!");
}

TEST_F(CocktailCommands, ExportWritesTheGroupsFileWithOrWithoutNames) {
    // The groups cover the awkward cases of the format: blanks around names, a group without
    // members, and bytes outside ASCII, which must come out unchanged.
    t.speciesGroups = {{" Alnion ", {{"Alnus glutinosa ", 1234}, {"Carex remota", 5678}}},
                       {"Empty", {}},
                       {"\xC8" "echy group", {{"Carex davalliana Sm. \x96 \xC8" "echy", 42}}}};
    for (const bool names : {true, false}) {
        // Each variant gets its own file, so the second comparison cannot pass on what the first
        // one wrote.
        const std::string path = at(names ? "with.txt" : "without.txt");
        ui.fileAnswers = {path};
        // Yes writes the species names along with the groups, No leaves them out.
        ui.messageAnswers = {names ? MsgResult::Yes : MsgResult::No};
        exportSpeciesGroups(state, ui);
        EXPECT_EQ(ui.fileDialogs.back().title, "SAVE SPECIES GROUPS");
        EXPECT_EQ(ui.fileDialogs.back().fileName, "groups.txt");
        EXPECT_EQ(readBytes(path), readBytes(fs::path(KAVRO_FIXTURES) / "groups" /
                                             (names ? "groups_with_names.txt" : "groups_without_names.txt")));
    }
}

TEST_F(CocktailCommands, AGroupsFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    // A folder where the file should be: nothing can be renamed over it.
    fs::create_directories(dir / "groups.txt" / "inside");
    ui.fileAnswers = {at("groups.txt")};
    exportSpeciesGroups(state, ui);
    EXPECT_NE(ui.lastMessage().find("cannot be written"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "groups.txt"));
    // The full listing shows that no temporary file stays behind after the failed write; one would
    // appear as a third name.
    EXPECT_EQ(testing::filesIn(dir), (std::vector<std::string>{"groups.txt", "run"}));
}

TEST_F(CocktailCommands, ManualSettingIsSettingsLineTwelve) {
    chooseCocktailGroup(state, w, ui, 2);
    // Ticking the box writes the setting at once and places the slider on the current minimum,
    // here 2.
    setManualMinimum(state, w, true);
    EXPECT_EQ(settingText(state, Setting::cocktailAnalysisType), "1");
    EXPECT_EQ(w.sliderPosition, 2);
    moveMinimumSlider(w, 4);
    EXPECT_EQ(w.minimumSpecies, 4);
    // Computing the minimum overrides the slider's 4 with 2 but leaves the box ticked.
    computeAutomaticMinimum(state, w, ui);
    EXPECT_EQ(w.minimumSpecies, 2);
    EXPECT_FALSE(w.frequencyLines.empty());
    EXPECT_TRUE(w.manualSetting);
    setManualMinimum(state, w, false);
    EXPECT_EQ(settingText(state, Setting::cocktailAnalysisType), "0");
    // Loading again ticks the box when the line is 1.
    setSettingText(state, Setting::cocktailAnalysisType, "1");
    // The same w is used again and its manualSetting is false at this point, so the true expected
    // below can come just from the setting read on loading.
    closeCocktailWindow(w, ui);
    runMenuEntry("druhskup", state, ui);
    loadCocktailWindow(state, w);
    EXPECT_TRUE(w.manualSetting);
}

TEST_F(CocktailCommands, SelectingRelevésMarksThoseWithTheMinimumAndUndoRestores) {
    chooseCocktailGroup(state, w, ui, 2);  // four species, minimum 2
    chooseCocktailReleveColour(state, w, 3);
    // The chosen colour is also written to the selectors in the shared state, outside the window.
    EXPECT_EQ(state.selectors.releveColourIndex, 3);
    selectGroupReleves(state, w, ui);
    // Eight of the twelve relevés hold at least two of Alpha's four species; the group row test
    // expects the same eight.
    EXPECT_EQ(releveIndexes(), (std::vector<int>{3, 0, 3, 0, 3, 3, 3, 0, 3, 0, 3, 3}));
    EXPECT_EQ(w.frequencyLines.size(), 5u);  // four lines and the separator
    // Unchanged list: the second marking leaves the list empty.
    selectGroupReleves(state, w, ui);
    EXPECT_TRUE(w.frequencyLines.empty());
    // This undoes the second marking. Its backup was taken when the relevés were already coloured,
    // so the colours stay; the unmarked state from before the first marking does not return.
    restoreUndoBackup(state);
    EXPECT_EQ(releveIndexes(), (std::vector<int>{3, 0, 3, 0, 3, 3, 3, 0, 3, 0, 3, 3}));
    restoreUndoBackup(state);  // nothing more to undo
    EXPECT_FALSE(state.menus.undoEnabled);
}

TEST_F(CocktailCommands, EntriesStandForTheTableAsItIsAtEachUse) {
    chooseCocktailGroup(state, w, ui, 2);
    setManualMinimum(state, w, true);
    moveMinimumSlider(w, 3);
    refreshFrequencies(state, w, ui);
    // The rows move after the list was resolved once; the marking still
    // follows the species numbers.
    installSpeciesOrder(state, sorting::Order{0, 5, 4, 3, 2, 1}, false);
    // The order just installed reverses the five rows. Had the old rows 1, 3, 4 and 5 been kept,
    // they would now stand for Briza, Festuca, Poa and Carex: Poa would be counted, though it is
    // no member, and Ranunculus would be missed.
    chooseCocktailReleveColour(state, w, 2);
    selectGroupReleves(state, w, ui);
    // With the minimum raised from 2 to 3, three of the eight relevés remain: 1, 9 and 11.
    EXPECT_EQ(releveIndexes(), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0}));
}

TEST_F(CocktailCommands, ACurrentRowWithoutOccurrencesStopsNothing) {
    // Occurrences and frequency are emptied together to keep the table consistent. Row 2 is Poa
    // annua, which is not in Alpha, so relevé 1 must still be marked.
    t.speciesOccurrences[2].clear();
    t.speciesFrequencies[2] = 0;
    state.view.currentSpeciesRow = 2;
    chooseCocktailGroup(state, w, ui, 2);
    chooseCocktailReleveColour(state, w, 1);
    selectGroupReleves(state, w, ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(releveIndexes()[0], 1);
}

TEST_F(CocktailCommands, GroupRowCarriesTheGroupIntoTheTable) {
    chooseCocktailGroup(state, w, ui, 2);
    chooseCocktailReleveColour(state, w, 4);
    // A colour on row 2 shows whether the per-row data moves along when the new row is put in at
    // the top.
    t.speciesColours[2] = {0x55, 2};
    addGroupRow(state, w, ui);
    ASSERT_EQ(t.shownSpeciesCount, 6);
    const SpeciesRecord& row = t.speciesRecords[1];
    EXPECT_EQ(row.name, "### Alpha");
    EXPECT_EQ(row.number, 58001);
    // The row stands first but takes the next ID after the five existing ones. Occurrences are
    // indexed by ID, not by row, which is why they are read at 6 below.
    EXPECT_EQ(row.id, 6);
    EXPECT_EQ(t.speciesLayers[1], 11);
    EXPECT_EQ(t.speciesColours[1], (ColourEntry{0, 0}));
    EXPECT_EQ(t.speciesColours[3], (ColourEntry{0x55, 2}));  // Poa annua moved down with its colour
    // The frequency equals the number of relevés that reach the minimum, the same eight that are
    // coloured.
    EXPECT_EQ(t.speciesFrequencies[1], 8);
    EXPECT_EQ(releveIndexes(), (std::vector<int>{4, 0, 4, 0, 4, 4, 4, 0, 4, 0, 4, 4}));
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_TRUE(assertTableConsistent(t));
    // Relevé 1 holds three of four, all at their reference: 75 % -> k 15.
    EXPECT_EQ(t.speciesOccurrences[6].substr(0, 4), cell(1, 149));

    // A second row above the first, with the next free number.
    addGroupRow(state, w, ui);
    EXPECT_EQ(t.speciesRecords[1].number, 58002);
    EXPECT_EQ(t.speciesRecords[2].name, "### Alpha");
    EXPECT_TRUE(assertTableConsistent(t));

    // Saved, read back: the rows are there for the relevé selection.
    ASSERT_TRUE(saveTableFile(state, ui, at("groups.zmb")));
    AppState reread;
    // A fresh state has no run folder of its own yet, so it borrows the fixture's before opening
    // the table.
    reread.runFolder = state.runFolder;
    ASSERT_EQ(openTableFile(reread, ui, at("groups.zmb")).status, LoadStatus::Loaded);
    EXPECT_EQ(trimRight(reread.table.speciesRecords[2].name), "### Alpha");
    EXPECT_EQ(reread.table.speciesLayers[2], 11);
    // The ID is taken from the table read back, so the comparison does not rely on saving to keep
    // IDs. The other side is ID 6, the first group row, which the second one pushed down to row 2.
    EXPECT_EQ(reread.table.speciesOccurrences[static_cast<std::size_t>(reread.table.speciesRecords[2].id)], t.speciesOccurrences[6]);
    EXPECT_EQ(reread.table.speciesGroups.size(), 2u);
}

TEST_F(CocktailCommands, GroupRowKeepsFormallyDeletedRowsBehindTheShownOnes) {
    // Lowering the shown count hides row 5 without removing it. The new top row must shift hidden
    // rows too, so Briza media and its data text both end up at row 6.
    t.shownSpeciesCount = 4;  // Briza media formally deleted
    t.speciesDataTexts[5] = "kept";
    chooseCocktailGroup(state, w, ui, 2);
    addGroupRow(state, w, ui);
    EXPECT_EQ(t.shownSpeciesCount, 5);
    EXPECT_EQ(t.speciesRowCount, 6);
    EXPECT_EQ(t.speciesRecords[1].name, "### Alpha");
    EXPECT_EQ(t.speciesRecords[6].name, "Briza media");
    EXPECT_EQ(t.speciesDataTexts[6], "kept");
    EXPECT_TRUE(assertTableConsistent(t));
}

TEST_F(CocktailCommands, GroupRowIsRefusedBeforeAnythingChanges) {
    // A full copy taken before the refusals, to prove afterwards that none of them touched the
    // species, the occurrences or the colours.
    const Table before = t;
    typeCocktailGroupName(w, "   ");
    addGroupRow(state, w, ui);
    EXPECT_EQ(ui.lastMessage(), "Please write group name first...");
    // A name that starts with a tab is refused as well, with a second message.
    typeCocktailGroupName(w, "\tTab");
    addGroupRow(state, w, ui);
    EXPECT_EQ(ui.messages.size(), 2u);
    chooseCocktailGroup(state, w, ui, 2);
    // The limit now equals the five rows present, so one more row has no room although the group
    // itself is valid.
    t.maxSpecies = 5;
    addGroupRow(state, w, ui);
    EXPECT_EQ(ui.lastMessage(), "Please save the table and increase the table size limit.");
    t.maxSpecies = before.maxSpecies;
    EXPECT_EQ(t.speciesRecords, before.speciesRecords);
    EXPECT_EQ(t.speciesOccurrences, before.speciesOccurrences);
    EXPECT_EQ(t.releveOccurrences, before.releveOccurrences);
    EXPECT_EQ(t.releveColours, before.releveColours);
    // Leading blanks are kept once the name has a visible character: "### " followed by three
    // blanks and the x.
    typeCocktailGroupName(w, "   x");
    addGroupRow(state, w, ui);
    EXPECT_EQ(t.speciesRecords[1].name, "###    x");
}

TEST_F(CocktailCommands, MarkColoursTheFirstRowOfEachListedName) {
    t.speciesRecords[5].name = "Festuca rubra";  // same name, other number
    // Matching goes by trimmed name, not by number: 999 still finds Festuca rubra in row 3, and
    // row 5 with the same name stays uncoloured. Letter case counts, so "Poa Annua" does not match
    // row 2.
    w.list = {{" Festuca rubra ", 999}, {"Poa Annua", 102}};
    chooseCocktailSpeciesColour(w, 5);
    markListSpeciesInTable(state, w);
    EXPECT_EQ(t.speciesColours[3].index, 5);
    EXPECT_EQ(t.speciesColours[5].index, 0);
    EXPECT_EQ(t.speciesColours[2].index, 0);
    EXPECT_TRUE(state.menus.undoEnabled);
}

TEST_F(CocktailCommands, MergeGathersEachGroupUnderItsRowAndCanBeUndone) {
    chooseCocktailGroup(state, w, ui, 1);  // Zeta: Poa annua
    addGroupRow(state, w, ui);             // "### Zeta" on top
    // A colour set before merging shows both effects: merging clears the colours of all rows, and
    // undo brings this one back together with the old order.
    t.speciesColours[4] = {0x77, 3};
    const std::vector<std::string> before = shownNames();
    // Groups are taken by name, not in stored order. Alpha's members close up behind Carex, which
    // pushes Poa annua to the end; then Zeta draws it up under "### Zeta", to row 2.
    mergeSpeciesToGroups(state, w, ui);
    // Alpha (101, 103, 104, 105) first: they gather at Carex (row 2); then Zeta.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"### Zeta", "Poa annua", "Carex davalliana Sm. \x96 \xC8" "echy",
                                                      "Festuca rubra", "Ranunculus aconitifolius B\xECl\xE1",
                                                      "Briza media"}));
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(r)], (ColourEntry{0, 0}));
    EXPECT_EQ(w.groupBoxText, "Zeta");
    restoreUndoBackup(state);
    EXPECT_EQ(shownNames(), before);
    EXPECT_EQ(t.speciesColours[4], (ColourEntry{0x77, 3}));
}

TEST_F(CocktailCommands, ConstancyColumnListsAndColoursItsSpecies) {
    // The six odd-numbered relevés get colour 3, the same colour chosen next for the window, so
    // they must be coloured before the column is shown.
    testing::colourColumns(t, {1, 3, 5, 7, 9, 11}, 3);
    chooseCocktailReleveColour(state, w, 3);
    moveCoverLimit(w, 5);
    showConstancyColumn(state, w, ui);
    EXPECT_TRUE(w.constancyShown);
    ASSERT_EQ(w.constancyLines.size(), 4u);
    chooseCocktailSpeciesColour(w, 6);
    colourConstancyColumnSpecies(state, w);
    // One row on each side of the selection is checked: Festuca rubra takes the chosen colour,
    // Ranunculus does not.
    EXPECT_EQ(t.speciesColours[3].index, 6);
    EXPECT_EQ(t.speciesColours[4].index, 0);
    // Narrowing the window also ends the display of the column.
    narrowCocktailWindow(w);
    EXPECT_FALSE(w.constancyShown);
}

}  // namespace
}  // namespace kavro
