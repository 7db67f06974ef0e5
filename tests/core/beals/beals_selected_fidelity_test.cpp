// Beals values from the relevés of one colour, through the fidelity core.

#include "core/beals/beals_selected_fidelity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/beals/beals_listing.h"
#include "core/beals/beals_tables.h"

namespace kavro {
namespace {

// Species A in relevés 1-3, B in 1-2, C in 4-6; relevé 7 (not selected) holds all three.
Table smallTable() {
    Table t = test::presenceTable({{1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 1, 1}});
    for (std::int32_t c = 1; c <= 6; ++c) t.releveColours[static_cast<std::size_t>(c)].index = 1;
    return t;
}

double phi(double N, double Np, double n, double np) {
    return (N * np - n * Np) / std::sqrt(n * Np * (N - n) * (N - Np));
}

TEST(BealsFromColour, MeanOfPositivePhiOverTheSpeciesOfTheRelevé) {
    const Table t = smallTable();
    const beals::SelectedReleves s = beals::selectedRelevesOfColour(t, 1);
    EXPECT_EQ(s.N, 6);
    FidelitySettings phiSettings;
    phiSettings.measure = kPhi;
    const auto v = beals::valuesFromSelectedReleves(t, s, 1, false, phiSettings);
    ASSERT_EQ(v.size(), 3u);
    const double b = (phi(6, 3, 2, 2) + phi(6, 2, 2, 2)) / 2;  // B against A's and B's relevés
    const double a = (phi(6, 3, 3, 3) + phi(6, 2, 3, 2)) / 2;
    EXPECT_NEAR(v[1].value, b, 0.0011);
    EXPECT_NEAR(v[0].value, a, 0.0011);
    EXPECT_EQ(v[2].value, 0.0) << "negative fidelities count as 0";
    EXPECT_TRUE(v[0].present && v[1].present && !v[2].present);
    const auto without = beals::valuesFromSelectedReleves(t, s, 1, true, phiSettings);
    EXPECT_NEAR(without[1].value, b - 0.5, 0.0011);
    EXPECT_EQ(without[2].value, 0.0);
}

TEST(BealsFromColour, NoSelectedRelevéGivesZerosAndPresentSpeciesStayFirst) {
    const Table t = smallTable();
    const beals::SelectedReleves none = beals::selectedRelevesOfColour(t, 4);
    EXPECT_EQ(none.N, 0);
    const auto v = beals::valuesFromSelectedReleves(t, none, 7, false, FidelitySettings{});
    for (const auto& x : v) EXPECT_EQ(x.value, 0.0);
    const auto without = beals::valuesFromSelectedReleves(t, none, 7, true, FidelitySettings{});
    for (const auto& x : without) EXPECT_EQ(beals::valueText(x.value), "-0.333");  // -1 / S, S = 3
    const beals::Listing l = beals::makeListing(t, v, beals::RowForm::WithoutCover, "7 (7)");
    ASSERT_TRUE(l.average);
    EXPECT_EQ(beals::valueText(*l.average), "0.000");
}

TEST(BealsFromColour, ASpeciesNoSelectedRelevéHoldsStillCountsInS) {
    // Selected: relevés 1 (A, B), 3 (A) and 8 (B); C grows in none of them.
    Table t = test::presenceTable(
        {{1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 1, 1}, {0, 1, 0}});
    for (const std::int32_t c : {1, 3, 8}) t.releveColours[static_cast<std::size_t>(c)].index = 2;
    const beals::SelectedReleves s = beals::selectedRelevesOfColour(t, 2);
    FidelitySettings settings;
    settings.measure = kPhi;
    const auto v = beals::valuesFromSelectedReleves(t, s, 7, false, settings);
    // B: phi 1 to B's relevés, negative to A's, nothing from C: 1 / S with S = 3.
    EXPECT_EQ(v[1].value, 0.333);
}

TEST(BealsFromColour, AbsentSpeciesAboveOneStaysExpected) {
    // Fisher's exact test runs far above 100: an absent species can pass 1.
    // Relevé 1 holds species 1 alone; species 2 shares 299 of species 1's
    // 300 relevés, and 300 more relevés hold species 3.
    test::Presence p(600, std::vector<int>(3, 0));
    for (std::size_t r = 0; r < 300; ++r) p[r][0] = 1;
    for (std::size_t r = 1; r < 300; ++r) p[r][1] = 1;
    for (std::size_t r = 300; r < 600; ++r) p[r][2] = 1;
    Table t = test::presenceTable(p);
    for (std::int32_t c = 1; c <= 600; ++c) t.releveColours[static_cast<std::size_t>(c)].index = 1;
    FidelitySettings chi;
    chi.measure = kFisherExact;
    const auto s = beals::selectedRelevesOfColour(t, 1);
    const auto v = beals::valuesFromSelectedReleves(t, s, 1, false, chi);
    EXPECT_GT(v[1].value, 1.0);
    EXPECT_FALSE(v[1].present);
    const beals::Listing l = beals::makeListing(t, v, beals::RowForm::WithoutCover, "1 (1)");
    EXPECT_EQ(l.ordered.front().row, 1);
    EXPECT_EQ(l.rows[4], beals::kExpectedRow);
    ASSERT_TRUE(l.average);
    EXPECT_EQ(*l.average, v[0].value);
}

}  // namespace
}  // namespace kavro
