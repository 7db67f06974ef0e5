#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/synoptic/columns/column_averages.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/synoptic/columns/constancy_column.h"
#include "core/synoptic/columns/crispness.h"
#include "core/synoptic/columns/synoptic_sort.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/columns/uniqueness.h"
#include "core/synoptic/synoptic_model.h"
#include "core/util/numtext.h"
#include "core/synoptic/columns/columns_fixture.h"

namespace kavro {
namespace {

using test::ColumnsTable;

// ---- Covers of a group ----

struct CoverCase {
    std::vector<std::uint8_t> covers;
    double median;
    std::int32_t modus;
};

TEST(GroupCovers, MedianAndModusOfTheCoverClasses) {
    const CoverCase cases[] = {
        {{5, 5, 10, 10}, 7.5, 5}, {{5, 5, 5, 10}, 5, 5}, {{2, 3, 90}, 3, 2},  {{7}, 7, 7},
        {{2, 2, 8, 8}, 5, 2},     {{3, 3, 3, 8}, 3, 3},  {{3, 3, 8, 8}, 5.5, 3}, {{1, 5, 9}, 5, 1},
        {{2, 3}, 2.5, 2},         {{}, 0, 0},
    };
    for (const CoverCase& c : cases) {
        GroupCovers g;
        g.sorted = c.covers;
        EXPECT_DOUBLE_EQ(g.median(), c.median) << c.covers.size();
        EXPECT_EQ(g.modus(), c.modus) << c.covers.size();
    }
}

// ---- Sorting criteria and the reordering ----

TEST(SynopticCriteria, OneColumnOfEightReleves) {
    ColumnsTable f;
    f.add(1, {3}, 13);          // one occurrence of 13 %
    f.add(2, {1, 2, 5}, 2);     // three of eight
    f.add(3, {1, 2}, 2);  // covers 2, 2, 8, 8
    f.add(3, {5, 6}, 8);
    f.add(4, {1, 2, 3, 4, 9}, 3);  // one of them at 0 % below
    f.add(5, {9, 10});
    const SynopticSetup setup = f.build(5, 10, {8});
    f.zeroCover(4, 4);
    const ColumnCriteria c = columnCriteria(f.state.table, setup, f.counting(), 1);
    EXPECT_EQ(c.frequency[1], 12);  // 12.5 to the even 12
    EXPECT_EQ(c.maximumCover[1], 13);
    EXPECT_EQ(c.averageTenths[1], 130);
    EXPECT_EQ(c.median[1], 13);
    EXPECT_EQ(c.modus[1], 13);
    EXPECT_DOUBLE_EQ(c.barkman[1], 1.625);
    EXPECT_EQ(c.frequency[2], 38);  // 37.5 to the even 38
    EXPECT_EQ(c.median[3], 5);
    EXPECT_EQ(c.modus[3], 2);
    // A cover of 0 counts for the frequency, not for the covers.
    EXPECT_EQ(c.frequency[4], 50);
    EXPECT_EQ(c.averageTenths[4], 30);
    EXPECT_DOUBLE_EQ(c.barkman[4], 9.0 / 8);
    // A species only in the other column: fidelity negative, stored as 0.
    const ColumnCriteria other = columnCriteria(f.state.table, setup, f.counting(), 2);
    EXPECT_EQ(other.fidelity[2], 0);
    EXPECT_GT(other.fidelity[5], 0);
}

// Twelve groups of two relevés: a species in a few relevés is counted
// through the groups it touches, one in many over all groups at once.
TEST(SynopticCriteria, CoversOfZeroAmongManyGroups) {
    ColumnsTable f;
    f.add(1, {3, 4}, 10);
    for (int r = 1; r <= 24; ++r) f.cells.push_back({2, r, 20});
    const SynopticSetup setup = f.build(2, 24, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22});
    f.zeroCover(1, 4);
    f.zeroCover(2, 4);
    struct Case {
        int column, species;
        double frequency, cover, averageTenths;  // cover: maximum, median and modus
    };
    // Column 2 holds relevés 3 and 4, the latter at 0 %: present, without a cover.
    const Case cases[] = {
        {1, 1, 0, 0, 0},     {1, 2, 100, 20, 200},
        {2, 1, 100, 10, 100}, {2, 2, 100, 20, 200},
        {3, 1, 0, 0, 0},     {3, 2, 100, 20, 200},
    };
    for (const Case& k : cases) {
        const ColumnCriteria c = columnCriteria(f.state.table, setup, f.counting(), k.column);
        const auto r = static_cast<std::size_t>(k.species);
        EXPECT_EQ(c.frequency[r], k.frequency) << k.column << " " << k.species;
        EXPECT_EQ(c.maximumCover[r], k.cover) << k.column << " " << k.species;
        EXPECT_EQ(c.median[r], k.cover) << k.column << " " << k.species;
        EXPECT_EQ(c.modus[r], k.cover) << k.column << " " << k.species;
        EXPECT_EQ(c.averageTenths[r], k.averageTenths) << k.column << " " << k.species;
    }
}

TEST(SynopticCriteria, ZlatnikClassLimits) {
    struct Case {
        double frequency, tenths, key;
    } cases[] = {{20, 50, 0.1}, {21, 50, 9}, {80, 50, 37}, {81, 50, 58}, {0, 0, 0}, {20, 0, 0}, {100, 800, 157}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(zlatnikKey(c.frequency, c.tenths), c.key) << c.frequency;
    ColumnCriteria criteria;
    criteria.frequency = {0, 10, 0};
    criteria.averageTenths = {0, 20, 0};
    criteria.barkman = {0, -1, 0};
    // Class I ranks above absence.
    const std::vector<double> keys = criterionKeys(criteria, kCriterionZlatnik);
    EXPECT_GT(keys[1], keys[2]);
    EXPECT_EQ(criterionKeys(criteria, kCriterionBarkman)[1], 0);
}

std::vector<std::int32_t> placesOf(const sorting::Order& order) { return {order.begin() + 1, order.end()}; }

TEST(SynopticSortOrder, EqualKeysAndTheColourFilter) {
    const std::vector<std::int32_t> none(9, 0);
    EXPECT_EQ(placesOf(synopticSortOrder(std::vector<double>{0, 7, 7, 7, 7}, none, 4, 9)),
              (std::vector<std::int32_t>{3, 4, 1, 2}));
    EXPECT_EQ(placesOf(synopticSortOrder(std::vector<double>{0, 20, 20, 10}, none, 3, 9)),
              (std::vector<std::int32_t>{2, 1, 3}));
    // Black rows 1, 3, 5, 7 take the keys 5, 4, 3, 2; the red rows stay.
    const std::vector<double> keys{0, 3, 1, 4, 1, 5, 9, 2, 6};
    const std::vector<std::int32_t> colours{0, 0, 1, 0, 1, 0, 1, 0, 1};
    const sorting::Order order = synopticSortOrder(keys, colours, 8, 0);
    const std::vector<double> sorted{keys[order[1]], keys[order[2]], keys[order[3]], keys[order[4]],
                                     keys[order[5]], keys[order[6]], keys[order[7]], keys[order[8]]};
    EXPECT_EQ(sorted, (std::vector<double>{5, 1, 4, 1, 3, 9, 2, 6}));
    for (std::int32_t p : {2, 4, 6, 8}) EXPECT_EQ(order[p], p);
    // A colour that one row has leaves the order.
    EXPECT_EQ(placesOf(synopticSortOrder(keys, colours, 8, 1)).size(), 8u);
    EXPECT_EQ(placesOf(synopticSortOrder(keys, std::vector<std::int32_t>{0, 3, 0, 0, 0, 0, 0, 0, 0}, 8, 3)),
              (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SynopticSortOrder, KeysEqualInSinglePrecisionCompareEqual) {
    const std::vector<std::int32_t> none(3, 0);
    // As doubles the first is larger and would stay first; as singles they tie.
    EXPECT_EQ(placesOf(synopticSortOrder(std::vector<double>{0, 1.0 + 1e-12, 1.0}, none, 2, 9)),
              (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(placesOf(synopticSortOrder(std::vector<double>{0, 1.0 + 1e-3, 1.0}, none, 2, 9)),
              (std::vector<std::int32_t>{1, 2}));
}

// Three columns of 3 relevés; species 1..4 by relative frequency per column.
struct ThreeColumns : ColumnsTable {
    SynopticSetup setup;
    ThreeColumns() {
        add(1, {1, 2, 3});        // 100, 0, 0
        add(2, {4, 5, 6, 7});     // 0, 100, 33
        add(3, {1, 7, 8, 9});     // 33, 0, 100
        add(4, {2, 5});           // 33, 33, 0
        setup = build(4, 9, {3, 6});
    }
};

TEST(EntireDataset, SpeciesGroupedByTheColumnsTheyReach) {
    ThreeColumns f;
    const Table& t = f.state.table;
    // 60 %: species 1 in column 1, 2 in column 2, 3 in column 3, 4 never.
    auto order = entireDatasetOrder(t, f.setup, f.counting(), kCriterionFrequency, 60, 3);
    ASSERT_TRUE(order);
    EXPECT_EQ(placesOf(*order), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // 30 %: 1 in column 1 only; 2 in 2 and 3; 3 in 1 and 3; 4 in 1 and 2.
    order = entireDatasetOrder(t, f.setup, f.counting(), kCriterionFrequency, 30, 3);
    ASSERT_TRUE(order);
    EXPECT_EQ((*order)[1], 1);
    // Nobody reaches 101: the order the last column's pass left.
    order = entireDatasetOrder(t, f.setup, f.counting(), kCriterionFrequency, 101, 3);
    ASSERT_TRUE(order);
    EXPECT_EQ((*order)[1], 3);
    EXPECT_EQ((*order)[2], 2);
    // A negative minimum: every row reached it in column 1, the first pass's order.
    order = entireDatasetOrder(t, f.setup, f.counting(), kCriterionFrequency, -1, 3);
    ASSERT_TRUE(order);
    EXPECT_EQ((*order)[1], 1);
    // No column at all: nothing moves.
    order = entireDatasetOrder(t, f.setup, f.counting(), kCriterionFrequency, 60, 0);
    ASSERT_TRUE(order);
    EXPECT_EQ(placesOf(*order), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(EntireDataset, StopsWhenTheReportSaysSo) {
    ThreeColumns f;
    int calls = 0;
    const ProgressReport stop = [&](std::int64_t, std::int64_t) { return ++calls < 2; };
    EXPECT_FALSE(entireDatasetOrder(f.state.table, f.setup, f.counting(), kCriterionFrequency, 60, 3, stop));
}

TEST(CombinedScaleLegend, ScoresEndUnderTheirClassLabels) {
    const auto& lines = combinedScaleLegend();
    EXPECT_EQ(lines[1].substr(10, 2), "II");
    EXPECT_EQ(lines[8], ".   5  .  27   67  112  157");
    for (std::size_t k = 3; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 27u) << k;
}

// ---- Analysis of one constancy column ----

struct TwoColumns : ColumnsTable {
    SynopticSetup setup;
    ConstancyColumnParams params;
    TwoColumns() {
        add(1, {1, 2}, 50);              // only in column 1, two of them dominant
        add(1, {3, 4}, 5);
        add(2, {1, 2, 3, 4, 5, 6, 7, 8});  // everywhere: constant, not diagnostic
        add(3, {1, 2, 3, 4});              // only in column 1: diagnostic
        add(4, {1, 5, 6});                 // mostly in column 2
        setup = build(5, 8, {4}, {"Carex davalliana", "Poa annua", "Poa annua var. alpina", "Briza media", "Empty"});
        params.column = 1;
        params.fidelityThreshold = 20;
        params.frequencyThreshold = 50;
        params.coverThreshold = 25;
        params.minimumShare = 50;
    }
    ConstancyColumn run() { return *analyseConstancyColumn(state.table, setup, counting(), params); }
};

std::vector<std::string> texts(const std::vector<SpeciesLine>& lines) {
    std::vector<std::string> out;
    for (const SpeciesLine& l : lines) out.push_back(l.text);
    return out;
}

TEST(ConstancyColumn, ListsAndSummaryOfAColumn) {
    TwoColumns f;
    const ConstancyColumn a = f.run();
    EXPECT_EQ(a.releves, 4);
    // Equal values: the later name first.
    EXPECT_EQ(texts(a.diagnostic), (std::vector<std::string>{" 100.0 Poa annua var. alpina [6]", " 100.0 Carex davalliana [6]"}));
    EXPECT_EQ(texts(a.constant), (std::vector<std::string>{" 100 Poa annua [6]"}));
    // Share 2 of 4 equals the minimum 50: dominant.
    EXPECT_EQ(texts(a.dominant), (std::vector<std::string>{"   50 Carex davalliana [6] "}));
    EXPECT_EQ(a.diagnostic[1].speciesId, 1);
    // Occurrences 4 + 4 + 4 + 1 in 4 relevés.
    EXPECT_DOUBLE_EQ(a.averageSpecies, 13.0 / 4);
    ASSERT_TRUE(a.sharpness);
    EXPECT_DOUBLE_EQ(*a.sharpness, (1 + 200) / (13.0 / 4));
    // Positive fidelity: 100, 100 and Poa annua's 0 with its share 4/8 equal to the
    // column's; Briza media's share 1/3 is below 4/8 and does not count.
    ASSERT_TRUE(a.averagePositiveFidelity);
    EXPECT_DOUBLE_EQ(*a.averagePositiveFidelity, 200.0 / 3);
    EXPECT_EQ(summaryText(a.averagePositiveFidelity), "66.67");
}

TEST(ConstancyColumn, ThresholdsAreStrictAndTheShareIsNot) {
    TwoColumns f;
    f.params.fidelityThreshold = 100;   // equal: not diagnostic
    f.params.frequencyThreshold = 100;  // equal: not constant
    f.params.coverThreshold = 50;       // equal: not dominated
    const ConstancyColumn a = f.run();
    EXPECT_TRUE(a.diagnostic.empty());
    EXPECT_TRUE(a.constant.empty());
    EXPECT_TRUE(a.dominant.empty());
    EXPECT_DOUBLE_EQ(*a.sharpness, 1 / (13.0 / 4));
}

TEST(ConstancyColumn, ReferencesFollowTheSpeciesNotTheirNames) {
    TwoColumns f;
    f.params.showReferences = true;
    // "Poa annua" stands in the text of "Poa annua var. alpina"; neither is in the other's list.
    ConstancyColumn a = f.run();
    EXPECT_EQ(texts(a.constant), (std::vector<std::string>{" 100 Poa annua [6]"}));
    EXPECT_EQ(a.diagnostic[0].text, " 100.0 Poa annua var. alpina [6]");
    EXPECT_EQ(a.diagnostic[1].text, " 100.0 Carex davalliana (Dm) [6]");
    EXPECT_EQ(a.dominant[0].text, "   50 Carex davalliana  (Dg) [6] ");
    f.params.includeDiagnostic = true;
    a = f.run();
    EXPECT_EQ(a.diagnostic[1].text, " 100.0 Carex davalliana (C, Dm) [6]");
    EXPECT_EQ(a.constant[0].text, " 100 Poa annua var. alpina (Dg) [6]");
    EXPECT_EQ(a.dominant[0].text, "   50 Carex davalliana  (Dg, C) [6] ");
}

TEST(ConstancyColumn, AColumnWithoutOccurrencesHasNoSharpness) {
    ColumnsTable f;
    f.add(1, {1, 2});
    const SynopticSetup setup = f.build(1, 4, {2});
    ConstancyColumnParams p;
    p.column = 2;
    const auto a = analyseConstancyColumn(f.state.table, setup, f.counting(), p);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->sharpness);
    EXPECT_EQ(summaryText(a->sharpness), "");
    EXPECT_FALSE(a->averagePositiveFidelity);
}

TEST(ConstancyColumn, TheCapKeepsTheHighestValues) {
    ColumnsTable f;
    const int fillers = static_cast<int>(kMaxDiagnosticLines);
    for (int s = 1; s <= fillers; ++s) f.add(s, {1, 2, 4});  // moderate fidelity
    for (int s = fillers + 1; s <= fillers + 5; ++s) f.add(s, {1, 2, 3});  // the highest, last in the table
    f.state.table.maxSpecies = fillers + 10;
    f.state.table.recreateArrays();
    const SynopticSetup setup = f.build(fillers + 5, 6, {3});
    ConstancyColumnParams p;
    p.column = 1;
    p.fidelityThreshold = 0;
    const auto a = analyseConstancyColumn(f.state.table, setup, f.counting(), p);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->diagnostic.size(), kMaxDiagnosticLines);
    for (int k = 0; k < 5; ++k) EXPECT_GT(a->diagnostic[static_cast<std::size_t>(k)].speciesId, fillers);
}

// ---- Average values of the columns ----

TEST(ColumnAverages, ValueOfEachTableType) {
    ColumnsTable f;
    f.add(1, {1, 2}, 5);
    f.add(1, {3, 4}, 10);
    f.add(2, {1}, 10);  // Barkman: 10 + 20 over 4 relevés
    f.add(2, {3}, 20);
    f.add(3, {5, 6});
    const SynopticSetup setup = f.build(3, 6, {4});
    auto groupLine = [&](std::int32_t type) {
        const auto r = averageColumnValues(f.state.table, setup, f.counting(), type, 0);
        return r->lines[r->lines.size() - 2];
    };
    EXPECT_EQ(groupLine(kPercentageConstancy), "Group 1:       75.00");  // 100 and 50
    EXPECT_EQ(groupLine(kCategoricalConstancy), groupLine(kPercentageConstancy));
    EXPECT_EQ(groupLine(kAbsoluteConstancy), "Group 1:        3.00");
    EXPECT_EQ(groupLine(kMaximumCover), "Group 1:       15.00");  // 10 and 20
    EXPECT_EQ(groupLine(kAverageCover), "Group 1:       11.25");  // 7.5 and 15
    EXPECT_EQ(groupLine(kMedianCover), "Group 1:       11.25");   // 7.5 and 15
    EXPECT_EQ(groupLine(kModusCover), "Group 1:        7.50");    // 5 and 10, ties to the smaller
    EXPECT_EQ(groupLine(kBarkmanCover), "Group 1:        7.50");   // 30 / 4 both
    const auto none = averageColumnValues(f.state.table, setup, f.counting(), kSynopticNone, 0);
    EXPECT_EQ(none->title, "");
    EXPECT_EQ(none->lines.front(), std::string(52, '-'));
    EXPECT_EQ(none->lines[1], "Group 1:        0.00");
    EXPECT_EQ(none->clipboardLine, "\n");
    EXPECT_FALSE(none->pooledAverage);
}

TEST(ColumnAverages, MedianAndModusLeaveCoversOfZeroOut) {
    ColumnsTable f;
    f.add(1, {1}, 4);
    f.add(1, {2}, 20);
    f.add(1, {3}, 30);
    f.add(1, {4}, 7);
    f.add(1, {5}, 9);
    f.add(1, {6}, 30);
    const SynopticSetup setup = f.build(1, 6, {3});
    f.zeroCover(1, 3);
    f.zeroCover(1, 6);
    auto groupLines = [&](std::int32_t type) {
        const auto r = averageColumnValues(f.state.table, setup, f.counting(), type, 0);
        return std::vector<std::string>(r->lines.end() - 2, r->lines.end());
    };
    // Covers 4, 20 and 7, 9: with the zeros the medians would be 4 and 7.
    EXPECT_EQ(groupLines(kMedianCover), (std::vector<std::string>{"Group 1:       12.00", "Group 2:        8.00"}));
    // Ties go to the smaller cover; a zero would win them.
    EXPECT_EQ(groupLines(kModusCover), (std::vector<std::string>{"Group 1:        4.00", "Group 2:        7.00"}));
}

TEST(ColumnAverages, SummaryOfTheFidelityTable) {
    ColumnAverages out;
    // Column 1 averages 4, column 2 has no counted value.
    summariseColumns(out, std::vector<double>{0, 8, 0}, std::vector<std::int32_t>{0, 2, 0},
                     std::vector<std::int32_t>{0, 1, 0}, true);
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Total  (+):    4.000", "Min.   (+):    4.000", "DgSpec Avg:    0.500",
                                                   "DgSpec Min:    0.000", "StDev:         1.414", std::string(52, '-'),
                                                   "Group 1:        4.00", "Group 2:        0.00"}));
    EXPECT_EQ(out.clipboardLine, "2\t4.000\t4.000\t.5\t0\n");
    EXPECT_DOUBLE_EQ(*out.pooledAverage, 4);
    // Nothing counted at all.
    summariseColumns(out, std::vector<double>{0, 0}, std::vector<std::int32_t>{0, 0}, std::vector<std::int32_t>{0, 0}, true);
    EXPECT_EQ(out.lines[0], "DgSpec Avg:    0.000");
    EXPECT_EQ(out.lines[2], "StDev:         0.000");
    EXPECT_EQ(out.clipboardLine, "\t0\t0\n");
    // Column numbers of five digits keep the value field.
    std::vector<double> S(10001, 0);
    std::vector<std::int32_t> K(10001, 0);
    summariseColumns(out, S, K, K, false);
    EXPECT_EQ(out.lines.back(), "Group 10000:     0.00");
}

TEST(ColumnAverages, FidelityRowsWithoutOccurrencesAddNothing) {
    ColumnsTable f;
    f.add(1, {1, 2});
    f.add(2, {3, 4});
    // Row 3 a species group, row 4 a species without occurrences: neither adds anything.
    SynopticSetup setup = f.build(4, 4, {2}, {"A", "B", "###group", "Quercus"});
    const auto with = averageColumnValues(f.state.table, setup, f.counting(), kFidelityTable, 50);
    ASSERT_TRUE(with);
    EXPECT_EQ(with->lines[0], "Total  (+):    100.000");
    EXPECT_EQ(with->lines[2], "DgSpec Avg:    1.000");
    EXPECT_EQ(with->title, "Average of Positive Fidelity Values ");
}

// ---- Uniqueness (expected values from base R) ----

struct NineReleves : ColumnsTable {
    SynopticSetup setup;
    NineReleves() {
        add(1, {1, 2, 3});
        add(2, {1, 4, 6, 7});
        add(3, {4, 5, 8});
        add(4, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        // Species 5 has no occurrence.
        add(6, {1, 2});
        setup = build(6, 9, {3, 5});
        state.table.speciesColours[6].index = 1;  // red
    }
};

TEST(Uniqueness, IndexAndUniquenessOfEachColumn) {
    NineReleves f;
    const FidelityTable table = columnFidelityTable(f.state.table, f.setup, f.counting());
    EXPECT_NEAR(table.at(3, 2), 75.5928946018454, 1e-9);
    const Uniqueness u2 = columnUniqueness(table, 2, 0, " 0 ");
    EXPECT_EQ(u2.lines[0], "Group No. 2");
    EXPECT_EQ(u2.lines[2], "Uniqueness for the fidelity cut level: 0");
    EXPECT_EQ(u2.lines[3].substr(0, 11), ".9897136171");
    EXPECT_EQ(u2.lines[8], "  Group No. 1:     0.0          3.0");
    EXPECT_EQ(u2.lines[9], "  Group No. 2:     100.0          2.5");
    EXPECT_EQ(u2.lines[10], "  Group No. 3:     1.0          1.8");
    EXPECT_EQ(columnUniqueness(table, 3, 0, "0").lines[9], "  Group No. 2:     59.8          2.5");
    EXPECT_EQ(columnUniqueness(table, 1, 40, "40").lines[3], "1");
    // No kept value in column 3 at 40: undefined.
    const Uniqueness u3 = columnUniqueness(table, 3, 40, "40");
    EXPECT_EQ(u3.lines[3], "Undef.");
    EXPECT_EQ(u3.lines[8], "  Group No. 1:  undef.           3.0");
    EXPECT_EQ(u3.shortLine, "Group No. 3:         Undef.\n");
    EXPECT_EQ(u3.block.substr(0, 13), "Group No. 3\n\n");
    EXPECT_EQ(u3.block.substr(u3.block.size() - 2), "\n\n");
}

TEST(Uniqueness, AValueEqualToTheCutStays) {
    NineReleves f;
    FidelityTable table = columnFidelityTable(f.state.table, f.setup, f.counting());
    const double v = table.at(2, 3);  // 10
    EXPECT_EQ(columnUniqueness(table, 3, v, "10").lines[10], "  Group No. 3:     100.0          1.8");
    EXPECT_EQ(columnUniqueness(table, 3, v + 1e-9, "10").lines[3], "Undef.");
}

// The dune table (vegan) in groups by management: BF, HF, NM and SF. Two
// species have phi exactly 20 to HF (N 20, Np 5, n 5, np 2), which the
// floating point gives a unit in the last place below 20.
struct DuneByManagement : ColumnsTable {
    SynopticSetup setup;
    DuneByManagement() {
        std::ifstream in(std::string(KAVRO_FIXTURES) + "/beals/dune_presence.txt");
        int releves = 0, species = 0;
        in >> releves >> species;
        std::vector<std::vector<int>> present(static_cast<std::size_t>(releves), std::vector<int>(static_cast<std::size_t>(species)));
        for (auto& row : present)
            for (int& p : row) in >> p;
        // The relevés of each management, in the order of the columns.
        const int order[] = {2, 10, 11, 5, 6, 7, 8, 9, 14, 15, 17, 18, 19, 20, 1, 3, 4, 12, 13, 16};
        for (int column = 1; column <= 20; ++column)
            for (int s = 1; s <= species; ++s)
                if (present[static_cast<std::size_t>(order[column - 1] - 1)][static_cast<std::size_t>(s - 1)] != 0)
                    add(s, {column});
        setup = build(species, releves, {3, 8, 14});
    }
};

TEST(Uniqueness, SpeciesWhosePhiIsExactlyTheCutStay) {
    DuneByManagement f;
    const FidelityTable table = columnFidelityTable(f.state.table, f.setup, f.counting());
    // Expected values from base R, phi from the whole counts.
    const Uniqueness u = columnUniqueness(table, 1, 20, "20");
    EXPECT_EQ(u.lines[3].substr(0, 9), ".62600701") << u.lines[3];
    EXPECT_TRUE(u.lines[9].starts_with("  Group No. 2:     53.1 ")) << u.lines[9];
    EXPECT_TRUE(u.lines[10].starts_with("  Group No. 3:     6.7 ")) << u.lines[10];
    // The same values in the highlights of the fidelity table.
    EXPECT_EQ(highlightLevel(table.at(7, 2), 20, 50), 1);
    EXPECT_EQ(combinedLevel(table.at(15, 2), 10, 20), 2);
}

// Every count of up to 120 relevés whose phi is exactly 20: a two-group
// table per group size, one species per count, each kept at the cut 20 in
// group 1 (the value is the threshold, however the floating point rounds it).
TEST(Uniqueness, EveryPhiOfExactly20UpTo120RelevesStaysAtTheCut20) {
    for (int N = 2; N <= 120; ++N)
        for (int Np = 1; Np < N; ++Np) {
            std::vector<std::pair<int, int>> counts;  // (n, np)
            for (int n = 1; n < N; ++n)
                for (int np = std::max(0, Np + n - N); np <= std::min(Np, n); ++np) {
                    const std::int64_t a = static_cast<std::int64_t>(N) * np - static_cast<std::int64_t>(n) * Np;
                    const std::int64_t D = static_cast<std::int64_t>(n) * Np * (N - n) * (N - Np);
                    if (a > 0 && 25 * a * a == D) counts.emplace_back(n, np);  // 10000 a^2 / D = 20^2
                }
            if (counts.empty()) continue;
            ColumnsTable f;
            for (std::size_t k = 0; k < counts.size(); ++k) {
                const auto [n, np] = counts[k];
                // np relevés of group 1 (1..Np), n - np of group 2.
                for (int r = 1; r <= np; ++r) f.add(static_cast<int>(k) + 1, {r});
                for (int r = Np + 1; r <= Np + n - np; ++r) f.add(static_cast<int>(k) + 1, {r});
            }
            const SynopticSetup setup = f.build(static_cast<int>(counts.size()), N, {Np});
            const FidelityTable table = columnFidelityTable(f.state.table, setup, f.counting());
            const KeptFidelity kept = keepAtCut(table, 20);
            for (std::size_t k = 0; k < counts.size(); ++k) {
                const auto s = static_cast<std::size_t>(k) + 1;
                const bool inGroup1 = kept.rowStart[s] < kept.rowStart[s + 1] && kept.rowColumn[kept.rowStart[s]] == 1;
                EXPECT_TRUE(inGroup1) << "N " << N << ", Np " << Np << ", n " << counts[k].first << ", np "
                                      << counts[k].second << ": phi " << table.at(static_cast<std::int32_t>(s), 1);
            }
        }
}

// ---- Crispness ----

TEST(Crispness, TheCasesOfTwoGroups) {
    ColumnsTable f;
    f.add(1, {1, 2});
    f.build(1, 4, {2}, {"Carex"});
    Crispness c = classificationCrispness(f.state.table, 0);
    EXPECT_EQ(c.speciesLines, (std::vector<std::string>{"Carex 2.77258872223978"}));
    EXPECT_NEAR(*c.value, 1.2534, 5e-5);
    EXPECT_EQ(c.label, "1.253; ");
    EXPECT_EQ(c.listLine, "    2    1.253");
    EXPECT_EQ(crispnessClipboard({c.listLine}), "2\t1.253\n");

    ColumnsTable g;
    g.add(1, {1, 2, 3});
    g.add(2, {1, 4});
    g.build(3, 6, {3}, {"A", "B", "C"});
    g.state.table.speciesColours[3].index = 2;
    c = classificationCrispness(g.state.table, 0);
    EXPECT_EQ(c.speciesLines, (std::vector<std::string>{"A 4.15888308335967", "B 0"}));
    EXPECT_NEAR(*c.value, 1.0794, 5e-5);
    // A third species in every relevé: no line, but counted.
    for (int r = 1; r <= 6; ++r) g.cells.push_back({3, r, 5});
    g.state.table.recreateArrays();
    g.build(3, 6, {3}, {"A", "B", "C"});
    c = classificationCrispness(g.state.table, 0);
    EXPECT_EQ(c.speciesLines.size(), 2u);
    EXPECT_NEAR(*c.value, 0.4731, 5e-5);
    EXPECT_EQ(c.label, "0.473; ");
}

TEST(Crispness, ThreeGroupsAgainstBaseR) {
    NineReleves f;
    const Crispness c = classificationCrispness(f.state.table, 0);
    EXPECT_EQ(c.groups, 3);
    ASSERT_EQ(c.speciesLines.size(), 3u);
    EXPECT_EQ(c.speciesLines[0].substr(0, 10), "Species 1 ");
    EXPECT_NEAR(readLeadingNumber(c.speciesLines[0].substr(10)), 5.728627514653315, 1e-12);
    EXPECT_NEAR(*c.value, -0.151573421483084, 1e-12);
    EXPECT_EQ(c.listLine, "    3   -0.152");
}

// Each relevé its own group: a species in few relevés goes through the
// groups it touches, one in many is tallied over all groups; the score is
// the same sum either way.
TEST(Crispness, ScoresOfFewAndManyOccurrencesAmongManyGroups) {
    ColumnsTable f;
    f.add(1, {1});
    f.add(2, {1, 2, 3, 4, 5, 6});
    f.add(3, {7, 12});
    f.build(3, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {"A", "B", "C"});
    const Crispness c = classificationCrispness(f.state.table, 0);
    ASSERT_EQ(c.speciesLines.size(), 3u);
    const double expected[] = {std::log(12.0) + 11 * std::log(12.0 / 11), 12 * std::log(2.0),
                               2 * std::log(6.0) + 10 * std::log(12.0 / 10)};
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(readLeadingNumber(c.speciesLines[k].substr(2)), expected[k], 1e-12) << c.speciesLines[k];
}

TEST(Crispness, OneGroupGivesScoresButNoValue) {
    ColumnsTable f;
    f.add(1, {1, 2});
    f.build(1, 4, {4}, {"Carex"});  // a separator after the last relevé opens no group
    const Crispness c = classificationCrispness(f.state.table, 0);
    EXPECT_EQ(c.groups, 1);
    EXPECT_EQ(c.speciesLines, (std::vector<std::string>{"Carex 0"}));
    EXPECT_FALSE(c.value);
    EXPECT_EQ(crispnessClipboard({}), "");
}

}  // namespace
}  // namespace kavro
