// A species' indicator values recalculated from its relevés' stored means,
// and the file of every shown species.

#include "core/ecology/species_recalculation.h"

#include <gtest/gtest.h>

#include "core/indicators/indicator_table.h"

namespace kavro::ecology {
namespace {

// Joins the pieces handed to the sink into one text. The sink accepts each piece, so the writer
// has to report success.
std::string exportOf(const Table& t) {
    std::string out;
    EXPECT_TRUE(writeRecalculatedValues(t, [&](std::string_view b) {
        out += b;
        return true;
    }));
    return out;
}

// Means are stored in thousandths, with the relevé as first index and the indicator as second. A
// relevé whose mean was not set is left out of the average: light is (5200 + 5600) / 2 = 5400,
// shown as 5.4, and not divided by three.
TEST(SpeciesRecalculation, LabelsInIndicatorUnits) {
    // Light means 5.2 and 5.6; moisture only in relevé 2; relevé 3 has none.
    Table t = test::indicatorTable({{"A", 6, "", {"7"}}}, 3, {{1, 1, 10}, {1, 2, 10}, {1, 3, 10}});
    t.releveIndicatorMeans[1][1] = 5200;
    t.releveIndicatorMeans[2][1] = 5600;
    t.releveIndicatorMeans[2][4] = 6000;
    const SpeciesRecalculation r = recalculateSpecies(t, 1);
    EXPECT_EQ(r.factors[1].counted, 2);
    EXPECT_EQ(r.factors[4].counted, 1);
    EXPECT_EQ(recalculatedMeanLabel(r, 1), "5.4");
    EXPECT_EQ(recalculatedMeanLabel(r, 4), "6.0");
    EXPECT_EQ(recalculatedMeanLabel(r, 2), "???");
    // Three relevés are too few for deviations.
    EXPECT_EQ(recalculatedDeviationLabel(r, 1), "???");
    // Only the stored frequency is raised, while the occurrences stay at three. That is enough to
    // show deviations, so the limit looks at the frequency and not at the two means counted. Both
    // means lie 200 from 5400; dividing by n - 1 would give about 283 instead.
    t.speciesFrequencies[1] = 31;
    const SpeciesRecalculation frequent = recalculateSpecies(t, 1);
    EXPECT_EQ(recalculatedDeviationLabel(frequent, 1), "0.20");  // 200 thousandths
    EXPECT_EQ(recalculatedDeviationLabel(frequent, 2), "???");
}

// With no relevé to average, each of the six indicators must give the placeholder for the mean and
// for the deviation.
TEST(SpeciesRecalculation, ASpeciesWithoutOccurrencesHasNoValues) {
    const Table t = test::indicatorTable({{"A", 6, "", {"7"}}, {"B", 6, "", {}}}, 2, {{1, 1, 10}});
    const SpeciesRecalculation r = recalculateSpecies(t, 2);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(recalculatedMeanLabel(r, k), "???");
        EXPECT_EQ(recalculatedDeviationLabel(r, k), "???");
    }
}

// A and "Poa; annua" in 31 relevés, B in 30. Light 5.0 and 6.0 alternate in
// relevés 1..30 (none in 31); moisture 7.0 and 7.1 in relevés 1..10.
TEST(SpeciesRecalculation, ExportMatchesItsGoldenLines) {
    std::vector<Occurrence> cells;
    for (std::int32_t r = 1; r <= 31; ++r) {
        cells.push_back({1, r, 5});
        // Bellis stops at 30 relevés, one fewer than the other two species, and so falls just
        // below the frequency that gets values.
        if (r <= 30) cells.push_back({2, r, 5});
        cells.push_back({3, r, 5});
    }
    Table t = test::indicatorTable({{"Abies alba", 6, "", {" 7 "}}, {"Bellis", 6, "", {"5"}},
                                    {"Poa; annua", 6, "", {"x"}}},
                                   31, cells);
    // Fifteen means of 5000 and fifteen of 6000 give 5500 with deviation 500. The moisture means
    // below, five of each, give 7050 with deviation 50.
    for (std::int32_t r = 1; r <= 30; ++r) t.releveIndicatorMeans[static_cast<std::size_t>(r)][1] = r % 2 ? 5000 : 6000;
    for (std::int32_t r = 1; r <= 10; ++r) t.releveIndicatorMeans[static_cast<std::size_t>(r)][4] = r % 2 ? 7000 : 7100;
    const std::string header = std::string(kRecalculatedHeader) + "\r\n";
    // A species that is too rare keeps its line, with blanks in place of values, and the line is
    // the same under all six headers.
    const std::string bellis = "Bellis;       ;       ;       ;       ;\r\n";
    // One block per indicator, each with its own header. The fields are name, mean in thousandths,
    // stored value without its blanks, deviation and frequency. An indicator without any means
    // gives 0 and an empty deviation. The semicolon in "Poa; annua" is written as it stands.
    const std::string expected =
        header + "Abies alba;5500;7;500; 31 ;\r\n" + bellis + "Poa; annua;5500;x;500; 31 ;\r\n" +  //
        header + "Abies alba;0;;; 31 ;\r\n" + bellis + "Poa; annua;0;;; 31 ;\r\n" +           //
        header + "Abies alba;0;;; 31 ;\r\n" + bellis + "Poa; annua;0;;; 31 ;\r\n" +           //
        header + "Abies alba;7050;;50; 31 ;\r\n" + bellis + "Poa; annua;7050;;50; 31 ;\r\n" +  //
        header + "Abies alba;0;;; 31 ;\r\n" + bellis + "Poa; annua;0;;; 31 ;\r\n" +           //
        header + "Abies alba;0;;; 31 ;\r\n" + bellis + "Poa; annua;0;;; 31 ;\r\n";
    EXPECT_EQ(exportOf(t), expected);
}

// The group row occurs in all 31 relevés, so its frequency alone would earn it a line. The export
// must equal that of the table without the group row.
TEST(SpeciesRecalculation, GroupRowsGetNoExportLine) {
    std::vector<Occurrence> cells, groupCells;
    for (std::int32_t r = 1; r <= 31; ++r) {
        cells.push_back({1, r, 5});
        groupCells.push_back({1, r, 5});
        groupCells.push_back({2, r, 5});
    }
    Table plain = test::indicatorTable({{"Abies alba", 6, "", {"7"}}}, 31, cells);
    Table grouped = test::indicatorTable({{"Abies alba", 6, "", {"7"}}, {"### G", 0, "", {}}}, 31, groupCells);
    for (Table* t : {&plain, &grouped})
        for (std::int32_t r = 1; r <= 31; ++r) t->releveIndicatorMeans[static_cast<std::size_t>(r)][1] = 5000;
    const std::string out = exportOf(grouped);
    EXPECT_EQ(out.find("###"), std::string::npos);
    EXPECT_EQ(out, exportOf(plain));
}

TEST(SpeciesRecalculation, ExportOfNoSpeciesIsSixHeaders) {
    Table t = test::indicatorTable({{"A", 6, "", {}}}, 2, {});
    // The row remains in the table but is no longer shown. The headers do not depend on the rows,
    // so all six are still written.
    t.shownSpeciesCount = 0;
    std::string six;
    for (int k = 0; k < 6; ++k) six += std::string(kRecalculatedHeader) + "\r\n";
    EXPECT_EQ(exportOf(t), six);
}

}  // namespace
}  // namespace kavro::ecology
