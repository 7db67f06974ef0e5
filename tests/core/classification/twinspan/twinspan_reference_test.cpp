// The engine against the classic program's results on the dune table: the
// same classes and codes, indicators, thresholds, misclassifications,
// eigenvalues and table order.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "core/classification/twinspan/twinspan.h"
#include "core/util/files.h"
#include "support/twinspan_fixtures.h"

namespace kavro {
namespace {

using twinspan_fixtures::Csv;
using twinspan_fixtures::readCsv;

// An indicator refers to a pseudospecies by its column, which is looked up for the species index
// and the level; a species named Abc at level 2 becomes "Abc2", the spelling used in the reference
// files.
std::string label(const TwinspanResult& r, const std::vector<std::string>& names, std::int32_t column) {
    const auto& p = r.pseudospecies[column];
    return names[p.species] + std::to_string(p.level);
}

// The parameter is the name of a fixture folder.
class DuneReference : public ::testing::TestWithParam<const char*> {};

TEST_P(DuneReference, GivesTheClassicResults) {
    const std::string folder = std::string(KAVRO_FIXTURES) + "/twinspan/" + GetParam();
    const auto input = twinspan_fixtures::readMatrix(folder + "/input.csv");
    const Csv options = readCsv(folder + "/options.csv");
    TwinspanOptions o;
    // Without this a folder that lacks a cutlevels row would run on the engine's default cuts
    // unnoticed. The other options keep their defaults when their row is missing.
    o.cutLevels.clear();
    for (const auto& row : options.rows) {
        const auto& key = row[0];
        if (key == "cutlevels") o.cutLevels = twinspan_fixtures::numbers(row[1]);
        if (key == "indmax") o.maxIndicators = std::stoi(row[1]);
        if (key == "groupmin") o.minGroupSize = std::stoi(row[1]);
        if (key == "levmax") o.maxLevel = std::stoi(row[1]);
    }
    const TwinspanResult r = runTwinspan(input.data, o);

    const Csv samples = readCsv(folder + "/samples.csv");
    // A differing count has to stop the test here, since the loop indexes both lists by the same
    // i.
    ASSERT_EQ(samples.rows.size(), r.sampleGroup.size());
    for (std::size_t i = 0; i < samples.rows.size(); ++i) {
        EXPECT_EQ(std::to_string(r.sampleGroup[i]), samples.at(i, "class")) << "sample " << i + 1;
        // The reference gives each sample its place, counted from 1, while sampleOrder gives the
        // sample at each place, so the place is searched for. Order 1 for the fifth sample asks
        // for sampleOrder[0] == 4; a sample not found yields the size of the list, past the last
        // place.
        EXPECT_EQ(std::stoi(samples.at(i, "order")) - 1,
                  std::find(r.sampleOrder.begin(), r.sampleOrder.end(), static_cast<std::int32_t>(i)) - r.sampleOrder.begin())
            << "sample " << i + 1;
    }

    const Csv divisions = readCsv(folder + "/divisions.csv");
    ASSERT_EQ(divisions.rows.size(), r.sampleDivisions.size());
    for (std::size_t k = 0; k < divisions.rows.size(); ++k) {
        const auto& d = r.sampleDivisions[k];
        EXPECT_EQ(std::to_string(d.group), divisions.at(k, "division"));
        EXPECT_EQ(std::to_string(d.negative), divisions.at(k, "n_negative"));
        EXPECT_EQ(std::to_string(d.positive), divisions.at(k, "n_positive"));
        EXPECT_NEAR(d.eigenvalue, std::stod(divisions.at(k, "eigenvalue")), 1e-12) << "division " << d.group;
        // The indicators are compared as one text such as "+Abc1 -Def2", so their sequence counts
        // as well as their signs and levels.
        std::string indicators;
        for (const auto& ind : d.indicators)
            indicators += (indicators.empty() ? "" : " ") + std::string(ind.sign > 0 ? "+" : "-") +
                          label(r, input.speciesNames, ind.column);
        EXPECT_EQ(indicators, divisions.at(k, "indicators")) << "division " << d.group;
        EXPECT_EQ(std::to_string(d.threshold), divisions.at(k, "threshold")) << "division " << d.group;
        EXPECT_EQ(std::to_string(d.misclassifiedNegative), divisions.at(k, "n_misclassified_negative"));
        EXPECT_EQ(std::to_string(d.misclassifiedPositive), divisions.at(k, "n_misclassified_positive"));
    }

    const Csv species = readCsv(folder + "/species.csv");
    ASSERT_EQ(species.rows.size(), r.speciesGroup.size());
    std::vector<std::int32_t> referenceOrder(species.rows.size());
    for (std::size_t j = 0; j < species.rows.size(); ++j) {
        EXPECT_EQ(std::to_string(r.speciesGroup[j]), species.at(j, "class")) << input.speciesNames[j];
        // Turns places into an order: a first species with order 3 is stored as referenceOrder[2]
        // = 0.
        referenceOrder[std::stoul(species.at(j, "order")) - 1] = static_cast<std::int32_t>(j);
    }
    std::vector<std::int32_t> reversed(referenceOrder.rbegin(), referenceOrder.rend());
    // The order may run from either end, but it must be the reference as a whole or its exact
    // reverse; a single swapped pair fails.
    EXPECT_TRUE(r.speciesOrder == referenceOrder || r.speciesOrder == reversed);

    const Csv speciesDivisions = readCsv(folder + "/species_divisions.csv");
    ASSERT_EQ(speciesDivisions.rows.size(), r.speciesDivisions.size());
    for (std::size_t k = 0; k < speciesDivisions.rows.size(); ++k) {
        const auto& d = r.speciesDivisions[k];
        EXPECT_EQ(std::to_string(d.group), speciesDivisions.at(k, "division"));
        EXPECT_EQ(std::to_string(d.negative), speciesDivisions.at(k, "n_negative"));
        EXPECT_NEAR(d.eigenvalue, std::stod(speciesDivisions.at(k, "eigenvalue")), 1e-12) << "division " << d.group;
        EXPECT_TRUE(d.indicators.empty());
    }
}

// Each name needs a folder with the input, options, samples, divisions, species and
// species_divisions tables.
INSTANTIATE_TEST_SUITE_P(Twinspan, DuneReference, ::testing::Values("dune-default", "dune-cuts0-2-5-levmax3"));

}  // namespace
}  // namespace kavro
