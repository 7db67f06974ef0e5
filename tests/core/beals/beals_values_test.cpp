// Beals values from all relevés against vegan's beals(), the probability
// table against the values of one relevé, and the group rows.

#include "core/beals/beals_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/beals/beals_tables.h"
#include "core/model/packed.h"

namespace kavro {
namespace {

using test::presenceFixture;
using test::presenceTable;

std::string fixture(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/beals/" + name; }

// Rounds halves away from zero, so 0.0625 becomes 63. The reference files mark halves for this
// reason, because R may have gone to the other neighbour.
std::int64_t thousandths(double v) { return std::llround(v * 1000); }

// Compares every relevé's values with a reference file of vegan's values
// x 1000 ("NA": not compared; "*": a half, either neighbour will do).
void expectLikeReference(const Table& t, const std::string& referenceFile, bool withoutActual) {
    // One line per relevé, one word per species. A file that can't be opened gives no rows, so the
    // count check below fails instead of the loop passing with nothing compared.
    const auto reference = test::fixtureWords(referenceFile);
    ASSERT_EQ(static_cast<std::int32_t>(reference.size()), t.releveCount);
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const auto values = beals::valuesFromAllReleves(t, r, withoutActual);
        const auto& expected = reference[static_cast<std::size_t>(r - 1)];
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string want = expected[i];
            if (want == "NA") continue;
            // The star must come off before the number is converted and compared. A word is never
            // empty here, as the line was split at blanks, so back() is valid.
            const bool half = want.back() == '*';
            if (half) want.pop_back();
            const std::int64_t got = thousandths(values[i].value), ref = std::stoll(want);
            // For a value of 0.0625 the computed side is 63 while the reference may hold 62*; a
            // difference of 1 is accepted for these marked words alone.
            if (half) {
                EXPECT_LE(std::llabs(got - ref), 1) << referenceFile << " relev\xE9 " << r << " species " << i + 1;
            } else {
                EXPECT_EQ(got, ref) << referenceFile << " relev\xE9 " << r << " species " << i + 1;
            }
        }
    }
}

// The parameter is the stem of three fixture files: "dune" stands for dune_presence.txt,
// dune_beals.txt and dune_without.txt. A new table needs all three.
class BealsAgainstVegan : public testing::TestWithParam<const char*> {};

TEST_P(BealsAgainstVegan, EveryRelevéAndRowAsBealsIncludeTrue) {
    const Table t = presenceTable(presenceFixture(fixture(std::string(GetParam()) + "_presence.txt")));
    expectLikeReference(t, fixture(std::string(GetParam()) + "_beals.txt"), false);
}

TEST_P(BealsAgainstVegan, WithoutActualSpeciesAsIncludeFalseScaledBySMinusOneOverS) {
    const Table t = presenceTable(presenceFixture(fixture(std::string(GetParam()) + "_presence.txt")));
    expectLikeReference(t, fixture(std::string(GetParam()) + "_without.txt"), true);
}

INSTANTIATE_TEST_SUITE_P(Tables, BealsAgainstVegan, testing::Values("hand", "dune", "varespec"));

TEST(BealsValues, WithoutActualSpeciesLeavesAbsentSpeciesAlone) {
    const Table t = presenceTable(presenceFixture(fixture("dune_presence.txt")));
    const auto with = beals::valuesFromAllReleves(t, 3, false);
    const auto without = beals::valuesFromAllReleves(t, 3, true);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        // Exact equality is meant: taking the species itself out concerns present species alone,
        // so an absent one must come out bit for bit the same in both modes.
        EXPECT_EQ(with[i].present, without[i].present);
        if (!with[i].present) {
            EXPECT_EQ(with[i].value, without[i].value);
        }
    }
}

TEST(BealsValues, SingleSpeciesRelevéGetsZeroWithoutItself) {
    // Relevé 1 holds only species 1, which also grows in relevé 2.
    const Table t = presenceTable({{1, 0}, {1, 1}});
    // With species 1 taken out of its own sum, no species is left to contribute. The result has to
    // be a plain 0, not the NaN of 0 / 0.
    const auto values = beals::valuesFromAllReleves(t, 1, true);
    EXPECT_EQ(values[0].value, 0.0);
    EXPECT_TRUE(values[0].present);
    EXPECT_EQ(values[1].value, 0.5);  // absent: M / N = 1 / 2
}

TEST(BealsValues, GroupRowsAreNoSpecies) {
    const test::Presence p = {{1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 0}};
    // The same matrix as p without its fourth column. That column is filled in relevés 1 to 3, so
    // counting it as a species would raise S in relevé 1 from 2 to 3 and shift the values.
    const Table plain = presenceTable({{1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}});
    Table grouped = presenceTable(p, {"Species 1", "Species 2", "Species 3", "### group"});
    // The row carries both the ### name and layer 11, so this test does not tell which of the two
    // makes it a group row.
    grouped.speciesLayers[4] = 11;
    for (std::int32_t r = 1; r <= 4; ++r) {
        const auto expected = beals::valuesFromAllReleves(plain, r, false);
        const auto got = beals::valuesFromAllReleves(grouped, r, false);
        ASSERT_EQ(got.size(), 3u) << "the group row gets no value";
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i].value, expected[i].value) << r << " " << i;
        // The number of species in the relevé is the divisor S, so it must agree as well as the
        // values.
        EXPECT_EQ(beals::releveSpecies(grouped, r).ids.size(), beals::releveSpecies(plain, r).ids.size());
    }
}

TEST(BealsValues, FormallyDeletedAndEmptyRelevés) {
    // The cells of species 3 stay in the table; lowering shownSpeciesCount alone takes the last
    // row out of the calculation. Relevé 3 is then empty, S is 0, and its values must be 0.
    Table t = presenceTable({{1, 0, 1}, {1, 1, 0}, {0, 0, 1}});
    t.shownSpeciesCount = 2;  // species 3 formally deleted
    const auto onlyDeleted = beals::valuesFromAllReleves(t, 3, false);
    ASSERT_EQ(onlyDeleted.size(), 2u);
    for (const auto& v : onlyDeleted) EXPECT_EQ(v.value, 0.0);
    // Relevé 1: S = 1 (species 1); species 2 shares 1 of species 1's 2 relevés.
    const auto first = beals::valuesFromAllReleves(t, 1, false);
    // If species 3 still counted, S would be 2 and species 1 would get (2/2 + 1/2) / 2 = 0.75
    // instead of 1.
    EXPECT_EQ(first[0].value, 1.0);
    EXPECT_EQ(first[1].value, 0.5);
}

// The argument is already in thousandths and the result is a fraction: 62.5 goes to the even 62
// and returns 0.062, where the llround helper above would give 63.
TEST(BealsValues, ThousandthsRoundHalvesToEven) {
    EXPECT_EQ(beals::thousandthsHalfEven(62.5), 0.062);
    EXPECT_EQ(beals::thousandthsHalfEven(63.5), 0.064);
    EXPECT_EQ(beals::thousandthsHalfEven(-50.5), -0.05);
    EXPECT_EQ(beals::thousandthsHalfEven(252.6), 0.253);
}

TEST(BealsProbabilityTable, LineForms) {
    struct Case {
        std::int32_t releve, species;
        int layer;
        std::int64_t key;
        const char* line;
    };
    // The key is the value in thousandths, plus 1000 if the species is present. The text drops the
    // zero before the point and trailing zeros after it: 253 gives .253, 1050 gives 1.05, 2000
    // gives 2, while 0 stays 0.
    const Case cases[] = {
        {4711, 105, 6, 253, "4711;105;6;.253\r\n"}, {1, 2, 0, 100, "1;2;0;.1\r\n"},
        {1, 2, 3, 1253, "1;2;3;1.253\r\n"},         {1, 2, 3, 0, "1;2;3;0\r\n"},
        {-7, 2, 9, 2000, "-7;2;9;2\r\n"},           {5, 6, 1, 1050, "5;6;1;1.05\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(beals::probabilityLine(c.releve, c.species, c.layer, c.key), c.line);
}

// Joins whatever pieces the writer hands over into one string, so the comparisons don't depend on
// where the output is cut.
std::string table(const Table& t, beals::ProbabilityTableOptions o, beals::ProbabilityTableRun* run = nullptr) {
    std::string out;
    const auto r = beals::writeProbabilityTable(t, o, [&](std::string_view s) {
        out += s;
        return true;
    });
    if (run) *run = r;
    return out;
}

TEST(BealsProbabilityTable, KeysAreTheValuesOfOneRelevéPlusPresence) {
    Table t = presenceTable(presenceFixture(fixture("varespec_presence.txt")));
    // Source numbers differ from column numbers, so a line that printed the column instead would
    // be noticed.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 100 + c;
    beals::ProbabilityTableOptions o;
    o.limit = 0;
    const std::string text = table(t, o);
    std::string expected;
    // Expected text is built relevé by relevé, species by species, from the other calculation
    // path. A present species with 0.833 has the key 833 + 1000 and reads 1.833.
    for (std::int32_t r = 1; r <= t.releveCount; ++r)
        for (const auto& v : beals::valuesFromAllReleves(t, r, false))
            expected += beals::probabilityLine(100 + r, v.row, 6, thousandths(v.value) + (v.present ? 1000 : 0));
    EXPECT_EQ(text, expected);
}

TEST(BealsProbabilityTable, BlocksAndThreadsWriteTheSameBytes) {
    Table t = presenceTable(presenceFixture(fixture("dune_presence.txt")));
    for (std::int32_t c = 1; c <= t.releveCount; c += 2) t.releveColours[static_cast<std::size_t>(c)].index = 3;
    beals::ProbabilityTableOptions o;
    o.colourIndex = 3;
    o.limit = 0.3;
    o.threads = 1;
    beals::ProbabilityTableRun dense, blocks;
    const std::string one = table(t, o, &dense);
    EXPECT_EQ(dense.blocks, 1u);
    o.threads = 4;
    // 840 bytes hold 4-byte counts of 30 species against 7 targets, so the 30 targets need five
    // blocks: four of 7 and one of 2.
    o.pairTableBytes = 4 * 30 * 7;  // seven target species per block
    const std::string many = table(t, o, &blocks);
    EXPECT_EQ(blocks.blocks, 5u);
    EXPECT_LE(blocks.pairBytes, o.pairTableBytes);
    EXPECT_EQ(one, many);
    // Two empty texts would be equal too and prove nothing.
    EXPECT_FALSE(one.empty());
}

TEST(BealsProbabilityTable, LimitsColourAndDeletedRows) {
    // Species 3 formally deleted; relevé 3 holds only it.
    Table t = presenceTable({{1, 1, 0}, {1, 0, 1}, {0, 0, 1}, {1, 1, 0}});
    t.shownSpeciesCount = 2;
    t.releveColours[4].index = 2;
    beals::ProbabilityTableOptions o;
    o.limit = 0;
    // Relevé 1: species 1 (3 relevés) and 2 (2 relevés) both present.
    EXPECT_EQ(table(t, o),
              "1;1;6;2\r\n1;2;6;1.833\r\n"    // (3/3 + 2/2) / 2 = 1; (2/3 + 2/2) / 2 = .833
              "2;1;6;2\r\n2;2;6;.667\r\n"     // S = 1: species 1 alone
              "3;1;6;0\r\n3;2;6;0\r\n");      // only the deleted species: S = 0
    o.limit = 0.999;
    // The limit applies to the key with presence included: species 2 in relevé 1 stays with 1.833
    // although its value .833 is below .999, while the absent species 2 of relevé 2 goes with
    // .667.
    EXPECT_EQ(table(t, o), "1;1;6;2\r\n1;2;6;1.833\r\n2;1;6;2\r\n");
    o.colourIndex = 2;
    // Only relevé 4 is written, yet the counts come from the whole table: from relevé 4 alone
    // species 2 would reach 2, not 1.833.
    EXPECT_EQ(table(t, o), "4;1;6;2\r\n4;2;6;1.833\r\n");
    o.colourIndex = 5;
    EXPECT_EQ(table(t, o), "");
}

TEST(BealsProbabilityTable, CancelStops) {
    const Table t = presenceTable(presenceFixture(fixture("dune_presence.txt")));
    beals::ProbabilityTableOptions o;
    // The second callback answers false, which must end the run with ok unset.
    const auto run = beals::writeProbabilityTable(
        t, o, [](std::string_view) { return true; }, [](std::int64_t, std::int64_t) { return false; });
    EXPECT_FALSE(run.ok);
}

}  // namespace
}  // namespace kavro
