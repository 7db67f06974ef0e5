// The Beals window's list, average and clipboard text.

#include "core/beals/beals_listing.h"

#include <gtest/gtest.h>

#include "core/beals/beals_tables.h"

namespace kavro {
namespace {

using beals::RowValue;

Table sixSpecies() {
    // Each inner list is a relevé and each position in it a species: relevé 1 holds all six,
    // relevé 2 just the first.
    Table t = test::presenceTable({{1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0}},
                                  {"Carex digitata", "Abies alba", "Luzula luzuloides", "Poa nemoralis",
                                   "Ranunculus aconitifolius B\xECl\xE1", "Fagus sylvatica"});
    // The relevé ID, then the number shown in brackets by the caption. Column 1 gets ID 17, so a
    // caption lookup by column would not find it.
    t.releveNumbers[1] = {17, 4711};
    t.speciesLayers[6] = 1;
    return t;
}

TEST(BealsListing, RowTexts) {
    const Table t = sixSpecies();
    // The cover field is filled for a species that is present. An absent one gets blanks of the
    // same width, ten characters between value and name in both rows, so the names line up.
    EXPECT_EQ(beals::rowText(t, RowValue{1, 0.812, true, 38}, beals::RowForm::WithCover),
              "0.812   38     Carex digitata[6]");
    EXPECT_EQ(beals::rowText(t, RowValue{6, 0.253, false, 0}, beals::RowForm::WithCover),
              "0.253          Fagus sylvatica[1]");
    // This form leaves the cover out even though the species is present with cover 5.
    EXPECT_EQ(beals::rowText(t, RowValue{6, 0.253, true, 5}, beals::RowForm::WithoutCover), "0.253  Fagus sylvatica[1]");
    EXPECT_EQ(beals::rowText(t, RowValue{2, -0.05, true, 5}, beals::RowForm::WithoutCover), "-0.050  Abies alba[6]");
    EXPECT_EQ(beals::releveCaption(t, 17), "17 (4711)");
}

TEST(BealsListing, OccurringFirstThenExpectedWithTheirAverage) {
    const Table t = sixSpecies();
    // An absent species at 1.000 (only possible with frequent companions)
    // stays expected and out of the average.
    const std::vector<RowValue> values = {
        {1, 0.5, true, 5}, {2, 1.0, false, 0}, {3, 0.812, true, 38}, {4, 0.1, false, 0},
        {5, 0.251, true, 1}, {6, 0.4, false, 0},
    };
    const beals::Listing l = beals::makeListing(t, values, beals::RowForm::WithCover, "17 (4711)");
    std::vector<std::int32_t> order;
    for (const RowValue& v : l.ordered) order.push_back(v.row);
    // Both parts run from high to low: 0.812, 0.5, 0.251 for the species present, then 1.0, 0.4,
    // 0.1 for the absent ones. The average is (0.812 + 0.5 + 0.251) / 3 = 0.521.
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 1, 5, 2, 6, 4}));
    ASSERT_TRUE(l.average);
    EXPECT_EQ(beals::valueText(*l.average), "0.521");
    // Three rows on top (header, empty row, first heading), six species and the second heading.
    // With three species present, that heading falls on row 3 + 3 = 6.
    ASSERT_EQ(l.rows.size(), 3u + 6u + 1u);
    EXPECT_EQ(l.rows[0], beals::kListHeader);
    EXPECT_EQ(l.rows[1], "");
    EXPECT_EQ(l.rows[2], beals::kOccurredRow);
    EXPECT_EQ(l.rows[6], beals::kExpectedRow);
    EXPECT_EQ(l.rows[7], "1.000          Abies alba[6]");
    EXPECT_EQ(l.clipboard.substr(0, 22), "Relev\xE9 No: 17 (4711)\n\n");
    // The clipboard text separates lines by line feeds alone.
    EXPECT_EQ(l.clipboard.find('\r'), std::string::npos);
    const std::string expected = "Relev\xE9 No: 17 (4711)\n\n" + std::string(beals::kListHeader) + "\n\n" +
                                 beals::kOccurredRow + "\n" + l.texts[0] + "\n" + l.texts[1] + "\n" + l.texts[2] +
                                 "\n" + beals::kExpectedRow + "\n" + l.texts[3] + "\n" + l.texts[4] + "\n" +
                                 l.texts[5] + "\n";
    EXPECT_EQ(l.clipboard, expected);
}

TEST(BealsListing, EveryShownSpeciesIsListedAndNothingElse) {
    std::vector<std::vector<int>> rows(2, std::vector<int>(700, 1));
    const Table t = test::presenceTable(rows);
    std::vector<RowValue> values;
    // Three species are present and 697 absent, with just two different values, so long runs of
    // ties must not lose or merge rows.
    for (std::int32_t r = 1; r <= 700; ++r) values.push_back({r, r % 2 ? 0.3 : 0.2, r <= 3, 5});
    const beals::Listing l = beals::makeListing(t, values, beals::RowForm::WithoutCover, "1 (1)");
    EXPECT_EQ(l.rows.size(), 3u + 700u + 1u);
    for (const std::string& row : l.rows) EXPECT_TRUE(row.empty() || row.find_first_not_of(' ') != std::string::npos);
    std::size_t empty = 0;
    for (const std::string& row : l.rows) empty += row.empty();
    EXPECT_EQ(empty, 1u) << "only the row under the header";
}

TEST(BealsListing, NoOccurringSpeciesGivesNoAverage) {
    const Table t = sixSpecies();
    const beals::Listing l =
        beals::makeListing(t, {{1, 0.0, false, 0}, {2, 0.0, false, 0}}, beals::RowForm::WithCover, "2 (2)");
    // With nothing to average the result is empty rather than 0, and the second heading directly
    // follows the first, at row 3.
    EXPECT_FALSE(l.average);
    EXPECT_EQ(l.rows[3], beals::kExpectedRow);
}

}  // namespace
}  // namespace kavro
