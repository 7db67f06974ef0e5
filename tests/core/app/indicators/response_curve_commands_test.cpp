// Species response curves and optimum models, run through the real R with
// our script on a small table of 30 relevés along a gradient 1..10.

#include "core/app/indicators/response_curve_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/outside_run.h"
#include "core/app/settings.h"
#include "core/app/table/undo_commands.h"
#include "core/indicators/indicator_table.h"
#include "core/indicators/response_curves.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "support/real_processes.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// The fixture builds three species along a gradient held in the short headers, and the tests run
// runResponseCurves or the "optimode" menu entry on it. Some tests start the installed Rscript
// through RealProcessPlatform; others use ScriptedPlatform, mostly with a FakeR that prints fixed
// output and writes the result files. In both cases a run checks the selection, writes data.txt,
// starts R, reads its progress and left-out count, and then takes the result table. One species or
// a group yields a graph, while all species and optimum models write into the table after one undo
// backup. Tests that loop over cases copy the state, so that no case sees the changes of another.
constexpr std::int32_t kReleves = 30;

// Shared by the tests with the real R and those with a scripted one, so both start from the same
// table, run folder and script location.
struct ResponseCurves : testing::Test {
    ResponseCurves() {
        folder = fs::path(testing::TempDir()) / ("kavro_response_" + std::to_string(::getpid()));
        fs::create_directories(folder / "run");
        state.runFolder = (folder / "run").string();
        state.workingFolder = folder.string();
        // The script KAVRO1.txt is looked for in the folder of this path. Naming a program in
        // tools/r therefore leads a run to the script in the source tree.
        state.shell.programFile = KAVRO_SOURCE_DIR "/tools/r/kavro";
        // Relevé j lies at gradient j / 3. "Peak" is found around 5, "Rising" ever more often upwards,
        // "Scattered" in every third relevé.
        std::vector<Occurrence> cells;
        // Each cell is species, relevé, value. "Peak" is missing at 13 and 17 inside its range and
        // present at 6 and 24 outside it, and "Rising" has similar exceptions, so presences and
        // absences overlap along the gradient instead of meeting at a sharp edge.
        for (std::int32_t j = 1; j <= kReleves; ++j) {
            if (j >= 10 && j <= 20 && j != 13 && j != 17) cells.push_back({1, j, 30});
            if (j == 6 || j == 24) cells.push_back({1, j, 5});
            if ((j > 12 && j != 16) || j == 5 || j == 9) cells.push_back({2, j, 10});
            if (j % 3 == 0) cells.push_back({3, j, 1});
        }
        // The fifth code is the soil reaction value the optimum models use: 4 for "Peak", 7 for
        // "Rising", and for "Scattered" an x, which is no number. The blanks after "Rising" are
        // there to be trimmed in the results.
        state.table = test::indicatorTable({{"Peak", 6, "p", {"", "", "", "", "4"}},
                                            {"Rising  ", 6, "r", {"", "", "", "", "7"}},
                                            {"Scattered", 6, "s", {"", "", "", "", "x"}}},
                                           kReleves, cells);
        for (std::int32_t j = 1; j <= kReleves; ++j) {
            // The gradient is text with two decimals: relevé 14 gets "4.67" and relevé 30 gets
            // "10.00".
            state.table.shortHeaderValues[ix(j)] = formatNumber(j / 3.0, "0.00");
            // Source numbers 1001 to 1030 differ from the ids 1 to 30, so an answer matched by the
            // wrong one of the two would not fit.
            state.table.releveNumbers[ix(j)].sourceNumber = 1000 + j;
        }
        // The mode for one species analyses the current row, here "Peak".
        state.view.currentSpeciesRow = 1;
    }
    ~ResponseCurves() override { fs::remove_all(folder); }

    // This is done in SetUp because a fatal assertion cannot be used in a constructor, and a
    // failure here keeps the test body from running. It holds for the tests with a scripted R too,
    // as they share the fixture.
    void SetUp() override {
        ASSERT_FALSE(installedRscript().empty())
            << "R (Rscript) is not installed: run scripts/deps.sh (r-base-core, r-cran-mgcv)";
    }

    ResponseRunResult run(const ResponseCurveParams& p) { return runResponseCurves(state, r, p); }

    fs::path folder;
    AppState state;
    RealProcessPlatform r;
};

TEST_F(ResponseCurves, OneSpeciesGivesTheGraphAndFourModels) {
    state.table.shortHeaderValues[7] = "x";  // no number: left out and counted
    const ResponseRunResult result = run({});
    ASSERT_EQ(result.outcome, ResponseOutcome::Shown) << r.ui.lastMessage();
    const ResponseGraph& g = result.graph;
    // The hex escape ends before P, which is no hex digit, so the string is the byte 0x89 followed
    // by "PNG", the start of a PNG file.
    EXPECT_TRUE(g.png.starts_with("\x89PNG"));
    // Four models with six values each. The model's name is the last of its six, hence the checks
    // at 5, 11, 17 and 23.
    ASSERT_EQ(g.heading.size(), 24u);
    ASSERT_EQ(g.values.size(), 24u);
    EXPECT_EQ(g.heading[0], "Gauss Optimum");
    EXPECT_EQ(g.values[5], "Gauss");
    EXPECT_TRUE(g.values[11].starts_with("GLM ")) << g.values[11];
    EXPECT_TRUE(g.values[17].starts_with("GAM ")) << g.values[17];
    EXPECT_TRUE(g.values[23].starts_with("HOF ")) << g.values[23];
    const double optimum = readLeadingNumber(g.values[0]);
    // Only a range is checked because the number comes from a real fit. The dense part of "Peak"
    // runs from 10 / 3 = 3.33 to 20 / 3 = 6.67.
    EXPECT_GT(optimum, 3.5);
    EXPECT_LT(optimum, 6.5);
    EXPECT_EQ(g.relevesLeftOut, 1);
    EXPECT_EQ(g.relevesUsed, kReleves - 1);
    EXPECT_EQ(g.speciesName, "Peak");
    EXPECT_TRUE(r.ui.messages.empty());
    EXPECT_EQ(r.ui.longWorkCaptions, (std::vector<std::string>{"Calculation of Species Response Curves "}));
    // Showing a graph stores nothing, so the table must not count as modified.
    EXPECT_FALSE(state.tableModified);
}

TEST_F(ResponseCurves, AGroupIsListedWithOneModelsValues) {
    // The group is chosen by colour: all three species get the colour that the parameters ask for
    // below.
    for (std::int32_t row = 1; row <= 3; ++row) state.table.speciesColours[ix(row)].index = 2;
    ResponseCurveParams p;
    p.mode = 1;
    p.speciesColour = 2;
    // Function 1 is GLM here, and with choice 11 the result names the model "GLM 1".
    p.groupFunction = 1;
    p.glmChoice = 11;
    const ResponseRunResult result = run(p);
    ASSERT_EQ(result.outcome, ResponseOutcome::Shown) << r.ui.lastMessage();
    ASSERT_EQ(result.graph.rows.size(), 3u);
    EXPECT_EQ(result.graph.rows[1][0], "Rising");
    for (const auto& row : result.graph.rows) {
        // A row is the species name followed by the six values of the one model, so the model's
        // name is at index 6.
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[6], "GLM 1");
    }
    // A rising curve's optimum is the end of the range, in the short headers' units.
    EXPECT_EQ(result.graph.rows[1][1], "10.0");
}

TEST_F(ResponseCurves, AllSpeciesFillTheSpeciesDataAndTheFileAfterOneBackup) {
    const std::string out = (folder / "values.txt").string();
    // Running all species asks for the output file, so the answer has to be queued before the run.
    r.ui.fileAnswers.push_back(out);
    ResponseCurveParams p;
    p.mode = 2;
    p.savedFunction = 0;
    p.savedValue = 4;  // Range
    const ResponseRunResult result = run(p);
    ASSERT_EQ(result.outcome, ResponseOutcome::Stored) << r.ui.lastMessage();
    ASSERT_EQ(r.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(r.ui.fileDialogs[0].title, "Export of Species Response Important Values for Gauss");
    // The proposed name ends in the name of the saved function, here Gauss for function 0.
    EXPECT_EQ(fs::path(r.ui.fileDialogs[0].fileName).filename(), "KAVRO_final_outputGauss.txt");
    const auto text = readWholeFile(out);
    ASSERT_TRUE(text.has_value());
    const std::vector<std::string> lines = splitTextLines(*text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("Species name"));
    // The name is trimmed and then padded to 50 characters, followed by the 6 given with the
    // species, padded to 10. The two blanks stored after "Rising" must not shift the columns.
    EXPECT_EQ(lines[2].substr(0, 60), leftAlign("Rising", 50) + leftAlign("6", 10));
    for (std::int32_t row = 1; row <= 3; ++row) {
        const std::string& data = state.table.speciesDataTexts[ix(row)];
        // A model that gives no value leaves "NA", which is a valid result of a real fit.
        EXPECT_TRUE(parseNumber(data).has_value() || data == "NA") << data;
        EXPECT_EQ(lines[ix(row)].substr(130, 15), leftAlign(outputValueText(data), 15));
    }
    EXPECT_TRUE(state.tableModified);
    ASSERT_TRUE(state.menus.undoEnabled);
    // One restore must bring back every row, so the first and the last species are both looked at.
    restoreUndoBackup(state);
    EXPECT_EQ(state.table.speciesDataTexts[1], "p");
    EXPECT_EQ(state.table.speciesDataTexts[3], "s");
}

TEST_F(ResponseCurves, CancelChangesNothing) {
    // The file question is answered so that the run gets as far as the long work, which is then
    // cancelled at its first poll.
    r.ui.fileAnswers.push_back((folder / "values.txt").string());
    r.ui.cancelLongWorkAfterPolls = 0;
    ResponseCurveParams p;
    p.mode = 2;
    EXPECT_EQ(run(p).outcome, ResponseOutcome::Cancelled);
    EXPECT_EQ(state.table.speciesDataTexts[1], "p");
    // Choosing a file does not create it; it may appear only with a finished result.
    EXPECT_FALSE(fs::exists(folder / "values.txt"));
    EXPECT_FALSE(state.tableModified);
}

// What the script prints after each species is what the progress box counts by.
TEST_F(ResponseCurves, TheScriptsProgressLinesAreReadAsRPrintsThem) {
    std::string error;
    // This run folder hides the fixture's member of the same name for the rest of the test.
    const auto folder = OutsideRunFolder::make(state, error);
    ASSERT_TRUE(folder) << error;
    // The fixture's relevés have colour 0, so all thirty are sent.
    const std::vector<std::int32_t> releves = releveIdsOfColour(state.table, 0);
    // The temporary stream is closed at the end of the statement, so the data are complete on disk
    // before R is started further down.
    std::ofstream(folder->file("data.txt"), std::ios::binary)
        << responseDataText(state.table, releves, "GRADIENT", std::vector<std::int32_t>{1, 2, 3});
    ResponseCall call;
    // Gauss alone and no graph, since the progress lines are what matters here.
    call.printGraph = false;
    call.models.gauss = true;
    OutsideRunRequest request;
    request.program = installedRscript();
    // The order is fixed: R's own option, the script, the run folder, and after them the words
    // that describe the call.
    request.arguments = {"--vanilla", KAVRO_SOURCE_DIR "/tools/r/KAVRO1.txt", folder->path()};
    for (const std::string& word : responseCallWords(call)) request.arguments.push_back(word);
    request.folder = folder->path();
    const OutsideRunResult result = runOutsideProgram(r, request);
    ASSERT_EQ(result.status, OutsideRunStatus::Finished) << result.error;
    using P = std::optional<std::pair<std::int64_t, std::int64_t>>;
    // The last line must read 3 of 3, one step for each species sent. The outer parentheses keep
    // the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(lastProgressLine(result.output), (P{{3, 3}})) << result.output;
}

TEST_F(ResponseCurves, RsErrorIsShownAndNothingChanges) {
    // Negative gradient values such as "-1" are numbers and pass as such, but have no logarithm,
    // so R itself has to find that nothing is left.
    for (std::int32_t j = 1; j <= kReleves; ++j) state.table.shortHeaderValues[ix(j)] = "-" + std::to_string(j);
    ResponseCurveParams p;
    p.transform = 1;  // ln x: no relevé has a value in its domain
    EXPECT_EQ(run(p).outcome, ResponseOutcome::Failed);
    ASSERT_EQ(r.ui.messages.size(), 1u);
    EXPECT_NE(r.ui.lastMessage().find("R ended with exit status 1"), std::string::npos) << r.ui.lastMessage();
    // The text searched for stops before the é, so the check does not depend on how that letter is
    // encoded.
    EXPECT_NE(r.ui.lastMessage().find("fewer than 3 relev"), std::string::npos) << r.ui.lastMessage();
}

TEST_F(ResponseCurves, AnRPathNamingNothingIsToldClearly) {
    // A set path that leads to no file must be reported and not silently replaced by an installed
    // R.
    setSettingText(state, Setting::rPath, (folder / "no-such-R").string());
    const ResponseRunResult result = run({});
    EXPECT_EQ(result.outcome, ResponseOutcome::Refused);
    // The flag tells the caller that the program path is what needs attention; the menu entry
    // answers the same state by naming tab 6 of the options.
    EXPECT_TRUE(result.askForProgram);
    EXPECT_NE(r.ui.lastMessage().find("names no executable program"), std::string::npos) << r.ui.lastMessage();
    EXPECT_EQ(runMenuEntry("optimode", state, r).optionsTab, 6);
    EXPECT_TRUE(r.ui.longWorkCaptions.empty());
}

TEST_F(ResponseCurves, SelectionsAreCheckedBeforeR) {
    struct Case {
        const char* what;
        int mode;
        // Despite its name this is a count: how many relevés keep the selected colour in the case.
        std::int32_t releveIdsOfColour;
        std::int32_t groupSpecies;
        std::string message;
    };
    // In the messages \xE9 is a single byte, é in Latin-1. The s after it is no hex digit and so
    // does not become part of the escape.
    const Case cases[] = {
        {"10 relevés", 0, 10, 0, "Please, select more than 10 relev\xE9s by WHITE colour!"},
        {"no species of the colour", 1, 30, 0, "Please, select some RED species!"},
    };
    for (const Case& c : cases) {
        AppState s = state;
        // Recolours the relevés beyond the count. With 10, relevés 11 to 30 get colour 3 and ten
        // remain, one short of the required eleven; with 30 nothing is recoloured.
        for (std::int32_t col = c.releveIdsOfColour + 1; col <= kReleves; ++col) s.table.releveColours[ix(col)].index = 3;
        ScriptedPlatform ui;
        ResponseCurveParams p;
        p.mode = c.mode;
        p.speciesColour = 1;
        EXPECT_EQ(runResponseCurves(s, ui, p).outcome, ResponseOutcome::Refused) << c.what;
        EXPECT_EQ(ui.lastMessage(), c.message) << c.what;
        // A refused selection must be noticed before any process is started.
        EXPECT_TRUE(ui.processesStarted.empty()) << c.what;
    }
    // 21 species of one colour are more than a group takes.
    Table big = test::indicatorTable(std::vector<test::TestSpecies>(21, {"Same", 6, "", {}}), kReleves, {});
    state.table = big;
    // All 21 species get the colour, one above the limit of 20. The count is taken from the rows,
    // not from different names, since all are called "Same".
    for (std::int32_t row = 1; row <= 21; ++row) state.table.speciesColours[ix(row)].index = 1;
    ScriptedPlatform ui;
    ResponseCurveParams p;
    p.mode = 1;
    p.speciesColour = 1;
    EXPECT_EQ(runResponseCurves(state, ui, p).outcome, ResponseOutcome::Refused);
    EXPECT_EQ(ui.lastMessage(), "Please, reduce the number of selected species! (limit = 20)");
}

TEST_F(ResponseCurves, TheScriptRunsOnlyFromAFolderNoOtherUserCanChange) {
    const fs::path open = folder / "open";
    fs::create_directories(open);
    fs::copy_file(KAVRO_SOURCE_DIR "/tools/r/KAVRO1.txt", open / "KAVRO1.txt");
    // Sets the mode after creation, so the process's file mode mask does not narrow it. The copied
    // script is complete and readable, which leaves the folder's permissions as the reason for the
    // refusal.
    fs::permissions(open, fs::perms::all);
    state.shell.programFile = (open / "kavro").string();
    EXPECT_EQ(run({}).outcome, ResponseOutcome::Refused);
    EXPECT_NE(r.ui.lastMessage().find("can be changed by any user"), std::string::npos) << r.ui.lastMessage();
    EXPECT_TRUE(r.ui.longWorkCaptions.empty());
}

TEST_F(ResponseCurves, OptimumModelsFillEveryShortHeaderAfterOneBackup) {
    // Relevé 2 holds no species with a reaction value: its optimum cannot be found.
    state.table.releveOccurrences[2].clear();
    runMenuEntry("optimode", state, r);
    // The menu entry returns no outcome for this test to look at, so an empty message list is the
    // sign that the run went through.
    ASSERT_TRUE(r.ui.messages.empty()) << r.ui.lastMessage();
    EXPECT_EQ(r.ui.longWorkCaptions, (std::vector<std::string>{kOptimumProgressCaption}));
    EXPECT_EQ(state.table.shortHeaderValues[2], "NA");
    // Relevé 14 holds "Peak" (4) and "Rising" (7): a fitted optimum between them.
    const double fourteen = readLeadingNumber(state.table.shortHeaderValues[14]);
    // The optimum must lie strictly between the reaction values of the two species present, 4 and
    // 7.
    EXPECT_GT(fourteen, 4.0);
    EXPECT_LT(fourteen, 7.0);
    // Four characters are one digit, the point and two decimals.
    EXPECT_EQ(state.table.shortHeaderValues[14].size(), 4u) << state.table.shortHeaderValues[14];
    EXPECT_TRUE(state.tableModified);
    ASSERT_TRUE(state.menus.undoEnabled);
    restoreUndoBackup(state);
    // The header was 14 / 3 with two decimals before the run.
    EXPECT_EQ(state.table.shortHeaderValues[14], "4.67");
}

TEST_F(ResponseCurves, OptimumModelsAreRefusedWithoutTableOrReactionValues) {
    AppState empty;
    ScriptedPlatform ui;
    runMenuEntry("optimode", empty, ui);
    EXPECT_EQ(ui.lastMessage(), "Please, open a table first.");
    // Four blanks in the fifth code of each species, so not one reaction value is left to work
    // with.
    for (std::int32_t id = 1; id <= 3; ++id) state.table.speciesIndicatorValues[ix(id)][5] = {' ', ' ', ' ', ' '};
    const Table before = state.table;
    runMenuEntry("optimode", state, ui);
    EXPECT_NE(ui.lastMessage().find("No species of the table has a soil reaction value"), std::string::npos);
    // The refusal must come before any header is overwritten.
    EXPECT_EQ(state.table.shortHeaderValues, before.shortHeaderValues);
    EXPECT_TRUE(ui.processesStarted.empty());
}

// An R that answers with a fixed output, table and graph: what the program
// makes of R's answer, without R.
struct FakeR {
    // What the process prints, from which the program reads its progress and left-out lines.
    std::string output;
    // The bytes of result_table.csv as R would have written them.
    std::string table;
    ScriptedPlatform::FakeProcess process() const {
        ScriptedPlatform::FakeProcess fake;
        fake.output = output;
        // The work gets its own copy of the table text. It runs when the process is started, often
        // after the temporary FakeR that made it has gone, so holding a pointer to this object
        // would leave it dangling.
        fake.work = [table = table](const ProcessRequest& request) {
            std::ofstream(fs::path(request.workingDirectory) / "result_table.csv", std::ios::binary) << table;
            // The signature of a PNG file and some filler. Binary mode keeps its line ends as they
            // are.
            std::ofstream(fs::path(request.workingDirectory) / "graph.png", std::ios::binary) << "\x89PNG\r\n\x1a\n....";
        };
        return fake;
    }
};

// The fake tables carry six columns, the values of one model. The other three models must be off,
// or the answer would be too narrow for the question.
ResponseCurveParams gaussOnly() {
    ResponseCurveParams p;
    p.glm = p.gam = p.hof = false;
    return p;
}

// Semicolons between fields, quotes around text and CR LF at line ends. The interval 4 is the
// maximum 7 minus the minimum 3.
constexpr const char* kOneSpeciesTable =
    "\"Species\";\"Gauss Optimum\";\"Gauss Minimum\";\"Gauss Maximum\";\"Gauss Optimum-prob.\";\"Gauss Interval\";"
    "\"Gauss Model\"\r\n\"Peak\";5;3;7;0.8;4;\"Gauss\"\r\n";

TEST_F(ResponseCurves, TheLeftOutCountMustLieWithinTheRelevésSent) {
    struct Case {
        const char* output;
        ResponseOutcome outcome;
        std::int64_t leftOut;
        std::string message;
    };
    // The bounds belong to the range: 0 and 30 pass, -5 and 31 fail. The line may come before or
    // after the progress and may end in CR LF, but "2x" is not read as 2, and a missing line is an
    // error, not a count of 0.
    const Case cases[] = {
        {"PROGRESS 1 1\nLEFT OUT 0 \n", ResponseOutcome::Shown, 0, ""},
        {"LEFT OUT 30\n", ResponseOutcome::Shown, 30, ""},
        {"LEFT OUT 3\r\nPROGRESS 1 1\r\n", ResponseOutcome::Shown, 3, ""},
        {"LEFT OUT -5\n", ResponseOutcome::Failed, 0, "R says it left out -5 of the 30 relev\xE9s sent"},
        {"LEFT OUT 31\n", ResponseOutcome::Failed, 0, "R says it left out 31 of the 30 relev\xE9s sent"},
        {"LEFT OUT 2x\n", ResponseOutcome::Failed, 0, "R does not say how many it left out of the 30"},
        {"PROGRESS 1 1\n", ResponseOutcome::Failed, 0, "R does not say how many it left out of the 30"},
    };
    for (const Case& c : cases) {
        AppState s = state;
        // The path only has to name an executable program to pass the check before the start. The
        // scripted platform answers with the fake process instead.
        setSettingText(s, Setting::rPath, "/bin/true");
        ScriptedPlatform ui;
        ui.fakeProcesses.push_back(FakeR{c.output, kOneSpeciesTable}.process());
        const ResponseRunResult result = runResponseCurves(s, ui, gaussOnly());
        EXPECT_EQ(result.outcome, c.outcome) << c.output;
        if (c.outcome == ResponseOutcome::Shown) {
            EXPECT_TRUE(ui.messages.empty()) << c.output << ui.lastMessage();
            EXPECT_EQ(result.graph.relevesLeftOut, c.leftOut) << c.output;
            // The two counts must add up to the 30 relevés sent, so 30 left out means 0 used.
            EXPECT_EQ(result.graph.relevesUsed, kReleves - c.leftOut) << c.output;
        } else {
            EXPECT_NE(ui.lastMessage().find(c.message), std::string::npos) << c.output << ui.lastMessage();
            // A failed run must not hand over values read from the table, although the table
            // itself was good.
            EXPECT_TRUE(result.graph.values.empty()) << c.output;
        }
    }
    // All species: a bad count stores nothing and writes no file.
    AppState s = state;
    setSettingText(s, Setting::rPath, "/bin/true");
    ScriptedPlatform ui;
    const std::string out = (folder / "values.txt").string();
    ui.fileAnswers.push_back(out);
    std::string table = "\"Species\";\"a\";\"b\";\"c\";\"d\";\"e\";\"f\"\r\n";
    // One full row for each species, so the table is acceptable and the count of -5 is the single
    // reason to fail.
    for (const char* name : {"Peak", "Rising", "Scattered"}) table += std::string("\"") + name + "\";1;1;1;1;1;\"Gauss\"\r\n";
    ui.fakeProcesses.push_back(FakeR{"LEFT OUT -5\n", table}.process());
    ResponseCurveParams all;
    all.mode = 2;
    EXPECT_EQ(runResponseCurves(s, ui, all).outcome, ResponseOutcome::Failed);
    EXPECT_EQ(s.table.speciesDataTexts[1], "p");
    EXPECT_FALSE(s.tableModified);
    // The file had been chosen already, yet it must not exist after the failure.
    EXPECT_FALSE(fs::exists(out));
}

// Optimum models send R 9 x 40 positions along the soil reaction gradient, not relevés.
TEST_F(ResponseCurves, TheOptimumLeftOutCountMustLieWithinThePositionsSent) {
    std::string table = "\"Species\";\"a\";\"b\";\"c\";\"d\";\"e\";\"f\"\r\n";
    // For optimum models a row of the answer stands for a relevé, named by its source number from
    // 1001 to 1030, and the optimum is 5 in each.
    for (std::int32_t j = 1; j <= kReleves; ++j) table += "\"" + std::to_string(1000 + j) + "\";5;1;1;1;1;\"Gauss\"\r\n";
    struct Case {
        const char* output;
        std::string message;
    };
    const Case cases[] = {
        {"LEFT OUT 360\n", ""},
        {"LEFT OUT 361\n", "R says it left out 361 of the 360 soil reaction positions sent;"},
        {"PROGRESS 1 1\n", "R does not say how many it left out of the 360 soil reaction positions sent;"},
    };
    for (const Case& c : cases) {
        AppState s = state;
        setSettingText(s, Setting::rPath, "/bin/true");
        ScriptedPlatform ui;
        ui.fakeProcesses.push_back(FakeR{c.output, table}.process());
        runMenuEntry("optimode", s, ui);
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.output << ui.lastMessage();
            EXPECT_TRUE(s.tableModified) << c.output;
        } else {
            EXPECT_NE(ui.lastMessage().find(c.message), std::string::npos) << c.output << ui.lastMessage();
            // Compared with the fixture's own state, which was not run: no header may change when
            // the count is refused.
            EXPECT_EQ(s.table.shortHeaderValues, state.table.shortHeaderValues) << c.output;
        }
    }
}

// R's output as it comes, one species at a time, in the form R's cat() prints.
TEST_F(ResponseCurves, AllSpeciesProgressFollowsTheSpeciesRHasDoneAndCancelStopsR) {
    setSettingText(state, Setting::rPath, "/bin/true");
    std::string table = "\"Species\";\"a\";\"b\";\"c\";\"d\";\"e\";\"f\"\r\n";
    for (const char* name : {"Peak", "Rising", "Scattered"})
        table += std::string("\"") + name + "\";1;1;1;1;1;\"Gauss\"\r\n";
    FakeR fake{"LEFT OUT 0 \n", table};
    ScriptedPlatform::FakeProcess process = fake.process();
    // Pieces that arrive while the process is running, one species each, so the progress can be
    // followed step by step.
    process.laterOutput = {"PROGRESS 1 3 \n", "PROGRESS 2 3 \n", "PROGRESS 3 3 \n"};
    // Long enough for all three pieces to arrive before the process ends.
    process.runningPolls = 4;
    ResponseCurveParams all;
    all.mode = 2;
    {
        AppState s = state;
        ScriptedPlatform ui;
        ui.fileAnswers.push_back((folder / "values.txt").string());
        ui.fakeProcesses.push_back(process);
        ASSERT_EQ(runResponseCurves(s, ui, all).outcome, ResponseOutcome::Stored) << ui.lastMessage();
        // Percentages are cut, not rounded: 2 of 3 is 66.7 and is drawn as 66.
        EXPECT_EQ(ui.progressDrawn, (std::vector<int>{33, 66, 100}));
        // The 1 in R's table is stored with one decimal.
        EXPECT_EQ(s.table.speciesDataTexts[1], "1.0");
    }
    // Cancelled with two species done: R is ended, nothing stored or written.
    ScriptedPlatform ui;
    ui.fileAnswers.push_back((folder / "cancelled.txt").string());
    // This process does not end by itself, so the run can return only by ending it.
    process.runningPolls = -1;
    ui.fakeProcesses.push_back(process);
    // The cancel takes effect after two pieces have been read, hence 33 and 66 but no 100.
    ui.cancelLongWorkAfterPolls = 1;
    EXPECT_EQ(runResponseCurves(state, ui, all).outcome, ResponseOutcome::Cancelled);
    EXPECT_EQ(ui.progressDrawn, (std::vector<int>{33, 66}));
    EXPECT_EQ(ui.terminated.size(), 1u);
    EXPECT_EQ(state.table.speciesDataTexts[1], "p");
    EXPECT_FALSE(state.tableModified);
    // No undo step may remain, as the backup belongs to a change that never happened.
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_FALSE(fs::exists(folder / "cancelled.txt"));
}

TEST_F(ResponseCurves, AllSpeciesLeaveTheGroupRowsOut) {
    // Rows 1 and 3 are "###" rows of species groups: the data, the call, the
    // species data and the output file hold only the species.
    std::vector<Occurrence> cells;
    // Only "Poa" in row 2 occurs, with the value changing between 1 and 10. "Briza" in row 4
    // occurs nowhere, and the fake R answers NA for it.
    for (std::int32_t j = 1; j <= kReleves; ++j) cells.push_back({2, j, j % 2 == 0 ? 10 : 1});
    state.table = test::indicatorTable({{"### Group one", 6, "g1", {}},
                                        {"Poa", 6, "p", {}},
                                        {"###", 6, "g2", {}},
                                        {"Briza", 6, "b", {}}},
                                       kReleves, cells);
    for (std::int32_t j = 1; j <= kReleves; ++j) state.table.shortHeaderValues[ix(j)] = std::to_string(j);
    setSettingText(state, Setting::rPath, "/bin/true");
    ScriptedPlatform ui;
    const std::string out = (folder / "values.txt").string();
    ui.fileAnswers.push_back(out);
    std::string sentData;
    FakeR fake{"LEFT OUT 0\n",
               "\"Species\";\"a\";\"b\";\"c\";\"d\";\"e\";\"f\"\r\n\"Poa\";2;1;3;0.5;2;\"Gauss\"\r\n"
               "\"Briza\";NA;NA;NA;0;NA;\"Gauss\"\r\n"};
    ScriptedPlatform::FakeProcess process = fake.process();
    // The old work is copied into the new one before it is replaced, then called at the end to
    // write R's answer. Reading data.txt first catches it while the run folder is still in use.
    process.work = [inner = process.work, &sentData](const ProcessRequest& request) {
        sentData = readWholeFile((fs::path(request.workingDirectory) / "data.txt").string()).value_or("");
        inner(request);
    };
    ui.fakeProcesses.push_back(process);
    ResponseCurveParams all;
    all.mode = 2;
    ASSERT_EQ(runResponseCurves(state, ui, all).outcome, ResponseOutcome::Stored) << ui.lastMessage();
    const std::vector<std::string> sent = splitTextLines(sentData);
    // Heading, gradient, "Poa" and "Briza"; a group row sent along would make it longer.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent[2].starts_with("Poa;")) << sent[2];
    EXPECT_TRUE(sent[3].starts_with("Briza;")) << sent[3];
    EXPECT_EQ(state.table.speciesDataTexts[1], "g1");
    EXPECT_EQ(state.table.speciesDataTexts[2], "2.0");
    // R's second answer belongs to table row 4, not to row 3. Counting the answers straight down
    // the rows would overwrite the group row's own text and leave "Briza" unchanged.
    EXPECT_EQ(state.table.speciesDataTexts[3], "g2");
    EXPECT_EQ(state.table.speciesDataTexts[4], "NA");
    const std::vector<std::string> lines = splitTextLines(readWholeFile(out).value_or(""));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("Poa "));
    EXPECT_TRUE(lines[2].starts_with("Briza "));

    // A table of group rows alone has nothing to analyse.
    for (std::int32_t row : {2, 4}) state.table.speciesRecords[ix(row)].name = "### more";
    ScriptedPlatform none;
    none.fileAnswers.push_back(out);
    EXPECT_EQ(runResponseCurves(state, none, all).outcome, ResponseOutcome::Refused);
    EXPECT_EQ(none.lastMessage(), "The table holds no species to analyse.");
    // The run is refused before R is started, although a file answer was waiting.
    EXPECT_TRUE(none.processesStarted.empty());
}

TEST_F(ResponseCurves, AGroupOfOneColourLeavesItsGroupRowsOut) {
    // 20 species and a "###" row of the colour: the group is 20, within the limit.
    std::vector<test::TestSpecies> species(20, {"Same", 6, "", {}});
    // The insertion puts the group row at row 6, between species, so leaving it out has to work in
    // the middle of the selection and not just at its ends.
    species.insert(species.begin() + 5, {"### Group", 6, "", {}});
    state.table = test::indicatorTable(species, kReleves, {});
    for (std::int32_t row = 1; row <= 21; ++row) state.table.speciesColours[ix(row)].index = 1;
    setSettingText(state, Setting::rPath, "/bin/true");
    ScriptedPlatform ui;
    std::string sentData;
    ScriptedPlatform::FakeProcess process;
    // This fake R writes no result table, because the data sent are what is tested. The outcome of
    // the run is therefore not looked at.
    process.work = [&sentData](const ProcessRequest& request) {
        sentData = readWholeFile((fs::path(request.workingDirectory) / "data.txt").string()).value_or("");
    };
    ui.fakeProcesses.push_back(process);
    ResponseCurveParams p;
    p.mode = 1;
    p.speciesColour = 1;
    runResponseCurves(state, ui, p);
    // The start of a process shows that the 21 coloured rows were not counted as 21 species, which
    // would have been refused.
    ASSERT_EQ(ui.processesStarted.size(), 1u) << ui.lastMessage();
    EXPECT_EQ(sentData.find("###"), std::string::npos);
    EXPECT_EQ(splitTextLines(sentData).size(), 22u);  // heading, gradient and 20 species
}

TEST_F(ResponseCurves, ExactlyElevenRelevésOfTheColourRun) {
    // Relevés 12 to 30 get another colour and eleven remain, the smallest number that is more than
    // 10.
    for (std::int32_t col = 12; col <= kReleves; ++col) state.table.releveColours[ix(col)].index = 3;
    setSettingText(state, Setting::rPath, "/bin/true");
    ScriptedPlatform ui;
    ui.fakeProcesses.push_back(FakeR{"LEFT OUT 0\n", kOneSpeciesTable}.process());
    const ResponseRunResult result = runResponseCurves(state, ui, gaussOnly());
    EXPECT_EQ(result.outcome, ResponseOutcome::Shown) << ui.lastMessage();
    ASSERT_EQ(ui.processesStarted.size(), 1u);
    // The count refers to the relevés of the colour, not to the 30 in the table: 11 sent minus 0
    // left out.
    EXPECT_EQ(result.graph.relevesUsed, 11);
}

TEST_F(ResponseCurves, CallWordsFollowTheMode) {
    struct Case {
        const char* what;
        ResponseCurveParams params;
        std::vector<std::string> words;
    };
    ResponseCurveParams one;
    one.glm = false;
    one.gam = false;
    // For one species each model has its own switch. Gauss stays on, GLM and GAM are off, and the
    // HOF choice is passed on as the number 14.
    one.hofChoice = 14;
    one.transform = 2;
    ResponseCurveParams group;
    group.mode = 1;
    // For a group one function is chosen, so GAM=15 is sent and the other three are 0 whatever
    // their switches say.
    group.groupFunction = 2;
    group.gamChoice = 15;
    ResponseCurveParams all;
    all.mode = 2;
    // For all species the saved function alone is calculated: 3 gives HOF=1. The call uses
    // type.of.mode=1 like one species, but without a graph.
    all.savedFunction = 3;
    const Case cases[] = {
        {"one species", one,
         {"type.of.mode=1", "print.graph=TRUE", "save.table=TRUE", "trans.sp=1", "GAUS=1", "GLM=0", "GAM=0", "HOF=14",
          "trans.gr=2"}},
        {"group", group,
         {"type.of.mode=2", "print.graph=TRUE", "save.table=TRUE", "trans.sp=1", "GAUS=0", "GLM=0", "GAM=15", "HOF=0",
          "trans.gr=0"}},
        {"all species", all,
         {"type.of.mode=1", "print.graph=FALSE", "save.table=TRUE", "trans.sp=1", "GAUS=0", "GLM=0", "GAM=0", "HOF=1",
          "trans.gr=0"}},
    };
    for (const Case& c : cases) {
        AppState s = state;
        // Puts the three species into one colour, so that the group case finds species to send.
        for (std::int32_t row = 1; row <= 3; ++row) s.table.speciesColours[ix(row)].index = 0;
        ScriptedPlatform ui;
        // Needed by the case with all species, which asks for an output file.
        ui.fileAnswers.push_back((folder / "out.txt").string());
        setSettingText(s, Setting::rPath, "/bin/true");
        // No fake answer is queued and the outcome is ignored: the arguments are recorded when the
        // process is started.
        runResponseCurves(s, ui, c.params);
        ASSERT_EQ(ui.processesStarted.size(), 1u) << c.what;
        const std::vector<std::string>& args = ui.processesStarted[0].arguments;
        ASSERT_GE(args.size(), 3u);
        EXPECT_EQ(args[0], "--vanilla");
        EXPECT_EQ(args[1], KAVRO_SOURCE_DIR "/tools/r/KAVRO1.txt");
        EXPECT_EQ(args[2], ui.processesStarted[0].workingDirectory);
        // The words follow the three fixed arguments and are compared as a whole, so their order
        // counts as well as their values.
        EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()), c.words) << c.what;
    }
}

}  // namespace
}  // namespace kavro
