#include <gtest/gtest.h>

#include <map>

#include "core/app/app_state.h"
#include "core/app/similarity/association_commands.h"
#include "core/similarity/association_engine.h"
#include "core/similarity/association_result.h"
#include "core/similarity/association_fixture.h"

namespace kavro {
namespace {

std::map<std::int32_t, double> valuesById(const AssociationResult& r) {
    std::map<std::int32_t, double> v;
    for (const AssociationRow& row : r.rows) v[row.speciesId] = row.value;
    return v;
}

// Expected values from base R on the fixture's presence matrix X, y = X[1, sel]:
// phi 100 * cor(x, y); chi-square sqrt(chisq.test(table(x, y), correct = FALSE)$statistic)
// with the sign of np - n Np / N (0 within half a relevé); Fisher
// -log10(fisher.test(table(x, y), alternative = "greater")$p.value).
struct RCase {
    int measure;
    int choice;
    std::map<std::int32_t, double> expected;
};

TEST(AssociationEngine, ValuesAgreeWithBaseR) {
    const std::vector<RCase> cases = {
        {kPhi, kAssociationAllReleves, {{1, 100}, {2, 66.666666666667}, {3, -100}, {4, 33.333333333333}, {5, 0}, {6, 0}}},
        {kPhi, 1, {{1, 100}, {2, 77.459666924148}, {3, -100}, {4, 25.819888974716}, {5, 0}, {6, 0}}},
        {kChiSquare, kAssociationAllReleves,
         {{1, 3.464101615138}, {2, 2.309401076759}, {3, -3.464101615138}, {4, 1.154700538379}, {5, 0}, {6, 0}}},
        {kChiSquare, 1, {{1, 2.828427124746}, {2, 2.190890230021}, {3, -2.828427124746}, {4, 0}, {5, 0}, {6, 0}}},
        {kFisherExact, kAssociationAllReleves,
         {{1, 2.965671971220}, {2, 1.397470247153}, {3, 0}, {4, 0.547370679900}, {5, 0}, {6, 0}}},
        {kFisherExact, 1, {{1, 1.748188027006}, {2, 1.146128035678}, {3, 0}, {4, 0.301029995664}, {5, 0}, {6, 0}}},
    };
    for (const RCase& c : cases) {
        AppState state;
        test::buildAssociationTable(state);
        state.fidelityMeasureIndex = c.measure;
        const AssociationOutcome out = computeInterspecificAssociations(state, 1, c.choice);
        ASSERT_TRUE(out.result) << c.measure << " " << c.choice;
        const auto got = valuesById(*out.result);
        EXPECT_EQ(got.count(7), 0u) << "a species-group row is no species";
        for (const auto& [id, value] : c.expected) EXPECT_NEAR(got.at(id), value, 1e-9) << c.measure << " " << c.choice << " species " << id;
        EXPECT_EQ(out.result->totalText, c.choice == kAssociationAllReleves ? "12" : "8");
        EXPECT_EQ(out.result->presenceText, c.choice == kAssociationAllReleves ? "6" : "5");
    }
}

TEST(AssociationEngine, CountsFollowTheSetsByReleveIdAfterAReorder) {
    AppState state;
    test::buildAssociationTable(state);
    Table& t = state.table;
    // Columns shown in reverse order: colours stay with the columns, so the
    // red columns 1..8 now show relevés 12..5.
    for (std::int32_t c = 1; c <= 12; ++c) t.releveNumbers[static_cast<std::size_t>(c)].id = 13 - c;
    AssociationSets sets = countedReleves(t, 1);
    markTargetSpecies(t, sets, 1);
    EXPECT_EQ(sets.counted, 8);
    EXPECT_EQ(sets.target, 2);  // relevés 5 and 11
    const auto counts = countAssociations(t, sets);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->n[3], 6);   // Molinia in 6..10 and 12
    EXPECT_EQ(counts->np[3], 0);
    EXPECT_EQ(counts->n[2], 2);   // Briza in 10 and 11
    EXPECT_EQ(counts->np[2], 1);

    AssociationSets colourTarget = countedReleves(t, kAssociationAllReleves);
    markTargetColour(t, colourTarget, 0);
    markTargetColumn(t, colourTarget, 12);  // already in: counted once
    EXPECT_EQ(colourTarget.target, 4);
}

TEST(AssociationEngine, PairCounterGivesTheCountsOfEachSpeciesAsTarget) {
    AppState state;
    test::buildAssociationTable(state);
    Table& t = state.table;
    // Reordered columns and rows, and the last row hidden: the counter must
    // still count by relevé ID and by shown row.
    for (std::int32_t c = 1; c <= 12; ++c) t.releveNumbers[static_cast<std::size_t>(c)].id = 13 - c;
    std::swap(t.speciesRecords[2], t.speciesRecords[4]);
    t.shownSpeciesCount = 6;
    for (const int colour : {kAssociationAllReleves, 1}) {
        SpeciesPairCounter pairs(t, countedReleves(t, colour));
        ASSERT_TRUE(pairs.ready());
        for (const std::int32_t id : {1, 4, 2, 6, 5, 1}) {
            AssociationSets sets = countedReleves(t, colour);
            markTargetSpecies(t, sets, id);
            const auto expected = countAssociations(t, sets);
            const AssociationCounts& got = pairs.countWith(id);
            EXPECT_EQ(got.N, expected->N);
            EXPECT_EQ(got.Np, expected->Np) << colour << " " << id;
            EXPECT_EQ(got.n, expected->n);
            EXPECT_EQ(got.np, expected->np) << colour << " " << id;
        }
    }
}

// The count from the target relevés' cells gives what the full count gives:
// with the columns reordered, and where the two strings of the table do not
// agree (a relevé outside the columns holds cells), through the full count.
TEST(AssociationEngine, TargetCountsAreTheFullCounts) {
    for (const char* what : {"as built", "reordered", "a relevé beyond the columns"}) {
        AppState state;
        test::buildAssociationTable(state);
        Table& t = state.table;
        if (std::string(what) == "reordered")
            for (std::int32_t c = 1; c <= 12; ++c) t.releveNumbers[static_cast<std::size_t>(c)].id = 13 - c;
        if (std::string(what) == "a relevé beyond the columns") t.releveCount = 10;  // relevés 11 and 12 hold cells
        for (const int colour : {0, 1}) {
            AssociationSets sets = countedReleves(t, kAssociationAllReleves);
            markTargetColour(t, sets, colour);
            const AssociationSets onePass = colourTargets(t, colour);
            EXPECT_EQ(onePass.byId, sets.byId) << what << " colour " << colour;
            EXPECT_EQ(onePass.counted, sets.counted) << what;
            EXPECT_EQ(onePass.target, sets.target) << what << " colour " << colour;
            EXPECT_TRUE(onePass.all);
            const auto full = countAssociations(t, sets);
            const auto fromTargets = countTargetAssociations(t, sets);
            ASSERT_TRUE(full && fromTargets) << what;
            EXPECT_EQ(fromTargets->N, full->N) << what;
            EXPECT_EQ(fromTargets->Np, full->Np) << what;
            EXPECT_EQ(fromTargets->n, full->n) << what << " colour " << colour;
            EXPECT_EQ(fromTargets->np, full->np) << what << " colour " << colour;
        }
    }
}

TEST(AssociationEngine, CancelGivesNoCounts) {
    AppState state;
    test::buildAssociationTable(state);
    // One report per 64k cells: a table of many cells asks at least once.
    Table& t = state.table;
    t.speciesOccurrences[1].append(std::string(70000 * 4, '\xFF'));
    const AssociationSets sets = countedReleves(t, kAssociationAllReleves);
    EXPECT_FALSE(countAssociations(t, sets, [](std::int64_t, std::int64_t) { return false; }));
}

TEST(AssociationOrder, DescendingWithThePartitionsTies) {
    // Expected orders worked through the partition rules by hand (middle
    // pivot, equal values exchanged across the split, first-in first-out).
    struct Case {
        std::vector<double> values;
        std::vector<std::int32_t> ids;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {3, 2, 1}},
        {{0, 0, 0, 0}, {3, 4, 1, 2}},
        {{1, 0, 2, 0, -1, 2, 0}, {3, 6, 1, 7, 2, 4, 5}},
        {{5}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<AssociationRow> rows;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            AssociationRow r;
            r.speciesId = static_cast<std::int32_t>(i + 1);
            r.value = c.values[i];
            r.name = "n" + std::to_string(i + 1);
            rows.push_back(r);
        }
        orderAssociationRows(rows);
        std::vector<std::int32_t> ids;
        for (const auto& r : rows) {
            ids.push_back(r.speciesId);
            EXPECT_EQ(r.name, "n" + std::to_string(r.speciesId)) << "the row moves as one";
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(AssociationTexts, FieldsOfTheListLines) {
    EXPECT_EQ(associationCountText(12, 3), "   12:3   ");
    EXPECT_EQ(associationCountText(123456, 12345), "123456:12345");
    EXPECT_EQ(associationLayerText(7), " [7]");
    AssociationRow row;
    row.name = "Carex davalliana";
    row.value = -12.345;
    row.countText = associationCountText(6, 0);
    row.layerText = associationLayerText(0);
    EXPECT_EQ(associationLine(row, 25), "  (-12.35)  Carex davalliana          [0]     6:0   ");
    row.name = std::string(30, 'x');
    row.value = 123456.5;
    EXPECT_EQ(associationLine(row, 25), "(123456.50)  " + std::string(25, 'x') + " [0]     6:0   ");
}

}  // namespace
}  // namespace kavro
