// Analysis > Matching on a small table in three groups: the view on and
// off, its model following the groups, the export read back by R, the sort
// and the short head.

#include "core/app/similarity/matching_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/table/undo_commands.h"
#include "core/export/r_script.h"
#include "core/model/consistency.h"
#include "core/model/table_fill.h"
#include "core/similarity/matching_export.h"
#include "core/synoptic/groups.h"
#include "core/util/numtext.h"
#include "support/redraw.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// One row per relevé and one column per species, the other way round than the fillTable cells,
// which name the species first. Species 4 is in all nine relevés; species 5 just in relevés 3 and
// 9.
constexpr int kPresence[9][5] = {{1, 1, 0, 1, 0}, {1, 0, 1, 1, 0}, {1, 0, 0, 1, 1}, {0, 1, 0, 1, 0}, {1, 1, 0, 1, 0},
                                 {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 1}};

// gtest makes a new object for each test, so the state and the recorded messages start fresh.
class MatchingCommands : public ::testing::Test {
protected:
    AppState s;
    ScriptedPlatform platform;
    fs::path folder;

    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / ("matching_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        Table& t = s.table;
        t.maxReleves = 100;
        t.maxSpecies = 100;
        t.recreateArrays();
        std::vector<Occurrence> cells;
        for (int r = 0; r < 9; ++r)
            for (int sp = 0; sp < 5; ++sp)
                if (kPresence[r][sp]) cells.push_back({sp + 1, r + 1, 5 + r});
        fillTable(t, 5, 9, cells);
        for (std::int32_t c = 1; c <= 9; ++c) t.releveNumbers[c].sourceNumber = 100 + c;
        // The separators after columns 3 and 5 make groups of 3, 2 and 4 relevés as long as both
        // levels cut.
        t.releveSeparatorLevels[3] = 1;
        t.releveSeparatorLevels[5] = 2;
        s.standardisationMode = 0;
        s.fidelityMeasureIndex = 2;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The relevé ids from left to right. They start as 1 to 9, so after a sort an entry shows
    // which relevé now stands in that column.
    std::vector<std::int32_t> ids() const {
        std::vector<std::int32_t> v;
        for (std::int32_t c = 1; c <= s.table.releveCount; ++c) v.push_back(s.table.releveNumbers[c].id);
        return v;
    }
    // The values of one relevé column from a model made now.
    ReleveMatching valuesOfColumn(std::int32_t c, MatchingIndex index) {
        // Made from the current state and not taken from s.matching.model, so the helper also
        // works with no view open. Occurrences are stored by relevé id, not by column; after a
        // sort the two differ, hence the way through releveNumbers.
        const auto model = computeMatchingModel(s);
        ReleveMatching out;
        std::vector<MatchingTerms> scratch;
        evaluateReleve(*model, s.table.releveOccurrences[s.table.releveNumbers[c].id], index, out, scratch);
        return out;
    }
    std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(MatchingCommands, IndexItemsSwitchTheViewAndTheMenus) {
    // The number in combinde selects the index; choosing the shown one again, as further down,
    // closes the view.
    runMenuEntry("combinde(1)", s, platform);
    EXPECT_EQ(s.matching.shownIndex, 1);
    ASSERT_TRUE(s.matching.model);
    EXPECT_EQ(s.matching.model->groupCount(), 3);
    EXPECT_FALSE(s.shell.topMenusEnabled[MenuFile]);
    EXPECT_TRUE(s.shell.topMenusEnabled[MenuAnalysis]);
    EXPECT_TRUE(s.shell.menuItems["matching.sortReleves"].enabled);
    EXPECT_EQ(s.shell.canvasFont.name, "Courier new");

    // Another index: the view stays, menus stay off, a new model.
    const auto first = s.matching.model;
    runMenuEntry("combinde(3)", s, platform);
    EXPECT_EQ(s.matching.shownIndex, 3);
    EXPECT_NE(s.matching.model, first);
    EXPECT_FALSE(s.shell.topMenusEnabled[MenuFile]);

    runMenuEntry("combinde(3)", s, platform);
    EXPECT_EQ(s.matching.shownIndex, 0);
    EXPECT_FALSE(s.matching.model);
    EXPECT_TRUE(s.shell.topMenusEnabled[MenuFile]);
    EXPECT_FALSE(s.shell.menuItems["matching.sortReleves"].enabled);
    EXPECT_NE(s.shell.canvasFont.name, "Courier new");
}

TEST_F(MatchingCommands, HierarchyChangeWhileShownRecomputesTheCounts) {
    runMenuEntry("combinde(2)", s, platform);
    redrawTable(s);
    ASSERT_EQ(s.matching.model->groupCount(), 3);
    // Only level-1 separators cut now: two groups of 3 and 6.
    s.selectors.separatorHierarchy = true;
    s.selectors.separatorLevelIndex = 0;
    // The selectors are set directly, with no command run: the redraw has to notice that the
    // groups no longer fit the model and make a new one.
    redrawTable(s);
    ASSERT_TRUE(s.matching.model);
    EXPECT_EQ(s.matching.model->groupCount(), 2);
    // Entry 0 is unused because groups count from 1. Relevés 1..3 stay a group, and the former
    // groups of 2 and 4 become one of 6.
    EXPECT_EQ(s.matching.model->counts.groupSizes, (std::vector<std::int32_t>{0, 3, 6}));
    EXPECT_EQ(s.table.releveGroupNumbers[9], 2);
    // The painter shows the new sizes.
    bool sizesShown = false;
    for (const DisplayItem& item : s.view.display.items)
        if (const auto* run = std::get_if<TextRun>(&item); run && run->text.find("     3     6 Max. Qual.") != std::string::npos)
            sizesShown = true;
    EXPECT_TRUE(sizesShown);
}

TEST_F(MatchingCommands, ViewRowsShowIndexValuesBestGroupAndQuality) {
    s.view.canvas = {800, 400, 8, 10};
    runMenuEntry("combinde(3)", s, platform);
    redrawTable(s);
    const ReleveMatching r6 = valuesOfColumn(6, MatchingIndex::FQI);
    // Relevé 6 has source number 106 and is in group 3. The fields are 6, 8 and 5 wide, 19
    // characters; the next line fills up to 20 and adds 6 blanks, so the values start after
    // character 26.
    std::string expected = "     6     106    3";
    expected += std::string(20 - expected.size(), ' ') + std::string(6, ' ');
    // Values are right-aligned in fields of 6. The subtraction is unsigned, so this holds for
    // texts of at most 6 characters.
    for (double v : r6.values) expected += std::string(6 - viewValueText(v).size(), ' ') + viewValueText(v);
    expected += std::string(4, ' ') + std::to_string(r6.bestGroup) + std::string(6 - viewValueText(roundedQuality(r6.quality)).size(), ' ') +
                viewValueText(roundedQuality(r6.quality));
    bool found = false;
    for (const DisplayItem& item : s.view.display.items)
        if (const auto* run = std::get_if<TextRun>(&item); run && run->text == expected) found = true;
    EXPECT_TRUE(found) << expected;
}

TEST(MatchingExportLines, FollowTheFixedLayout) {
    Table t(10, 10);
    fillTable(t, 1, 1, std::vector<Occurrence>{{1, 1, 5}});
    t.releveNumbers[1] = {1, 471};
    MatchingModel m;
    m.counts.groupCount = 2;
    // The model is written by hand and need not fit the one-relevé table: the sizes 12 and 7 are
    // printed from it as they are.
    m.counts.groupSizes = {0, 12, 7};
    m.counts.idLimit = 2;
    m.counts.counted = {0, 1};
    m.groupOfColumn = {0, 1};
    // Terms lie species by species, one entry per group: species id * groupCount + group - 1.
    // Species 1 thus starts at 2, and the two entries before it belong to the unused id 0. 35.5 of
    // a total of 100 gives 35.5 and 4 of 100 gives 4.0.
    m.terms = {{}, {}, {35.5, 0}, {4, 0}};
    m.constancyTotals = {0, 100, 100};
    m.positiveTotals = {0, 0, 0};
    layOutReleveSums(m);
    TextSink out;
    ASSERT_TRUE(writeMatchingExport(t, m, MatchingIndex::FQI, out));
    EXPECT_EQ(out.text(),
              "Number of releves:         12     7  Max.  Qual.\r\n"
              "                            1     2\r\n"
              "     1     471    1      35.5   4.0     1   1.1\r\n");
}

// Every value's field is its export text, whether the value is one of the
// usual ones or not: near 1000, above it, negative, and a group whose total
// is 0 (the value is 0); nine groups, so the last run of groups is short.
TEST(MatchingExportLines, WriteEveryValueAsItsExportText) {
    Table t(10, 10);
    fillTable(t, 1, 1, std::vector<Occurrence>{{1, 1, 5}});
    t.releveNumbers[1] = {1, 2};
    // Read with the totals below as 100 * constancy / total: 2000 gives 2000.0 and 5 over -100
    // gives -5.0. With one decimal 999.94 becomes 999.9 and 999.96 becomes 1000.0, a character
    // longer.
    const double constancy[] = {0.25, 999.94, 999.96, 2000, 5, 7, 12.25, 0.05, 100};
    const double total[] = {100, 100, 100, 100, -100, 0, 100, 100, 100};
    MatchingModel m;
    m.counts.groupCount = 9;
    m.counts.groupSizes.assign(10, 1);
    m.counts.idLimit = 2;
    m.counts.counted = {0, 1};
    m.groupOfColumn = {0, 4};
    // Two ids times nine groups; species 1 fills entries 9 to 17.
    m.terms.assign(18, {});
    m.constancyTotals = {0};
    m.positiveTotals.assign(10, 0);
    for (std::size_t g = 0; g < 9; ++g) {
        m.terms[9 + g].constancy = constancy[g];
        m.constancyTotals.push_back(total[g]);
    }
    layOutReleveSums(m);
    ReleveMatching values;
    std::vector<MatchingTerms> scratch;
    evaluateReleve(m, t.releveOccurrences[1], MatchingIndex::FQI, values, scratch);
    const auto field = [](const std::string& text, std::size_t width) {
        return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
    };
    std::string expected = "     1       2    4    ";
    for (const double v : values.values) expected += field(exportValueText(v), 6);
    expected += field(std::to_string(values.bestGroup), 6) + field(exportValueText(roundedQuality(values.quality)), 6);
    TextSink out;
    ASSERT_TRUE(writeMatchingExport(t, m, MatchingIndex::FQI, out));
    const std::string& text = out.text();
    // The text ends in a line break. Searching back from size - 3 steps over that one and finds
    // the break before the last line, which then starts two characters on.
    const std::size_t last = text.rfind("\r\n", text.size() - 3);
    EXPECT_EQ(text.substr(last + 2), expected + "\r\n");
    EXPECT_NE(expected.find("2000.0"), std::string::npos);
    EXPECT_NE(expected.find("  -5.0"), std::string::npos);
}

TEST(MatchingExportLines, AreTheSameOnOneThreadAndOnSeveral) {
    // Enough relevés for several blocks of lines, in five groups.
    Table t(6000, 10);
    std::vector<Occurrence> cells;
    // A species is present when r * sp leaves a remainder below 3 on division by 7, or below 4
    // where r % 5 equals sp. For species 1 the remainder is 3 at both 31 and 10: 31 % 5 is 1, so
    // it is present, while 10 % 5 is 0, so it is not.
    for (int r = 1; r <= 6000; ++r)
        for (int sp = 1; sp <= 4; ++sp)
            if ((r * sp) % 7 < 3 + (r % 5 == sp)) cells.push_back({sp, r, 5});
    fillTable(t, 4, 6000, cells);
    // Separators after 1200, 2400, 3600 and 4800; none after the last column, as the loop ends
    // before 6000.
    for (int c = 1200; c < 6000; c += 1200) t.releveSeparatorLevels[c] = 1;
    std::vector<std::int32_t> groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, GroupCut{});
    const MatchingModel m = *buildMatchingModel(t, groups, groups.back(), {});
    TextSink one, several;
    ASSERT_TRUE(writeMatchingExport(t, m, MatchingIndex::FPFI, one, {}, 1));
    ASSERT_TRUE(writeMatchingExport(t, m, MatchingIndex::FPFI, several, {}, 3));
    EXPECT_EQ(one.text(), several.text());
    EXPECT_EQ(std::count(one.text().begin(), one.text().end(), '\n'), 6002);
}

TEST_F(MatchingCommands, ExportNamesTheFileAndCancelWritesNothing) {
    struct Case {
        std::string chosen;
        std::string written;
    };
    // The dot in this folder name must not be taken for an extension: Match inside it still gets
    // .txt.
    fs::create_directories(folder / "a.b");
    const Case cases[] = {
        {(folder / "Match").string(), (folder / "Match.txt").string()},
        {(folder / "values.dat").string(), (folder / "values.dat").string()},
        {(folder / "a.b" / "Match").string(), (folder / "a.b" / "Match.txt").string()},
    };
    for (const Case& c : cases) {
        platform.fileAnswers.push_back(c.chosen);
        runMenuEntry("SEX(1)", s, platform);
        EXPECT_TRUE(fs::exists(c.written)) << c.written;
        EXPECT_EQ(platform.fileDialogs.back().title, "EXPORT");
        EXPECT_EQ(platform.fileDialogs.back().fileName, "Match");
    }
    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    // No answer is waiting, so the dialog counts as cancelled; the number of entries in the folder
    // shows that nothing was written.
    runMenuEntry("SEX(1)", s, platform);  // cancelled
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
}

TEST_F(MatchingCommands, ExportOutsideTheViewReadsBackInRWithTheViewsValues) {
    const fs::path file = folder / "match.txt";
    platform.fileAnswers.push_back(file.string());
    runMenuEntry("SEX(1)", s, platform);  // no view shown: the export makes its own counts
    ASSERT_TRUE(fs::exists(file));
    // The widths are id, source number, group, four blanks, three group values, best group and
    // quality. The blank fourth column is dropped with -4, and skip passes over the two heading
    // lines.
    const std::string script = "x <- read.fwf('" + file.string() +
                               "', widths = c(6, 8, 5, 4, 6, 6, 6, 6, 6), skip = 2)\n"
                               "write.table(x[, -4], quote = FALSE, row.names = FALSE, col.names = FALSE)\n";
    const auto out = test::runRscript((folder / "read.R").string(), script);
    if (!out) GTEST_SKIP() << "R is not installed";
    std::istringstream lines(*out);
    for (std::int32_t c = 1; c <= 9; ++c) {
        // With no index shown the export writes FPFI values.
        const ReleveMatching expected = valuesOfColumn(c, MatchingIndex::FPFI);
        double id, source, group, v1, v2, v3, best, quality;
        ASSERT_TRUE(lines >> id >> source >> group >> v1 >> v2 >> v3 >> best >> quality) << *out;
        EXPECT_EQ(id, c);
        EXPECT_EQ(source, 100 + c);
        EXPECT_EQ(group, s.table.releveGroupNumbers[c]);
        const double v[] = {v1, v2, v3};
        // One decimal in the file means up to 0.05 of rounding; the rest allows for binary
        // fractions. The quality is compared exactly because it goes through roundedQuality before
        // it is written.
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(v[j], expected.values[static_cast<std::size_t>(j)], 0.05001);
        EXPECT_EQ(best, expected.bestGroup);
        EXPECT_DOUBLE_EQ(quality, roundedQuality(expected.quality));
    }
}

TEST_F(MatchingCommands, SortAllOrdersByTheColumnAndKeepsSeparators) {
    runMenuEntry("combinde(3)", s, platform);
    std::vector<double> before(10);
    // Stored by relevé id, since the columns change with the sort; values[2] is the third group,
    // the column asked for below.
    for (std::int32_t c = 1; c <= 9; ++c) before[static_cast<std::size_t>(s.table.releveNumbers[c].id)] = valuesOfColumn(c, MatchingIndex::FQI).values[2];
    ASSERT_TRUE(sortRelevesByMatching(s, platform, {kAllMatchingColours, MatchingIndex::FQI, 3}));
    // Group values sort downwards. Comparing as float lets values that differ past float precision
    // stand in either order.
    for (std::int32_t c = 2; c <= 9; ++c)
        EXPECT_GE(static_cast<float>(before[static_cast<std::size_t>(s.table.releveNumbers[c - 1].id)]),
                  static_cast<float>(before[static_cast<std::size_t>(s.table.releveNumbers[c].id)]));
    // Separators stay at their columns while relevés move, so a relevé can end in another group.
    EXPECT_EQ(s.table.releveSeparatorLevels[3], 1);
    EXPECT_EQ(s.table.releveSeparatorLevels[5], 2);
    EXPECT_TRUE(testing::assertTableConsistent(s.table));
    EXPECT_TRUE(s.menus.undoEnabled);
    restoreUndoBackup(s);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The view follows the new order at the next redraw.
    redrawTable(s);
    EXPECT_TRUE(modelDescribes(*s.matching.model, s.table, matchingGroups(s), matchingOptions(s)));
}

// Three groups: column 4 is "Max.", 5 "Qual."; both sort a relevé without a
// positive value first (0), then by increasing best group or quality.
TEST_F(MatchingCommands, SortByBestGroupOrQualityPutsTheSmallestFirst) {
    struct Case {
        std::int32_t column;
        MatchingIndex index;
    };
    for (const Case& c : {Case{4, MatchingIndex::FQI}, Case{5, MatchingIndex::FQI}, Case{4, MatchingIndex::PFDI},
                          Case{5, MatchingIndex::PFDI}}) {
        std::vector<float> key(10);
        for (std::int32_t col = 1; col <= 9; ++col) {
            const ReleveMatching m = valuesOfColumn(col, c.index);
            // The keys are read before the sort, as group values depend on which relevés are in a
            // group.
            key[static_cast<std::size_t>(s.table.releveNumbers[col].id)] =
                c.column == 4 ? static_cast<float>(m.bestGroup) : static_cast<float>(m.quality);
        }
        ASSERT_TRUE(sortRelevesByMatching(s, platform, {kAllMatchingColours, c.index, c.column}));
        for (std::int32_t col = 2; col <= 9; ++col)
            EXPECT_LE(key[static_cast<std::size_t>(s.table.releveNumbers[col - 1].id)],
                      key[static_cast<std::size_t>(s.table.releveNumbers[col].id)])
                << c.column << " " << col;
        restoreUndoBackup(s);
    }
}

TEST_F(MatchingCommands, SortByColourMovesOnlyThatColourAndRefusesTwoGroups) {
    // Red relevés 6 and 9 of group 3 with a grey relevé between them.
    for (const std::int32_t c : {6, 9}) s.table.releveColours[c] = {rgb(255, 153, 153), 1};
    s.table.releveColours[7] = {rgb(208, 208, 208), 7};
    const std::int32_t q = 3 + 2;  // "Qual." with three groups
    ASSERT_TRUE(sortRelevesByMatching(s, platform, {1, MatchingIndex::FQI, q}));
    EXPECT_EQ(s.table.releveNumbers[7].id, 7);
    EXPECT_EQ(s.table.releveColours[7].index, 7);
    const std::vector<std::int32_t> order = ids();
    // order counts from 0: entries 5 and 8 are columns 6 and 9. The two red relevés may change
    // places with each other and with nothing else.
    EXPECT_TRUE((order[5] == 6 && order[8] == 9) || (order[5] == 9 && order[8] == 6));

    // A red relevé in group 1 too: refused before any backup.
    s.table.releveColours[1] = {rgb(255, 153, 153), 1};
    takeUndoBackup(s);
    const UndoBackup backup = s.undo;
    // This colour is set after the backup. A sort that took a new backup before refusing would
    // store it, and the comparison below would fail.
    s.table.releveColours[2] = {rgb(153, 153, 255), 2};
    EXPECT_FALSE(sortRelevesByMatching(s, platform, {1, MatchingIndex::FQI, 1}));
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "Please apply sort function only in one constancy column.");
    EXPECT_EQ(s.undo.undoReleveColours, backup.undoReleveColours);
    EXPECT_EQ(ids(), order);
}

TEST_F(MatchingCommands, ShortHeadTakesTheColumnAndBlanksTheOthers) {
    for (const std::int32_t c : {6, 7}) s.table.releveColours[c] = {rgb(153, 255, 153), 4};
    ASSERT_TRUE(storeMatchingInShortHeads(s, platform, {4, MatchingIndex::FQI, 3 + 1}));  // "Max."
    // The best group is one digit here, stored with a blank before it; relevés of other colours
    // get six blanks.
    EXPECT_EQ(s.table.shortHeaderValues[6], " " + std::to_string(valuesOfColumn(6, MatchingIndex::FQI).bestGroup));
    EXPECT_EQ(s.table.shortHeaderValues[1], "      ");
    EXPECT_EQ(platform.messages.back().text, "Selected measure was stored to short headers.");
    ASSERT_TRUE(storeMatchingInShortHeads(s, platform, {kAllMatchingColours, MatchingIndex::FQI, 1}));
    const double v = valuesOfColumn(2, MatchingIndex::FQI).values[0];
    EXPECT_EQ(s.table.shortHeaderValues[2], formatNumber(v, "###0.0"));
    EXPECT_NE(s.table.shortHeaderValues[6].find('.'), std::string::npos);
    // Each store takes its own backup, so undoing the second brings back the first one's texts.
    restoreUndoBackup(s);
    EXPECT_EQ(s.table.shortHeaderValues[1], "      ");  // the first store's values
}

TEST_F(MatchingCommands, ShortHeadWithoutRelevésOfTheColourChangesNothing) {
    s.table.shortHeaderValues[1] = "   abc";
    const std::size_t messages = platform.messages.size();
    // No relevé has colour 5. The refusal comes before the backup and before the blanking, so the
    // old text stays and undo is not offered.
    EXPECT_FALSE(storeMatchingInShortHeads(s, platform, {5, MatchingIndex::FPFI, 1}));
    ASSERT_EQ(platform.messages.size(), messages + 1);
    EXPECT_EQ(platform.messages.back().text, "No relev\xE9 of the chosen colour.");
    EXPECT_EQ(s.table.shortHeaderValues[1], "   abc");
    EXPECT_FALSE(s.menus.undoEnabled);
}

}  // namespace
}  // namespace kavro
