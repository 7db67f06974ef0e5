// Header data analysis on the header work files: fields read by position,
// the RTF report and the syntaxon names file.

#include "core/app/head/header_analysis_commands.h"

#include <gtest/gtest.h>

#include "core/app/table/header_commands.h"
#include "core/export/rtf_export_file.h"
#include "core/formats/tablefile_test_support.h"
#include "core/header/head_fixture.h"
#include "support/unrtf.h"

namespace kavro::testing {
namespace {

using V = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Analyses here compare two sets of relevés. Those whose colour index equals releveColourIndex
// fill the first count column and the rest fill the second, so load() colours 1 and 2 and leaves 3
// and 4.
class HeaderAnalysisFiles : public TableFileTest {
protected:
    // Four relevés, 1 and 2 red: Releve number (4), Syntaxon (5), Cover (3, last).
    void load(const std::string& structure = "   1  Releve number\r\n   5  Syntaxon\r\n  10  Cover\r\n",
              const V& records = {"   1AB01  5", "   2AB01 75", "   3XY   75", "   4AB01  5"}) {
        headFixture(state);
        writeBytes(workFile("hlavicka.stc"), structure);
        std::string data;
        for (const auto& r : records) data += r + "\r\n";
        writeBytes(workFile("hlavicka.exc"), data);
        // The layout comes from the work files, so both must be written before this call. A
        // structure line gives only a start column. Syntaxon therefore runs from 5 up to 9, just
        // before the next start at 10, and yields "AB01 " for record 1.
        loadHeaderLayout(state, ui);
        state.selectors.releveColourIndex = 1;
        for (std::int32_t j : {1, 2}) state.table.releveColours[static_cast<std::size_t>(j)].index = 1;
    }
    V categoryLines(const HeaderAnalysisParams& p) {
        const HeaderAnalysisRun run = runHeaderAnalysis(state, ui, p);
        EXPECT_EQ(run.status, HeaderAnalysisStatus::Done);
        // The first six lines are the report's heading. The size check keeps the iterators in
        // range when a run failed and returned fewer lines; the caller then sees no categories.
        return run.lines.size() > 6 ? V(run.lines.begin() + 6, run.lines.end()) : V{};
    }
};

// The second parameter is the field's number counted from 1, so 2 is Syntaxon and 3 is Cover. The
// first is true when the short headers are analysed instead of a field.
TEST_F(HeaderAnalysisFiles, FieldsAreReadOverTheirWidthsTheLastToTheRecordEnd) {
    load();
    // Syntaxon: AB01 twice among the red relevés, once among the others (XY is no category).
    V lines = categoryLines({false, 2});
    ASSERT_EQ(lines.size(), 1u);
    // Two counts of seven characters each come first: relevés 1 and 2 are red with AB01, relevé 4
    // is not red. The statistic follows, and the category text begins at offset 24.
    EXPECT_EQ(lines[0].substr(0, 14), "2      1      ");
    EXPECT_EQ(lines[0].substr(24), "AB01 ");
    // Cover is the last field: "  5" and " 75", each once on either side.
    lines = categoryLines({false, 3});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(24), "    5");
    EXPECT_EQ(lines[1].substr(24), "   75");
    // A one-field structure reads the whole record.
    load("   1  Everything\r\n");
    lines = categoryLines({false, 1});
    // All four whole records differ, yet two lines come back, because a text becomes a category
    // only when a red relevé has it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(24), "   1AB01  5");
}

TEST_F(HeaderAnalysisFiles, NothingToAnalyse) {
    headFixture(state);
    // Without a structure even the short headers are refused, so this check comes before the
    // choice between short headers and a field.
    EXPECT_EQ(runHeaderAnalysis(state, ui, {true, 0}).status, HeaderAnalysisStatus::NoFields);
    load();
    EXPECT_EQ(runHeaderAnalysis(state, ui, {false, 0}).status, HeaderAnalysisStatus::NoField);
    // The two refusals so far are told by status alone; the missing data file below also shows a
    // message.
    EXPECT_TRUE(ui.messages.empty());
    // Short headers need no field.
    EXPECT_EQ(runHeaderAnalysis(state, ui, {true, 0}).status, HeaderAnalysisStatus::Done);
    // The layout is still in the state after the file is gone, so the run passes the field checks
    // and fails only when it needs the records.
    std::filesystem::remove(workFile("hlavicka.exc"));
    EXPECT_EQ(runHeaderAnalysis(state, ui, {false, 2}).status, HeaderAnalysisStatus::NoData);
    EXPECT_EQ(takeMessages().size(), 1u);
}

TEST_F(HeaderAnalysisFiles, TooManyCategoriesIsTold) {
    V records;
    for (int id = 1; id <= 1001; ++id) {
        std::string r = std::to_string(id);
        // Right-aligned in 8 columns, every record has the same length and a text of its own,
        // which makes 1001 categories.
        records.push_back(std::string(8 - r.size(), ' ') + r);
    }
    headFixture(state);
    buildTable(state, 1, 1001, {{1, 1, 10}});
    writeBytes(workFile("hlavicka.stc"), "   1  Number\r\n");
    std::string data;
    for (const auto& r : records) data += r + "\r\n";
    writeBytes(workFile("hlavicka.exc"), data);
    loadHeaderLayout(state, ui);
    EXPECT_EQ(runHeaderAnalysis(state, ui, {false, 1}).status, HeaderAnalysisStatus::TooManyCategories);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Too many categories!!!");
}

TEST_F(HeaderAnalysisFiles, ReportStandsInTheRtfFileAndReadsInUnrtf) {
    load();
    const V lines = runHeaderAnalysis(state, ui, {false, 2}).lines;
    state.shell.rtfExportFile = at("export.rtf");
    // The file starts as a complete RTF document. New text has to go in before the closing
    // "\\par}" line, which is why the file must still end with that line after the append.
    writeBytes(state.shell.rtfExportFile, rtfExportHeader() + "\r\n     \\par}\r\n");
    // No group name at all gives the title for red relevés. A name that is present but blank leads
    // to a question instead, as AnEmptyGroupNameIsAskedFor shows.
    EXPECT_TRUE(addHeaderAnalysisToRtf(state, ui, lines, {}));
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "This information was added into the file: " + state.shell.rtfExportFile);
    const std::string rtf = readBytes(state.shell.rtfExportFile);
    EXPECT_TRUE(contains(rtf, "{\\b\\fs24\\ul Header data analysis for red relev\\'e9s \\par}"));
    EXPECT_TRUE(rtf.ends_with("     \\par}\r\n"));
    // From a species group with a name of braces: escaped, and the document still one group.
    EXPECT_TRUE(addHeaderAnalysisToRtf(state, ui, lines, {std::string("Alnion {wet}")}));
    // A bare brace opens or closes an RTF group, so an unescaped name could end the document early
    // or leave it open.
    EXPECT_TRUE(contains(readBytes(state.shell.rtfExportFile), "for Alnion \\{wet\\} group \\par}"));
    // unrtf is an outside program and may not be installed; the byte checks above hold without it.
    if (hasUnrtf()) {
        const auto text = unrtfText(state.shell.rtfExportFile);
        ASSERT_TRUE(text);
        EXPECT_TRUE(contains(*text, "Header data analysis for Alnion {wet} group"));
        // unrtf shows each run of blanks as one.
        EXPECT_TRUE(contains(*text, "No + No - Statistic Group"));
        EXPECT_TRUE(contains(*text, "2 1 0.0 AB01"));
    }
}

TEST_F(HeaderAnalysisFiles, AFailedAppendIsToldNotAnnounced) {
    load();
    const V lines = runHeaderAnalysis(state, ui, {false, 2}).lines;
    // A blank export name fails without a message, while a named file that does not exist fails
    // with one and is not created.
    state.shell.rtfExportFile = "   ";
    EXPECT_FALSE(addHeaderAnalysisToRtf(state, ui, lines, {}));
    EXPECT_TRUE(ui.messages.empty());
    state.shell.rtfExportFile = at("missing.rtf");
    EXPECT_FALSE(addHeaderAnalysisToRtf(state, ui, lines, {}));
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(contains(shown[0].text, "This information was added"));
    EXPECT_FALSE(std::filesystem::exists(state.shell.rtfExportFile));
}

TEST_F(HeaderAnalysisFiles, AnEmptyGroupNameIsAskedFor) {
    load();
    state.shell.rtfExportFile = at("export.rtf");
    writeBytes(state.shell.rtfExportFile, rtfExportHeader() + "\r\n     \\par}\r\n");
    // Ok to the question leads on to the input box, whose text becomes the name. Cancel skips the
    // box and uses " < unknown > ", whose own blanks cause the double spaces in the title.
    ui.messageAnswers = {MsgResult::Ok};
    ui.inputAnswers = {std::string("Typed")};
    EXPECT_TRUE(addHeaderAnalysisToRtf(state, ui, {"x"}, {std::string("  ")}));
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(ui.inputs[0].title, "GROUP NAME FOR EXPORT");
    ui.messageAnswers = {MsgResult::Cancel};
    EXPECT_TRUE(addHeaderAnalysisToRtf(state, ui, {"x"}, {std::string("")}));
    const std::string rtf = readBytes(state.shell.rtfExportFile);
    EXPECT_TRUE(contains(rtf, "for Typed group"));
    EXPECT_TRUE(contains(rtf, "for  < unknown >  group"));
}

TEST_F(HeaderAnalysisFiles, SyntaxonNamesFromTheChosenFile) {
    load();
    const V lines = runHeaderAnalysis(state, ui, {false, 2}).lines;
    writeBytes(at("synt.txt"), "AB01     Alnion glutinosae\r\n");
    ui.fileAnswers = {at("synt.txt")};
    const auto named = addSyntaxonNames(state, ui, lines);
    ASSERT_TRUE(named);
    // AB01 is the only category, so its line is the last one. The name is joined to the code by a
    // single blank, however wide the gap in the names file.
    EXPECT_TRUE(named->back().ends_with("AB01 Alnion glutinosae"));
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "IMPORT OF FULL SYNTAXA NAMES");
    ui.fileAnswers = {std::nullopt};
    // A cancelled file dialog and a file that does not exist both return no lines, so the caller
    // keeps those it has.
    EXPECT_FALSE(addSyntaxonNames(state, ui, lines));
    ui.fileAnswers = {at("none.txt")};
    EXPECT_FALSE(addSyntaxonNames(state, ui, lines));
}

}  // namespace
}  // namespace kavro::testing
