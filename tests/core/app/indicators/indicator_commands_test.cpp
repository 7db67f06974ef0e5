// The Indicator Values menu, the initiation window's commands and the relevé
// window's head button and exports, run with the scripted platform.

#include "core/app/indicators/indicator_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/table/undo_commands.h"
#include "core/indicators/ellenberg_records.h"
#include "core/indicators/indicator_table.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using test::ellenbergRecord;

// The fixture gives each test a fresh AppState with a table of three relevés and four species
// records, plus a scripted platform that answers dialogs and records what was shown. A test queues
// its answers in ui first, then calls a command directly or through runMenuEntry, and finally
// compares the returned value, the state and the recorded messages. The initiation commands work
// on a copy of the codes taken by beginIndicatorInitiation, and the table receives them when
// installIndicatorCodes is called. The head button and the exports read the table's codes
// directly. Files are written to a folder that the destructor removes.
struct IndicatorCommands : testing::Test {
    IndicatorCommands() {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process reuse the name, which works because each destructor empties it.
        folder = fs::path(testing::TempDir()) / ("kavro_indicators_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // An occurrence is species, relevé, value: relevé 1 holds species 1 and 2, relevé 2 holds
        // Carex and relevé 3 holds nothing.
        state.table = test::indicatorTable(
            {
                {"Abies alba", 6, "2", {"8", "", "", "5"}},
                {"(S) Acer campestre", 6, "0", {"4"}},
                {"Carex", 6, "1", {"5.2496"}},
                {"Deleted", 6, "", {"3"}},
            },
            3, {{1, 1, 10}, {2, 1, 10}, {3, 2, 10}});
        // Four records exist but three are shown, so "Deleted" stays in the arrays without
        // counting as a species of the table.
        state.table.shownSpeciesCount = 3;
        // These numbers are those of the two records in ellenbergFile, so matching by number finds
        // species 1 and 2 but not Carex.
        state.table.speciesRecords[1].number = 12;
        state.table.speciesRecords[2].number = 34;
        for (std::int32_t id = 1; id <= 3; ++id) state.table.shortHeaderValues[static_cast<std::size_t>(id)] = "old";
        // A leftover mean on the relevé without species, which a new calculation must replace.
        state.table.releveIndicatorMeans[3][1] = 7777;
    }
    ~IndicatorCommands() override { fs::remove_all(folder); }

    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The codes stand in fields of two characters: for record 34, code 1 is 5, code 3 is 4 and
    // code 6 is 6. Its name lacks the table's "(S) " prefix, which the test by name relies on.
    std::string ellenbergFile(const std::string& name = "ellenberg.txt") {
        return file(name, ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 ") + "\n" +
                              ellenbergRecord(34, "Acer campestre", "5 7 4 5 7 6 ") + "\n");
    }

    fs::path folder;
    AppState state;
    ScriptedPlatform ui;
};

// ---- menu ----

TEST_F(IndicatorCommands, InitiationAndSpeciesCalculationNeedTwoReleves) {
    EXPECT_EQ(runMenuEntry("elleinit", state, ui).dialog, "IndicatorInitiationDialog");
    EXPECT_EQ(runMenuEntry("speccalc", state, ui).dialog, "SpeciesRecalculationDialog");
    // With one relevé the entries open no dialog and, as the empty message list shows, say nothing
    // about it.
    state.table.releveCount = 1;
    EXPECT_EQ(runMenuEntry("elleinit", state, ui).dialog, "");
    EXPECT_EQ(runMenuEntry("speccalc", state, ui).dialog, "");
    EXPECT_TRUE(ui.messages.empty());
}

// The second pick is started while the first is still pending. Mode and prompt must change
// together, or the user would be told to pick for the wrong command.
TEST_F(IndicatorCommands, PicksReplaceEachOther) {
    runMenuEntry("cfsi", state, ui);
    EXPECT_EQ(state.gesture.pendingPickMode, kPickEcologicalAnalysis);
    EXPECT_EQ(state.gesture.shortHelp, kEcologicalAnalysisPrompt);
    runMenuEntry("ellenberg", state, ui);
    EXPECT_EQ(state.gesture.pendingPickMode, kPickIndicatorValues);
    EXPECT_EQ(state.gesture.shortHelp, kIndicatorPickPrompt);
    EXPECT_TRUE(state.gesture.shortHelpShown);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);
}

TEST_F(IndicatorCommands, CorrectionSwitchesTheHighlightOnOnce) {
    // Only a species the program made (numbered above 58000) shows its mark.
    state.table.speciesRecords[1].number = 58001;
    // The mark becomes the "(S) " prefix of the name once highlighting is on.
    state.table.speciesMarks[1] = 'S';
    state.menus.highlightMarksChecked = false;
    EXPECT_EQ(runMenuEntry("corrspec", state, ui).dialog, "IndicatorCorrectionDialog");
    EXPECT_TRUE(state.menus.highlightMarksChecked);
    EXPECT_EQ(state.table.speciesRecords[1].name, "(S) Abies alba");
    // Highlighting is on already, so a second call must not put another prefix before the name.
    runMenuEntry("corrspec", state, ui);
    EXPECT_EQ(state.table.speciesRecords[1].name, "(S) Abies alba");
}

// ---- initiation ----

TEST_F(IndicatorCommands, FillsTheCopyTellsTheCountAndOkInstalls) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    ui.fileAnswers.push_back(ellenbergFile());
    // Numbers 12 and 34 are found and Carex is not, hence "2 of 3". The deleted record is not in
    // the total.
    ASSERT_TRUE(fillIndicatorsFromFile(state, ui, edit, EllenbergMatch::ByNumber));
    EXPECT_EQ(ui.fileDialogs.back().title, "OPEN ELLENBERG TABLE TEXT FILE");
    EXPECT_EQ(ui.fileDialogs.back().filter, "File format .TXT|*.txt|All files (*.*)|*.*");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.starts_with("2 of 3 species received indicator values from ")) << ui.messages[0].text;
    EXPECT_EQ(ui.longWorkCaptions, std::vector<std::string>{"Ellenberg Indicator Values"});
    EXPECT_FALSE(ui.longWorkOpen);
    EXPECT_EQ(edit.codes[2][3], indicatorFromText("4"));
    EXPECT_EQ(state.table.speciesIndicatorValues[2][3], IndicatorText{});  // Cancel would keep this
    installIndicatorCodes(state, edit);
    EXPECT_EQ(state.table.speciesIndicatorValues[2][3], indicatorFromText("4"));
    EXPECT_TRUE(state.tableModified);
}

// Record 34 says "Acer campestre" while the table says "(S) Acer campestre", so species 2 gets its
// codes only if the prefix is left out of the comparison.
TEST_F(IndicatorCommands, ByNameTakesTheMarkPrefixOff) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    ui.fileAnswers.push_back(ellenbergFile());
    ASSERT_TRUE(fillIndicatorsFromFile(state, ui, edit, EllenbergMatch::ByName));
    EXPECT_EQ(edit.codes[2][1], indicatorFromText("5"));
    EXPECT_EQ(edit.codes[1][1], indicatorFromText("3"));
}

TEST_F(IndicatorCommands, AFileWithAForeignLineChangesNoCode) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    const auto before = edit.codes;
    // The first line is valid and would change species 1 from 8 to 3. The bad second line must
    // undo or prevent that too: a file is taken whole or not at all.
    ui.fileAnswers.push_back(file("bad.txt", ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 ") + "\nAbies;alba;3;5;4;6;x;7;a separated line\n" + ellenbergRecord(34, "Acer", "") + "\n"));
    EXPECT_FALSE(fillIndicatorsFromFile(state, ui, edit, EllenbergMatch::ByNumber));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("(line 2)"), std::string::npos) << ui.messages[0].text;
    EXPECT_TRUE(edit.codes == before);
    // An empty answer is a cancelled file dialog. It must fail without touching the codes.
    ui.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(fillIndicatorsFromFile(state, ui, edit, EllenbergMatch::ByNumber));
    EXPECT_TRUE(edit.codes == before);
}

// Read in pieces now, a file that is missing or no regular file is told as before.
TEST_F(IndicatorCommands, AFileThatCannotBeReadIsToldAndChangesNoCode) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    const auto before = edit.codes;
    // The second path is the folder itself, which exists but is no regular file.
    for (const std::string& path : {(folder / "missing.txt").string(), folder.string()}) {
        ui.messages.clear();
        ui.fileAnswers.push_back(path);
        EXPECT_FALSE(fillIndicatorsFromFile(state, ui, edit, EllenbergMatch::ByName));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "The file " + path + " cannot be read.");
        EXPECT_TRUE(edit.codes == before);
    }
    EXPECT_TRUE(ui.longWorkCaptions.empty());  // no progress window for a file never opened
}

TEST_F(IndicatorCommands, DeleteAndDeleteAllAskFirst) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    const auto before = edit.codes;
    // One No for each command; both must ask before they change the copy.
    ui.messageAnswers = {MsgResult::No, MsgResult::No};
    EXPECT_FALSE(blankIndicatorCodes(state, ui, edit));
    EXPECT_FALSE(emptyIndicatorCodes(ui, edit));
    EXPECT_TRUE(edit.codes == before);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);

    ui.messageAnswers = {MsgResult::Yes};
    EXPECT_TRUE(blankIndicatorCodes(state, ui, edit));
    for (std::size_t id = 1; id <= 4; ++id) EXPECT_EQ(edit.codes[id][1], kBlankIndicator) << id;  // deleted too
    ui.messageAnswers = {MsgResult::Yes};
    EXPECT_TRUE(emptyIndicatorCodes(ui, edit));
    // The two commands leave different values: Delete writes kBlankIndicator, Delete all a
    // value-initialised IndicatorText.
    EXPECT_EQ(edit.codes[1][1], IndicatorText{});
    // The table still has its 8 because nothing was installed.
    EXPECT_EQ(state.table.speciesIndicatorValues[1][1], indicatorFromText("8"));
}

TEST_F(IndicatorCommands, TypedCodesAndCopiedRecords) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    // Typed text loses its outer blanks and is cut to two characters: " 7 " becomes 7 and "123"
    // becomes 12.
    typeIndicatorCode(edit, 3, 2, " 7 ");
    typeIndicatorCode(edit, 3, 3, "123");
    EXPECT_EQ(edit.codes[3][2], indicatorFromText("7"));
    EXPECT_EQ(edit.codes[3][3], indicatorFromText("12"));

    // A path naming the Ellenberg file is reused without asking.
    edit.lastFile = ellenbergFile("EllenbergIV.txt");
    ASSERT_TRUE(openEllenbergBrowser(state, ui, edit));
    EXPECT_TRUE(ui.fileDialogs.empty());
    // Without a selected record the copy is refused with a prompt.
    EXPECT_FALSE(copyEllenbergRecord(ui, edit, 3, std::nullopt));
    EXPECT_EQ(ui.lastMessage(), "Select species, please...");
    // Records count from 0, so 1 is the second one. Its sixth code is 6 where the first record has
    // 7, which shows that the right one was copied.
    ASSERT_TRUE(copyEllenbergRecord(ui, edit, 3, 1));
    EXPECT_EQ(edit.codes[3][6], indicatorFromText("6"));
}

TEST_F(IndicatorCommands, ABrowserPathWithoutEllenbAsksForTheFile) {
    IndicatorInitiation edit = beginIndicatorInitiation(state);
    // The file exists and holds valid records, so its name alone makes the browser ask.
    edit.lastFile = ellenbergFile("values.txt");
    ui.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(openEllenbergBrowser(state, ui, edit));
    EXPECT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_FALSE(edit.browse.has_value());
}

// ---- head button ----

TEST_F(IndicatorCommands, HeadStoresAllMeansAndTheChosenOneRoundedOnce) {
    // Relevé 1: light 8 and 4 (weights 2 and 0), moisture 5; relevé 2: light 5.2496; relevé 3 empty.
    state.table.speciesIndicatorValues[3][1] = indicatorFromText("5.25");
    // Means are stored in thousandths and are unweighted here: (8 + 4) / 2 = 6 gives 6000, where
    // the weights 2 and 0 would give 8000.
    ASSERT_TRUE(storeIndicatorAveragesInHead(state, ui, 1));
    const Table& t = state.table;
    EXPECT_EQ(t.releveIndicatorMeans[1][1], 6000);
    EXPECT_EQ(t.releveIndicatorMeans[1][4], 5000);
    // No species of relevé 1 has a second code, and a mean without values is stored as 0.
    EXPECT_EQ(t.releveIndicatorMeans[1][2], 0);
    EXPECT_EQ(t.releveIndicatorMeans[2][1], 5250);
    EXPECT_EQ(t.releveIndicatorMeans[3][1], 0);  // the old 7777 is no mean of today's codes
    EXPECT_EQ(t.shortHeaderValues[1], "6.0");
    EXPECT_EQ(t.shortHeaderValues[2], "5.3");
    // A relevé without a mean gets an empty header, not "0.0", although 0 is what is stored.
    EXPECT_EQ(t.shortHeaderValues[3], "");
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Stored);
    EXPECT_EQ(state.view.headerRows[6].substr(0, 3), "03 ");
    EXPECT_TRUE(state.menus.undoEnabled);
    // The backup is taken before the headers are overwritten, so one restore brings the old text
    // back.
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.shortHeaderValues[1], "old");
}

TEST_F(IndicatorCommands, HeadShowsTheAverageRoundedOnceAsTheWindowDoes) {
    // Weighted (5.2 x 504 + 5.3 x 496) / 1000 = 5.2496: stored as 5250, shown 5.2 (not 5.3 from 5.250).
    state.table.speciesIndicatorValues[1][1] = indicatorFromText("5.2");
    state.table.speciesIndicatorValues[2][1] = indicatorFromText("5.3");
    state.table.speciesDataTexts[1] = "504";
    state.table.speciesDataTexts[2] = "496";
    // This weighting takes the species data texts as weights, so 504 and 496 now count.
    chooseIndicatorWeighting(state, 1);
    ASSERT_TRUE(storeIndicatorAveragesInHead(state, ui, 1));
    EXPECT_EQ(state.table.releveIndicatorMeans[1][1], 5250);
    EXPECT_EQ(state.table.shortHeaderValues[1], "5.2");
    // Relevé 2's only species has weight 1 (Carex); the unweighted mean would be the same.
    EXPECT_EQ(state.table.shortHeaderValues[2], "5.2");
}

TEST_F(IndicatorCommands, CancelledHeadChangesNothing) {
    const Table before = state.table;
    // Cancels from the first poll on, while the table must still be as it was.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(storeIndicatorAveragesInHead(state, ui, 1));
    EXPECT_EQ(state.table.releveIndicatorMeans, before.releveIndicatorMeans);
    EXPECT_EQ(state.table.shortHeaderValues, before.shortHeaderValues);
    EXPECT_FALSE(state.menus.undoEnabled);
}

// ---- exports ----

TEST_F(IndicatorCommands, ExportsWriteTheChosenFile) {
    const std::string path = (folder / "ecol.txt").string();
    ui.fileAnswers.push_back(path);
    // The separator at relevé 1 ends the first group, so relevé 2 opens group 2.
    state.table.releveSeparatorLevels[1] = 1;
    ASSERT_TRUE(exportEcologicalValues(state, ui, EcologicalExport::PerGroup));
    EXPECT_EQ(ui.fileDialogs.back().title, "Export of average ecological values");
    EXPECT_EQ(ui.fileDialogs.back().fileName, "ecol.txt");
    EXPECT_TRUE(ui.fileDialogs.back().save);
    const auto lines = splitTextLines(readWholeFile(path).value_or(""));
    ASSERT_EQ(lines.size(), 4u);
    // After three leading fields come pairs of mean and number of species with a value: 6.00 from
    // two species, 5.00 from one, and an empty mean with 0 where none has a code.
    EXPECT_EQ(lines[1], "1;1;2;6.00;2;;0;;0;5.00;1;;0;;0;");
    EXPECT_EQ(lines[2].substr(0, 4), "2;2;");  // groups numbered afresh from the separator
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IndicatorCommands, AFileThatCannotBeCreatedIsReported) {
    // The parent folder does not exist, so creating the file fails.
    ui.fileAnswers.push_back((folder / "no_folder" / "ecol.txt").string());
    EXPECT_FALSE(exportEcologicalValues(state, ui, EcologicalExport::PerReleve));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("cannot be written"), std::string::npos);
    ui.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(exportEcologicalValues(state, ui, EcologicalExport::PerReleve));
    // Still one message: cancelling the file dialog is not reported as an error.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(IndicatorCommands, ACancelledExportLeavesTheOldFile) {
    const std::string path = file("ecol.txt", "old");
    ui.fileAnswers.push_back(path);
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(exportEcologicalValues(state, ui, EcologicalExport::PerReleve));
    // The chosen file may be replaced only once the export is complete, so a cancelled one leaves
    // the earlier contents.
    EXPECT_EQ(readWholeFile(path), "old");
}

}  // namespace
}  // namespace kavro
