// Short-header values from the species selected by colour.

#include <gtest/gtest.h>

#include "core/header/head_fixture.h"
#include "core/header/species_values.h"
#include "core/sorting/sorting_fixture.h"

namespace kavro {
namespace {

using testing::buildTable;
using testing::headFixture;
using V = std::vector<std::string>;

// The fixture with every row in colour 1.
AppState allSelected() {
    AppState s;
    headFixture(s);
    testing::colourRows(s.table, {1, 1, 1, 1, 1});
    return s;
}

TEST(SelectedSpecies, CountsAndCombinedCovers) {
    AppState s = allSelected();
    // Both Carex layers count; the group row and the deleted species never do.
    EXPECT_EQ(selectedSpeciesCounts(s.table, 1), (V{"", "2", "2", "1", "0"}));
    // 10 and 30: 10 + 30 * 0.9 = 37; 20 and 20: 36.
    EXPECT_EQ(selectedSpeciesCovers(s.table, 1), (V{"", "  37.0", "  36.0", "   5.0", "   0.0"}));
    EXPECT_EQ(selectedSpeciesCounts(s.table, 2), (V{"", "0", "0", "0", "0"}));
}

TEST(SelectedSpecies, CoversRoundAndCapAtAHundred) {
    AppState s;
    buildTable(s, 3, 2, {{1, 1, 50}, {2, 1, 50}, {3, 1, 50}, {1, 2, 95}, {2, 2, 95}, {3, 2, 95}});
    EXPECT_EQ(selectedSpeciesCovers(s.table, 0), (V{"", "  87.5", " 100.0"}));
}

struct DataCase {
    const char* name;
    std::vector<std::string> data;  // species-data texts of rows 1..3
    std::vector<std::int32_t> colours;
    V sum, average, minimum, maximum;
};

class SelectedData : public ::testing::TestWithParam<DataCase> {};

// One relevé: Carex layer 6 (row 1) first, then Carex layer 1 (row 2), then Poa (row 3).
TEST_P(SelectedData, SumAverageMinimumMaximum) {
    const DataCase& c = GetParam();
    AppState s;
    buildTable(s, 3, 1, {{1, 1, 5}, {2, 1, 5}, {3, 1, 5}});
    for (std::int32_t r = 1; r <= 3; ++r) {
        s.table.speciesRecords[r].number = r == 3 ? 20 : 10;
        s.table.speciesDataTexts[r] = c.data[static_cast<std::size_t>(r - 1)];
    }
    testing::colourRows(s.table, c.colours);
    EXPECT_EQ(selectedDataSums(s.table, 1), c.sum);
    EXPECT_EQ(selectedDataStatistic(s.table, 1, DataStatistic::Average), c.average);
    EXPECT_EQ(selectedDataStatistic(s.table, 1, DataStatistic::Minimum), c.minimum);
    EXPECT_EQ(selectedDataStatistic(s.table, 1, DataStatistic::Maximum), c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedData,
    ::testing::Values(
        // Both layers selected: Sum takes both, the others the first cell only.
        DataCase{"BothLayers", {"2", "4", "x"}, {1, 1, 0}, {"", "6.0"}, {"", "2.0"}, {"", "2"}, {"", "2"}},
        // Only the second layer selected: it enters through its own (first selected) cell.
        DataCase{"SecondLayerOnly", {"2", "4", "x"}, {0, 1, 0}, {"", "4.0"}, {"", "4.0"}, {"", "4"}, {"", "4"}},
        DataCase{"CommaAndPoint", {"1,5", "x", "2.5"}, {1, 0, 1}, {"", "3.5"}, {"", "1.8"}, {"", "1"}, {"", "2.5"}},
        // Start values beyond the old bounds.
        DataCase{"Huge", {"20000000", "x", "30000000"}, {1, 0, 1}, {"", "50000000.0"}, {"", "25000000.0"},
                 {"", "20000000"}, {"", "30000000"}},
        DataCase{"Negative", {"-1.26", "x", "n.a."}, {1, 0, 1}, {"", "-1.3"}, {"", "-0.6"}, {"", "-1.26"},
                 {"", "0"}},
        DataCase{"NothingSelected", {"1", "2", "3"}, {0, 0, 0}, {"", "0.0"}, {"", "0"}, {"", "0"}, {"", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectedData, SumRoundsHalvesUpward) {
    AppState s;
    buildTable(s, 2, 1, {{1, 1, 5}, {2, 1, 5}});
    s.table.speciesDataTexts[1] = "0.04";
    s.table.speciesDataTexts[2] = "0.01";
    EXPECT_EQ(selectedDataSums(s.table, 0)[1], "0.1");
    s.table.speciesDataTexts[1] = "-1.25";
    s.table.speciesDataTexts[2] = "0";
    EXPECT_EQ(selectedDataSums(s.table, 0)[1], "-1.2");
}

TEST(SelectedData, ProductsRelativeToTheSelectionMean) {
    AppState s;
    buildTable(s, 4, 3, {{1, 1, 5}, {2, 1, 5}, {3, 2, 5}, {4, 2, 5}});
    const char* data[] = {"", "4", "1", "1", "0"};
    for (std::int32_t r = 1; r <= 4; ++r) s.table.speciesDataTexts[r] = data[r];
    testing::colourRows(s.table, {1, 1, 1, 0});
    // Mean 2: 4/2 * 1/2 = 1; relevé 2 has 1/2 (row 4 not selected); relevé 3 nothing.
    EXPECT_EQ(*selectedDataProducts(s.table, 1), (V{"", "01.000", "00.500", "00.000"}));
    EXPECT_FALSE(selectedDataProducts(s.table, 5));
    s.table.speciesDataTexts[1] = "-4";
    // Mean -2/3: every relevé with an odd number of factors is cut to the floor.
    EXPECT_EQ((*selectedDataProducts(s.table, 1))[2], "00.000");
}

}  // namespace
}  // namespace kavro
