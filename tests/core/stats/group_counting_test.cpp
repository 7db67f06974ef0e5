/*
 * Checks how the occurrences of one species are counted per relevé group and per higher unit, and
 * how these counts become the fidelity of one column. A Fixture fills a table and the settings;
 * its counting() builds a GroupCounting from them and counts species 1. AE_partial_fidelity then
 * sets the counts of one column, in a plain form for Fisher's test and in a possibly weighted or
 * unit-bound form for the measure, and Fidelity turns them into a value. Many expected values come
 * from calling fidelityValue directly with counts worked out by hand. The last tests cover the
 * cover weights by themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/stats/group_counting.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

// A table of consecutive relevé groups of the given sizes, cut by
// separators of the given levels (one per group boundary, level 1 where
// none is given), numbered as the synoptic set-up numbers them. Species 1
// occurs in the relevés listed, with the cover given.
struct Fixture {
    AppState state;

    // Relevés and groups are numbered from 1. A separator level is stored at the last relevé of
    // the group it closes, so sizes 2, 2, 4 put levels at relevés 2 and 4, and the last group gets
    // none.
    Fixture(const std::vector<int>& sizes, const std::vector<int>& boundaryLevels = {},
            const std::vector<Occurrence>& cells = {}) {
        int releves = 0;
        for (int s : sizes) releves += s;
        fillTable(state.table, 1, releves, cells);
        int column = 0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            for (int i = 0; i < sizes[g]; ++i) state.table.releveGroupNumbers[++column] = static_cast<std::int32_t>(g + 1);
            if (g + 1 < sizes.size())
                state.table.releveSeparatorLevels[column] =
                    static_cast<std::int16_t>(g < boundaryLevels.size() ? boundaryLevels[g] : 1);
        }
        // With the filter off and mode A the counts reach the measure unchanged. A test that needs
        // something else alters the state before it calls counting(), because the options are
        // built from the state there.
        state.settings[55] = "No";
        state.fidelityMeasureIndex = kPhi;
        state.standardisationMode = kStandardisationA;
    }

    // Runs the steps in the order the column counts depend on, up to the counting of species 1. A
    // test still has to call AE_partial_fidelity for a column before it asks for that column's
    // Fidelity. Each call starts from a new GroupCounting, so changed settings take effect with
    // the next call.
    GroupCounting counting() {
        GroupCounting c(state.table, countGroupSizes(state.table), groupCountingOptions(state));
        c.AA_partial_fidelity();
        c.AB_partial_fidelity();
        c.countSpecies(state.table.speciesOccurrences[1]);
        return c;
    }
};

std::vector<Occurrence> presentIn(const std::vector<int>& releves, int cover = 5) {
    std::vector<Occurrence> cells;
    for (int r : releves) cells.push_back({1, r, cover});
    return cells;
}

TEST(GroupCounting, HierarchyOffGivesTheWholeTableAsN) {
    // Relevés 1 and 2 lie in group 1 (1 to 3), relevé 5 in group 2 (4 to 6) and relevé 9 in group
    // 3 (7 to 10), which gives the counts 2, 1 and 1.
    Fixture f({3, 3, 4}, {}, presentIn({1, 2, 5, 9}));
    GroupCounting c = f.counting();
    EXPECT_EQ(c.G, 3);
    // Unit 0 stands for no higher unit, which is what each group gets while the hierarchy is off.
    for (std::int32_t g = 0; g <= 3; ++g) EXPECT_EQ(c.groupHigherUnits[g], 0);
    EXPECT_EQ(c.occurrenceTotal, 4);
    EXPECT_EQ(c.groupOccurrenceCounts[1], 2);
    EXPECT_EQ(c.groupOccurrenceCounts[2], 1);
    EXPECT_EQ(c.groupOccurrenceCounts[3], 1);
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.columnFidelityN, 10);
    EXPECT_EQ(c.columnFidelityNp, 3);
    EXPECT_EQ(c.columnFidelitySmallN, 4);
    EXPECT_EQ(c.columnFidelitySmallNp, 2);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 10);
    EXPECT_EQ(c.fisherInputs.fisherTestNp, 3);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallNp, 2);
}

TEST(GroupCounting, OnlyHigherLevelSeparatorsStartAUnit) {
    // Level 2 cuts the groups: 1-2 | 3-4 || 5-8, the level-3 separator after
    // relevé 6 cuts nothing, the one after the last relevé closes nothing.
    Fixture f({2, 2, 4}, {2, 1}, presentIn({1, 6}));
    f.state.table.releveSeparatorLevels[6] = 3;
    f.state.table.releveSeparatorLevels[8] = 1;
    f.state.selectors.separatorHierarchy = true;
    // The index counts from 0. A smaller level number is a higher level: the level-2 separator
    // after relevé 2 only parts groups, while the level-1 separator after relevé 4 starts unit 2.
    f.state.selectors.separatorLevelIndex = 1;  // level 2
    GroupCounting c = f.counting();
    ASSERT_EQ(c.G, 3);
    const std::int32_t units[] = {0, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int column = 1; column <= 8; ++column) EXPECT_EQ(c.releveHigherUnits[column], units[column]) << column;
    EXPECT_EQ(c.groupHigherUnits, (std::vector<std::int32_t>{0, 1, 1, 2}));
    // Both lists have one entry per group besides the unused entry 0, since there can be as many
    // units as groups. Here the third stays at 0.
    EXPECT_EQ(c.higherUnitReleveCounts, (std::vector<std::int32_t>{0, 4, 4, 0}));
    EXPECT_EQ(c.higherUnitGroupCounts, (std::vector<std::int32_t>{0, 2, 1, 0}));
}

TEST(GroupCounting, LevelOneMakesTheWholeTableOneUnit) {
    Fixture f({2, 3, 5}, {1, 1}, presentIn({1, 3, 4, 10}));
    f.state.selectors.separatorHierarchy = true;
    // No separator level is smaller than 1, so nothing can start a second unit and the counts
    // within the unit equal those of the whole table.
    f.state.selectors.separatorLevelIndex = 0;
    f.state.settings[83] = "1";
    GroupCounting c = f.counting();
    EXPECT_EQ(c.groupHigherUnits, (std::vector<std::int32_t>{0, 1, 1, 1}));
    c.AE_partial_fidelity(2);
    EXPECT_EQ(c.columnFidelityN, 10);
    EXPECT_EQ(c.columnFidelitySmallN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 4);
    // Group 2 covers relevés 3 to 5 and holds the occurrences in 3 and 4.
    EXPECT_EQ(c.columnFidelitySmallNp, 2);
}

TEST(GroupCounting, NWithinUnitCountsTheUnitOfTheColumn) {
    Fixture f({2, 2, 4}, {2, 1}, presentIn({1, 3, 5, 6, 7}));
    f.state.selectors.separatorHierarchy = true;
    f.state.selectors.separatorLevelIndex = 1;
    f.state.settings[83] = "1";
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.columnFidelityN, 4);
    EXPECT_EQ(c.columnFidelitySmallN, 2);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 2);
    // Another column can be asked for without counting the species again; its counts replace those
    // of column 1. Unit 2 is group 3 alone, so n and np are both 3.
    c.AE_partial_fidelity(3);
    EXPECT_EQ(c.columnFidelityN, 4);
    EXPECT_EQ(c.columnFidelitySmallN, 3);
    EXPECT_EQ(c.columnFidelitySmallNp, 3);
}

TEST(GroupCounting, NWithinUnitWithoutHierarchyGivesFidelityZero) {
    Fixture f({5, 5}, {}, presentIn({1, 2, 3, 4}));
    // Without a hierarchy the groups belong to no unit, so N within the unit is 0, and Fidelity
    // must answer 0 and not divide by it.
    f.state.settings[83] = "1";
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.columnFidelityN, 0);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 0);
    EXPECT_EQ(Fidelity(c, 1), 0);
}

TEST(GroupCounting, AllButTheLastGroupSetTheMeanSize) {
    Fixture f({4, 6, 10}, {}, presentIn({1, 20}));
    f.state.settings[76] = "1";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.meanGroupSize, 5);
    // Relevé 1 in group 1 adds 5/4, relevé 20 in group 3 adds 1 unscaled.
    EXPECT_DOUBLE_EQ(c.adjustedOccurrenceTotal, 5.0 / 4 + 1);
    // Unlike the adjusted total, this one scales the last group too, so relevé 20 adds 5/10 where
    // it added 1 above.
    EXPECT_DOUBLE_EQ(c.standardisedOccurrenceTotal, 5.0 / 4 + 5.0 / 10);
    f.state.settings[76] = "0";
    EXPECT_DOUBLE_EQ(f.counting().meanGroupSize, 20.0 / 3);
}

TEST(GroupCounting, UnitWithASingleGroupHasMeanZeroAndCountsUnscaled) {
    // Unit 1: groups of 2 and 8; unit 2: one group of 3.
    Fixture f({2, 8, 3}, {2, 1}, presentIn({1, 5, 12}));
    f.state.selectors.separatorHierarchy = true;
    f.state.selectors.separatorLevelIndex = 1;
    f.state.settings[76] = "1";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.higherUnitMeanGroupSizes[1], 2);
    EXPECT_DOUBLE_EQ(c.higherUnitMeanGroupSizes[2], 0);
    // Unit 1: relevé 1 (group 1) scaled by 2/2, relevé 5 (last group of the unit) unscaled.
    EXPECT_DOUBLE_EQ(c.higherUnitAdjustedTotals[1], 1 + 1);
    EXPECT_DOUBLE_EQ(c.higherUnitStandardisedTotals[1], 2.0 / 2 + 2.0 / 8);
    // Relevé 12 lies in the last group of its unit and adds 1 unscaled, so the mean of 0 does not
    // wipe it out.
    EXPECT_DOUBLE_EQ(c.higherUnitAdjustedTotals[2], 1);
}

TEST(GroupCounting, CoverWeightsAddToSumsButEveryOccurrenceCounts) {
    Fixture f({2, 2}, {}, {{1, 1, 1}, {1, 2, 10}, {1, 3, 100}});
    // A cover code of 0 % counts with weight 1.
    f.state.table.speciesOccurrences[1] += cell(4, 160);
    f.state.settings[78] = "1";
    // Transformation 2 is logarithmic, log(cover) / log(100), so cover 1 weighs 0 and cover 10
    // weighs 0.5.
    f.state.settings[89] = "2";
    GroupCounting c = f.counting();
    EXPECT_EQ(c.occurrenceTotal, 4);
    EXPECT_EQ(c.groupOccurrenceCounts[1], 2);
    EXPECT_DOUBLE_EQ(c.releveScratchB[1], 0 + 0.5);
    // The sums are kept per group. In group 2, relevé 3 was filled with cover 100 but weighs as 95
    // %, about 0.9889, and relevé 4 adds the weight 1.
    EXPECT_NEAR(c.releveScratchB[2], std::log(95.0) / std::log(100.0) + 1, 1e-12);
    c.AE_partial_fidelity(1);
    // Fisher's test gets the plain counts, 4 and 2, whatever the weights are. Relevé 1 is counted
    // there although its weight is 0.
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 4);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallNp, 2);
    EXPECT_NEAR(c.columnFidelitySmallN, 0.5 + std::log(95.0) / std::log(100.0) + 1, 1e-12);
    EXPECT_DOUBLE_EQ(c.columnFidelitySmallNp, 0.5);
}

TEST(GroupCounting, StartingASpeciesClearsTheAccumulators) {
    Fixture f({3, 3}, {}, presentIn({1, 4, 5}));
    GroupCounting c = f.counting();
    // Leftovers are planted in two more accumulators, so that the zeros below come from clearing
    // and not from values that were never set.
    c.speciesScratchA[1] = 9;
    c.synopticCountMatrix[2][50] = 3;
    // An empty list of occurrences still starts a species: everything is cleared and nothing is
    // added.
    c.countSpecies("");
    EXPECT_EQ(c.occurrenceTotal, 0);
    EXPECT_EQ(c.weightedOccurrenceTotal, 0);
    EXPECT_EQ(c.groupOccurrenceCounts[2], 0);
    // Two groups and the unused entry 0 make 3; a further 100 entries are kept after them.
    EXPECT_EQ(c.groupOccurrenceCounts.size(), 3u + 100u);
    EXPECT_EQ(c.speciesScratchA[1], 0);
    EXPECT_EQ(c.synopticCountMatrix[2][50], 0);
}

// Column fidelity ---------------------------------------------------------

TEST(ColumnFidelity, ModeAPassesTheCountsUnchanged) {
    // 8 of the 10 relevés of group 1 and 12 of the 90 in group 2 hold the species, so n = 20 and
    // np = 8. The group is 10/100 = 0.1 of the table, and chance would put 20 x 0.1 = 2
    // occurrences in it.
    std::vector<int> releves;
    for (int r = 1; r <= 8; ++r) releves.push_back(r);
    for (int r = 11; r <= 22; ++r) releves.push_back(r);
    Fixture f({10, 90}, {}, presentIn(releves));
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    FidelityWork work;
    EXPECT_DOUBLE_EQ(Fidelity(c, 1), *fidelityValue(100, 10, 20, 8, 0, FidelitySettings{}, work));
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 0.1);
    EXPECT_DOUBLE_EQ(c.fidelityWork.expectedNp, 2);
}

// Groups of 10, 20 and 30 relevés; the species in 5 relevés of group 1 and 5 of group 3.
Fixture modifiedFidelityFixture() {
    Fixture f({10, 20, 30}, {}, presentIn({1, 2, 3, 4, 5, 31, 32, 33, 34, 35}));
    f.state.standardisationMode = kStandardisationC;
    return f;
}

TEST(ColumnFidelity, ModeCScalesEveryGroupToTheMeanSize) {
    Fixture f = modifiedFidelityFixture();
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    const double v = Fidelity(c, 1);
    // N = 60, Np = S = 20, n = 20/10 x 5 + 20/30 x 5, np = 20/10 x 5.
    const double n = 20.0 / 10 * 5 + 20.0 / 30 * 5;
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 20.0 / 60);
    EXPECT_NEAR(c.fidelityWork.expectedNp, n * 20 / 60, 1e-12);
    FidelityWork work;
    EXPECT_NEAR(v, *fidelityValue(60, 20, n, 10, kStandardisationC, FidelitySettings{}, work), 1e-12);
}

TEST(ColumnFidelity, ModeCWithLine76KeepsTheLastGroupAtItsSize) {
    Fixture f = modifiedFidelityFixture();
    // The mean is now (10 + 20) / 2 = 15 and group 3 stays unscaled, so n = 15/10 x 5 + 5 = 12.5.
    // Column 3 keeps Np = 30 and np = 5, while column 1 gets Np = 15 and np = 7.5.
    f.state.settings[76] = "1";
    GroupCounting c = f.counting();
    EXPECT_DOUBLE_EQ(c.meanGroupSize, 15);
    FidelityWork work;
    c.AE_partial_fidelity(3);
    const double last = Fidelity(c, 3);
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 30.0 / 60);
    EXPECT_NEAR(last, *fidelityValue(60, 30, 12.5, 5, kStandardisationC, FidelitySettings{}, work), 1e-12);
    c.AE_partial_fidelity(1);
    const double first = Fidelity(c, 1);
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 15.0 / 60);
    EXPECT_NEAR(first, *fidelityValue(60, 15, 12.5, 7.5, kStandardisationC, FidelitySettings{}, work), 1e-12);
}

struct ModifiedFidelityCase {
    int line76, line84;
    double standardSize;
    std::int32_t group;
    double expected[16];  // measures 1..16; Fidelity gives 0 for no value
};

// Worked out by a separate script from the group sizes 10, 20, 30 and the
// occurrences 5, 0, 5: the mean size, the scaled totals (added per
// occurrence in double precision, as the counting step adds them), the
// scaled counts of each column and then every measure on them in high
// precision (Fisher's tail exactly on the counts rounded to whole numbers,
// Dufrene-Legendre on the scaled counts). The standard sizes avoid counts
// that land on a rounding half, where the last bit would decide.
const ModifiedFidelityCase kModifiedFidelity[] = {
    {0, 0, 50.0, 1, {3.302390232846507, 47.24555912615342, 0.0, 3.6596252735570003, 3.3302589989368703, 3.590540073586129, 3.509816393207481, 3.227486121839515, 2.937012370873959, 2.988071523335985, 2.7191450862357462, 3.6290002558752823, 3.420635481519994, 37.5, 4.281978476566315, 3.790713787860315}},
    {0, 0, 50.0, 2, {-2.5765901816714494, -37.796447300922715, 0.0, -2.927700218845599, -2.598333944225469, -3.5557854861244813, -3.475843169594293, -2.5819888974716108, -2.291515146506055, -2.390457218668787, -2.1215307815685485, -2.9032002047002248, 0.0, 0.0, -4.143992810224576, -3.7250231788897015}},
    {0, 0, 50.0, 3, {-0.39919002814628013, -9.449111825230672, 0.0, -0.7319250547113991, -0.40255878009126916, -0.7453079650464537, -0.7285517109116877, -0.6454972243679021, -0.35502347340234586, -0.5976143046671962, -0.3286878675669576, -0.7258000511750555, 0.05010573574457098, 4.2, -0.8958354776306294, -0.7902851787927557}},
    {1, 0, 50.0, 1, {2.8209491994654763, 41.464421443136466, 0.0, 3.2118202741878648, 2.844755099994966, 3.0363637409602116, 2.9478628610251567, 2.857738033247041, 2.5311394008759507, 2.781517949836592, 2.4636301841409813, 3.184942644557796, 3.1318966263550214, 30.0, 3.704129627865059, 3.4774104430773822}},
    {1, 0, 50.0, 2, {-1.9109655867346775, -29.617443887954618, 0.0, -2.2941573387056176, -1.9270921645127188, -2.86932163503618, -2.785689530591049, -2.041241452319315, -1.7146428199482247, -1.9867985355975657, -1.6689107699019552, -2.274959031826997, 0.0, 0.0, -3.405012941147059, -3.2220704854160735}},
    {1, 0, 50.0, 3, {-0.4728413553914474, -10.25978352085154, 0.0, -0.7947194142390263, -0.47683164854341575, -0.7968861907338707, -0.7805886437090538, -0.7071067811865476, -0.4242640687119285, -0.5619514869490164, -0.3371708921694098, -0.7880689256524123, 0.07920167698666652, 6.7, -0.9806512771105669, -0.7968861907338707}},
    {0, 1, 25.0, 1, {3.1718790509964365, 46.22501635210244, 0.0, 3.5805743701971657, 3.1986464373761345, 3.3614957875012483, 3.254283518406408, 3.227486121839515, 2.883220935509967, 3.1008683647302124, 2.770109072492323, 3.5506108779810854, 3.5508187586782394, 33.3, 4.251434229747922, 3.8386881028126063}},
    {0, 1, 25.0, 2, {-2.218997660495375, -33.33333333333333, 0.0, -2.5819888974716108, -2.2377237111420625, -3.192795359512389, -3.1126485565160924, -2.2360679774997894, -1.9379255804998174, -2.2360679774997894, -1.9379255804998174, -2.5603819159562025, 0.0, 0.0, -3.5882375955006673, -3.588237595500667}},
    {0, 1, 25.0, 3, {-0.3077486875833178, -8.585457105482133, 0.0, -0.6650266477822088, -0.3103457689650306, -0.6819788161805819, -0.6636171111772989, -0.583874208121142, -0.2724746304565328, -0.5759299711729989, -0.2687673198807327, -0.6594614733928241, 0.03280451736995302, 3.0, -0.8107189394576146, -0.7869639097430573}},
};

TEST(ColumnFidelity, ModeCMatchesIndependentValuesForEveryMeasure) {
    for (const ModifiedFidelityCase& m : kModifiedFidelity)
        for (std::int32_t measure = 1; measure <= 16; ++measure) {
            // The options are read when the counting is built, so each measure and row starts from
            // a new fixture.
            Fixture f = modifiedFidelityFixture();
            f.state.settings[76] = std::to_string(m.line76);
            f.state.settings[84] = std::to_string(m.line84);
            f.state.settings[54] = generalNumber(m.standardSize);
            f.state.fidelityMeasureIndex = measure;
            GroupCounting c = f.counting();
            c.AE_partial_fidelity(m.group);
            // Measures count from 1 and the array from 0. Position 3 is no measure but the
            // separator in the list of names, hence its 0 in every row.
            const double expected = m.expected[measure - 1];
            // The tolerance is relative for values above 1 and absolute below, so values near zero
            // do not demand impossible precision.
            EXPECT_NEAR(Fidelity(c, m.group), expected, 1e-9 * std::max(1.0, std::abs(expected)))
                << "measure " << measure << " group " << m.group << " line 76 " << m.line76 << " line 84 " << m.line84;
        }
}

TEST(ColumnFidelity, ModeBLeavesTheRescalingToTheCore) {
    Fixture f = modifiedFidelityFixture();
    f.state.standardisationMode = kStandardisationB;
    f.state.settings[54] = "25";
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    FidelitySettings s;
    s.standardSize = 25;
    FidelityWork work;
    // The unscaled counts 60, 10, 10 and 5 go in together with the size, and fidelityValue does
    // the rescaling. In mode C the counts arrive already scaled.
    EXPECT_DOUBLE_EQ(Fidelity(c, 1), *fidelityValue(60, 10, 10, 5, kStandardisationB, s, work));
    // The column's share of N is the standard size itself, 25 %, not its real share of 10/60.
    EXPECT_DOUBLE_EQ(c.fidelityWork.sharedScratchDouble, 0.25);
}

TEST(ColumnFidelity, UnknownModeAndNoValueGiveZero) {
    Fixture f = modifiedFidelityFixture();
    // 5 is none of the modes A, B and C; the answer is 0 and not the result of some default mode.
    f.state.standardisationMode = 5;
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(Fidelity(c, 1), 0);
    Fixture empty({5, 5});
    GroupCounting e = empty.counting();
    e.AE_partial_fidelity(1);
    EXPECT_EQ(Fidelity(e, 1), 0);  // n = 0: no value
}

TEST(ColumnFidelity, FisherFilterTestsThePlainCounts) {
    // Weighted by cover, standardised, yet the filter sees 60, 10, 10, 5.
    Fixture f = modifiedFidelityFixture();
    f.state.settings[55] = "Yes";
    f.state.settings[78] = "1";
    // The filter compares -log10 P with this number, so a higher number is stricter. Here it is
    // about 2.11.
    f.state.fetSignificance = 3;
    GroupCounting c = f.counting();
    c.AE_partial_fidelity(1);
    EXPECT_EQ(c.fisherInputs.fisherTestN, 60);
    EXPECT_EQ(c.fisherInputs.fisherTestNp, 10);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallN, 10);
    EXPECT_EQ(c.fisherInputs.fisherTestSmallNp, 5);
    // -log10 P(X >= 5) for 60, 10, 10 lies between 2 and 3: filtered at 3, kept at 2.
    EXPECT_DOUBLE_EQ(Fidelity(c, 1), kNotSignificant);
    // Fidelity has reset the Fisher inputs by now, which is why they are checked before the call.
    EXPECT_EQ(c.fisherInputs.fisherTestN, 0);
    // The threshold reaches the calculation through the options, so the change needs a new
    // counting.
    f.state.fetSignificance = 2;
    GroupCounting d = f.counting();
    d.AE_partial_fidelity(1);
    EXPECT_GT(Fidelity(d, 1), 0);
}

// A cover in percent and the weight expected for it under transformations 0, 1 and 2.
struct CoverWeight {
    double cover, none, squareRoot, logarithm;
};

TEST(CoverWeights, WeightsOfTheThreeTransformations) {
    const CoverWeight table[] = {{1, 0.01, 0.1, 0},          {5, 0.05, 0.2236, 0.3495},  {10, 0.1, 0.3162, 0.5},
                                 {25, 0.25, 0.5, 0.699},      {50, 0.5, 0.7071, 0.8495},  {95, 0.95, 0.9747, 0.9889},
                                 {100, 1, 1, 1}};
    for (const CoverWeight& w : table) {
        // No transformation gives cover / 100, the square root is taken of that share, and the
        // logarithm is log10(cover) / 2: for 25 % these are 0.25, 0.5 and 0.699. The last two
        // columns are rounded to four decimals, hence the wider tolerance.
        EXPECT_NEAR(coverWeight(w.cover, 0), w.none, 1e-12);
        EXPECT_NEAR(coverWeight(w.cover, 1), w.squareRoot, 5e-5);
        EXPECT_NEAR(coverWeight(w.cover, 2), w.logarithm, 5e-5);
    }
}

TEST(CoverWeights, AnInvalidTransformationFallsBackToNone) {
    // The fallback also covers fractions such as 0.5, which must not be rounded to a valid number.
    for (double t : {3.0, -1.0, 0.5, 89.0}) EXPECT_DOUBLE_EQ(coverWeight(25, t), 0.25) << t;
    Fixture f({2, 2}, {}, {{1, 1, 50}, {1, 3, 25}});
    f.state.settings[78] = "1";
    f.state.settings[89] = "7";
    GroupCounting c = f.counting();
    // Transformation 7 falls back as well, so the covers 50 % and 25 % add up to 0.5 + 0.25.
    // Square roots would give about 1.207.
    EXPECT_DOUBLE_EQ(c.weightedOccurrenceTotal, 0.75);
}

}  // namespace
}  // namespace kavro
