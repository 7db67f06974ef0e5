#include <gtest/gtest.h>

#include "../synoptic/synoptic_fixture.h"
#include "core/app/export/cornell_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/export/synoptic_cornell.h"
#include "core/synoptic/groups.h"
#include "core/model/packed.h"
#include "core/synoptic/synoptic_model.h"
#include "exchange_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

const std::string kHead = "Kavro synoptic table" + std::string(50, ' ') + "T\r\n" + "(I5,5(I5,F8.1))" +
                          std::string(54, ' ') + "5\r\n";
const std::string kTail =
    "0000\r\n"
    "CAREDAV6RANUACO6MOLICAE6BRIZMED6FESTRUB6QUERROB6\r\n"
    "       1       2       3       4\r\n";

std::string exportShown(AppState& state, int type, const std::string& path) {
    ScriptedPlatform platform;
    state.view.synopticTableType = type;
    platform.fileAnswers.push_back(path);
    exportSynopticCornellFile(state, platform);
    return test::readText(path);
}

TEST(SynopticCornell, PercentageAndAverageCoverOfTheGroups) {
    test::SynopticFixture f;
    test::ExchangeFolder folder;
    EXPECT_EQ(exportShown(f.state, kPercentageConstancy, folder.file("p.cc!")),
              kHead +
                  "    1    1   100.0    4    33.0    5    33.0\r\n"
                  "    2    2    60.0    4    20.0    5    80.0\r\n"
                  "    3    2    50.0    4    50.0\r\n"
                  "    4    2    20.0    3   100.0    4    10.0    5    20.0\r\n" +
                  kTail);
    // Festuca's covers 3 and 80 in group 4 average 41.5, rounded to the even 42.
    EXPECT_EQ(exportShown(f.state, kAverageCover, folder.file("a.cc!")),
              kHead +
                  "    1    1    50.0    4    25.0    5     3.0\r\n"
                  "    2    2     5.0    4    25.0    5     3.0\r\n"
                  "    3    2     5.0    4    25.0\r\n"
                  "    4    2     5.0    3     1.0    4    25.0    5    42.0\r\n" +
                  kTail);
}

TEST(SynopticCornell, AverageCoverLeavesOutCellsWithoutACover) {
    test::SynopticFixture f;
    Table& t = f.state.table;
    // A cover-0 cell of Carex in group 2 and a group-share code of Quercus in group 1.
    t.releveOccurrences[4] += cell(1, 160);
    t.releveOccurrences[2] += cell(6, 120);
    rebuildSpeciesStrings(t);
    test::ExchangeFolder folder;
    const std::string average = exportShown(f.state, kAverageCover, folder.file("a.cc!"));
    EXPECT_NE(average.find("    1    1    50.0    4    25.0    5     3.0\r\n    2    2     5.0"), std::string::npos)
        << average;
    const std::string percentage = exportShown(f.state, kPercentageConstancy, folder.file("p.cc!"));
    EXPECT_NE(percentage.find("    1    1   100.0    4    33.0    5    33.0    6    33.0\r\n"
                              "    2    1    20.0    2    60.0    4    20.0    5    80.0\r\n"),
              std::string::npos)
        << percentage;
}

TEST(SynopticCornell, ElevenGroupsAndSixSpeciesInOneGroup) {
    AppState state;
    std::vector<Occurrence> cells;
    for (int s = 1; s <= 6; ++s) cells.push_back({s, 1, 10});
    fillTable(state.table, 6, 11, cells);
    for (int c = 1; c < 11; ++c) state.table.releveSeparatorLevels[c] = 1;
    test::ExchangeFolder folder;
    const std::vector<std::string> lines = splitTextLines(exportShown(state, kPercentageConstancy, folder.file("e.cc!")));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "    1    1   100.0    2   100.0    3   100.0    4   100.0    5   100.0");
    EXPECT_EQ(lines[3], "    1    6   100.0");
    EXPECT_EQ(lines[4], "0000");
    EXPECT_EQ(lines[6].size(), 80u);
    EXPECT_EQ(lines[7], "      11");
}

// The percentage file counted relevé by relevé, and the one written from
// the model, of the table's groups.
std::pair<std::string, std::string> percentageFiles(AppState& state) {
    numberSynopticGroups(state.table, {});
    const SynopticSetup setup = prepareSynopticSetup(state.table, {});
    const SynopticModel m = computeSynoptic(state.table, setup, synopticOptions(state, kPercentageConstancy), 1,
                                            state.table.shownSpeciesCount, setup.G);
    TextSink fromModel, fromReleves;
    writeSynopticCornell(state.table, m, SynopticCornellMode::Percentage, fromModel);
    writeSynopticCornellPercentages(state.table, setup, fromReleves);
    return {fromReleves.text(), fromModel.text()};
}

// The percentages counted relevé by relevé give the model's file, both for
// groups of very few cells among many species (rows met sorted: the last
// group meets rows 3, 1, 2) and for the others (rows met marked and read in
// order).
TEST(SynopticCornell, PercentagesFromTheRelevesMatchTheModel) {
    for (const int species : {60, 3, 2000}) {
        AppState state;
        std::vector<Occurrence> cells;
        // Rows met out of order, a row in two groups, one relevé empty.
        const int rows[][3] = {{30, 2, 17}, {2, 0, 0}, {0, 0, 0}, {60, 1, 17}, {5, 17, 39}, {3, 1, 2}};
        for (int r = 1; r <= 6; ++r)
            for (const int s : rows[r - 1])
                if (s >= 1 && s <= species) cells.push_back({s, r, 5 * r});
        fillTable(state.table, species, 6, cells);
        for (const int c : {2, 3, 5}) state.table.releveSeparatorLevels[c] = 1;
        const auto [fromReleves, fromModel] = percentageFiles(state);
        EXPECT_EQ(fromReleves, fromModel) << species << " species";
        EXPECT_NE(fromModel.find("\r\n    1"), std::string::npos);
    }
}

// Groups with more cells than rows read the counts of every row, 64 at a
// time: the rows at the edges of those blocks, and a species without a row
// (the last one is not shown), still give the model's file.
TEST(SynopticCornell, PercentagesOfGroupsDenserThanTheRowsMatchTheModel) {
    AppState state;
    std::vector<Occurrence> cells;
    constexpr int kSpecies = 130;
    for (int r = 1; r <= 8; ++r)
        for (int s = 1; s <= kSpecies; ++s) {
            const bool dense = r <= 4 && (s + r) % 3 != 0;
            const bool sparse = r == 5 ? s % 50 == 1 : r > 5 && (s * r) % 7 == 0;
            if (dense || sparse || (r <= 4 && (s == 64 || s == 65 || s == 128 || s == 130))) cells.push_back({s, r, 1 + s % 90});
        }
    fillTable(state.table, kSpecies, 8, cells);
    state.table.shownSpeciesCount = kSpecies - 1;
    for (const int c : {4, 5}) state.table.releveSeparatorLevels[c] = 1;
    const auto [fromReleves, fromModel] = percentageFiles(state);
    EXPECT_EQ(fromReleves, fromModel);
    // Rows 63 and 64 of the first group: in three of its four relevés, and in all four.
    EXPECT_NE(fromModel.find("   63    75.0   64   100.0"), std::string::npos) << fromModel;
}

TEST(SynopticCornell, OtherTablesAndNamesWithAStarWriteNothing) {
    test::SynopticFixture f;
    test::ExchangeFolder folder;
    ScriptedPlatform platform;
    f.state.view.synopticTableType = kFidelityTable;
    exportSynopticCornellFile(f.state, platform);
    EXPECT_TRUE(platform.fileDialogs.empty());

    f.state.view.synopticTableType = kPercentageConstancy;
    platform.fileAnswers.push_back(folder.file("*.cc!"));
    exportSynopticCornellFile(f.state, platform);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].title, "CC! EXPORT OF PERCENTAGE SYNOPTIC TABLE");
    EXPECT_EQ(platform.fileDialogs[0].fileName, "*.cc!");
    EXPECT_EQ(platform.lastMessage(), "Write some file name!");
    EXPECT_FALSE(std::filesystem::exists(folder.file("*.cc!")));
}

}  // namespace
}  // namespace kavro
