/*
 * Checks the classification of relevés by an expert system, a text file in sections: species
 * groups in section 2, units with their formulas in section 3 and a frequency table in section 4.
 * loadExpertSystem reads the file, classificationContext ties it to a table, and classifyReleve
 * then builds a summary of species and groups, tests the formulas on it and ranks the units by
 * similarity. The tests write such files as lists of lines, so each one shows the rules it relies
 * on. The last tests cover the counts behind section 4, taken from a table split by its
 * separators.
 */
#include "core/queries/expert_classification.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/queries/expert_frequency.h"

namespace kavro {
namespace {

std::vector<SummaryEntry> summaryOf(std::vector<SummaryEntry> entries) { return entries; }

TEST(ExpertFormula, LinesAndTheirMeaning) {
    // Group names are padded to 50 characters in the summary: "### Meadow group" has 16, so 34
    // blanks follow. The formulas name the group without the padding and must still find it.
    const std::vector<SummaryEntry> summary = summaryOf({{"### Meadow group" + std::string(34, ' '), 64},
                                                         {"Festuca rubra", 30},
                                                         {"Carex nigra", 25},
                                                         {"Poa annua", 5}});
    // A line can be neither held nor incorrect: a note or an empty line has no terms and is simply
    // not a formula. In these cases an incorrect line never holds.
    struct Case {
        std::string line;
        bool holds;
        bool incorrect;
    };
    // A threshold must be exceeded: Carex nigra at 25 passes UP24 and fails UP25, whether UP
    // stands inside or outside the angle brackets. Names are case-sensitive. Three terms joined
    // without brackets are incorrect, since nothing says which pair belongs together. The last
    // case has AND inside a name, where it is not an operator.
    const std::vector<Case> cases = {
        {"<### Meadow group>AND<Carex nigraUP24>", true, false},
        {"<### Meadow group>AND<Carex nigraUP25>", false, false},
        {"<### Meadow group>AND<Carex nigra>UP25", false, false},
        {"<### Meadow group>AND<Festuca rubra>UP25", true, false},
        {"<### Meadow group>UP90", true, false},
        {"<Poa annua>", true, false},
        {"<poa annua>", false, false},
        {"<Festuca rubra>NOT<Poa annua>", false, false},
        {"<Festuca rubra>NOT<Bromus erectus>", true, false},
        {"(<Bromus erectus>OR<Poa annua>)AND[<Carex nigra>OR{<A>AND<B>}]", true, false},
        {"(<Poa annua>)", true, false},
        {"This line is a note", false, false},
        {"", false, false},
        {"NOT<Bromus erectus>", false, true},
        {"<Poa annua>AND<Carex nigra>AND<Festuca rubra>", false, true},
        {"<Poa annua>AND<Carex nigra>OR<Festuca rubra>AND<Bromus>", false, true},
        {"(<Poa annua>AND<Carex nigra>)", false, true},
        {"(<Poa annua>)AND<Carex nigra>", false, true},
        {"<Poa annua>OR<Carex nigra>)AND<Festuca rubra>", false, true},
        {"<Poa annua>OR<Carex nigra>)", false, true},
        {"<### FOREST AND MEADOW>OR<Poa annua>", true, false},
    };
    for (const Case& c : cases) {
        const CompiledFormula f = compileFormula(c.line);
        EXPECT_EQ(f.incorrect, c.incorrect) << c.line;
        EXPECT_EQ(formulaHolds(f, summary), c.holds) << c.line;
    }
}

// Species rows and relevés of a small table; the names given.
Table smallTable(const std::vector<std::string>& names, std::int32_t releves, const std::vector<Occurrence>& cells,
                 const std::vector<std::int16_t>& layers = {}) {
    Table t;
    // fillTable takes the number of species first and then the relevés, and an occurrence lists
    // species, relevé and cover in the same order.
    fillTable(t, static_cast<std::int32_t>(names.size()), releves, cells, names);
    // The layers count from 0 and the rows from 1. With no layers given, the rows keep what
    // fillTable left.
    for (std::size_t i = 0; i < layers.size(); ++i) t.speciesLayers[i + 1] = layers[i];
    // Relevé 1 gets number 101, which is the number at the end of the similarity lines below.
    for (std::int32_t c = 1; c <= releves; ++c) t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 100 + c;
    return t;
}

std::string fileOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

TEST(ExpertAnalysis, GroupShareAndCumulativeCover) {
    // Group of six members; relevé 1 holds three (20, 50, 10 %), relevé 2 two of them.
    Table t = smallTable({"S1", "S2", "S3", "S4", "S5", "S6", "Other"}, 2,
                         {{1, 1, 20}, {2, 1, 50}, {3, 1, 10}, {7, 1, 5}, {1, 2, 20}, {2, 2, 50}});
    // The blank line after S6 closes the first group. "### Unclosed" runs into the end of the
    // section without one and is dropped, which leaves one group.
    const ExpertSystem system = loadExpertSystem(fileOf({"SECTION 1", "SECTION 1: End", "SECTION 2",
                                                         "### Six", "     S1", "     S2", "     S3", "     (S) S4",
                                                         "     S5", "     S6", "", "### Unclosed", "     S1",
                                                         "SECTION 2: End", "SECTION 3", "SECTION 3: End"}));
    ASSERT_EQ(system.groups.size(), 1u);
    const auto context = classificationContext(t, system, {});
    ASSERT_TRUE(context);
    const ReleveClassification one = classifyReleve(t, system, *context, 1, {.tableMode = false, .limitPercent = 0, .releveLabel = "1"});
    const std::string field = "### Six" + std::string(43, ' ');
    EXPECT_EQ(one.listLines[1], "CLASSIFIED RELEVE: 1");
    // Three of six members give 50.0 %. Covers are joined as if they overlapped at random: 1 - 0.8
    // * 0.5 * 0.9 = 0.64, so 64.0 % and not the sum of 80.
    EXPECT_EQ(one.listLines[5], std::string(12, ' ') + "50.0 %  64.0 %     " + field);
    ASSERT_GE(one.summary.size(), 5u);
    EXPECT_EQ(one.summary[0].name, field);
    EXPECT_DOUBLE_EQ(one.summary[0].cover, 64.0);
    EXPECT_EQ(one.summary[1].name, "S1");
    // The group that was entered comes first, then the relevé's species in row order, so index 4
    // is the fourth species present.
    EXPECT_EQ(one.summary[4].name, "Other");
    const ReleveClassification two = classifyReleve(t, system, *context, 2, {.tableMode = false, .limitPercent = 0, .releveLabel = "2"});
    // Two of six members make 33.3 %, which is too small a share for the group to enter the
    // summary; formulas therefore cannot find it there.
    EXPECT_EQ(two.listLines[5].substr(0, 19), std::string(12, ' ') + "33.3 % ");
    EXPECT_EQ(two.summary.size(), 2u);  // listed, not entered
    // Relevé 0 stands for no selection and gives a prompt instead of a result. The text is
    // Latin-1, where \xE9 is one byte.
    const ReleveClassification none = classifyReleve(t, system, *context, 0, {.tableMode = false, .limitPercent = 0, .releveLabel = " "});
    EXPECT_EQ(none.listLines[5], "Select relev\xE9!");
    EXPECT_TRUE(none.summary.empty());
}

TEST(ExpertAnalysis, ASpeciesInTwoLayersCountsOnceInTheGroup) {
    // "Poa" in two layers of relevé 1; the group holds Poa and Carex.
    Table t = smallTable({"Poa", "Poa", "Carex"}, 1, {{1, 1, 40}, {2, 1, 50}}, {6, 1, 6});
    const ExpertSystem system = loadExpertSystem(
        fileOf({"SECTION 1", "SECTION 1: End", "SECTION 2", "### G", "     Poa", "     Carex", "", "SECTION 2: End",
                "SECTION 3", "SECTION 3: End"}));
    const auto context = classificationContext(t, system, {});
    const ReleveClassification r = classifyReleve(t, system, *context, 1, {.tableMode = false, .limitPercent = 0, .releveLabel = "1"});
    // One of two members is present, so the share is 50.0 % although Poa fills two rows. Its
    // layers join as 1 - 0.6 * 0.5 = 0.70.
    EXPECT_EQ(r.listLines[5].substr(0, 34), std::string(12, ' ') + "50.0 %  70.0 %     ###");
    EXPECT_DOUBLE_EQ(r.summary[0].cover, 70.0);
}

// Two units of five relevés each: A only in the first, B only in the
// second, C in two of each.
std::vector<std::string> twoUnitFile(const std::vector<std::string>& section3) {
    std::vector<std::string> lines = {"SECTION 1", "SECTION 1: End", "SECTION 2", "SECTION 2: End", "SECTION 3"};
    lines.insert(lines.end(), section3.begin(), section3.end());
    lines.push_back("SECTION 3: End");
    lines.push_back("SECTION 4: Frequencies");
    // Section 4 is made by the program's own frequencyTableLines, so the tests that load this file
    // also check that its output can be read back.
    UnitCounts c;
    c.releveCount = 10;
    c.unitNames = {"UNA01", "UNB02"};
    c.unitSizes = {5, 5};
    c.speciesNames = {"A", "(S) B", "C"};
    // One row of counts per species, one column per unit: A is in 5 and 0 relevés, B in 0 and 5, C
    // in 2 and 2.
    c.counts = {5, 0, 0, 5, 2, 2};
    for (const std::string& l : frequencyTableLines(c)) lines.push_back(l);
    lines.push_back("SECTION 4: End");
    return lines;
}

TEST(ExpertSimilarity, IndicesAgainstTheUnitsAsGolden) {
    // Relevé 1 holds A and C; the table's B carries the mark.
    Table t = smallTable({"A", "(S) B", "C"}, 2, {{1, 1, 10}, {3, 1, 10}, {2, 2, 5}});
    // Filled in the tests whose file has a frequency table, where relevés are compared with units.
    for (std::int32_t c = 1; c <= 2; ++c) t.releveColumnById[static_cast<std::size_t>(c)] = c;
    const ExpertSystem system = loadExpertSystem(fileOf(twoUnitFile({"1          UNA01 Meadow", "<A>",
                                                                      "2          UNB02 Wetland", "<C>"})));
    ASSERT_TRUE(system.frequencies);
    const auto context = classificationContext(t, system, {});
    ASSERT_TRUE(context && context->similarityReady);
    const ReleveClassification r = classifyReleve(t, system, *context, 1, {.tableMode = false, .limitPercent = 0, .releveLabel = "1"});
    // Starts at this heading so that the lines before it do not matter here. Were the heading
    // absent, the list would be empty and the comparison would fail.
    const auto from = std::find(r.listLines.begin(), r.listLines.end(), "COCKTAIL CLASSIFICATION: ");
    // The FQI column can be followed by hand. In UNB02 the species frequencies are 0, 100 and 40
    // %, 140 in all, and the relevé's A and C reach 40 of them: 28.6. In UNA01 they reach 140 of
    // 140, so 100.0.
    const std::vector<std::string> want = {
        "COCKTAIL CLASSIFICATION: ",
        "",
        "           UNA01 Meadow",
        "           UNB02 Wetland",
        "",
        std::string(74, '-'),
        "",
        "SIMILARITY INDICES:",
        "",
        "----- Vegetation unit ---------------------------------  FPFI- PFDI- FQI--",
        "",
        "UNA01 Meadow" + std::string(56 - 12, ' ') + " 200.0 100.0 100.0      101",
        "UNB02 Wetland" + std::string(56 - 13, ' ') + " 114.3   0.0  28.6      101",
    };
    EXPECT_EQ(std::vector<std::string>(from, r.listLines.end()), want);
    // Both formulas hold, since the relevé has A and C; the matched units come from the formulas
    // and not from the indices.
    EXPECT_EQ(r.matchedUnits, (std::vector<std::string>{"UNA01 Meadow", "UNB02 Wetland"}));
}

TEST(ExpertSimilarity, UnitWithoutRelevesOrSpeciesContributesZero) {
    Table t = smallTable({"A"}, 1, {{1, 1, 10}});
    t.releveColumnById[1] = 1;
    // Written by hand, because this table needs a unit with no relevés. A is in 2 of FULL's 4
    // relevés, a frequency of 50 %.
    std::vector<std::string> file = {"SECTION 1", "SECTION 1: End", "SECTION 2", "SECTION 2: End",
                                     "SECTION 3", "SECTION 3: End", "SECTION 4",
                                     "Frequency table", "No. of rel.:   4", "No. of groups  2",
                                     "Group1 name:   EMPTY", "Count:         0", "Group2 name:   FULL",
                                     "Count:         4", "-----", "A", "Total:         2", "Group1:        0",
                                     "Group2:        2", "END", "SECTION 4: End"};
    const ExpertSystem system = loadExpertSystem(fileOf(file));
    ASSERT_TRUE(system.frequencies) << system.frequencyError;
    const auto context = classificationContext(t, system, {});
    const ReleveClassification r = classifyReleve(t, system, *context, 1, {.tableMode = false, .limitPercent = 0, .releveLabel = "1"});
    // The name column is 56 characters wide, so the rest of the line holds the indices and the
    // relevé number.
    EXPECT_EQ(r.listLines[r.listLines.size() - 2].substr(56), "  50.0   0.0 100.0      101");
    // EMPTY comes first in the file but last in the list, with zeros and not the result of a
    // division by its count of 0.
    EXPECT_EQ(r.listLines.back().substr(0, 5), "EMPTY");
    EXPECT_EQ(r.listLines.back().substr(56), "   0.0   0.0   0.0      101");
}

TEST(ExpertClassifyTable, TheThreeResults) {
    // Relevé 1 satisfies one formula, relevé 2 two of different units, relevé 3 none.
    Table t = smallTable({"A", "(S) B", "C"}, 3, {{1, 1, 10}, {1, 2, 10}, {3, 2, 10}, {2, 3, 5}});
    for (std::int32_t c = 1; c <= 3; ++c) t.releveColumnById[static_cast<std::size_t>(c)] = c;
    const ExpertSystem system = loadExpertSystem(fileOf(twoUnitFile({"1          UNA01 Meadow", "<A>",
                                                                      "2          UNB02 Wetland", "<C>"})));
    const auto context = classificationContext(t, system, {});
    // Table mode gives a short header for each relevé and lists a line only where the formulas did
    // not settle the unit.
    const ClassifyOptions table{.tableMode = true, .limitPercent = 0, .releveLabel = ""};
    const ReleveClassification one = classifyReleve(t, system, *context, 1, table);
    // One held formula decides by itself: the unit's code, a blank as the mark and no line in the
    // list.
    EXPECT_EQ(classificationHeader(one), "UNA01 ");
    EXPECT_TRUE(one.listLines.empty());
    const ReleveClassification two = classifyReleve(t, system, *context, 2, table);
    // Two units hold, so similarity chooses between them, and the "+" after the code shows it.
    EXPECT_EQ(classificationHeader(two), "UNA01+");
    ASSERT_EQ(two.listLines.size(), 1u);
    EXPECT_EQ(two.listLines[0].substr(0, 6), "+UNA01");
    const ReleveClassification three = classifyReleve(t, system, *context, 3, table);
    // No formula holds, so the header stays blank; the most similar unit is offered in the list
    // only, marked "x".
    EXPECT_EQ(classificationHeader(three), "      ");
    EXPECT_EQ(three.listLines.size(), 1u);  // the similarity's line marked "x"
    EXPECT_EQ(three.listLines[0].substr(0, 6), "xUNB02");
    // The same relevé with a limit of 100 loses the line that a limit of 0 let through.
    const ReleveClassification limited = classifyReleve(t, system, *context, 3, {.tableMode = true, .limitPercent = 100, .releveLabel = ""});
    EXPECT_TRUE(limited.listLines.empty());
}

// A species term holds only when the relevé's cover exceeds its threshold.
TEST(ExpertClassifyReleve, SpeciesTermsNeedACoverAboveTheirThreshold) {
    // A stands at 25, so the cases try thresholds just below, at and just above its cover.
    Table t = smallTable({"A", "B"}, 1, {{1, 1, 25}, {2, 1, 5}});
    struct Case {
        std::string formula;
        bool holds;
    };
    const Case cases[] = {
        {"<A>UP24", true},
        {"<A>UP25", false},
        {"<AUP25>", false},
        {"<A>UP26", false},
        {"<B>AND<A>UP24", true},
        {"<B>AND<A>UP25", false},
    };
    for (const Case& c : cases) {
        // The file has no section 4; the formulas are tested without any frequencies.
        const ExpertSystem system = loadExpertSystem(fileOf({"SECTION 1", "SECTION 1: End", "SECTION 2",
                                                             "SECTION 2: End", "SECTION 3", "1          UNA01 Meadow",
                                                             c.formula, "SECTION 3: End"}));
        const auto context = classificationContext(t, system, {});
        ASSERT_TRUE(context);
        const ReleveClassification r =
            classifyReleve(t, system, *context, 1, {.tableMode = false, .limitPercent = 0, .releveLabel = "1"});
        EXPECT_EQ(r.matchedUnits, c.holds ? std::vector<std::string>{"UNA01 Meadow"} : std::vector<std::string>{})
            << c.formula;
    }
}

// Relevé of A alone: a held formula adds 1 to its unit's score, so a unit
// without any of the relevé's frequency scores exactly 1, which is no "+".
TEST(ExpertClassifyTable, OnlyAScoreAboveOneIsMarkedWithAPlus) {
    Table t = smallTable({"A", "(S) B", "C"}, 1, {{1, 1, 10}});
    t.releveColumnById[1] = 1;
    struct Case {
        std::string heldUnit;
        double limitPercent;
        std::string result;
    };
    // A is in all relevés of UNA01, which lifts that score above 1. UNB02 has no A and stays at
    // exactly 1, or 100 %: a limit of 100 still lets it through with an "x", and 101 replaces the
    // code by dashes.
    const Case cases[] = {
        {"1          UNA01 Meadow", 0, "UNA01+"},
        {"2          UNB02 Wetland", 100, "UNB02x"},
        {"2          UNB02 Wetland", 101, "------"},
    };
    for (const Case& c : cases) {
        // The unit not in the frequency table makes the second held formula.
        const ExpertSystem system =
            loadExpertSystem(fileOf(twoUnitFile({c.heldUnit, "<A>", "3          UNC03 Scree", "<A>"})));
        const auto context = classificationContext(t, system, {});
        ASSERT_TRUE(context && context->similarityReady);
        const ReleveClassification r = classifyReleve(
            t, system, *context, 1, {.tableMode = true, .limitPercent = c.limitPercent, .releveLabel = ""});
        // Two held formulas are what sends the choice to the similarity; with only one, the mark
        // would be a blank.
        ASSERT_EQ(r.matchedUnits.size(), 2u) << c.result;
        EXPECT_EQ(classificationHeader(r), c.result) << c.limitPercent;
    }
}

TEST(ExpertFrequency, UnitsFollowTheSeparatorHierarchy) {
    // Five relevés; a level-1 separator after column 2, a level-3 one after column 3, one after the last.
    Table t = smallTable({"A", "### G", "B"}, 5, {{1, 1, 5}, {1, 4, 5}, {2, 1, 5}, {3, 3, 5}, {3, 5, 5}});
    t.releveSeparatorLevels[2] = 1;
    t.releveSeparatorLevels[3] = 3;
    t.releveSeparatorLevels[5] = 1;
    // The leading blanks must be gone from the unit names, which are taken from the first relevé
    // of each unit.
    for (std::int32_t r = 1; r <= 5; ++r) t.shortHeaderValues[static_cast<std::size_t>(r)] = "  U" + std::to_string(r);
    auto counts = unitFrequencyCounts(t, {});
    ASSERT_TRUE(counts);
    // Without the hierarchy each separator cuts, whatever its level: columns 1-2, 3 and 4-5. The
    // separator after the last column adds no empty unit.
    EXPECT_EQ(counts->unitNames, (std::vector<std::string>{"U1", "U3", "U4"}));
    EXPECT_EQ(counts->unitSizes, (std::vector<std::int32_t>{2, 1, 2}));
    // The "### G" row is a group and not a species, so it is left out of the counts.
    EXPECT_EQ(counts->speciesNames, (std::vector<std::string>{"A", "B"}));
    // Species by species, one number per unit: A is in relevés 1 and 4, giving 1 0 1, and B in 3
    // and 5, giving 0 1 1.
    EXPECT_EQ(counts->counts, (std::vector<std::int32_t>{1, 0, 1, 0, 1, 1}));
    // At level 2 the level-3 separator no longer cuts, so columns 3 to 5 form one unit and B
    // counts 2 in it.
    counts = unitFrequencyCounts(t, {.hierarchy = true, .level = 2});
    EXPECT_EQ(counts->unitNames, (std::vector<std::string>{"U1", "U3"}));
    EXPECT_EQ(counts->unitSizes, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(counts->counts, (std::vector<std::int32_t>{1, 1, 0, 2}));
    // A progress callback that returns false stops the count, and the result is empty instead of
    // partial.
    EXPECT_FALSE(unitFrequencyCounts(t, {}, [](std::int64_t, std::int64_t) { return false; }));
}

TEST(ExpertFrequency, ASeparatorAtTheCutLevelCuts) {
    // A level-1 separator after column 2, a level-3 one after column 3.
    Table t = smallTable({"A"}, 5, {{1, 1, 5}, {1, 3, 5}});
    t.releveSeparatorLevels[2] = 1;
    t.releveSeparatorLevels[3] = 3;
    struct Case {
        std::int32_t level;
        std::vector<std::int32_t> sizes;
    };
    // A separator cuts when its level is not above the one asked for. Levels 1 and 2 use only the
    // cut after column 2, giving 2 and 3 relevés; level 3 adds the one after column 3. The last
    // unit is counted although no separator follows it.
    const Case cases[] = {{1, {2, 3}}, {2, {2, 3}}, {3, {2, 1, 2}}};
    for (const Case& c : cases) {
        const auto counts = unitFrequencyCounts(t, {.hierarchy = true, .level = c.level});
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->unitSizes, c.sizes) << c.level;
    }
}

}  // namespace
}  // namespace kavro
