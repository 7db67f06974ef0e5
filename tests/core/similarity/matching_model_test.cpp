/*
 * Builds matching models from small tables and checks how well relevés match each group of
 * relevés. modelOf numbers the groups from the separators and builds the model of counts,
 * constancies and positive fidelities; evaluateReleve then turns a relevé's packed cells into one
 * value per group, a best group and a quality. The expected figures come from R, from hand-made
 * models or from a direct call of the fidelity function. Further tests cover the text of values,
 * whether a model still describes its table, and the block evaluation, which must agree bit for
 * bit with the single one.
 */
#include "core/similarity/matching_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/synoptic/groups.h"
#include "core/export/r_script.h"

namespace kavro {
namespace {

constexpr int kReleves = 9;
constexpr int kSpecies = 5;
// Presence of species 1..5 in relevés 1..9 (rows); groups 1 1 1 | 2 2 | 3 3 3 3.
constexpr int kPresence[kReleves][kSpecies] = {
    {1, 1, 0, 1, 0}, {1, 0, 1, 1, 0}, {1, 0, 0, 1, 1}, {0, 1, 0, 1, 0}, {1, 1, 0, 1, 0},
    {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 1}};

// The fixture plus a "###" group row (species 6, in relevés 1-3) and a
// formally deleted species (7, in relevés 4 and 6): neither may count.
Table threeGroups() {
    // The first size is the room for relevés, the second that for species.
    Table t(100, 100);
    std::vector<Occurrence> cells;
    // The matrix counts from 0 and the table from 1. Covers run from 5 to 53 and differ between
    // cells, so a count that took cover for presence would not give the expected figures.
    for (int r = 0; r < kReleves; ++r)
        for (int s = 0; s < kSpecies; ++s)
            if (kPresence[r][s]) cells.push_back({s + 1, r + 1, 5 + 10 * s + r});
    for (int r = 1; r <= 3; ++r) cells.push_back({6, r, 10});
    cells.push_back({7, 4, 3});
    cells.push_back({7, 6, 3});
    fillTable(t, 7, kReleves, cells,
              {"Sp one", "Sp two", "Sp three", "Sp four", "Sp five", "### Group", "Deleted"});
    // The seventh species lies past the shown ones and so is formally deleted, while the group row
    // stays among them and must be left out because of its name.
    t.shownSpeciesCount = 6;
    // A separator stands after its column, so levels at 3 and 5 give the groups 1-3, 4-5 and 6-9.
    // Both levels cut under the default GroupCut.
    t.releveSeparatorLevels[3] = 1;
    t.releveSeparatorLevels[5] = 2;
    return t;
}

MatchingModel modelOf(const Table& t, MatchingOptions options = {}) {
    std::vector<std::int32_t> groups = numberReleveGroups(t.releveSeparatorLevels, t.releveCount, GroupCut{});
    // Groups are numbered from left to right, so the last column's number is also the number of
    // groups. It must be read before the vector is moved away.
    const std::int32_t G = groups[static_cast<std::size_t>(t.releveCount)];
    // The result is dereferenced unchecked, so this helper is only for tables and groups from
    // which a model can be built.
    return *buildMatchingModel(t, std::move(groups), G, options);
}

// Returns the values relevé by relevé with the groups inside, so group g of column c is at (c - 1)
// * groups + g - 1. The R output is printed in this same order.
std::vector<double> valuesOf(const MatchingModel& m, const Table& t, MatchingIndex index) {
    std::vector<double> all;
    std::vector<MatchingTerms> scratch;
    ReleveMatching out;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        // Strings are stored by relevé ID, not by column, so the column has to be looked up first.
        evaluateReleve(m, t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[c].id)], index, out, scratch);
        all.insert(all.end(), out.values.begin(), out.values.end());
    }
    return all;
}

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    // Reading ends at the first thing that is no number, so the callers check the size.
    for (double x; in >> x;) v.push_back(x);
    return v;
}

TEST(MatchingModel, FrequencyAndPositiveFidelityIndicesAgreeWithR) {
    std::string matrix;
    for (int r = 0; r < kReleves; ++r)
        for (int s = 0; s < kSpecies; ++s) matrix += std::string(matrix.empty() ? "" : ",") + std::to_string(kPresence[r][s]);
    // The value for a relevé is 100 times the summed weights of its species over the summed
    // weights of all species in the group. In group 1 the constancies are 100, 33.3, 33.3, 100 and
    // 33.3, together 300; relevé 1 holds species 1, 2 and 4, so its FQI is 233.3 / 300, or 77.8.
    // Species 4 is in every relevé, has no variance and gives NA as phi, which is set to 0. The
    // transposition makes R print by relevé.
    const std::string script =
        "X <- matrix(c(" + matrix + "), nrow = 9, byrow = TRUE)\n"
        "g <- c(1, 1, 1, 2, 2, 3, 3, 3, 3)\n"
        "con <- sapply(1:3, function(j) 100 * colMeans(X[g == j, , drop = FALSE] > 0))\n"
        "phi <- sapply(1:3, function(j) suppressWarnings(100 * cor(X, g == j)))\n"
        "phi[is.na(phi)] <- 0\n"
        "pos <- pmax(phi, 0)\n"
        "fqi <- sweep(100 * X %*% con, 2, colSums(con), '/')\n"
        "pfdi <- sweep(100 * X %*% pos, 2, colSums(pos), '/')\n"
        "cat(sprintf('%.10f', t(fqi)), '\\n')\n"
        "cat(sprintf('%.10f', t(pfdi)), '\\n')\n";
    const auto out = test::runRscript(::testing::TempDir() + "matching_indices.R", script);
    if (!out) GTEST_SKIP() << "R is not installed";
    std::istringstream lines(*out);
    std::string fqiLine, pfdiLine;
    std::getline(lines, fqiLine);
    std::getline(lines, pfdiLine);
    const std::vector<double> fqi = numbers(fqiLine), pfdi = numbers(pfdiLine);
    // Nine relevés by three groups; a shorter line would let the loop below read past the end.
    ASSERT_EQ(fqi.size(), 27u) << *out;
    ASSERT_EQ(pfdi.size(), 27u) << *out;

    // R knows only the five plain species, while this table also has a group row and a deleted
    // species. Agreement thus shows that neither gets into the sums.
    const Table t = threeGroups();
    MatchingOptions phiA;
    phiA.fidelity.measure = kPhi;
    const MatchingModel m = modelOf(t, phiA);
    ASSERT_EQ(m.groupCount(), 3);
    const std::vector<double> ourFqi = valuesOf(m, t, MatchingIndex::FQI);
    const std::vector<double> ourPfdi = valuesOf(m, t, MatchingIndex::PFDI);
    const std::vector<double> ourFpfi = valuesOf(m, t, MatchingIndex::FPFI);
    for (std::size_t k = 0; k < 27; ++k) {
        EXPECT_NEAR(ourFqi[k], fqi[k], 1e-7) << "cell " << k;
        EXPECT_NEAR(ourPfdi[k], pfdi[k], 1e-7) << "cell " << k;
        EXPECT_NEAR(ourFpfi[k], (fqi[k] + pfdi[k]) / 2, 1e-7) << "cell " << k;
    }
}

TEST(MatchingModel, CountsAreWholeSpeciesByGroupAndLeaveGroupRowsAndDeletedSpeciesOut) {
    const Table t = threeGroups();
    const MatchingModel m = modelOf(t);
    const SpeciesGroupCounts& c = m.counts;
    // Entry 0 is unused, since groups count from 1.
    EXPECT_EQ(c.groupSizes, (std::vector<std::int32_t>{0, 3, 2, 4}));
    EXPECT_EQ(c.count(1, 1), 3);
    EXPECT_EQ(c.count(1, 2), 1);
    EXPECT_EQ(c.count(1, 3), 0);
    EXPECT_EQ(c.totals[4], 9);
    EXPECT_FALSE(c.takesPart(6));  // "###" row
    EXPECT_FALSE(c.takesPart(7));  // formally deleted
    // Cells of only the deleted species give no values.
    ReleveMatching out;
    std::vector<MatchingTerms> scratch;
    std::string cells;
    // Packed cells are four bytes long, so the string is walked in fours to pick out those of
    // species 7.
    for (std::size_t p = 0; p < t.releveOccurrences[4].size(); p += 4)
        if (packedCellAt(t.releveOccurrences[4], p).number == 7) cells += t.releveOccurrences[4].substr(p, 4);
    // Evaluating an empty string would also give zeros, so the test must be sure that it found the
    // deleted species.
    ASSERT_FALSE(cells.empty());
    evaluateReleve(m, cells, MatchingIndex::FPFI, out, scratch);
    EXPECT_EQ(out.values, (std::vector<double>{0, 0, 0}));
    // Group 0 means that no group has a positive value.
    EXPECT_EQ(out.bestGroup, 0);
    EXPECT_EQ(out.quality, 0);
}

TEST(MatchingModel, CountsGoBeyondSixteenBits) {
    Table t(40000, 10);
    std::vector<Occurrence> cells;
    // 40000 is above 32767, the largest signed 16-bit number, so a narrow counter would turn
    // negative.
    for (int r = 1; r <= 40000; ++r) cells.push_back({1, r, 5});
    fillTable(t, 1, 40000, cells);
    const MatchingModel m = modelOf(t);
    EXPECT_EQ(m.counts.count(1, 1), 40000);
    // Terms lie by species and then by group, starting with an unused species 0. With one group,
    // species 1 is at index 1.
    EXPECT_DOUBLE_EQ(m.terms[1].constancy, 100.0);
}

// One species whose constancy in the three groups gives the wanted FQI values.
MatchingModel handMadeModel(std::vector<double> fqi) {
    MatchingModel m;
    m.counts.groupCount = 3;
    m.counts.idLimit = 2;
    m.counts.counted = {0, 1};
    // The first three entries belong to the unused species 0, the next three to species 1 in
    // groups 1 to 3. Each pair is constancy and positive fidelity.
    m.terms = {{}, {}, {}, {fqi[0], 0}, {fqi[1], 0}, {fqi[2], 0}};
    // With a total of 100 the index 100 * constancy / total is the constancy itself, so the wanted
    // values can be put in directly.
    m.constancyTotals = {0, 100, 100, 100};
    m.positiveTotals = {0, 0, 0, 0};
    // The layout is derived from the terms and counts, so it has to come after they are set.
    layOutReleveSums(m);
    return m;
}

TEST(MatchingModel, BestGroupAndQuality) {
    struct Case {
        std::vector<double> fqi;
        std::int32_t best;
        double quality;
    };
    // Quality is the sum of the positive values divided by the largest one. It is 1 when a single
    // group matches and reaches the number of groups when all match equally.
    const Case cases[] = {
        {{0, 0, 50}, 3, 1.0},          // one positive value
        {{20, 20, 20}, 1, 3.0},        // three equal values: the first group
        {{35.5, 4, 0}, 1, 1.1},        // 39.5 / 35.5 = 1.11
        {{10, 30, 30}, 2, 2.3},        // a tie of the largest: the lower group; 70 / 30 = 2.33
        {{0, 0, 0}, 0, 0.0},           // nothing positive
    };
    // The local name hides the function of the same name, hence the qualified call.
    const std::string cell = kavro::cell(1, 165);
    for (const Case& c : cases) {
        const MatchingModel m = handMadeModel(c.fqi);
        ReleveMatching out;
        std::vector<MatchingTerms> scratch;
        evaluateReleve(m, cell, MatchingIndex::FQI, out, scratch);
        EXPECT_EQ(out.bestGroup, c.best) << c.fqi[0] << " " << c.fqi[1] << " " << c.fqi[2];
        // Compared after rounding to one decimal, so 39.5 / 35.5 = 1.113 is expected as 1.1.
        EXPECT_DOUBLE_EQ(roundedQuality(out.quality), c.quality) << c.fqi[0] << " " << c.fqi[1];
    }
}

TEST(MatchingModel, ViewRoundsHalvesUpAndExportToEven) {
    struct Case {
        double v;
        const char* view;
        const char* exported;
    };
    // 0.25, 0.75 and 12.25 are exact in binary and so are true halves. Up and to even differ for
    // 0.25 and 12.25 but agree on 0.8 for 0.75, where the even digit is the upper one.
    const Case cases[] = {
        {0.25, "0.3", "0.2"}, {0.75, "0.8", "0.8"}, {0.04, "0.0", "0.0"}, {0, "0.0", "0.0"},
        {-0.06, "-0.1", "-0.1"}, {0.5, "0.5", "0.5"}, {12.25, "12.3", "12.2"}, {100, "100.0", "100.0"},
        {-100, "-100.0", "-100.0"}, {4, "4.0", "4.0"}, {35.5, "35.5", "35.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewValueText(c.v), c.view) << c.v;
        EXPECT_EQ(exportValueText(c.v), c.exported) << c.v;
    }
}

TEST(MatchingModel, OneGroupUnderStandardisationLeavesNoFidelity) {
    Table t = threeGroups();
    // Clearing both separators leaves all nine relevés in one group.
    t.releveSeparatorLevels[3] = t.releveSeparatorLevels[5] = 0;
    for (const std::int32_t mode : {kStandardisationB, kStandardisationC}) {
        MatchingOptions o;
        o.standardisation = mode;
        // The only group is also the last one, so no group is left to take a mean size from and
        // that size must come out as 0.
        o.allButLastGroup = true;
        const MatchingModel m = modelOf(t, o);
        ASSERT_EQ(m.groupCount(), 1);
        EXPECT_EQ(m.meanGroupSize, 0.0);
        const std::vector<double> fqi = valuesOf(m, t, MatchingIndex::FQI);
        const std::vector<double> fpfi = valuesOf(m, t, MatchingIndex::FPFI);
        const std::vector<double> pfdi = valuesOf(m, t, MatchingIndex::PFDI);
        for (std::size_t r = 0; r < fqi.size(); ++r) {
            EXPECT_EQ(pfdi[r], 0.0);
            // FPFI is the mean of FQI and PFDI, so with PFDI at 0 half of FQI remains.
            EXPECT_DOUBLE_EQ(fpfi[r], fqi[r] / 2);
        }
    }
}

TEST(MatchingModel, CoverWeightingChangesThePositiveTotalsOnly) {
    const Table t = threeGroups();
    MatchingOptions plain;
    MatchingOptions weighted;
    weighted.cover.on = true;
    weighted.cover.transformation = 1;
    const MatchingModel a = modelOf(t, plain), b = modelOf(t, weighted);
    EXPECT_EQ(a.constancyTotals, b.constancyTotals);
    for (std::size_t k = 0; k < a.terms.size(); ++k)  // the relevé sums stay on presence counts
        EXPECT_EQ(a.terms[k].positive, b.terms[k].positive) << k;
    // The weighting must reach the totals, or the equal terms above would also hold if the option
    // were ignored.
    EXPECT_NE(a.positiveTotals, b.positiveTotals);
}

TEST(MatchingModel, StandardisationCTakesTheMeanGroupSizeAndScaledSums) {
    const Table t = threeGroups();
    for (const bool allButLast : {false, true}) {
        MatchingOptions o;
        o.standardisation = kStandardisationC;
        o.allButLastGroup = allButLast;
        const MatchingModel m = modelOf(t, o);
        // All groups have a mean size of 3; without the last group it is 2.5.
        const double M = allButLast ? (3 + 2) / 2.0 : 9 / 3.0;
        EXPECT_DOUBLE_EQ(m.meanGroupSize, M);
        // Species 1: counts 3, 1, 0 in groups of 3, 2, 4.
        const double sizes[] = {3, 2, 4}, np[] = {3, 1, 0};
        double sum = 0;
        // Counts are scaled to the mean size, so species 1 sums to 3 + 1.5 + 0 = 4.5, or to 2.5 +
        // 1.25 + 0 = 3.75 when the last group keeps its own count and size.
        for (int g = 0; g < 3; ++g) sum += (allButLast && g == 2) ? np[g] : np[g] * M / sizes[g];
        for (int g = 0; g < 3; ++g) {
            FidelityWork work;
            const bool last = allButLast && g == 2;
            const FidelityValue f = fidelityValue(9, last ? sizes[g] : M, sum, last ? np[g] : np[g] * M / sizes[g],
                                                  kStandardisationC, o.fidelity, work);
            // Species 1 starts at index 3 because there are three groups. A negative or undefined
            // fidelity counts as 0.
            EXPECT_DOUBLE_EQ(m.terms[3 + static_cast<std::size_t>(g)].positive, std::max(0.0, f.value_or(0.0)))
                << "group " << g + 1 << (allButLast ? " all but last" : "");
        }
    }
}

TEST(MatchingModel, DescribesTheTableUntilGroupsOrRelevésChange) {
    Table t = threeGroups();
    const MatchingModel m = modelOf(t);
    // Numbers the groups anew at each call, so that it sees the separators as they stand then.
    const auto groups = [&] { return numberReleveGroups(t.releveSeparatorLevels, t.releveCount, GroupCut{}); };
    EXPECT_TRUE(modelDescribes(m, t, groups(), {}));
    MatchingOptions other;
    other.standardisation = kStandardisationB;
    EXPECT_FALSE(modelDescribes(m, t, groups(), other));
    t.releveSeparatorLevels[7] = 1;
    EXPECT_FALSE(modelDescribes(m, t, groups(), {}));
    // Each change is taken back before the next, so that every refusal has one cause.
    t.releveSeparatorLevels[7] = 0;
    // The group numbers by column stay the same here, but groups 1 and 3 now hold other relevés.
    std::swap(t.releveNumbers[1], t.releveNumbers[9]);
    EXPECT_FALSE(modelDescribes(m, t, groups(), {}));
    std::swap(t.releveNumbers[1], t.releveNumbers[9]);
    // This deletes the group row, which takes no part in the counts, yet the model no longer
    // describes the table.
    t.shownSpeciesCount = 5;
    EXPECT_FALSE(modelDescribes(m, t, groups(), {}));
}

// Many relevés evaluated at once give the same bits as one at a time: group
// counts that fill the runs of four evenly or not, an empty group, relevés
// of different lengths with their cells out of ID order, a group row, a
// deleted species, an ID past the species and a cell that is no species;
// more relevés than one block, and not a multiple of four.
TEST(MatchingModel, BlocksOfRelevésGiveTheValuesOfOneAtATime) {
    constexpr int kSpecies = 40, kReleves = 2603;
    std::vector<Occurrence> cells;
    std::uint32_t state = 12345;
    // Unsigned arithmetic wraps, so the fixed seed gives the same table in every run. The
    // assignment is done first and the expression after the comma is returned, a number from 0 to
    // 999.
    const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) % 1000; };
    for (int r = 1; r <= kReleves; ++r)
        for (int sp = 1; sp <= kSpecies; ++sp)
            if (static_cast<int>(next()) < 40 + 25 * ((sp + r / 300) % 7)) cells.push_back({sp, r, 1 + sp % 90});
    Table t(kReleves + 10, kSpecies + 10);
    std::vector<std::string> names(kSpecies);
    for (int sp = 0; sp < kSpecies; ++sp) names[static_cast<std::size_t>(sp)] = "Sp " + std::to_string(sp + 1);
    names[4] = "### Group";
    fillTable(t, kSpecies, kReleves, cells, names);
    t.shownSpeciesCount = kSpecies - 1;  // species 40 is formally deleted
    // The strings are changed only after the fill, because the fill would write cells in order and
    // without strays.
    for (int r = 1; r <= kReleves; ++r) {
        std::string& s = t.releveOccurrences[static_cast<std::size_t>(r)];
        // Reverse every other relevé's cells; add a stray ID and a cell of no species.
        if (r % 2 == 0) {
            std::string reversed;
            for (std::size_t p = s.size(); p >= 4; p -= 4) reversed += s.substr(p - 4, 4);
            s = reversed;
        }
        if (r % 5 == 0) s += cell(kSpecies + 3, 165);
        if (r % 7 == 0) s += std::string("\x10\x01\x02\xa5", 4);
    }
    // The counts include one run of four filled exactly, counts below four, and 9, which leaves
    // one group over after two full runs.
    for (const std::int32_t G : {1, 3, 4, 9}) {
        std::vector<std::int32_t> groups(static_cast<std::size_t>(kReleves) + 1, 0);
        for (int c = 1; c <= kReleves; ++c) {
            // Scatters the groups over the columns instead of keeping them adjacent: with four
            // groups, column 1 gives 7 / 3 = 2 and so group 3.
            std::int32_t g = 1 + (c * 7 / 3) % G;
            if (G == 9 && g == 6) g = 7;  // group 6 stays empty
            groups[static_cast<std::size_t>(c)] = g;
        }
        for (const bool weighted : {false, true}) {
            MatchingOptions options;
            options.cover.on = weighted;
            options.cover.transformation = 2;
            const MatchingModel m = *buildMatchingModel(t, groups, G, options);
            // The runs depend on the model but not on the index, so one layout serves all three.
            const MatchingRuns runs = layOutRuns(m);
            // These are views into the table's strings, which must stay unchanged while they are
            // in use.
            std::vector<std::string_view> releves;
            for (int c = 1; c <= kReleves; ++c)
                releves.push_back(t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[c].id)]);
            // A relevé without cells must still get its call, with the values of an empty one.
            releves.push_back({});
            for (const MatchingIndex index : {MatchingIndex::FPFI, MatchingIndex::PFDI, MatchingIndex::FQI}) {
                MatchingBlockWork work;
                std::vector<MatchingTerms> scratch;
                ReleveMatching one;
                std::size_t seen = 0, differ = 0;
                evaluateReleves(m, runs, releves, index, work, [&](std::size_t i, const ReleveMatching& block) {
                    evaluateReleve(m, releves[i], index, one, scratch);
                    // Sizes are compared first so that memcmp stays within both vectors. Comparing
                    // bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
                    const bool same = block.values.size() == one.values.size() &&
                                      std::memcmp(block.values.data(), one.values.data(),
                                                  one.values.size() * sizeof(double)) == 0 &&
                                      block.bestGroup == one.bestGroup &&
                                      std::memcmp(&block.quality, &one.quality, sizeof(double)) == 0;
                    differ += same ? 0 : 1;
                    // Rises only when the calls come in order, so a skipped, repeated or misplaced
                    // relevé leaves it short of the total or is not counted.
                    seen += i == seen ? 1 : 0;
                });
                EXPECT_EQ(seen, releves.size()) << "G " << G;
                EXPECT_EQ(differ, 0u) << "G " << G << " index " << static_cast<int>(index) << " weighted " << weighted;
            }
        }
    }
}

}  // namespace
}  // namespace kavro
