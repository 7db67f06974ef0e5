/*
 * Checks synoptic tables cell by cell on a small hand-made table of six species and twenty
 * relevés, with a few tests building their own input. A test first sets selectors and settings in
 * the application state, then numbers the groups, which writes group numbers into the table
 * itself, and takes a setup and options from that state. The model computed from these is compared
 * as numbers and levels or as the printed cell text. Fidelity cells are held against a second
 * route that runs the counting steps one species and group at a time. Titles and the paired fields
 * of combined tables are checked from options and cells filled by hand, with no model computed.
 */
#include <gtest/gtest.h>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/model/packed.h"
#include "core/stats/column_fidelity.h"
#include "core/synoptic/synoptic_fixture.h"
#include "core/stats/measure_names.h"
#include "support/case_names.h"

namespace kavro {
namespace {

using test::SynopticFixture;

// Walks one fixture through three cuts of the same columns. The cut is read from the selectors
// each time the setup is made, so a changed selector or separator takes effect only after another
// call of setUp, which also overwrites the group numbers in the table.
TEST(SynopticGroups, NumberingFollowsTheHierarchy) {
    SynopticFixture f;
    SynopticSetup s = f.setUp();
    ASSERT_EQ(s.G, 4);
    // Groups count from 1 and slot 0 is a filler, so the sizes 3, 5, 2 and 10 sit at indexes 1 to
    // 4 and add up to the 20 columns.
    EXPECT_EQ(s.groupSizes, (std::vector<std::int32_t>{0, 3, 5, 2, 10}));
    // A group carries the level of the separator that closes it: group 2 ends at column 8 and so
    // has level 1. The last group is closed by the end of the table and has 0.
    EXPECT_EQ(s.groupSeparatorLevels, (std::vector<std::int32_t>{0, 2, 1, 2, 0}));
    // A separator belongs to the column on its left, so column 8 is still in group 2 and column 9
    // opens group 3.
    EXPECT_EQ(f.state.table.releveGroupNumbers[8], 2);
    EXPECT_EQ(f.state.table.releveGroupNumbers[9], 3);
    EXPECT_EQ(f.state.table.releveColumnById[17], 17);

    // Hierarchy off: every separator cuts, the level-3 one too.
    f.state.selectors.separatorHierarchy = false;
    s = f.setUp();
    // The cuts now fall after columns 3, 8, 10 and 14, which splits the former last group of 10
    // into 4 and 6.
    EXPECT_EQ(s.G, 5);
    EXPECT_EQ(s.groupSeparatorLevels[4], 3);
    EXPECT_EQ(s.groupSizes[5], 6);

    // Level 1: one cut only; a separator after the last column opens no group.
    f.state.selectors.separatorHierarchy = true;
    // The index counts from 0, so 0 means level 1 and only the separator after column 8 still
    // cuts, giving 8 and 12 columns.
    f.state.selectors.separatorLevelIndex = 0;
    f.state.table.releveSeparatorLevels[20] = 1;
    s = f.setUp();
    EXPECT_EQ(s.G, 2);
    EXPECT_EQ(s.groupSizes, (std::vector<std::int32_t>{0, 8, 12}));
}

TEST(SynopticGroups, NoSeparatorGivesOneGroup) {
    SynopticFixture f;
    for (auto& level : f.state.table.releveSeparatorLevels) level = 0;
    const SynopticSetup s = f.setUp();
    EXPECT_EQ(s.G, 1);
    EXPECT_EQ(s.groupSizes[1], 20);
    EXPECT_EQ(s.groupSeparatorLevels[1], 0);
}

// Gathers the printed text of one row. Groups count from 1 but the vector from 0, so the text of
// group g is at index g - 1.
std::vector<std::string> rowTexts(const SynopticModel& m, const SynopticOptions& o, std::int32_t row) {
    std::vector<std::string> texts;
    for (std::int32_t g = 1; g <= m.lastGroup; ++g) texts.push_back(cellText(m, o, row, g));
    return texts;
}

using Texts = std::vector<std::string>;

// Constancy is the share of a group's relevés that hold the species. Species 2 is in 3 of 5, 1 of
// 2 and 2 of 10 relevés of groups 2 to 4, hence 60, 50 and 20; a group without it shows a dot.
TEST(SynopticModel, ConstancyCells) {
    SynopticFixture f;
    const SynopticSetup s = f.setUp();
    SynopticOptions o = f.options(kPercentageConstancy);
    SynopticModel m = computeSynoptic(f.state.table, s, o, 1, 6, 4);
    EXPECT_EQ(rowTexts(m, o, 1), (Texts{"100", ".", ".", "."}));
    EXPECT_EQ(rowTexts(m, o, 2), (Texts{".", "60", "50", "20"}));
    EXPECT_EQ(rowTexts(m, o, 4), (Texts{"33", "20", "50", "10"}));
    EXPECT_EQ(rowTexts(m, o, 6), (Texts{".", ".", ".", "."}));
    // Reaching a limit is enough, it need not be passed: 100 against limits of 100 already gets
    // the top level.
    EXPECT_EQ(m.at(1, 1).level, 3);  // both limits 100
    EXPECT_EQ(m.at(2, 3).level, 0);
    // The cell keeps the constancy as a fraction, and only the text turns it into a percentage.
    EXPECT_DOUBLE_EQ(m.at(2, 2).value, 0.6);

    o.type = kCategoricalConstancy;
    m = computeSynoptic(f.state.table, s, o, 1, 6, 4);
    // The same row as above, 33, 20, 50 and 10 percent, in classes. Exactly 20 percent still
    // belongs to class I.
    EXPECT_EQ(rowTexts(m, o, 4), (Texts{"II", "I", "III", "I"}));

    o.type = kAbsoluteConstancy;
    // Levels follow the percentage even though the cells print counts. With limits 30 and 55, the
    // count 3 is 60 percent and passes both (level 3), 1 is 50 percent and passes the lower one
    // (level 1), and 2 is only 20 percent (level 0).
    o.frequencyLower = 30;
    o.frequencyHigher = 55;
    m = computeSynoptic(f.state.table, s, o, 1, 6, 4);
    EXPECT_EQ(rowTexts(m, o, 2), (Texts{".", "3", "1", "2"}));
    EXPECT_EQ(m.at(2, 2).level, 3);
    EXPECT_EQ(m.at(2, 3).level, 1);
    EXPECT_EQ(m.at(2, 4).level, 0);
}

TEST(SynopticModel, APresentSpeciesIsNeverShownAbsent) {
    // Cover weighting with the logarithm gives a 1 % cover the weight 0;
    // species 3 still occurs in every relevé of group 4.
    SynopticFixture f;
    // Both settings must be in place before the options are made, because the counting options are
    // taken from the state at that moment.
    f.state.settings[78] = "1";
    f.state.settings[89] = "2";
    const SynopticSetup s = f.setUp();
    SynopticOptions o = f.options(kAbsoluteConstancy);
    const SynopticModel m = computeSynoptic(f.state.table, s, o, 3, 3, 4);
    EXPECT_EQ(cellText(m, o, 3, 4), "10");
}

TEST(SynopticModel, AbundanceCells) {
    SynopticFixture f;
    const SynopticSetup s = f.setUp();
    std::string table;
    // Builds 101 entries of six characters each, right-aligned, so the entry for percentage p
    // starts at offset 6 * p.
    for (int p = 0; p <= 100; ++p) table += std::string(6 - std::to_string(p).size(), ' ') + std::to_string(p);
    struct Case { std::int32_t type; Texts row5; };
    // Species 5: group 1 one cover 3; group 2 covers 3, 3, 3, 3; group 4 covers 3, 80.
    const Case cases[] = {
        {kMaximumCover, {"3", "3", ".", "80"}},
        {kAverageCover, {"3", "3", ".", "42"}},  // 41.5 to even
        {kMedianCover, {"3", "3", ".", "41"}},   // (3 + 80) / 2 shows the lower whole percentage
        {kModusCover, {"3", "3", ".", "3"}},
        // II and IV with 3 %; exactly 20 % is class I, whose score 0.1 shows 0.
        {kZlatnikValue, {"3", "13", ".", "0"}},
        {kBarkmanCover, {"1.0", "2.4", ".", "8.3"}},
    };
    // The average divides by the occurrences and the Barkman value by all relevés of the group: in
    // group 4 the covers 3 and 80 give 83 / 2 = 41.5 but 83 / 10 = 8.3. The modus has a tie there
    // and shows the lower cover.
    for (const Case& c : cases) {
        SynopticOptions o = f.options(c.type);
        o.percentageTable = table;
        // Only row 5 is computed, yet the model is still addressed by the table's row number, not
        // by an offset from the first computed row.
        const SynopticModel m = computeSynoptic(f.state.table, s, o, 5, 5, 4);
        EXPECT_EQ(rowTexts(m, o, 5), c.row5) << c.type;
    }
}

TEST(SynopticModel, FrequencyRatio) {
    // A species in 3 of the 10 relevés of a group and in 6 of the other 90.
    AppState state;
    std::vector<Occurrence> cells;
    for (int r : {1, 2, 3, 20, 30, 40, 50, 60, 70}) cells.push_back({1, r, 5});
    for (int r = 1; r <= 10; ++r) cells.push_back({2, r, 5});
    fillTable(state.table, 2, 100, cells);
    state.table.releveSeparatorLevels[10] = 1;
    numberSynopticGroups(state.table, {});
    const SynopticSetup s = prepareSynopticSetup(state.table, {});
    SynopticOptions o;
    o.type = kFrequencyRatio;
    o.counting = groupCountingOptions(state);
    const SynopticModel m = computeSynoptic(state.table, s, o, 1, 2, 2);
    // Frequency inside the group over frequency outside it: (3 / 10) / (6 / 90) = 4.5.
    EXPECT_EQ(cellText(m, o, 1, 1), "4.5");
    // Species 2 has frequency 0 outside the group, so there is no ratio to form and the cell shows
    // a dot.
    EXPECT_EQ(cellText(m, o, 2, 1), ".");  // found only in the group
}

// The fidelity of every species to every group, as the counting steps give
// it species by species, occurrence by occurrence.
double referenceFidelity(AppState& state, std::int32_t row, std::int32_t g) {
    // No cut is passed here, so the groups are those last numbered into the table and setUp must
    // have run before. The counter is made anew for each cell, so no counts carry over from
    // another species or group.
    GroupCounting c(state.table, countGroupSizes(state.table), groupCountingOptions(state));
    c.AA_partial_fidelity();
    c.AB_partial_fidelity();
    // A row is a position in the table, not a species ID; the occurrence strings are kept by ID,
    // so the lookup goes through the species record.
    c.countSpecies(state.table.speciesOccurrences[state.table.speciesRecords[row].id]);
    c.AE_partial_fidelity(g);
    return Fidelity(c, g);
}

// One parameter set. The numbered members are written unchanged into the settings of the same
// number, so they hold the text form used there: "0" or "1" for 76, 83 and 78, but "Yes" or "No"
// for 55.
struct FidelityCase {
    std::int32_t measure;
    std::int32_t mode;
    const char* line76;
    const char* line83;
    const char* line78;
    const char* line55;
};

// Measure, standardisation mode, and the settings switched on.
std::string fidelityCaseName(const FidelityCase& c) {
    // The letter comes from adding the mode to 'A', which relies on modes A, B and C being
    // numbered 0, 1 and 2. GoogleTest needs distinct names, and phi in mode C occurs four times in
    // the list, so the suffixes below are what tells those cases apart.
    std::string name = test::caseName(fidelityMeasureShortName(c.measure)) + "_mode" + std::string(1, static_cast<char>('A' + c.mode));
    if (std::string_view(c.line76) == "1") name += "_adjustedPhiLastGroup";
    if (std::string_view(c.line83) == "1") name += "_nWithinHigherLevel";
    if (std::string_view(c.line78) == "1") name += "_withCover";
    if (std::string_view(c.line55) == "Yes") name += "_fisherFilter";
    return name;
}

class SynopticFidelity : public ::testing::TestWithParam<FidelityCase> {};

TEST_P(SynopticFidelity, MatchesTheCountingStepsForEveryCell) {
    const FidelityCase& p = GetParam();
    SynopticFixture f;
    f.state.fidelityMeasureIndex = p.measure;
    f.state.standardisationMode = p.mode;
    f.state.settings[76] = p.line76;
    f.state.settings[83] = p.line83;
    f.state.settings[78] = p.line78;
    f.state.settings[89] = "1";
    f.state.settings[55] = p.line55;
    const SynopticSetup s = f.setUp();
    // Made after the settings are written. The reference reads its counting options from the same
    // state, so both routes work under equal settings.
    const SynopticOptions o = f.options(kFidelityTable);
    // All rows at once (one pass over the relevé strings) and a single row
    // (through its own string) give the same cells.
    const SynopticModel all = computeSynoptic(f.state.table, s, o, 1, 6, 4);
    // Row 6 has no occurrence at all, so the comparison also covers a species whose counts are
    // zero.
    for (std::int32_t row = 1; row <= 6; ++row) {
        const SynopticModel one = computeSynoptic(f.state.table, s, o, row, row, 4);
        for (std::int32_t g = 1; g <= 4; ++g) {
            const double expected = referenceFidelity(f.state, row, g);
            EXPECT_NEAR(all.at(row, g).value, expected, 1e-9) << "row " << row << " group " << g;
            EXPECT_NEAR(one.at(row, g).value, expected, 1e-9) << "row " << row << " group " << g;
        }
    }
}

// After measure and mode, the strings stand for settings 76, 83, 78 and 55 in that order. A new
// case must differ in something the name generator prints, or its name will clash with another.
INSTANTIATE_TEST_SUITE_P(
    Settings, SynopticFidelity,
    ::testing::Values(FidelityCase{kPhi, kStandardisationA, "0", "0", "0", "No"},
                      FidelityCase{kPhi, kStandardisationB, "0", "0", "0", "No"},
                      FidelityCase{kPhi, kStandardisationC, "0", "0", "0", "No"},
                      FidelityCase{kPhi, kStandardisationC, "1", "0", "0", "No"},
                      FidelityCase{kPhi, kStandardisationC, "1", "1", "0", "No"},
                      FidelityCase{kPhi, kStandardisationC, "0", "1", "1", "No"},
                      FidelityCase{kPhi, kStandardisationA, "0", "0", "0", "Yes"},
                      FidelityCase{kFisherExact, kStandardisationA, "0", "1", "0", "No"},
                      FidelityCase{kUHypergeometricAdjusted, kStandardisationB, "0", "0", "1", "No"},
                      FidelityCase{kDufreneLegendre, kStandardisationC, "0", "0", "0", "No"}),
    [](const auto& info) { return fidelityCaseName(info.param); });

TEST(SynopticModel, FidelityLevelsUseTheUnroundedValue) {
    SynopticFixture f;
    const SynopticSetup s = f.setUp();
    SynopticOptions o = f.options(kFidelityTable);
    o.fidelityLower = 20;
    o.fidelityHigher = 60;
    // Species 1 fills group 1 and occurs nowhere else, so phi is (20 * 3 - 3 * 3) / sqrt(3 * 3 *
    // 17 * 17) = 51 / 51 = 1, the highest possible, shown on a scale of 100.
    const SynopticModel m = computeSynoptic(f.state.table, s, o, 1, 1, 4);
    const SynopticCell& c = m.at(1, 1);
    EXPECT_GT(c.value, 60);
    EXPECT_EQ(c.level, 3);
    // In group 2 the species is missing while it occurs elsewhere, so phi is negative, about
    // -0.24; such a cell prints dashes and gets no level.
    EXPECT_EQ(cellText(m, o, 1, 2), "  ---");
    EXPECT_EQ(m.at(1, 2).level, 0);
}

// The wording follows the standardisation mode: "fidelity index" for A, "standardised" for B and
// "modified" for C. The options are changed step by step, so the Fisher filter switched on for
// mode B stays on in the checks after it.
TEST(SynopticModel, TitlesNameTheMethodUsed) {
    SynopticFixture f;
    SynopticOptions o = f.options(kFidelityTable);
    o.counting.standardisationMode = kStandardisationC;
    EXPECT_EQ(synopticTitle(o, 4), "Percentage synoptic table with modified fidelity {phi coefficient} (4 columns)");
    o.counting.standardisationMode = kStandardisationB;
    o.counting.fidelity.fisherFilter = true;
    o.counting.fidelity.fetSignificance = 2;
    EXPECT_EQ(synopticTitle(o, 4),
              "Percentage synoptic table with standardised fidelity {phi coefficient} (4 columns) - Fisher's exact "
              "test > 2");
    // The filter runs in mode A as well, and the title says so.
    o.counting.standardisationMode = kStandardisationA;
    EXPECT_EQ(synopticTitle(o, 3),
              "Percentage synoptic table with fidelity index {phi coefficient} (3 columns) - Fisher's exact test > 2");
    o.counting.fidelity.measure = kFisherExact;
    EXPECT_EQ(synopticTitle(o, 3), "");

    SynopticOptions c = f.options(kCombinedTable);
    struct Case { std::int32_t layout, mode; const char* title; };
    // Layouts 0 and 1 lead with percentage constancy, 2 and 3 with categorical constancy, and 4
    // puts fidelity first. Layout 6 shows no fidelity, so its title has neither mode nor measure,
    // and no column count either.
    const Case cases[] = {
        {2, kStandardisationB, "Synoptic table with categorical constancy and standardised fidelity index {phi coefficient} (4 columns)"},
        {3, kStandardisationC, "Synoptic table with categorical constancy and modified fidelity index {phi coefficient} (4 columns)"},
        {0, kStandardisationB, "Synoptic table with percentage constancy and standardised fidelity index {phi coefficient} (4 columns)"},
        {1, kStandardisationA, "Synoptic table with percentage constancy and fidelity index {phi coefficient} (4 columns)"},
        {4, kStandardisationC, "Synoptic table with modified fidelity {phi coefficient} and percentage constancy (4 columns)"},
        {6, kStandardisationC, "Synoptic table with percentage constancy and cover range"},
    };
    for (const Case& k : cases) {
        c.combinedLayout = k.layout;
        c.counting.standardisationMode = k.mode;
        EXPECT_EQ(combinedTitle(c, 4), k.title) << k.layout;
    }
}

TEST(SynopticModel, CombinedFieldsInEveryLayout) {
    SynopticCell cell;
    cell.value = 12.34;
    cell.percent = 25;
    cell.level = 1;
    cell.fidelityLevel = 2;
    SynopticOptions o;
    struct Case { std::int32_t layout; const char* first; const char* second; };
    // Both fields are six characters wide in each layout. Stars repeat the level of the value they
    // replace: two for the fidelity level in layouts 1 and 3, one for the constancy level in
    // layout 5.
    const Case cases[] = {
        {0, "    25", " 12.3 "}, {1, "    25", " **   "}, {2, "    II", " 12.3 "},
        {3, "    II", " **   "}, {4, "  12.3", " 25   "}, {5, "  12.3", " *    "},
    };
    for (const Case& k : cases) {
        o.combinedLayout = k.layout;
        const CombinedFields f = combinedFields(cell, o);
        EXPECT_EQ(f.first, k.first) << k.layout;
        EXPECT_EQ(f.second, k.second) << k.layout;
    }
    SynopticCell absent;
    // Rounds to 0.0 at one decimal, and a fidelity that would print as zero becomes dashes, while
    // a constancy of zero becomes a dot.
    absent.value = 0.04;
    o.combinedLayout = 0;
    EXPECT_EQ(combinedFields(absent, o).first, "     .");
    EXPECT_EQ(combinedFields(absent, o).second, "  --- ");
    o.combinedLayout = 4;
    EXPECT_EQ(combinedFields(absent, o).first, "   ---");
    EXPECT_EQ(combinedFields(absent, o).second, "  .   ");
    // 0.25 is exact in binary, so this is a true tie, and it goes to the even digit: 0.2, not 0.3.
    absent.value = 0.25;
    o.combinedLayout = 0;
    EXPECT_EQ(combinedFields(absent, o).second, "  0.2 ");
    // A number wider than the field keeps its first five characters; a negative one shows none.
    SynopticCell wide;
    wide.value = 123456;
    wide.percent = 100;
    EXPECT_EQ(combinedFields(wide, o).first, "   100");
    EXPECT_EQ(combinedFields(wide, o).second, "12345 ");
    o.combinedLayout = 4;
    EXPECT_EQ(combinedFields(wide, o).first, " 12345");
    EXPECT_EQ(combinedFields(wide, o).second, "100   ");
    wide.value = -5;
    EXPECT_EQ(combinedFields(wide, o).first, "   ---");
    o.combinedLayout = 0;

    o.combinedLayout = 6;
    // Symbols are looked up by cover code, so codes 161 and 175 as the ends of a range print as
    // "r-2".
    o.displaySymbols[163] = "1";
    o.displaySymbols[175] = "2";
    o.displaySymbols[161] = "r";
    SynopticCell range;
    range.percent = 40;
    range.lowCode = 161;
    range.highCode = 175;
    EXPECT_EQ(combinedFields(range, o).second, " r-2  ");
    // When both ends are the same code, the symbol is printed once, without a dash.
    range.lowCode = range.highCode = 163;
    EXPECT_EQ(combinedFields(range, o).second, "  1   ");
    range.lowCode = 0;
    range.highCode = 150;  // only codes of 160 and below: no range
    EXPECT_EQ(combinedFields(range, o).second, "      ");
}

}  // namespace
}  // namespace kavro
