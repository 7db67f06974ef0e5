// Co-occurring species: percentages against R's crossprod on dune, the
// list lines and what is left out.

#include "core/beals/cooccurrence.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/beals/beals_tables.h"
#include "core/similarity/association_engine.h"

namespace kavro {
namespace {

std::string fixture(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/beals/" + name; }

TEST(CoOccurrence, PercentagesAsRsCrossprodOnTheChosenRelevés) {
    const test::Presence p = test::presenceFixture(fixture("dune_presence.txt"));
    Table t = test::presenceTable(p);
    // The fixture's lines not marked "all" refer to the first 12 relevés, which are given colour 3
    // here to be selectable.
    for (std::int32_t c = 1; c <= 12; ++c) t.releveColours[static_cast<std::size_t>(c)].index = 3;
    std::size_t compared = 0;
    // Each line holds the choice, the current species' number, then one percentage per species. NA
    // in the third word means that no chosen relevé has the current species.
    for (const auto& words : test::fixtureWords(fixture("dune_cooccurrence.txt"))) {
        const bool all = words[0] == "all";
        const std::size_t chosen = all ? p.size() : 12;
        const int a = std::stoi(words[1]);
        const beals::CoOccurrenceOutcome o = beals::coOccurringSpecies(t, a, all ? kAssociationAllReleves : 3);
        if (words[2] == "NA") {
            EXPECT_EQ(o.refusal, beals::CoOccurrenceRefusal::NoneWithSpecies);
            continue;
        }
        // A species found in every chosen relevé is refused and has no result, so this must come
        // before the result is read.
        if (o.refusal == beals::CoOccurrenceRefusal::AllWithSpecies) continue;
        ASSERT_TRUE(o.result) << words[0] << " " << a;
        // Species listed: n >= 5 among the chosen and in the whole table, a share above 0.0, not a itself.
        std::size_t expected = 0;
        // Counts the expected list straight from the matrix, independently of the engine.
        for (std::size_t k = 0; k < p[0].size(); ++k) {
            int whole = 0, inChoice = 0;
            for (std::size_t r = 0; r < p.size(); ++r) {
                whole += p[r][k] != 0;
                inChoice += r < chosen && p[r][k] != 0;
            }
            // Species k counts from 0 and two words stand in front, hence k + 2; below, speciesId
            // counts from 1, hence + 1.
            const double share = std::stod(words[k + 2]);
            // The share is judged after rounding to one decimal: 0.04 becomes 0.0 and drops out,
            // 0.06 becomes 0.1 and stays.
            if (static_cast<int>(k) + 1 != a && whole >= 5 && inChoice >= 5 && std::round(share * 10) > 0) ++expected;
        }
        EXPECT_EQ(o.result->positive.size(), expected) << words[0] << " " << a;
        for (const AssociationLine& line : o.result->positive) {
            const AssociationRow& row = o.result->rows[line.row];
            // The list value is rounded to one decimal, so it may differ from the full percentage
            // by up to 0.05; the tiny extra absorbs floating-point error.
            EXPECT_NEAR(row.value, std::stod(words[static_cast<std::size_t>(row.speciesId) + 1]), 0.05 + 1e-9);
            ++compared;
        }
    }
    // Makes sure the skips above did not leave the test with next to nothing compared.
    EXPECT_GT(compared, 100u);
}

// Species 1 is the current one (in 40 relevés, layer 6).
TEST(CoOccurrence, LinesMaximumAndWhatIsLeftOut) {
    test::Presence p(120, std::vector<int>(7, 0));
    for (std::size_t r = 0; r < 40; ++r) p[r][0] = 1;
    for (std::size_t r = 30; r < 50; ++r) p[r][1] = 1;      // 20 relevés, 10 shared: 25.0
    for (std::size_t r = 0; r < 4; ++r) p[r][2] = 1;        // 4 relevés in all: never listed
    for (std::size_t r = 0; r < 12; ++r) p[r][3] = 1;       // the same name in another layer
    for (std::size_t r = 60; r < 70; ++r) p[r][4] = 1;      // shares nothing
    // With the four relevés added next, this species just reaches the minimum of 5 and is listed
    // with 1 / 40 = 2.5.
    p[0][5] = 1;                                            // 1 of 40 shared, 5 relevés
    for (std::size_t r = 100; r < 104; ++r) p[r][5] = 1;
    for (std::size_t r = 0; r < 39; ++r) p[r][6] = 1;       // 39 of 40: 97.5
    Table t = test::presenceTable(p, {"Fagus sylvatica", "Carex digitata", "Rare", "Fagus sylvatica", "Apart",
                                      "Once", "Oxalis acetosella"});
    // Shares 12 of 40 relevés and would be listed with 30.0 if the equal name did not exclude it.
    t.speciesLayers[4] = 1;
    const beals::CoOccurrenceOutcome o = beals::coOccurringSpecies(t, 1, kAssociationAllReleves);
    ASSERT_TRUE(o.result);
    const AssociationResult& r = *o.result;
    // Species 7, 2 and 6 remain, in falling order of percentage.
    ASSERT_EQ(r.positive.size(), 3u);
    EXPECT_EQ(r.positive[0].text.substr(0, 8), " (97.50)");
    // The last pair is the species' 20 relevés in the table and the 10 it shares with the current
    // species.
    EXPECT_EQ(r.positive[1].text, " (25.00)  Carex digitata               [6]    20:10  ");
    EXPECT_EQ(r.positive[2].text.substr(0, 8), "  (2.50)");
    EXPECT_EQ(r.maximumText, "97.50");
    EXPECT_EQ(r.presenceText, "40");
    EXPECT_EQ(r.totalText, "120");
    EXPECT_EQ(r.windowTitle, "Co-occurring Species");
    EXPECT_EQ(r.maximumCaption, "Max. co-occurrence (%):");
    EXPECT_EQ(r.positiveCaption, "Perc. Co-occurrence:");
    EXPECT_FALSE(r.showNegative);
    EXPECT_EQ(r.startSpeciesId, 1);
    for (const AssociationRow& row : r.rows) EXPECT_EQ(row.mark, 0.0);

    // One shared relevé of the current species' three reads (33.30).
    const Table small = test::presenceTable(
        {{1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 0}}, {"A", "B"});
    // 1 / 3 is rounded to 33.3 first and then printed with two decimals, so the text is 33.30, not
    // 33.33. B grows in 6 relevés and passes the minimum of 5.
    const beals::CoOccurrenceOutcome third = beals::coOccurringSpecies(small, 1, kAssociationAllReleves);
    ASSERT_TRUE(third.result);
    ASSERT_EQ(third.result->positive.size(), 1u);
    EXPECT_EQ(third.result->positive[0].text.substr(0, 8), " (33.30)");
}

TEST(CoOccurrence, SpeciesOftenInTheTableButRarelyAmongTheChosenIsLeftOut) {
    test::Presence p(20, std::vector<int>(2, 0));
    for (std::size_t r = 0; r < 10; ++r) p[r][0] = 1;
    for (std::size_t r = 0; r < 4; ++r) p[r][1] = 1;        // 4 in the chosen relevés, shared
    for (std::size_t r = 15; r < 20; ++r) p[r][1] = 1;      // 5 more outside
    Table t = test::presenceTable(p);
    for (std::int32_t c = 1; c <= 12; ++c) t.releveColours[static_cast<std::size_t>(c)].index = 1;
    // Species 2 shares 4 of 10 relevés, 40 %, and has 9 in the table, but its 4 among the chosen
    // 12 are below the minimum of 5. The list is empty, yet this is a result and not a refusal.
    const beals::CoOccurrenceOutcome o = beals::coOccurringSpecies(t, 1, 1);
    ASSERT_TRUE(o.result);
    EXPECT_TRUE(o.result->positive.empty());
    EXPECT_EQ(o.result->maximumText, "0.00");
    const beals::CoOccurrenceOutcome all = beals::coOccurringSpecies(t, 1, kAssociationAllReleves);
    // With all relevés chosen its count is 9, so the same 40 % is now listed.
    EXPECT_EQ(all.result->positive.size(), 1u);
}

}  // namespace
}  // namespace kavro
