// The correction window's commands through the scripted platform: the
// counting of the target group, the synoptic columns as the separators
// stand, the copy, and the export against one Recalculation per row.

#include "core/app/ecology/indicator_correction_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/app/settings.h"
#include "core/indicators/indicator_codes.h"
#include "core/indicators/indicator_table.h"
#include "core/platform/number_entry.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using ecology::CorrectionStop;

// Eight relevés; A holds 1-4. B holds 1-3 (phi 77.46 to A's relevés), C
// 1, 2, 5, 6 (phi 0), D 5-7, E none; a second "B" row in layer 3 holds 2-4;
// F 1-4 and G 1-3 give the list more lines. withGroup adds a last row, the
// group row "### Wet" on A's relevés.
Table correctionTable(bool withGroup = false) {
    using test::TestSpecies;
    // Cells are gathered first, because the table is built from species and occurrences in one
    // call. Species ids are positions in the species list, counted from 1.
    std::vector<Occurrence> cells;
    const auto put = [&](std::int32_t species, std::initializer_list<std::int32_t> releves) {
        for (const std::int32_t r : releves) cells.push_back({species, r, 10});
    };
    put(1, {1, 2, 3, 4});
    put(2, {1, 2, 3});
    put(3, {1, 2, 5, 6});
    put(4, {5, 6, 7});
    put(6, {2, 3, 4});
    put(7, {1, 2, 3, 4});
    put(8, {1, 2, 3});
    // Each entry holds a name, a layer, a data text and six indicator values; an empty text means
    // no value for that factor.
    std::vector<TestSpecies> species{{"A", 6, "", {"7", "5", "", "", "", ""}},
                                  {"B", 6, "", {"8", "4", "", "", "", ""}},
                                  {"C", 6, "", {"3", "x", "", "", "", ""}},
                                  {"D", 6, "", {"2", "", "", "", "", ""}},
                                  {"E", 6, "", {"5", "", "", "", "", ""}},
                                  {"B", 3, "", {"6", "6", "", "", "", ""}},
                                  {"F", 6, "", {"6", "", "", "", "", ""}},
                                  {"G", 6, "", {"5", "7", "", "", "", ""}}};
    // Appended last so that ids 1 to 8 mean the same species with and without the group row.
    if (withGroup) {
        species.push_back({"### Wet", 0, "", {}});
        put(9, {1, 2, 3, 4});
    }
    return test::indicatorTable(species, 8, cells);
}

// Starts on species A and gives each test process its own temporary folder, which the destructor
// removes together with the exported files.
struct CorrectionCommands : testing::Test {
    CorrectionCommands() {
        state.table = correctionTable();
        state.view.currentSpeciesRow = 1;
        folder = fs::path(testing::TempDir()) / ("kavro_correction_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / "correction.txt").string();
    }
    ~CorrectionCommands() override { fs::remove_all(folder); }
    AppState state;
    ScriptedPlatform ui;
    fs::path folder;
    std::string path;
};

// Writes the level as whole-number text, dropping decimals. With byCount set, the same text is
// read as the number of species.
CorrectionParams speciesCut(double level) {
    CorrectionParams p;
    p.numberText = std::to_string(static_cast<int>(level));
    return p;
}

// A's own 4 relevés are the target group among all 8. B is in 3 relevés, all of them A's: (8 * 3 -
// 3 * 4) / sqrt(3 * 5 * 4 * 4) = 12 / 15.49, the 77.46 of the second line.
TEST_F(CorrectionCommands, SpeciesAnalysisCountsTheCurrentSpeciesRelevesAmongAll) {
    const auto r = recalculateCorrection(state, ui, speciesCut(20));
    ASSERT_EQ(r.stop, CorrectionStop::None) << ui.lastMessage();
    EXPECT_EQ(r.N, 8);
    EXPECT_EQ(r.Np, 4);
    EXPECT_EQ(r.maximumFidelity, "100.00");
    // The stored value comes as the table's text, padded to four characters.
    EXPECT_EQ(r.stored[1], "7   ");
    // Four ranks listed: A (skipped by its name), F (100), then two of the
    // three rows at 77.46 (R: 100 * cor(x, y)).
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].text.substr(0, 12), "  (100.00)  ");
    EXPECT_EQ(r.lines[1].text.substr(0, 12), "   (77.46)  ");
    // Occurrences in the whole table, then those inside the target group.
    EXPECT_EQ(r.lines[1].text.substr(45, 9), "   3:3   ");
    EXPECT_TRUE(ui.messages.empty());
}

// A row beyond the table is pulled back to the last species, and the corrected row is written to
// the state, not just used for the run.
TEST_F(CorrectionCommands, StopsAreToldAndTheRowIsClamped) {
    state.view.currentSpeciesRow = 99;  // the last row, G
    EXPECT_EQ(recalculateCorrection(state, ui, speciesCut(20)).speciesName, "G");
    EXPECT_EQ(state.view.currentSpeciesRow, 8);
    state.view.currentSpeciesRow = 5;  // E has no relevé
    const auto r = recalculateCorrection(state, ui, speciesCut(20));
    EXPECT_EQ(r.stop, CorrectionStop::EmptyTarget);
    ASSERT_EQ(ui.messages.size(), 1u);
    // A find at position 0 tests how the message begins and leaves its ending open.
    EXPECT_EQ(ui.messages[0].text.rfind("Minimum number of relev\xE9s with E must", 0), 0u);
}

// The cases fail in different ways: no number at all, below the minimum of 1, and not whole. Both
// commands check the number first, so the export refuses before it opens a file dialog.
TEST_F(CorrectionCommands, ANumberThatIsNoneOfItsKindIsRefusedNamingTheBox) {
    struct Case {
        bool byCount;
        const char* text;
        NumberField field;
    };
    const Case cases[] = {{false, "abc", NumberField("Phidelity cut level")},
                          {true, "0", NumberField("No of analysed species", 1).wholeOnly()},
                          {true, "2.5", NumberField("No of analysed species", 1).wholeOnly()}};
    for (const Case& c : cases) {
        ui.messages.clear();
        CorrectionParams p;
        p.byCount = c.byCount;
        p.numberText = c.text;
        EXPECT_EQ(recalculateCorrection(state, ui, p).stop, CorrectionStop::Cancelled) << c.text;
        ASSERT_EQ(ui.messages.size(), 1u) << c.text;
        EXPECT_EQ(ui.messages[0].text, numberRefusal(c.text, c.field));
        // The export asks for no file and writes none.
        ui.messages.clear();
        ui.fileAnswers.push_back(path);
        EXPECT_FALSE(exportCorrection(state, ui, p));
        // The queued answer is still there, which shows that no dialog was opened.
        EXPECT_EQ(ui.fileAnswers.size(), 1u);
        EXPECT_FALSE(fs::exists(path));
        // Left in the queue, the answer would add to the next case's count.
        ui.fileAnswers.clear();
    }
}

// The columns are worked out from the separators at each run, not remembered: without a separator
// the whole table is one column and the analysis stops.
TEST_F(CorrectionCommands, SynopticColumnsFollowTheSeparatorsAtEachRun) {
    CorrectionParams p = speciesCut(20);
    p.speciesAnalysis = false;
    p.synopticColumn = 1;
    EXPECT_EQ(recalculateCorrection(state, ui, p).stop, CorrectionStop::OneSynopticColumn);
    EXPECT_EQ(ui.lastMessage(), "More than one synoptic column is needed!!!");

    // A separator after column 4: column 1 is A's relevés, so the same list.
    state.table.releveSeparatorLevels[4] = 1;
    EXPECT_EQ(correctionSynopticColumns(state), 2);
    const auto column = recalculateCorrection(state, ui, p);
    ASSERT_EQ(column.stop, CorrectionStop::None);
    const auto species = recalculateCorrection(state, ui, speciesCut(20));
    EXPECT_EQ(column.Np, 4);
    ASSERT_EQ(column.lines.size(), species.lines.size());
    for (std::size_t i = 0; i < column.lines.size(); ++i) EXPECT_EQ(column.lines[i].text, species.lines[i].text);
    // A column is no species and has no stored value of its own, but the same relevés must give
    // the same recalculated ones.
    EXPECT_EQ(column.stored[1], "-");
    EXPECT_EQ(column.recalculated, species.recalculated);

    // A level-3 separator does not cut where the hierarchy stops at level 2.
    state.table.releveSeparatorLevels[4] = 3;
    state.selectors.separatorHierarchy = true;
    // The index counts from 0, so 1 stands for level 2.
    state.selectors.separatorLevelIndex = 1;
    EXPECT_EQ(correctionSynopticColumns(state), 1);
}

// An empty selection copies the name and header alone. F's line has 6 for the first factor, and
// the five tabs after it hold the places of the empty ones.
TEST_F(CorrectionCommands, CopyWritesNameHeaderAndChosenLinesEndedByLf) {
    const auto r = recalculateCorrection(state, ui, speciesCut(20));
    copyCorrectionLines(ui, r, {});
    EXPECT_EQ(ui.clipboard, "A\n" + std::string(ecology::kCorrectionClipboardHeader) + "\n");
    copyCorrectionLines(ui, r, {0});
    EXPECT_EQ(ui.clipboard, "A\n" + std::string(ecology::kCorrectionClipboardHeader) + "\n\"100\"\tF\t[6]\t6\t\t\t\t\t\n");
}

// Builds the expected file by making each row current and recalculating it singly, then compares
// it with one export. This runs for species and synoptic analysis, each by cut level and by count.
TEST_F(CorrectionCommands, ExportGivesEveryRowTheLineOfItsOwnRecalculation) {
    for (const bool synoptic : {false, true}) {
        for (const bool byCount : {false, true}) {
            state.table.releveSeparatorLevels[4] = 1;
            CorrectionParams p = speciesCut(byCount ? 3 : 20);
            p.speciesAnalysis = !synoptic;
            p.byCount = byCount;
            std::string expected;
            for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row) {
                // The recalculation works on the current row, so the loop has to move it.
                state.view.currentSpeciesRow = row;
                const auto r = recalculateCorrection(state, ui, p);
                expected += ecology::correctionExportLine(r, state.table.speciesRecords[static_cast<std::size_t>(row)].name);
            }
            // The single runs above have already reported E's stop; clearing leaves the export's
            // own message to be counted.
            ui.messages.clear();
            ui.fileAnswers.push_back(path);
            const auto last = exportCorrection(state, ui, p);
            ASSERT_TRUE(last);
            EXPECT_EQ(readWholeFile(path).value_or(""), expected) << synoptic << byCount;
            // The export walks the current row along and leaves it on the last species.
            EXPECT_EQ(state.view.currentSpeciesRow, 8);
            EXPECT_EQ(last->speciesName, "G");
            // Species analysis: E stops; its line holds its own name and "-".
            if (!synoptic) {
                EXPECT_NE(expected.find("\r\nE;-;-;-;"), std::string::npos);
                // Stopped species are summed up in one message at the end, not told one by one.
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].text.rfind("1 of 8 species", 0), 0u);
            }
        }
    }
}

// A takes rank 1 and is skipped, so Count 2 leaves rank 2 as the one species used. That must be F
// with its value 6, whether or not a group row has the same fidelity.
TEST_F(CorrectionCommands, AGroupRowTakesNoRankAndGetsNoExportLine) {
    // The group row ties with F at phi 100; with Count 2 it took F's rank.
    CorrectionParams p = speciesCut(2);
    p.byCount = true;
    p.weighted = false;
    const auto plain = recalculateCorrection(state, ui, p);
    ui.fileAnswers.push_back(path);
    ASSERT_TRUE(exportCorrection(state, ui, p));
    // Read now, because the second export writes to the same path.
    const std::string plainExport = readWholeFile(path).value_or("");

    AppState grouped;
    grouped.table = correctionTable(true);
    grouped.view.currentSpeciesRow = 1;
    const auto r = recalculateCorrection(grouped, ui, p);
    ASSERT_EQ(r.stop, CorrectionStop::None);
    EXPECT_EQ(r.recalculated[1], "6");
    EXPECT_EQ(r.recalculated, plain.recalculated);
    EXPECT_EQ(r.selectedSpecies, plain.selectedSpecies);
    ASSERT_EQ(r.lines.size(), plain.lines.size());
    for (std::size_t i = 0; i < r.lines.size(); ++i) EXPECT_EQ(r.lines[i].text, plain.lines[i].text);

    ui.fileAnswers.push_back(path);
    const auto last = exportCorrection(grouped, ui, p);
    ASSERT_TRUE(last);
    EXPECT_EQ(readWholeFile(path).value_or(""), plainExport);
    EXPECT_EQ(last->speciesName, "G");
    // Row 8 and not 9: the group row is last in the table, but the export ends on the last
    // species.
    EXPECT_EQ(grouped.view.currentSpeciesRow, 8);
}

// On the example table the current species is the most faithful to its own
// relevés: it takes rank 1 and is skipped, so Count K selects the K - 1
// species after it, weighted K - 1 down to 1, and Count 1 selects none.
TEST_F(CorrectionCommands, OnTheExampleTableCountKSelectsTheSpeciesRankedAfterTheCurrentOne) {
    const fs::path example = fs::path(KAVRO_SOURCE_DIR) / "examples" / "meadows.zmb";
    ASSERT_EQ(openNativeTableFile(state, ui, example.string()), LoadStatus::Loaded);
    for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row)
        if (trim(state.table.speciesRecords[static_cast<std::size_t>(row)].name) == "Caltha palustris")
            state.view.currentSpeciesRow = row;
    ASSERT_GE(state.view.currentSpeciesRow, 1);
    CorrectionParams count;
    count.byCount = true;
    count.weighted = false;
    // Pairs of the count entered and the number of species it should select, always one less
    // because the current species uses up rank 1.
    for (const auto& [k, selected] : std::vector<std::pair<const char*, std::int32_t>>{{"1", 0}, {"2", 1}, {"5", 4}}) {
        count.numberText = k;
        const auto r = recalculateCorrection(state, ui, count);
        ASSERT_EQ(r.stop, CorrectionStop::None) << ui.lastMessage();
        EXPECT_EQ(r.selectedSpecies, selected) << "Count " << k;
        EXPECT_EQ(r.lines.front().text.find("Caltha palustris"), std::string::npos);
        if (selected == 0) {
            // With no species selected there is nothing to average, so each of the six factors
            // shows "-".
            for (std::size_t f = 1; f <= 6; ++f) EXPECT_EQ(r.recalculated[f], "-") << "Count 1, factor " << f;
        }
    }
    // Count 3, weighted: the first species listed weighs 2, the second 1.
    count.numberText = "3";
    count.weighted = true;
    const auto r = recalculateCorrection(state, ui, count);
    ASSERT_EQ(r.selectedSpecies, 2);
    // Reads a listed species' own indicator value through the species id kept in the line, so the
    // expected mean comes from the table and not from the result.
    const auto value = [&](std::size_t line, std::size_t factor) {
        const auto id = static_cast<std::size_t>(r.lines[line].speciesId);
        return indicatorNumber(state.table.speciesIndicatorValues[id][factor]);
    };
    std::int32_t compared = 0;
    for (std::size_t f = 1; f <= 6; ++f) {
        // Factors without a positive value for both species are left out, and so are equal values,
        // which would give the same mean under any weights.
        if (value(0, f) <= 0 || value(1, f) <= 0 || value(0, f) == value(1, f)) continue;
        // Weights 2 and 1 over their sum, rounded to one decimal: values 7 and 3 give 17 / 3 =
        // 5.7, while swapped weights would give 13 / 3 = 4.3.
        const double expected = std::round((2 * value(0, f) + value(1, f)) / 3 * 10) / 10;
        EXPECT_DOUBLE_EQ(std::stod(r.recalculated[f]), expected) << "factor " << f;
        ++compared;
    }
    // Guards against a pass in which the loop skipped every factor.
    EXPECT_GT(compared, 0) << "no factor where the two species differ";
    EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
}

TEST_F(CorrectionCommands, ExportAsksForTheFileAndRemembersIt) {
    std::ofstream(path, std::ios::binary) << "old";
    // With no file answer queued, the dialog counts as cancelled.
    ASSERT_FALSE(exportCorrection(state, ui, speciesCut(20)));  // the dialog cancelled
    EXPECT_EQ(ui.fileDialogs.at(0).fileName, "tmp.txt");  // the default's folder is missing here
    EXPECT_TRUE(ui.fileDialogs[0].overwritePrompt);
    ui.fileAnswers.push_back(path);
    // This time a file is chosen but the work is cancelled at the first poll. The existing file
    // must keep its content, and the remembered path must stay the default.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(exportCorrection(state, ui, speciesCut(20)));
    EXPECT_EQ(readWholeFile(path).value_or(""), "old");
    EXPECT_EQ(correctionExportPath(state), "c:\\temp\\tmp.txt");

    // A value of -1 turns the scripted cancel off again.
    ui.cancelLongWorkAfterPolls = -1;
    ui.fileAnswers.push_back(path);
    ASSERT_TRUE(exportCorrection(state, ui, speciesCut(20)));
    EXPECT_EQ(correctionExportPath(state), path);
    // Cancelled once more, just to see which name the dialog proposes after a finished export.
    ASSERT_FALSE(exportCorrection(state, ui, speciesCut(20)));
    EXPECT_EQ(ui.fileDialogs.back().fileName, path);
}

}  // namespace
}  // namespace kavro
