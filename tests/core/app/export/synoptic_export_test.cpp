/*
 * Checks how synoptic tables are appended to the RTF export file, when the CC item is enabled, and
 * how the Table Beals text is built and saved. The fixture prepares an export file, and the tests
 * read back what follows its header. Expected cells and titles are mostly computed through the
 * synoptic model and its options, so the RTF is held to the same values. The Table Beals tests
 * colour species red (index 1) as targets and blue (index 2) as references, first calling the
 * writer with a text sink and then the whole command with its messages and file dialog.
 */
#include "core/app/export/export_menu.h"

#include <gtest/gtest.h>

#include "core/app/export/export_fixture.h"
#include "core/app/settings.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/export/rtf_export_file.h"
#include "core/export/table_beals.h"
#include "core/synoptic/synoptic_rtf.h"
#include "support/scripted_platform.h"
#include "support/unrtf.h"
#include "core/util/numtext.h"
#include <filesystem>

namespace kavro {
namespace {

using testing::readBytes;
using testing::writeBytes;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Visible characters of an RTF piece: control words and braces dropped.
std::size_t visibleLength(const std::string& rtf) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '{' || rtf[i] == '}') continue;
        if (rtf[i] == '\\') {
            ++i;
            if (i < rtf.size() && !std::isalnum(static_cast<unsigned char>(rtf[i]))) {
                ++n;  // an escaped brace or backslash
                continue;
            }
            while (i < rtf.size() && std::isalnum(static_cast<unsigned char>(rtf[i]))) ++i;
            if (i < rtf.size() && rtf[i] != ' ') --i;
            continue;
        }
        ++n;
    }
    return n;
}

class SynopticExport : public testing::ExportFixture {
protected:
    SynopticExport() {
        // The file needs both the header and this closing tail; the test with a bare "{\rtf1}"
        // shows that a shorter file makes the menu ask for another one.
        writeBytes(state.shell.rtfExportFile, rtfExportHeader() + "\r\n     \\par}\r\n");
        state.table.speciesColours[2].index = 7;  // grey
    }
    std::string appended() {
        const std::string rtf = readBytes(state.shell.rtfExportFile);
        // substr throws if the file is shorter than the header, so a damaged file fails the test
        // at once. The result still includes the closing tail.
        return rtf.substr(rtfExportHeader().size());
    }
};

TEST_F(SynopticExport, SimpleTableRowsAndHeadStandOverTheirColumns) {
    // Width 4 cuts the species names, which is why the grey row below is looked up by "Ranu"
    // alone.
    for (std::int32_t width : {20, 4}) {
        state.shell.speciesNameWidth = width;
        state.view.synopticTableType = kPercentageConstancy;
        // The file is reset in each round, otherwise the searches would find the table of the
        // previous width.
        writeBytes(state.shell.rtfExportFile, rtfExportHeader() + "\r\n     \\par}\r\n");
        exportSimpleSynopticToRtf(state, platform, {true, true, true});
        const std::string f = appended();
        EXPECT_TRUE(contains(f, "{\\b\\fs14\\ul Percentage synoptic table \\par}"));
        const std::size_t head = f.find("{\\fs12\\f4 Group No.");
        // The search starts behind the 19 characters of the text found above, so the 1 in \fs12 is
        // not taken for the first group number. The end is the blank after that number.
        const std::size_t headEnd = f.find(" ", f.find("1", head + 19));
        const std::size_t row = f.find("{\\i\\fs12");
        // The added 1 steps over the brace that closes the name, so the position is the opening
        // brace of the first cell.
        const std::size_t firstCell = f.find("}{\\fs12", row) + 1;
        const std::size_t cellEnd = f.find('}', firstCell);
        // The head's first number ends where the first cell ends.
        EXPECT_EQ(visibleLength(f.substr(head, headEnd - head)),
                  visibleLength(f.substr(row, cellEnd - row))) << width;
        // Grey rows in grey, not magenta.
        EXPECT_TRUE(contains(f, "{\\i\\fs12\\cf15 Ranu")) << width;
        EXPECT_FALSE(contains(f, "\\cf5 "));
    }
    EXPECT_EQ(settingText(state, Setting::exportOriginalColours), "yes");
}

TEST_F(SynopticExport, CellsAndTitlesAreThoseOfTheScreen) {
    for (std::int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        state.view.synopticTableType = type;
        writeBytes(state.shell.rtfExportFile, rtfExportHeader() + "\r\n     \\par}\r\n");
        exportSimpleSynopticToRtf(state, platform, {});
        settleSynopticView(state);
        const SynopticOptions o = synopticOptions(state);
        const SynopticSetup s = synopticSetup(state.table, o.cut);
        // Rows 1 to shownSpeciesCount are computed, which leaves out the formally deleted fifth
        // species.
        const SynopticModel m = computeSynoptic(state.table, s, o, 1, state.table.shownSpeciesCount, s.G);
        const std::string f = appended();
        const std::string title = type == 10 ? "Average cover (Barkman's TCV)" : synopticTitle(o, s.G);
        EXPECT_TRUE(contains(f, "{\\b\\fs14\\ul " + title + " \\par}")) << type;
        std::string cells;
        // The cells of species 2 are joined into one string, so the match requires every group in
        // order, each right-aligned to six characters and with nothing between them.
        for (std::int32_t g = 1; g <= s.G; ++g) cells += "{\\fs12 " + rightAlign(cellText(m, o, 2, g), 6) + "}";
        EXPECT_TRUE(contains(f, cells)) << type << " " << cells;
    }
}

TEST_F(SynopticExport, CombinedLayoutsAppendDocumentsUnrtfReads) {
    state.view.synopticTableType = kCombinedTable;
    // The file is not reset between the layouts, so it collects seven tables, and unrtf has to
    // read them all as one document.
    for (int layout = 0; layout <= 6; ++layout) {
        state.settings[61] = std::to_string(layout);
        ASSERT_EQ(exportSynopticToRtfMenu(state, platform).dialog, "");
        settleSynopticView(state);
        const SynopticOptions o = synopticOptions(state);
        const SynopticSetup s = synopticSetup(state.table, o.cut);
        const SynopticModel m = computeSynoptic(state.table, s, o, 1, state.table.shownSpeciesCount, s.G);
        const CombinedFields c = combinedFields(m.at(2, 1), o);
        EXPECT_TRUE(contains(appended(), "{\\fs12 " + c.first + "}{\\fs12\\super " + c.second + "}")) << layout;
        EXPECT_TRUE(contains(appended(), "{\\b\\fs14\\ul " + combinedTitle(o, s.G) + " \\par}")) << layout;
    }
    EXPECT_TRUE(platform.messages.empty());
    // The reading test runs only where unrtf is installed; there the escaped braces of the name
    // must come back as plain ones.
    if (testing::hasUnrtf()) {
        const auto text = testing::unrtfText(state.shell.rtfExportFile);
        ASSERT_TRUE(text);
        EXPECT_TRUE(contains(*text, "Carex {nigra}"));
    }
}

TEST_F(SynopticExport, SimpleTableOpensTheOptionsAndAShortFileIsChosenAgain) {
    state.view.synopticTableType = kFidelityTable;
    EXPECT_EQ(exportSynopticToRtfMenu(state, platform).dialog, "SynopticExportDialog");
    writeBytes(state.shell.rtfExportFile, "{\\rtf1}");
    // The new file choice is cancelled, so the menu must return without opening the options,
    // although the table type alone would call for them.
    platform.fileAnswers.push_back(std::nullopt);
    EXPECT_EQ(exportSynopticToRtfMenu(state, platform).dialog, "");
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
}

TEST_F(SynopticExport, CcItemOnlyForPercentageAndAverageCover) {
    // The state is kept through the loop, and 2 follows 1 as 10 follows 6, so the item must be
    // switched off again and not merely on.
    for (int type : {0, 1, 2, 4, 6, 10, 20}) {
        state.view.synopticTableType = type;
        synopticExportMenuOpened(state, platform);
        EXPECT_EQ(state.shell.menuItems["synoform(1)"].enabled, type == 1 || type == 6) << type;
    }
}

TEST_F(SynopticExport, TableBealsLeavesOutReferencesWithoutWeight) {
    Table& t = state.table;
    // Target Poa annua (row 3), references Carex (row 1) and the group row (row 4, weights 0 + 0... negative codes).
    t.speciesColours[3].index = 1;
    t.speciesColours[1].index = 2;
    t.speciesColours[4].index = 2;
    // With code 160 the group row has no weight, so it is no reference in spite of its colour.
    // Relevé 4, where it is the only blue species, therefore gets no line.
    setCode(4, 1, 160);
    setCode(4, 4, 160);
    TextSink out;
    writeTableBeals(t, out);
    // Carex grows in relevés 1 and 3 (weight 2 each), never with Poa (relevé 2).
    EXPECT_EQ(out.text(), "Poa annua; 1 ; 0 ; 0 ; 0 ; 1 \r\nPoa annua; 3 ; 0 ; 0 ; 0 ; 1 \r\n");

    t.speciesColours[1].index = 0;
    t.speciesColours[2].index = 2;  // Ranunculus: 1, 25, 50, 80 % -> weights 1, 3, 3, 3
    TextSink again;
    writeTableBeals(t, again);
    // Ranunculus now has the weights 1 + 3 + 3 + 3 = 10, of which 3 lie in relevé 2, the only one
    // with Poa annua; this agrees with the .3.
    EXPECT_TRUE(contains(again.text(), "Poa annua; 2 ; .3 ; 2 ; .3 ; 1 \r\n")) << again.text();
}

// Without red targets and blue references, or with no relevé holding a
// reference, the command tells what it needs and asks for no file.
TEST_F(SynopticExport, TableBealsSaysWhatItNeedsBeforeAskingForAFile) {
    struct Case {
        const char* label;
        int carex, ranunculus, poa;  // species colours of rows 1..3
        const char* told;
    };
    const Case cases[] = {
        {"nothing coloured", 0, 7, 0, "0 red and 0 blue"},
        {"no reference", 1, 7, 0, "1 red and 0 blue"},
        {"no target", 0, 2, 0, "0 red and 1 blue"},
        {"the reference has only covers of 0 %", 1, 7, 2, "would be empty"},
    };
    // Poa's only cell gets a cover of 0 %. This matters in the last case, where Poa is the blue
    // species: the colours suffice, yet no line would result, and that must be noticed before the
    // dialog. Index 7 counts as neither red nor blue.
    setCode(3, 2, 160);
    for (const Case& c : cases) {
        platform.messages.clear();
        state.table.speciesColours[1].index = c.carex;
        state.table.speciesColours[2].index = c.ranunculus;
        state.table.speciesColours[3].index = c.poa;
        exportTableBeals(state, platform);
        ASSERT_EQ(platform.messages.size(), 1u) << c.label;
        EXPECT_TRUE(contains(platform.lastMessage(), c.told)) << c.label << ": " << platform.lastMessage();
        EXPECT_TRUE(contains(platform.lastMessage(), "No file was written")) << c.label;
        EXPECT_TRUE(platform.fileDialogs.empty()) << c.label;
    }
}

TEST_F(SynopticExport, TableBealsAsksWhereToSaveAndQuotesANameWithTheSeparator) {
    state.table.speciesRecords[1].name = "Carex; nigra";
    state.table.speciesColours[1].index = 1;
    state.table.speciesColours[2].index = 2;
    // A cancelled file choice ends the command silently, unlike the missing colours above, which
    // are told.
    platform.fileAnswers.push_back(std::nullopt);
    exportTableBeals(state, platform);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(platform.fileDialogs[0].save);
    EXPECT_TRUE(platform.messages.empty());

    const std::string path = folder.file("beals table.txt");
    platform.fileAnswers.push_back(path);
    exportTableBeals(state, platform);
    // Ranunculus grows in all four relevés: one line for Carex in each.
    const std::string text = readBytes(path);
    // The name contains the separator, so it is written in quotes; without them it would read as
    // two columns.
    EXPECT_EQ(text.substr(0, 19), "\"Carex; nigra\"; 1 ;");
    EXPECT_EQ(testing::crlfLines(text).size(), 4u) << text;
    EXPECT_EQ(platform.lastMessage(), "Table Beals was written to " + path + ": 4 lines.");
}

}  // namespace
}  // namespace kavro
