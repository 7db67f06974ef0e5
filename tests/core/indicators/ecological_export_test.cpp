// The ecological values export: both layouts against golden files, the
// number forms, and the Shannon-Wiener index and weighted means against R.

#include "core/indicators/ecological_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "core/indicators/indicator_table.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

using test::indicatorTable;

// The export hands its text to the callback in pieces, which are joined here, so the tests compare
// the whole output however it was divided. Returning true tells the writer that the piece was
// taken.
std::string exported(const Table& t, EcologicalExportInput input) {
    std::string out;
    const bool ok = writeEcologicalExport(t, prepareIndicatorInputs(t), input, [&](std::string_view b) {
        out += b;
        return true;
    });
    EXPECT_TRUE(ok);
    return out;
}

// An absent golden file turns into a text that no export gives, so the comparison fails and shows
// the reason.
std::string golden(const std::string& name) {
    return readWholeFile(std::string(KAVRO_FIXTURES) + "/indicators/" + name).value_or("(missing)");
}

// Columns 1 and 3 red, 2 blue, 4 red without species; separator after column 2.
Table exportTable() {
    Table t = indicatorTable(
        {
            {"Carex alba", 6, "", {"7", "", "", "5"}},
            {"Poa annua", 6, "", {"5", "", "", "", "", "3"}},
            {"Rubus", 4, "", {"x", "x"}},
            {"### group", 6, "", {"9"}},
        },
        4, {{1, 1, 30}, {2, 1, 10}, {3, 1, 5}, {4, 1, 50}, {1, 2, 20}, {3, 3, 2}, {2, 3, 2}});
    for (int c : {1, 3, 4}) t.releveColours[static_cast<std::size_t>(c)].index = 1;
    t.releveColours[2].index = 2;
    for (int c = 1; c <= 4; ++c) t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 100 + c;
    // Columns 1 and 2 form group 1, columns 3 and 4 group 2. Both groups have a red column, and
    // group 2 also has the one without species.
    t.releveGroupNumbers[1] = t.releveGroupNumbers[2] = 1;
    t.releveGroupNumbers[3] = t.releveGroupNumbers[4] = 2;
    return t;
}

TEST(EcologicalExport, PerReleveOfTheColourMatchesItsGoldenFile) {
    // Colour 1 picks columns 1, 3 and 4 and leaves out the blue column 2.
    EXPECT_EQ(exported(exportTable(), {EcologicalExport::PerReleve, 1}), golden("ecol_per_releve.txt"));
}

TEST(EcologicalExport, PerGroupForEveryReleveMatchesItsGoldenFile) {
    EXPECT_EQ(exported(exportTable(), {EcologicalExport::PerGroup, 1}), golden("ecol_per_group.txt"));
}

TEST(EcologicalExport, NoReleveOfTheColourGivesTheHeaderOnly) {
    // No column of the table has colour 5. That is no failure: exported still expects success, and
    // the header line stands alone.
    EXPECT_EQ(exported(exportTable(), {EcologicalExport::PerReleve, 5}),
              ecologicalExportHeader(EcologicalExport::PerReleve) + "\r\n");
}

TEST(EcologicalExport, MeansHalvesAwayFromZeroInTwoDecimals) {
    std::vector<test::TestSpecies> species;
    std::vector<Occurrence> occ;
    for (int i = 1; i <= 8; ++i) {
        // Seven values of 2 and one of 3 make 17 / 8 = 2.125. This is exact in binary, so it is a
        // true half: away from zero it gives 2.13, to even it would give 2.12.
        species.push_back({"S" + std::to_string(i), 6, "", {i == 8 ? "3" : "2"}});
        occ.push_back({i, 1, 5});
    }
    const std::string out = exported(indicatorTable(species, 2, occ), {EcologicalExport::PerGroup, 0});
    const std::vector<std::string> lines = splitTextLines(out);
    // One header line and one line for each of the two relevés.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "0;1;8;2.13;8;;0;;0;;0;;0;;0;");
    // Relevé 2 has no species. Its line is still written, with an empty mean and a count of 0 for
    // each of the six indicators.
    EXPECT_EQ(lines[2], "0;2;0;;0;;0;;0;;0;;0;;0;");
}

TEST(EcologicalExport, ShannonIndexFromTheScaledSumHalvesToEven) {
    const struct {
        double sTimes100;
        const char* written;
    } cases[] = {{-230.5, "2.3"}, {-231.5, "2.32"}, {-230.51, "2.31"}, {-25.0, ".25"}, {0.0, "0"}, {-100.0, "1"}};
    // The sum is rounded to a whole number before the division by 100: -230.5 goes to the even
    // -230 and is written 2.3, -231.5 goes to -232 and is written 2.32. A value below 1 has no
    // leading zero.
    for (const auto& c : cases) EXPECT_EQ(generalNumber(shannonIndexFromScaledSum(c.sTimes100)), c.written) << c.sTimes100;
    EXPECT_EQ(shannonWiener(std::vector<int>{}), 0.0);
    // A single species has the share 1, whose logarithm is 0, so its cover doesn't matter.
    EXPECT_EQ(shannonWiener(std::vector<int>{40}), 0.0);
}

// The export writes the index without forming a number text of its own:
// the same text as the decimal rounding of the sum and generalNumber.
TEST(EcologicalExport, ShannonIndexTextAsGeneralNumberWritesIt) {
    std::vector<double> sums;
    // Quarter steps from -1500 to 100 meet whole numbers, exact halves and values on both sides of
    // a half.
    for (int q = -6000; q <= 400; ++q) sums.push_back(q / 4.0);
    // The first two lie just beside the half -230.5 and must round to different sides of it;
    // -1e-300 is negative but rounds to zero.
    for (const double s : {-230.50000000000003, -230.49999999999997, -0.5, -1.5, -1e-300, -123456789.5, 3.5})
        sums.push_back(s);
    for (const double s : sums) {
        const double index = -roundHalfEven(s) / 100.0;
        std::string written;
        appendShannonIndex(written, s);
        // Negating a rounded zero gives -0.0, which compares equal to 0.0. The replacement drops
        // its sign, so the expected text is that of a plain zero.
        EXPECT_EQ(written, generalNumber(index == 0.0 ? 0.0 : index)) << s;
    }
}

// The export forms the index from one logarithm per relevé: it must round
// to the same hundredths as the sum of the terms, also for covers outside
// the percentages of the cover codes and for a single or no cover.
TEST(EcologicalExport, ScaledShannonSumRoundsAsTheTermsDo) {
    // The fixed seed repeats the same covers in each run with the same library, so the trial
    // number in a failure message leads back to its case.
    std::mt19937 random(33);
    std::uniform_int_distribution<int> size(0, 80), cover(1, 95), odd(-3, 120);
    for (int trial = 0; trial < 20000; ++trial) {
        std::vector<int> covers(static_cast<std::size_t>(size(random)));
        // One trial in 50 draws from -3 to 120, which brings in zero, negative and too large
        // covers; the others stay within 1 to 95.
        for (int& c : covers) c = trial % 50 == 0 ? odd(random) : cover(random);
        const double exact = -shannonWiener(covers) * 100.0;
        // The two ways of calculating may differ in the last bits, so they are compared after
        // rounding to whole hundredths, the precision the export writes.
        EXPECT_EQ(std::nearbyint(scaledShannonSum(covers)), std::nearbyint(exact)) << trial;
    }
    for (const std::vector<int>& covers : {std::vector<int>{}, {40}, {0, 0}, {50, 50}, {1, 1, 1, 1}, {95, 1}})
        EXPECT_EQ(std::nearbyint(scaledShannonSum(covers)), std::nearbyint(-shannonWiener(covers) * 100.0));
}

// Lines of references.txt, written by references.R with vegan and stats.
std::vector<std::vector<std::string>> references() {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(golden("references.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        // Blank lines are dropped, so a caller may read row[0] without a check.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// An empty part between two commas is kept, but a comma at the end adds none: "1,,2" gives three
// parts, "1,2," gives two.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

TEST(EcologicalExport, ShannonWienerAndWeightedMeansAgreeWithR) {
    int shannon = 0, weighted = 0;
    for (const auto& row : references()) {
        // A row is "shannon", covers, index, or "weighted", values, weights, mean. Rows of another
        // kind are passed over.
        if (row[0] == "shannon") {
            std::vector<int> covers;
            for (const auto& c : splitCommas(row[1])) covers.push_back(std::stoi(c));
            EXPECT_NEAR(shannonWiener(covers), std::stod(row[2]), 1e-12) << row[1];
            ++shannon;
        } else if (row[0] == "weighted") {
            const auto values = splitCommas(row[1]), weights = splitCommas(row[2]);
            std::vector<test::TestSpecies> species;
            std::vector<Occurrence> occ;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Each value becomes one species with its weight, all in relevé 1, so the mean of
                // the first indicator there is the one to compare.
                species.push_back({"S" + std::to_string(i), 6, weights[i], {values[i]}});
                occ.push_back({static_cast<std::int32_t>(i + 1), 1, 5});
            }
            const Table t = indicatorTable(species, 2, occ);
            const auto mean = releveIndicatorSums(t, prepareIndicatorInputs(t), 1).weighted(1);
            ASSERT_TRUE(mean.has_value()) << row[1];
            EXPECT_NEAR(*mean, std::stod(row[3]), 1e-12) << row[1];
            ++weighted;
        }
    }
    // Without these two checks a missing file would pass: golden would give "(missing)", a row of
    // neither kind, and nothing would be compared.
    EXPECT_GT(shannon, 0);
    EXPECT_GT(weighted, 0);
}

}  // namespace
}  // namespace kavro
