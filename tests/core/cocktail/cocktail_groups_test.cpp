// Species groups against a table: minimum, observed and expected numbers,
// the relevés holding a group, group-share codes, reference covers and
// constancy. Reference figures come from R on the same matrix.

#include <gtest/gtest.h>

#include "core/cocktail/cocktail_groups.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/cocktail/cocktail_fixture.h"

namespace kavro {
namespace {

using groups::ListEntry;

// The names made here, such as "Species 101", match no name in the table, so the entries are found
// by their number alone.
std::vector<ListEntry> entries(const std::vector<std::int32_t>& numbers) {
    std::vector<ListEntry> list;
    for (std::int32_t n : numbers) list.push_back({"Species " + std::to_string(n), n});
    return list;
}

TEST(CocktailMinimum, HalfTheListRoundedUpButBothOfTwo) {
    // The index is the length of the list, 0 to 6. An empty list still gives 1, two species need
    // both where half would be 1, and 3 and 5 round up to 2 and 3.
    const std::int32_t expected[] = {1, 1, 2, 2, 2, 3, 3};
    for (std::size_t n = 0; n < std::size(expected); ++n)
        EXPECT_EQ(groups::automaticMinimum(n), expected[n]) << "n = " << n;
}

TEST(CocktailFrequencies, ObservedAndExpectedAgreeWithR) {
    Table t;
    testing::buildGroupTable(t);
    // Species 101, 103, 104 and 105 occur in 6, 6, 4 and 5 of the twelve relevés, so their
    // probabilities are 1/2, 1/2, 1/3 and 5/12. No species at all has 1/2 * 1/2 * 2/3 * 7/12 =
    // 7/72, hence 0.9028 for at least one; all four have 5/144 = 0.0347.
    const auto resolved = groups::resolveEntries(t, entries({101, 103, 104, 105}));
    const groups::FrequencyTest test = groups::frequencyTest(t, resolved);
    // R: Reduce over the Poisson-binomial recursion; rowSums(X[, list]) >= k.
    const double expected[] = {1, 0.90277777777777779, 0.59027777777777779, 0.22222222222222227,
                               0.034722222222222224};
    const std::int64_t observed[] = {12, 10, 8, 3, 0};
    // Slot k stands for at least k species. Slot 0 therefore holds probability 1 and all twelve
    // relevés, and four entries give five slots.
    ASSERT_EQ(test.atLeast.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(test.atLeast[k], expected[k], 1e-12) << k;
        EXPECT_EQ(test.observed[k], observed[k]) << k;
    }
}

TEST(CocktailFrequencies, WorkedExampleOfOneHundredRelevés) {
    // 50 and 20 relevés, 55 with one of them at least, 15 with both.
    Table t;
    std::vector<Occurrence> cells;
    for (int v = 1; v <= 50; ++v) cells.push_back({1, v, 5});
    // Relevés 36 to 50 hold both species. With probabilities 0.5 and 0.2, at least one is expected
    // in (1 - 0.5 * 0.8) * 100 = 60 relevés and both in 0.1 * 100 = 10.
    for (int v = 36; v <= 55; ++v) cells.push_back({2, v, 5});
    fillTable(t, 2, 100, cells);
    t.speciesRecords[1].number = 7;
    t.speciesRecords[2].number = 9;
    const auto test = groups::frequencyTest(t, groups::resolveEntries(t, entries({7, 9})));
    EXPECT_EQ(groups::frequencyLines(test),
              (std::vector<std::string>{"1. O/E:    55/   60 =   0.92", groups::kFrequencySeparator,
                                        "2. O/E:    15/   10 =   1.50"}));
}

TEST(CocktailFrequencies, EntriesWithoutSpeciesOrOccurrencesStopNothing) {
    Table t;
    testing::buildGroupTable(t);
    // Species 102 loses its cells: frequency 0, probability 0; 999 is in no row.
    t.speciesOccurrences[2].clear();
    // The frequency goes to 0 together with the occurrences so that the two agree. In the matrix
    // relevés 5 and 11 hold both 101 and 102, so the 0 observed for two species depends on the
    // clearing above.
    t.speciesFrequencies[2] = 0;
    const auto resolved = groups::resolveEntries(t, entries({101, 102, 999}));
    EXPECT_EQ(resolved[1].speciesId, 2);
    // A number found in no row resolves to species 0 but keeps its place in the list, which is why
    // three lines come out below. Where nothing is observed and nothing expected the ratio is a
    // dash.
    EXPECT_EQ(resolved[2].speciesId, 0);
    const auto lines = groups::frequencyLines(groups::frequencyTest(t, resolved));
    // Six relevés of 101 observed and expected; nobody holds two or three.
    EXPECT_EQ(lines, (std::vector<std::string>{"1. O/E:     6/    6 =   1.00", "2. O/E:     0/    0 =      -",
                                               "3. O/E:     0/    0 =      -"}));
}

TEST(CocktailFrequencies, LineFields) {
    // The ratio uses the expected number before it is rounded for display: 1 against 0.4 prints an
    // expected 0 and still 2.50. From 1000 upwards, or when something is observed against an
    // expected 0, "Max" stands in its place.
    struct Case {
        std::int64_t observed;
        double expected;
        const char* line;
    } cases[] = {
        {15, 10, "2. O/E:    15/   10 =   1.50"},
        {99999, 100, "2. O/E: 99999/  100 = 999.99"},
        {100000, 100, "2. O/E: 100000/  100 =    Max"},   // counts are written whole
        {3, 0, "2. O/E:     3/    0 =    Max"},
        {0, 0, "2. O/E:     0/    0 =      -"},
        {1, 0.4, "2. O/E:     1/    0 =   2.50"},
    };
    for (const Case& c : cases) EXPECT_EQ(groups::frequencyLine(2, c.observed, c.expected, 100), c.line);
}

TEST(CocktailFrequencies, SeparatorStandsOnceBeforeTheFirstRatioAboveOne) {
    groups::FrequencyTest test;
    // The shares in atLeast are multiplied by this number, so level 2 compares 10 with 0.09 * 100
    // = 9.
    test.relevesN = 100;
    test.observed = {100, 60, 10, 5};
    test.atLeast = {1, 0.6, 0.09, 0.01};  // ratios 1.00, 1.11, 5.00
    const auto lines = groups::frequencyLines(test);
    // Three levels and one separator make four lines; slot 0 gets no line. A ratio of exactly 1.00
    // does not bring the separator, so it follows level 1, and the 5.00 of level 3 does not bring
    // a second one.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], groups::kFrequencySeparator);
    EXPECT_EQ(lines[0].substr(0, 2), "1.");
    EXPECT_EQ(lines[2].substr(0, 2), "2.");
}

TEST(CocktailMembership, ARelevéWithKSpeciesHoldsTheGroupOneWithFewerNot) {
    Table t;
    testing::buildGroupTable(t);
    const auto resolved = groups::resolveEntries(t, entries({101, 103, 104, 105}));
    // rowSums of the four species: 3 1 2 1 2 2 2 0 3 0 3 2.
    EXPECT_EQ(groups::groupColumns(t, resolved, 3), (std::vector<std::int32_t>{1, 9, 11}));
    EXPECT_EQ(groups::groupColumns(t, resolved, 2), (std::vector<std::int32_t>{1, 3, 5, 6, 7, 9, 11, 12}));
    // A minimum of 0 would be met by every relevé, yet it selects none; an empty list selects none
    // either.
    EXPECT_TRUE(groups::groupColumns(t, resolved, 0).empty());
    EXPECT_TRUE(groups::groupColumns(t, {}, 1).empty());
}

TEST(CocktailMembership, AnEntryListedTwiceCountsTwiceAndTheUpperRowStands) {
    Table t;
    testing::buildGroupTable(t);
    t.speciesRecords[5].number = 103;  // Briza media now shares 103 with Festuca rubra (row 3)
    // Both entries resolve to row 3, so one occurrence of Festuca rubra already makes the minimum
    // of 2. The columns expected are exactly its own; relevés 2, 5 and 6, where only Briza media
    // of the two grows, stay out.
    const auto resolved = groups::resolveEntries(t, entries({103, 103}));
    EXPECT_EQ(resolved[0].row, 3);
    EXPECT_EQ(groups::groupColumns(t, resolved, 2), (std::vector<std::int32_t>{1, 4, 7, 9, 11, 12}));
}

TEST(CocktailGroupRow, ShareCodes) {
    // The share is cut to steps of five per cent, k from 0 to 20. Up to k = 10 the code is 130 +
    // k, above that 134 + k: 1 of 8 is 12.5 per cent, k 2, code 132; 5 of 8 is 62.5 per cent, k
    // 12, code 146.
    struct Case {
        std::int32_t c, n;
        int code;
    } cases[] = {{0, 8, 130}, {1, 8, 132}, {3, 8, 137}, {5, 8, 146}, {7, 8, 151}, {8, 8, 154},
                 {11, 20, 145}, {10, 20, 140}, {4, 8, 140}};
    for (const Case& c : cases) {
        const unsigned char code = groups::groupShareCode(c.c, c.n);
        EXPECT_EQ(code, c.code) << c.c << " of " << c.n;
        EXPECT_EQ(groups::groupShareOfCode(code), (c.code <= 140 ? c.code - 130 : c.code - 134));
    }
    // The codes 141 to 144 lie in the gap between the two halves of the scale, and no share for
    // lists of up to 40 may fall there.
    for (std::int32_t n = 1; n <= 40; ++n)
        for (std::int32_t c = 0; c <= n; ++c) {
            const int code = groups::groupShareCode(c, n);
            EXPECT_FALSE(code >= 141 && code <= 144) << c << " of " << n;
        }
    // 170 is a cover code, above the highest share code 154, and the decoder answers -1 for it.
    EXPECT_EQ(groups::groupShareOfCode(170), -1);
}

TEST(CocktailGroupRow, ReferenceCoverIsTheUpperMiddleOfTheGroupColour) {
    // Codes 200, 190, 180, 170 in relevés of colour 2; 185 elsewhere.
    Table t;
    fillTable(t, 1, 5, std::vector<Occurrence>{{1, 1, 40}, {1, 2, 30}, {1, 3, 20}, {1, 4, 10}, {1, 5, 25}});
    t.speciesRecords[1].number = 5;
    testing::colourColumns(t, {1, 2, 3, 4}, 2);
    const auto resolved = groups::resolveEntries(t, entries({5}));
    // Sorted, the four codes are 170, 180, 190, 200. With an even number the upper of the two
    // middle ones counts, so 190 and not 180. The 185 of relevé 5 has another colour and takes no
    // part.
    EXPECT_EQ(groups::referenceCovers(t, resolved, 2), (std::vector<unsigned char>{190}));
    // A relevé gets a cell as soon as it holds the minimum number of species, whatever their
    // cover. The code then gives the share of the list that reaches its reference: 200 and 190 do,
    // which is 1 of 1 and code 154; the others stay at 0 and code 130.
    const auto cells = groups::groupRowCells(t, resolved, 1, 2);
    ASSERT_EQ(cells.size(), 5u);
    const int expected[] = {154, 154, 130, 130, 130};  // 185 in column 5 is below 190
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(cells[i].code, expected[i]) << i;
    // No relevé of the colour: every occurrence reaches its reference.
    EXPECT_EQ(groups::referenceCovers(t, resolved, 5), (std::vector<unsigned char>{0}));
}

TEST(CocktailGroupRow, CellsNeedTheMinimumAndCountTheWholeList) {
    Table t;
    testing::buildGroupTable(t);
    // Eight listed, four of them absent from the table: the share is of eight.
    const auto resolved = groups::resolveEntries(t, entries({101, 103, 104, 105, 901, 902, 903, 904}));
    // No relevé was given colour 5, so the references are 0 and presence is enough. Only relevés
    // 1, 9 and 11 hold three of the species.
    const auto cells = groups::groupRowCells(t, resolved, 3, 5);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].column, 1);
    EXPECT_EQ(cells[0].code, 137);  // 3 of 8 -> 37.5 -> 38 -> k 7
    EXPECT_TRUE(groups::groupRowCells(t, resolved, 0, 5).empty());
}

TEST(CocktailConstancy, AgreesWithRAndOrdersByLayerConstancyName) {
    Table t;
    testing::buildGroupTable(t);
    // These six relevés are the whole basis of the percentages: one relevé more or less is worth
    // about 17 per cent.
    testing::colourColumns(t, {1, 3, 5, 7, 9, 11}, 3);
    // R: round(100 * colMeans(C[g, ] > 5)) = 50 33 50 0 17.
    EXPECT_EQ(groups::constancyLines(t, 3, 5),
              (std::vector<std::string>{"  50 Festuca rubra", "  50 Carex davalliana Sm. \x96 \xC8" "echy",
                                        "  33 Poa annua", "  17 Briza media"}));
    // The layer outranks constancy, so Poa annua in layer 1 leads with 33 before Carex with 100,
    // and Briza media in layer 9 goes last.
    t.speciesLayers[2] = 1;
    t.speciesLayers[5] = 9;
    // Cover above 0: 100 33 67 33 50; layers first, then constancy, then name.
    EXPECT_EQ(groups::constancyLines(t, 3, 0),
              (std::vector<std::string>{"  33 Poa annua", "100 Carex davalliana Sm. \x96 \xC8" "echy",
                                        "  67 Festuca rubra", "  33 Ranunculus aconitifolius B\xECl\xE1",
                                        "  50 Briza media"}));
    // No cover in the matrix exceeds 88, and in the next check no relevé has colour 6. Both cases
    // give an empty list.
    EXPECT_TRUE(groups::constancyLines(t, 3, 95).empty());
    EXPECT_TRUE(groups::constancyLines(t, 6, 0).empty());
}

TEST(CocktailConstancy, HalvesRoundToEven) {
    // 12.5 goes to 12 and 37.5 to 38, each to the even neighbour. A species that is present keeps
    // its line even when its constancy rounds to 0, as with 1 of 300.
    struct Case {
        int present, releves;
        const char* line;
    } cases[] = {{1, 8, "  12 A"}, {3, 8, "  38 A"}, {1, 200, "    0 A"}, {1, 300, "    0 A"}, {8, 8, "100 A"}};
    for (const Case& c : cases) {
        Table t;
        std::vector<Occurrence> cells;
        for (int v = 1; v <= c.present; ++v) cells.push_back({1, v, 10});
        // The trailing blanks of the name must not reach the line, and nameOfConstancyLine must
        // give back the bare name.
        fillTable(t, 1, c.releves, cells, {"A  "});
        EXPECT_EQ(groups::constancyLines(t, 0, 0), std::vector<std::string>{c.line}) << c.present << "/" << c.releves;
        EXPECT_EQ(groups::nameOfConstancyLine(c.line), "A");
    }
}

TEST(CocktailConstancy, EqualConstancyOrdersNamesDescendingWithoutLetterCase) {
    // Names alike in their first 8 and 16 letters; one the beginning of another.
    const std::vector<std::string> names = {"Festuca rubra", "Festuca ovina", "festuca RUBRA subsp. x",
                                            "Festuca rubra agg.", "Festuca rupicola", "Festuca rubra subsp. y"};
    Table t;
    std::vector<Occurrence> cells;
    // All six species stand in the one relevé with equal cover, so only the name can decide the
    // order.
    for (int s = 1; s <= 6; ++s) cells.push_back({s, 1, 10});
    fillTable(t, 6, 1, cells, names);
    // In descending order a longer name precedes the one it begins with, so "agg." comes before
    // plain Festuca rubra. If letter case counted, the lower-case "festuca" would leave its place
    // between its neighbours.
    EXPECT_EQ(groups::constancyLines(t, 0, 0),
              (std::vector<std::string>{"100 Festuca rupicola", "100 Festuca rubra subsp. y",
                                        "100 festuca RUBRA subsp. x", "100 Festuca rubra agg.", "100 Festuca rubra",
                                        "100 Festuca ovina"}));
}

TEST(CocktailConstancy, GroupRowsAreNeverCounted) {
    Table t;
    fillTable(t, 2, 2, std::vector<Occurrence>{{1, 1, 10}, {2, 1, 10}}, {"Abies alba", "### Alnion"});
    // A group cell carries a share code below every cover code.
    t.speciesOccurrences[2] = cell(1, 140);
    // The relevé side has to carry the same share code as the species side set above. Abies alba
    // is in 1 of 2 relevés, and the group row in relevé 1 adds no line of its own.
    t.releveOccurrences[1] = cell(1, 170) + cell(2, 140);
    EXPECT_EQ(groups::constancyLines(t, 0, 0), std::vector<std::string>{"  50 Abies alba"});
}

TEST(CocktailGroupCheck, MembersThatDoNotFitTheTable) {
    Table t;
    testing::buildGroupTable(t);
    t.shownSpeciesCount = 4;  // Briza media formally deleted
    // Only the first member passes, as its outer blanks are ignored. The right name with number
    // 555 gets the first message. A doubled inner blank, a row beyond shownSpeciesCount and a
    // different letter case all count as a name not found.
    const std::vector<ListEntry> members = {
        {" Poa annua ", 102}, {"Poa annua", 555}, {"Poa  annua", 102}, {"Briza media", 105}, {"poa annua", 102}};
    EXPECT_EQ(groups::groupMemberMessages(t, members),
              (std::vector<std::string>{
                  "Poa annua is not the name associated with this file! Mark it in the table, delete it from the "
                  "list and add it into the list once more!!!",
                  "Poa  annua is incorrect name from other file!!!", "Briza media is incorrect name from other file!!!",
                  "poa annua is incorrect name from other file!!!"}));
}

}  // namespace
}  // namespace kavro
