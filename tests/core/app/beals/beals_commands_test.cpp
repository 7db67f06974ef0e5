// Analysis > Beals Smoothing run with the scripted platform: the picks, the
// window's computations and beals.txt, the export of the red relevés and
// the probability table.

#include "core/app/beals/beals_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/canvas/canvas_commands.h"
#include "core/app/command_table.h"
#include "core/beals/beals_tables.h"
#include "core/export/r_script.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// Runs the Beals commands on a table of 20 relevés and 30 species, with a scripted platform that
// is given the user's answers beforehand. The tests then look at the window content, the gesture
// state and the files written. Each test gets a fresh state and a folder of its process, removed
// again afterwards, so result lines of one test do not reach the next.
struct BealsCommands : testing::Test {
    BealsCommands() {
        folder = fs::path(testing::TempDir()) / ("kavro_beals_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        state.programFolder = folder.string();
        state.table = test::presenceTable(
            test::presenceFixture(std::string(KAVRO_FIXTURES) + "/beals/dune_presence.txt"));
        // Columns count from 1. Source numbers lie 1000 above them, so that a caption such as 5
        // (1005) shows which of the two numbers stands where.
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            state.table.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 1000 + c;
    }
    ~BealsCommands() override { fs::remove_all(folder); }

    std::string read(const std::string& path) { return readWholeFile(path).value_or("<none>"); }
    std::string resultFile() { return read(bealsResultPath(state)); }
    void pick(std::int32_t releve) { state.gesture.pickedReleve = releve; }
    // Sets the colour index alone; the rest of the column's colour entry stays as it was.
    void colour(std::initializer_list<std::int32_t> columns, int index) {
        for (const std::int32_t c : columns) state.table.releveColours[static_cast<std::size_t>(c)].index = index;
    }
    // The lines of beals.txt that begin with the caption of the relevé.
    static std::size_t linesOf(const std::string& text, const std::string& caption) {
        // Each line adds 0 or 1, as the comparison gives a bool.
        std::size_t n = 0;
        for (const std::string& line : splitTextLines(text)) n += line.starts_with(caption + " ");
        return n;
    }

    fs::path folder;
    AppState state;
    ScriptedPlatform ui;
};

TEST_F(BealsCommands, BothPicksArmTheWindowWithTheirMode) {
    runMenuEntry("bealsmoo", state, ui);
    EXPECT_EQ(state.gesture.bealsPickPending, 1);
    EXPECT_EQ(state.gesture.bealsPickMode, 0);
    EXPECT_EQ(state.gesture.shortHelp, kBealsPickPrompt);
    EXPECT_TRUE(state.gesture.shortHelpShown);
    EXPECT_EQ(state.view.pointer, CanvasPointer::ArrowQuestion);
    runMenuEntry("beals.fromSelected", state, ui);
    EXPECT_EQ(state.gesture.bealsPickMode, 1);

    // The pressed column is set by hand in place of a mouse press. The click turns it into the
    // picked relevé and names the dialog to open; the pending flag falls only when the window is
    // loaded.
    state.gesture.pressReleve = 5;
    EXPECT_EQ(canvasClick(state, ui).dialog, "BealsSmoothingDialog");
    EXPECT_EQ(state.gesture.pickedReleve, 5);
    BealsWindowContent content;
    ASSERT_TRUE(loadBealsWindow(state, ui, content));
    EXPECT_EQ(state.gesture.bealsPickPending, 0);
    EXPECT_EQ(content.releveCaption, "5 (1005)");
    EXPECT_EQ(linesOf(resultFile(), "5 (1005)"), 30u) << "mode 1 appends every species";
}

TEST_F(BealsCommands, FromAllRelevésPutsTheListOnTheClipboardAndLeavesTheFile) {
    state.gesture.bealsPickMode = 0;
    pick(3);
    BealsWindowContent content;
    ASSERT_TRUE(loadBealsWindow(state, ui, content));
    EXPECT_TRUE(ui.clipboard.starts_with("Relev\xE9 No: 3 (1003)\n"));
    // One row for each of the 30 species and four more, 34 in all.
    EXPECT_EQ(content.rows.size(), 3u + 30u + 1u);
    ASSERT_TRUE(content.average);
    EXPECT_EQ(resultFile(), "<none>");
    BealsWindowContent without;
    ASSERT_TRUE(recomputeBealsWindow(state, ui, true, without));
    // The averages are texts and are compared as numbers, since a text comparison would put "9"
    // above "10".
    EXPECT_LT(std::stod(*without.average), std::stod(*content.average));
}

TEST_F(BealsCommands, EachRunFromTheColourAppendsAndTheExportStartsAnew) {
    state.gesture.bealsPickMode = 1;
    colour({2, 4, 9}, 1);  // red
    state.selectors.releveColourIndex = 1;
    pick(3);
    BealsWindowContent content;
    ASSERT_TRUE(loadBealsWindow(state, ui, content));
    ASSERT_TRUE(recomputeBealsWindow(state, ui, true, content));
    ASSERT_TRUE(recomputeBealsWindow(state, ui, false, content));
    // Mode 1 appends on the load and on both recomputations, whatever their flag: 3 runs of 30
    // species make 90 lines.
    EXPECT_EQ(linesOf(resultFile(), "3 (1003)"), 90u);

    // Columns reordered: the red columns now show relevés 9, 2 and 4.
    std::swap(state.table.releveNumbers[2], state.table.releveNumbers[9]);
    // Colours belong to columns, not to relevés, so the swap leaves columns 2, 4 and 9 red while
    // columns 2 and 9 have exchanged their relevés.
    colour({2, 4, 9}, 0);
    colour({2, 4, 9}, 1);
    ASSERT_TRUE(exportRedReleves(state, ui, false, content));
    const std::string text = resultFile();
    EXPECT_EQ(linesOf(text, "3 (1003)"), 0u);
    const std::vector<std::string> lines = splitTextLines(text);
    ASSERT_EQ(lines.size(), 90u);
    EXPECT_TRUE(lines[0].starts_with("9 (1009) "));
    EXPECT_TRUE(lines[30].starts_with("4 (1004) "));
    EXPECT_TRUE(lines[60].starts_with("2 (1002) "));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The relevé exported last stays picked, by its number and not by its column, which is 9 here.
    EXPECT_EQ(state.gesture.pickedReleve, 2);
    EXPECT_EQ(content.releveCaption, "2 (1002)");
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find(bealsResultPath(state)), std::string::npos);
}

TEST_F(BealsCommands, CancelledExportLeavesTheFile) {
    state.gesture.bealsPickMode = 1;
    colour({1, 2}, 1);
    pick(7);
    BealsWindowContent content;
    ASSERT_TRUE(loadBealsWindow(state, ui, content));
    const std::string before = resultFile();
    // Set only after the load has finished, so that the cancel meets the export and not the load.
    ui.cancelLongWorkAfterPolls = 0;
    BealsWindowContent after;
    EXPECT_FALSE(exportRedReleves(state, ui, false, after));
    // The file still holds the lines of the load: a cancelled export must neither empty it nor
    // leave a part of its own lines there.
    EXPECT_EQ(resultFile(), before);
    EXPECT_TRUE(after.rows.empty());
}

TEST_F(BealsCommands, ExportWithoutRedRelevésEmptiesTheFile) {
    state.gesture.bealsPickMode = 1;
    pick(7);
    BealsWindowContent content;
    ASSERT_TRUE(loadBealsWindow(state, ui, content));
    ASSERT_TRUE(exportRedReleves(state, ui, false, content));
    EXPECT_EQ(resultFile(), "");
    EXPECT_EQ(content.releveCaption, "7 (1007)") << "the window keeps its relev\xE9";
}

TEST_F(BealsCommands, LimitAnswers) {
    struct Case {
        std::vector<std::optional<std::string>> answers;
        std::size_t asked;
        bool written;
        double limit;
    };
    // A limit is accepted from 0 up to, but not including, 1. In the first case 1, 1.0 and -0.001
    // are each asked again and 0.999 is taken, which makes four questions. An empty answer or a
    // cancel ends the command at once, without a further question.
    const Case cases[] = {
        {{"1", "1.0", "-0.001", "0.999"}, 4, true, 0.999},
        {{"0"}, 1, true, 0},
        {{"0,5"}, 1, true, 0.5},
        {{"abc"}, 2, false, 0},  // refused by name, asked again, then cancelled
        {{""}, 1, false, 0},
        {{std::nullopt}, 1, false, 0},
        {{"2", std::nullopt}, 2, false, 0},
    };
    for (const Case& c : cases) {
        ScriptedPlatform p;
        const std::string path = (folder / "prob.txt").string();
        // The old text shows whether the command touched the file: a refused or cancelled limit
        // must leave it in place.
        std::ofstream(path, std::ios::binary) << "old";
        p.fileAnswers.push_back(path);
        for (const auto& a : c.answers) p.inputAnswers.push_back(a);
        runMenuEntry("cockrele", state, p);
        ASSERT_EQ(p.inputs.size(), c.asked) << c.answers.front().value_or("<cancel>");
        EXPECT_EQ(p.inputs[0].title, "LIMIT");
        EXPECT_EQ(p.inputs[0].defaultText, "0.100");
        const std::string text = read(path);
        if (!c.written) {
            EXPECT_EQ(text, "old");
            continue;
        }
        // Every line's key reaches the limit, and an absent species is written only then.
        std::size_t lines = 0;
        for (const std::string& line : splitTextLines(text)) {
            ++lines;
            // The key stands behind the last semicolon. The "0" put before it lets a key without a
            // leading zero be read, .5 as 0.5, and does not change others: 1.25 becomes 01.25.
            EXPECT_GE(std::stod("0" + line.substr(line.rfind(';') + 1)), c.limit) << line;
        }
        EXPECT_GT(lines, 0u);
        if (c.limit == 0) {
            // Every value reaches a limit of 0, so each of the 20 relevés gets a line for each of
            // the 30 species, 600 in all.
            EXPECT_EQ(lines, 20u * 30u);
        }
    }
}

TEST_F(BealsCommands, ProbabilityTableFileDialogAndColour) {
    // No file answer is given for the first run, which stands for a cancelled file dialog.
    ScriptedPlatform p;
    runMenuEntry("cockrele", state, p);
    ASSERT_EQ(p.fileDialogs.size(), 1u);
    EXPECT_EQ(p.fileDialogs[0].title, "SAVE TABLE with BEALS PROB. VALUES");
    EXPECT_EQ(p.fileDialogs[0].filter, "Text format TXT|*.txt|All files (*.*)|*.*");
    EXPECT_TRUE(p.inputs.empty()) << "a cancelled file dialog ends the command";

    colour({4}, 3);
    state.selectors.releveColourIndex = 3;
    // The name has no extension; the command adds .TXT, and the file is read back under that name.
    const std::string path = (folder / "sea").string();
    p.fileAnswers.push_back(path);
    p.inputAnswers.push_back("0.999");
    runMenuEntry("cockrele", state, p);
    const std::string text = read(path + ".TXT");
    for (const std::string& line : splitTextLines(text)) EXPECT_TRUE(line.starts_with("1004;")) << line;
    // Needed beside the loop, which would pass on an empty file without checking a line.
    EXPECT_FALSE(text.empty());
}

TEST_F(BealsCommands, ProbabilityTableReadsInRAsOneRowPerValue) {
    if (!test::rscriptInstalled()) GTEST_SKIP() << "R is not installed";
    // The command writes the relevés of the selected colour, so colouring every column takes in
    // the whole table.
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c) colour({c}, 2);
    state.selectors.releveColourIndex = 2;
    const std::string path = (folder / "prob").string();
    ScriptedPlatform p;
    p.fileAnswers.push_back(path);
    p.inputAnswers.push_back("0.1");
    runMenuEntry("cockrele", state, p);
    const std::string file = path + ".TXT";
    const std::size_t lines = splitTextLines(read(file)).size();
    ASSERT_GT(lines, 0u);
    // R must find four fields in each line and as many rows as the file has lines. The first field
    // is the source number, 1001 to 1020; the fourth is the key, from the limit 0.1 up to 2.
    const auto out = test::runRscript((folder / "read.R").string(),
                                      "d <- read.table(\"" + file +
                                          "\", sep = \";\")\n"
                                          "cat(nrow(d), ncol(d), all(d[[4]] >= 0.1 & d[[4]] <= 2), "
                                          "all(d[[1]] >= 1001 & d[[1]] <= 1020), sep = \" \"); cat(\"\\n\")\n");
    // The key is the value, plus 1 where the species is present.
    EXPECT_EQ(out, std::to_string(lines) + " 4 TRUE TRUE\n");
}

TEST(BealsLimitAnswer, ReadsDecimalCommaAndRefusesText) {
    EXPECT_EQ(readLimitAnswer("0,5"), 0.5);
    EXPECT_EQ(readLimitAnswer(" 0.25 "), 0.25);
    // Both refusals look alike here, but the command treats them differently: after a text it asks
    // again, after an empty answer it stops.
    EXPECT_EQ(readLimitAnswer("abc"), std::nullopt);
    EXPECT_EQ(readLimitAnswer(""), std::nullopt);
}

}  // namespace
}  // namespace kavro
