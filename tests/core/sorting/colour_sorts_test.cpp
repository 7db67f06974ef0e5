// Sort Species and Sort Relevés: the diagonal arrangement of the table.

#include <vector>

#include <gtest/gtest.h>

#include "core/model/packed.h"
#include "core/sorting/sort_releves_engine.h"
#include "core/sorting/sort_species_engine.h"
#include "sorting_fixture.h"

namespace kavro::sorting {
namespace {

using kavro::testing::buildTable;
using kavro::testing::colourColumns;
using kavro::testing::colourRows;
using V = std::vector<std::int32_t>;

V positions(const Order& order) { return {order.begin() + 1, order.end()}; }

V speciesOrder(const Table& t, const SortSpeciesOptions& options) {
    const SortResult result = sortSpeciesOrder(t, options);
    EXPECT_EQ(result.refusal, SortRefusal::None);
    return positions(result.order);
}

V releveOrder(const Table& t, const SortRelevesOptions& options) {
    const SortResult result = sortRelevesOrder(t, options);
    EXPECT_EQ(result.refusal, SortRefusal::None);
    return positions(result.order);
}

TEST(SortSpeciesEngine, MoreOccurrencesFirstThenFurtherLeft) {
    AppState s;
    // sp1 in r3 r4; sp2 in r1 r2 r3; sp3 in r1 r4; sp4 in r2.
    buildTable(s, 4, 4, {{1, 3, 5}, {1, 4, 5}, {2, 1, 5}, {2, 2, 5}, {2, 3, 5}, {3, 1, 5}, {3, 4, 5}, {4, 2, 5}});
    EXPECT_EQ(speciesOrder(s.table, {}), (V{2, 3, 1, 4}));
}

TEST(SortSpeciesEngine, SameColumnGreaterCoverFirst) {
    AppState s;
    buildTable(s, 2, 2, {{1, 1, 5}, {1, 2, 30}, {2, 1, 50}, {2, 2, 1}});
    EXPECT_EQ(speciesOrder(s.table, {}), (V{2, 1}));
}

TEST(SortSpeciesEngine, OnlyRelevesOfTheChosenColourCount) {
    AppState s;
    // sp1 in r1 r2 (white), sp2 in r3 (red): by the red relevés sp2 leads.
    buildTable(s, 2, 3, {{1, 1, 5}, {1, 2, 5}, {2, 3, 5}});
    colourColumns(s.table, {0, 0, 1});
    SortSpeciesOptions options;
    options.releveColour = 1;
    EXPECT_EQ(speciesOrder(s.table, options), (V{2, 1}));
    EXPECT_EQ(speciesOrder(s.table, {}), (V{1, 2}));
}

TEST(SortSpeciesEngine, RowsOfOtherColoursKeepTheirRows) {
    AppState s;
    buildTable(s, 4, 3, {{3, 1, 5}, {3, 2, 5}, {2, 1, 5}, {2, 2, 5}, {2, 3, 5}, {4, 3, 5}});
    colourRows(s.table, {1, 2, 1, 2});
    SortSpeciesOptions options;
    options.speciesColour = 1;
    // Red rows 1 and 3: sp3 (two occurrences) before sp1 (none); blue rows stay.
    EXPECT_EQ(speciesOrder(s.table, options), (V{3, 2, 1, 4}));
}

TEST(SortSpeciesEngine, Refusals) {
    AppState s;
    buildTable(s, 2, 2, {{1, 1, 5}});
    colourColumns(s.table, {0, 0});
    SortSpeciesOptions noSpecies;
    noSpecies.speciesColour = 4;
    noSpecies.releveColour = 4;
    EXPECT_EQ(sortSpeciesOrder(s.table, noSpecies).refusal, SortRefusal::NoSpecies);
    SortSpeciesOptions noReleves;
    noReleves.releveColour = 3;
    EXPECT_EQ(sortSpeciesOrder(s.table, noReleves).refusal, SortRefusal::NoReleves);
    noReleves.keys = SpeciesKeyKind::PercentageConstancy;
    EXPECT_EQ(sortSpeciesOrder(s.table, noReleves).refusal, SortRefusal::NoReleves);
    AppState empty;
    EXPECT_EQ(sortSpeciesOrder(empty.table, {}).refusal, SortRefusal::NoSpecies);
}

TEST(SortSpeciesEngine, ConstancyByGroupsInOrder) {
    AppState s;
    // Groups of two relevés: sp1 in half of group 1, sp2 in all of group 1,
    // sp3 only in group 2.
    buildTable(s, 3, 6, {{1, 1, 5}, {2, 1, 5}, {2, 2, 5}, {3, 3, 5}, {3, 4, 5}});
    for (std::int32_t c = 1; c <= 6; ++c) s.table.releveGroupNumbers[c] = (c + 1) / 2;
    SortSpeciesOptions options;
    options.keys = SpeciesKeyKind::PercentageConstancy;
    EXPECT_EQ(speciesOrder(s.table, options), (V{2, 1, 3}));
}

TEST(SortSpeciesEngine, CategoricalClassZeroComesBeforeAbsence) {
    AppState s;
    // Group 1 of eight relevés: sp1 once (12.5 % rounds to 12, class 0);
    // sp2 not in group 1 but in all of group 2.
    buildTable(s, 2, 10, {{1, 1, 5}, {2, 9, 5}, {2, 10, 5}});
    for (std::int32_t c = 1; c <= 10; ++c) s.table.releveGroupNumbers[c] = c <= 8 ? 1 : 2;
    SortSpeciesOptions options;
    options.keys = SpeciesKeyKind::CategoricalConstancy;
    EXPECT_EQ(speciesOrder(s.table, options), (V{1, 2}));
}

TEST(SortSpeciesEngine, ColumnsBeyond65536OrderLeftToRight) {
    AppState s;
    s.table.maxReleves = 70000;
    // sp1 in the last column, sp2 in column 10: column 10 is further left.
    buildTable(s, 2, 70000, {{1, 70000, 5}, {2, 10, 5}});
    EXPECT_EQ(speciesOrder(s.table, {}), (V{2, 1}));
}

TEST(SortSpeciesEngine, LayerFirstPutsLowerLayersFirst) {
    AppState s;
    buildTable(s, 2, 2, {{1, 1, 5}, {1, 2, 5}, {2, 1, 5}});
    s.table.speciesLayers[1] = 6;
    s.table.speciesLayers[2] = 1;
    SortSpeciesOptions options;
    EXPECT_EQ(speciesOrder(s.table, options), (V{1, 2}));
    options.layerFirst = true;
    EXPECT_EQ(speciesOrder(s.table, options), (V{2, 1}));
}

TEST(SortSpeciesEngine, CancelledKeyBuildingGivesNoOrder) {
    AppState s;
    buildTable(s, 3, 2, {{1, 1, 5}});
    int steps = 0;
    const SortStep step = [&] { return ++steps < 2; };
    const SortResult result = sortSpeciesOrder(s.table, {}, &step);
    EXPECT_EQ(result.refusal, SortRefusal::Cancelled);
    EXPECT_TRUE(result.order.empty());
}

TEST(SortRelevesEngine, MoreSpeciesThenHigherSpeciesFirst) {
    AppState s;
    // r1 {sp3}, r2 {sp1}, r3 {sp2 sp3}, r4 {}.
    buildTable(s, 3, 4, {{3, 1, 5}, {1, 2, 5}, {2, 3, 5}, {3, 3, 5}});
    EXPECT_EQ(releveOrder(s.table, {}), (V{3, 2, 1, 4}));
}

TEST(SortRelevesEngine, TiesKeepThePreviousOrder) {
    AppState s;
    // r1..r4 all hold sp1 alone with one cover.
    buildTable(s, 1, 4, {{1, 1, 5}, {1, 2, 5}, {1, 3, 5}, {1, 4, 5}});
    EXPECT_EQ(releveOrder(s.table, {}), (V{1, 2, 3, 4}));
}

TEST(SortRelevesEngine, GroupRowsComeFirst) {
    AppState s;
    // Row 3 stands for a species group; r2 holds it, r1 two ordinary species.
    buildTable(s, 3, 2, {{1, 1, 5}, {2, 1, 5}, {3, 2, 5}}, {"Aa", "Bb", "###Group"});
    EXPECT_EQ(releveOrder(s.table, {}), (V{2, 1}));
    SortRelevesOptions count;
    count.countOnly = true;
    EXPECT_EQ(releveOrder(s.table, count), (V{1, 2}));
}

TEST(SortRelevesEngine, LowGroupShareCodeIsNoPresentGroup) {
    AppState s;
    buildTable(s, 3, 2, {{1, 1, 5}, {2, 1, 5}}, {"Aa", "Bb", "###Group"});
    // r2 holds the group row with a share code of 128: counted in N only.
    s.table.releveOccurrences[2] = cell(3, 128);
    s.table.speciesOccurrences[3] = cell(2, 128);
    EXPECT_EQ(releveOrder(s.table, {}), (V{1, 2}));
}

TEST(SortRelevesEngine, DeletedRowsDoNotCount) {
    AppState s;
    buildTable(s, 2, 2, {{2, 2, 5}});
    s.table.shownSpeciesCount = 1;
    EXPECT_EQ(releveOrder(s.table, {}), (V{1, 2}));
}

TEST(SortRelevesEngine, OnlyRelevesOfTheColourMove) {
    AppState s;
    buildTable(s, 1, 3, {{1, 3, 5}});
    colourColumns(s.table, {1, 0, 1});
    SortRelevesOptions options;
    options.releveColour = 1;
    EXPECT_EQ(releveOrder(s.table, options), (V{3, 2, 1}));
}

TEST(SortRelevesEngine, SpeciesOfTheChosenColourMakeTheKey) {
    AppState s;
    // r1 holds the black sp1, r2 the red sp2: by the red species r2 leads.
    buildTable(s, 2, 2, {{1, 1, 5}, {2, 2, 5}});
    colourRows(s.table, {0, 1});
    SortRelevesOptions options;
    options.speciesColour = 1;
    EXPECT_EQ(releveOrder(s.table, options), (V{2, 1}));
    options.speciesColour = 5;
    EXPECT_EQ(sortRelevesOrder(s.table, options).refusal, SortRefusal::NoSpecies);
    options.speciesColour = kAllColours;
    options.releveColour = 6;
    EXPECT_EQ(sortRelevesOrder(s.table, options).refusal, SortRefusal::NoReleves);
}

TEST(SortRelevesEngine, TiesBeyond65536KeepTheirOrder) {
    AppState s;
    s.table.maxReleves = 70000;
    buildTable(s, 1, 70000, {});
    const V order = releveOrder(s.table, {});
    ASSERT_EQ(order.size(), 70000u);
    for (std::int32_t c = 1; c <= 70000; ++c) ASSERT_EQ(order[c - 1], c);
}

}  // namespace
}  // namespace kavro::sorting
