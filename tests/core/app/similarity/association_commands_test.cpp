/*
 * Runs the association commands on one small table and checks what they return, what they change
 * in the AppState and which messages they show. A test builds an Associations, or an RtfFiles
 * where an export file is needed, calls a command through runMenuEntry or directly, and reads the
 * outcome from the request, the state and the ScriptedPlatform. The result of
 * interspecificAssociations is the input of markAssociationSpecies and appendAssociationReport, so
 * it has to be computed first. exportAssociations takes its parameters and the state instead and
 * needs no earlier result.
 */
#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/palette.h"
#include "core/app/similarity/association_commands.h"
#include "core/similarity/association_engine.h"
#include "core/similarity/association_fixture.h"
#include "core/export/rtf_export_file.h"
#include "support/scripted_platform.h"
#include "support/unrtf.h"
#include "core/util/files.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kavro {
namespace {

struct Associations {
    AppState state;
    ScriptedPlatform platform;
    Associations() {
        // The table is built first: the lines below overwrite a species record and a mark in it.
        test::buildAssociationTable(state);
        state.fidelityMeasureIndex = kPhi;
        state.fidelityButtonCaption = "Phi-A";
        // A species the program made (a merge) carries its mark in the highlight.
        state.table.speciesRecords[2].number = 58001;
        state.table.speciesMarks[2] = 'S';
        state.view.currentSpeciesRow = 1;
    }
};

TEST(InterspecificAssociations, AllRelevesFillBothListsInOrder) {
    Associations f;
    const GuiRequest request = runMenuEntry("zavibar(9)", f.state, f.platform);
    ASSERT_TRUE(request.association);
    const AssociationResult& r = *request.association;
    EXPECT_EQ(r.title, "Carex davalliana");
    EXPECT_EQ(r.windowTitle, "Interspecific Associations");
    EXPECT_EQ(r.maximumCaption, "Maximum value:");
    EXPECT_EQ(r.maximumText, "100.00");
    EXPECT_EQ(r.measureName, "Phi-A");
    EXPECT_EQ(r.startSpeciesId, 1);
    // The highlight went on: the marked species carries its mark.
    EXPECT_TRUE(f.state.menus.highlightMarksChecked);
    EXPECT_EQ(f.state.table.speciesRecords[2].name, "(S) Briza media");
    std::vector<std::string> positive;
    for (const auto& line : r.positive) positive.push_back(line.text);
    // Phi in percent, sorted downwards. The last pair of numbers is the relevés of the species and
    // those it shares with Carex. With 12 relevés and Carex in 6, Briza at 6:5 gives (12*5 - 6*6)
    // / sqrt(6*6*6*6) = 24/36, shown as 66.67; Festuca at 6:4 gives 12/36, shown as 33.33.
    const std::vector<std::string> expectedPositive = {
        "   (66.67)  (S) Briza media           [6]     6:5   ",
        "   (33.33)  Festuca rubra             [6]     6:4   ",
        // Everywhere, and nowhere: no value, listed at 0 (the order of the
        // two zeros is the partition's).
        "    (0.00)  Ranunculus aconitifolius  [7]    12:6   ",
        "    (0.00)  Nardus stricta            [6]     0:0   ",
    };
    EXPECT_EQ(positive, expectedPositive);
    ASSERT_EQ(r.negative.size(), 1u);
    // Molinia shares no relevé with Carex: (12*0 - 36) / 36 = -1, hence -100.00 and a place in the
    // negative list.
    EXPECT_EQ(r.negative[0].text, " (-100.00)  Molinia caerulea             [6]     6:0   ");
    // A line carries an index into rows, and the species id is read there, not from the text.
    EXPECT_EQ(r.rows[r.negative[0].row].speciesId, 3);
    // The command also renames two menu entries after the start species.
    EXPECT_EQ(f.state.shell.menuItems["zavidruh"].caption, "&of Species Carex davalliana for Relev\xE9s");
    EXPECT_EQ(f.state.shell.menuItems["coodruh"].caption, "&of Species Carex davalliana for Relev\xE9s");
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(InterspecificAssociations, TheSelectedColourCountsAndItsMenuEntryNamesIt) {
    Associations f;
    f.state.selectors.releveColourIndex = 1;
    runMenuEntry("vypo", f.state, f.platform);
    EXPECT_EQ(f.state.shell.menuItems["zavibar(0)"].caption, "&RED");
    const GuiRequest request = runMenuEntry("zavibar(0)", f.state, f.platform);
    ASSERT_TRUE(request.association);
    // Counted over the red relevés alone: 8 of them, 5 with the start species, against 12 and 6
    // when the whole table is used.
    EXPECT_EQ(request.association->totalText, "8");
    EXPECT_EQ(request.association->presenceText, "5");
    ASSERT_NE(findMenuEntry("zavibar(9)"), nullptr);
    EXPECT_EQ(findMenuEntry("zavibar(9)")->shortcut, "Ctrl+I");
}

TEST(InterspecificAssociations, StartSpeciesInNoneOrEveryChosenReleveIsTold) {
    struct Case {
        std::int32_t row;
        int colour;
        std::string message;
    };
    // The start species must be in at least one and at most all but one of the chosen relevés,
    // since phi has no value otherwise. Nardus is in 0 of 12, Carex in 0 of colour 5, Ranunculus
    // in 12 of 12 where 11 is the limit.
    const std::vector<Case> cases = {
        {6, kAssociationAllReleves, "Minimum number of relev\xE9s with Nardus stricta must be higher than 0!!!"},
        {1, 5, "Minimum number of relev\xE9s with Carex davalliana must be higher than 0!!!"},
        {5, kAssociationAllReleves,
         "Maximum number of relev\xE9s with Ranunculus aconitifolius B\xECl\xE1 must be by 1 lower than the number of "
         "relev\xE9s in the coloured group!!!"},
    };
    for (const Case& c : cases) {
        Associations f;
        f.state.view.currentSpeciesRow = c.row;
        const GuiRequest request = interspecificAssociations(f.state, f.platform, c.colour);
        EXPECT_FALSE(request.association);
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages[0].text, c.message);
        EXPECT_EQ(f.platform.messages[0].title, "KAVRO");
    }
    // No shown species: the row becomes 0 and the name is empty.
    Associations f;
    f.state.table.shownSpeciesCount = 0;
    interspecificAssociations(f.state, f.platform, kAssociationAllReleves);
    EXPECT_EQ(f.state.view.currentSpeciesRow, 0);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    // The empty name leaves two blanks in a row in the text.
    EXPECT_EQ(f.platform.messages[0].text, "Minimum number of relev\xE9s with  must be higher than 0!!!");
}

TEST(InterspecificAssociations, CancelLeavesNamesAndHighlightAsTheyWere) {
    Associations f;
    // Enough cells that the count asks for Cancel.
    f.state.table.speciesOccurrences[2].append(std::string(70000 * 4, '\xFF'));
    // With 0 the first poll already answers Cancel.
    f.platform.cancelLongWorkAfterPolls = 0;
    const GuiRequest request = interspecificAssociations(f.state, f.platform, kAssociationAllReleves);
    EXPECT_FALSE(request.association);
    EXPECT_FALSE(f.state.menus.highlightMarksChecked);
    // The name has no "(S) " in front: the highlight, which would rewrite it, is not reached when
    // the count is cancelled.
    EXPECT_EQ(f.state.table.speciesRecords[2].name, "Briza media");
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(AssociationMarking, TakesTheBackupAndFindsRowsByIdAfterAReorder) {
    Associations f;
    const GuiRequest request = interspecificAssociations(f.state, f.platform, kAssociationAllReleves);
    ASSERT_TRUE(request.association);
    const AssociationResult result = *request.association;
    // Rows 1 and 2 swap after the window was filled.
    Table& t = f.state.table;
    // The record swap and the two speciesRowById entries belong together: the lookup gives the row
    // of an id, and marking would colour the wrong row if it still named the old one.
    std::swap(t.speciesRecords[1], t.speciesRecords[2]);
    t.speciesRowById[1] = 2;
    t.speciesRowById[2] = 1;
    t.speciesColours[4] = {colourPalette()[3].speciesColour, 3};
    // The first positive line is Briza.
    markAssociationSpecies(f.state, result, true, 1, {0});
    EXPECT_TRUE(f.state.menus.undoEnabled);
    EXPECT_EQ(t.speciesColours[1].index, 1) << "Briza, now in row 1";
    // The start species is coloured along with the selected positive lines, though it is in
    // neither list.
    EXPECT_EQ(t.speciesColours[2].index, 1) << "the start species, now in row 2";
    EXPECT_EQ(t.speciesColours[1].rgb, colourPalette()[1].speciesColour);
    EXPECT_EQ(t.speciesColours[4].index, 3) << "not selected: keeps its colour";
    // The backup holds the colours from before.
    EXPECT_EQ(f.state.undo.undoSpeciesColours[1].index, 0);

    // The negative list never colours the start species.
    markAssociationSpecies(f.state, result, false, 2, {0});
    EXPECT_EQ(t.speciesColours[3].index, 2);
    EXPECT_EQ(t.speciesColours[2].index, 1);
}

// Adds an export file in a folder of its own. The process id and the test name in the path keep
// tests that run at the same time apart.
struct RtfFiles : Associations {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("kavro_assoc_" + std::to_string(::getpid()) + "_" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RtfFiles() {
        std::filesystem::create_directories(folder);
        state.shell.rtfExportFile = (folder / "export.rtf").string();
        // The file is created as an RTF document in advance, since the report and the export are
        // refused on a file that is none.
        createRtfExportFile(state.shell.rtfExportFile, 0);
    }
    ~RtfFiles() { std::filesystem::remove_all(folder); }
    std::string text() const { return readWholeFile(state.shell.rtfExportFile).value_or(""); }
};

TEST(AssociationReportCommand, AppendsAndAnnouncesOnlyWhatWentIn) {
    RtfFiles f;
    const GuiRequest request = interspecificAssociations(f.state, f.platform, kAssociationAllReleves);
    ASSERT_TRUE(request.association);
    EXPECT_TRUE(appendAssociationReport(f.state, f.platform, *request.association, false, {}));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages[0].text, "The selected species list was added into the file: " + f.state.shell.rtfExportFile);
    EXPECT_EQ(f.platform.messages[0].title, "Program Info");
    // A second report lands inside the same document.
    EXPECT_TRUE(appendAssociationReport(f.state, f.platform, *request.association, false, {}));
    const std::string twice = f.text();
    // Without the unrtf program the reading back is left out and the return values and messages
    // still count.
    if (testing::hasUnrtf()) {
        const auto plain = testing::unrtfText(f.state.shell.rtfExportFile);
        ASSERT_TRUE(plain) << twice;
        EXPECT_NE(plain->find("Briza media"), std::string::npos);
    }

    // No RTF document: told, nothing announced, the file as it was.
    std::ofstream(f.state.shell.rtfExportFile, std::ios::binary) << "plain text";
    f.platform.messages.clear();
    EXPECT_FALSE(appendAssociationReport(f.state, f.platform, *request.association, false, {}));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_NE(f.platform.messages[0].text.find("is not an RTF document"), std::string::npos);
    EXPECT_EQ(f.text(), "plain text");

    // No file chosen: nothing at all.
    f.state.shell.rtfExportFile = "  ";
    f.platform.messages.clear();
    // A name made of blanks counts as no file, so the call returns false without a message.
    EXPECT_FALSE(appendAssociationReport(f.state, f.platform, *request.association, false, {}));
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(AssociationExportCommand, TheFileIsCheckedBeforeTheWork) {
    RtfFiles f;
    // The menu entry just names the dialog; the export itself is called below with the parameters
    // such a dialog would hand over.
    EXPECT_EQ(runMenuEntry("expodata(26)", f.state, f.platform).dialog, "AssociationExportDialog");
    AssociationExportParams params;
    params.minFrequency = 5;
    EXPECT_TRUE(exportAssociations(f.state, f.platform, params));
    const std::string exported = f.text();
    // Carex has 6 relevés and so passes the least frequency of 5.
    EXPECT_NE(exported.find("{\\fs24\\f4\\b Carex davalliana }{\\fs24\\f4 (freq. :6, max-u: 100); "), std::string::npos);
    if (testing::hasUnrtf()) {
        EXPECT_TRUE(testing::unrtfText(f.state.shell.rtfExportFile)) << exported;
    }

    // Cancel leaves the file as it was.
    f.platform.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(exportAssociations(f.state, f.platform, params));
    EXPECT_EQ(f.text(), exported);
    f.platform.cancelLongWorkAfterPolls = -1;

    // A file that is no RTF document is told before any computing.
    std::ofstream(f.state.shell.rtfExportFile, std::ios::binary) << "plain text";
    f.platform.longWorkCaptions.clear();
    EXPECT_FALSE(exportAssociations(f.state, f.platform, params));
    ASSERT_FALSE(f.platform.messages.empty());
    EXPECT_NE(f.platform.messages.back().text.find("is not an RTF document"), std::string::npos);
    // No caption means that no long work was started: the file is looked at first.
    EXPECT_TRUE(f.platform.longWorkCaptions.empty());
    EXPECT_EQ(f.text(), "plain text");

    // No relevés: the menu opens nothing.
    f.state.table.releveCount = 0;
    EXPECT_EQ(runMenuEntry("expodata(26)", f.state, f.platform).dialog, "");
}

}  // namespace
}  // namespace kavro
