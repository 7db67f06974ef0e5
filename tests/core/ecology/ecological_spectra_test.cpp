// The class spectra of the ecological analysis, their histogram figures and
// the batch results, on tables small enough to count by hand. Expected
// averages and deviations were checked in R with weighted.mean(j, w) and
// sqrt(sum(w * (j - a)^2) / sum(w)).

#include "core/ecology/ecological_spectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/ecology/ecological_batch.h"
#include "core/ecology/ecological_histogram.h"
#include "core/indicators/indicator_table.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"

namespace kavro::ecology {
namespace {

using test::indicatorTable;

// Slots are indexed by class, and classes not named stay 0. Slot 0 is for species without an
// indicator value.
Spectrum spectrumOf(std::initializer_list<std::pair<int, double>> counts) {
    Spectrum s{};
    for (const auto& [c, v] : counts) s[static_cast<std::size_t>(c)] = v;
    return s;
}

// Light: A 2, B 4, C 4 (the "###" group row has 4 too). Relevés: 1 = A B,
// 2 = B C, 3 = A. Whole data set: 2 in class 2, 3 in class 4.
Table smallTable() {
    Table t = indicatorTable({{"A", 6, "", {"2"}},
                              {"B", 6, "", {"4"}},
                              {"C", 6, "", {"4"}},
                              {"###group", 0, "", {"4"}},
                              {"Deleted", 6, "", {"4"}}},
                             3, {{1, 1, 10}, {2, 1, 10}, {2, 2, 10}, {3, 2, 10}, {1, 3, 10}, {4, 3, 10}, {5, 3, 10}});
    // The fifth row now lies beyond the shown ones and counts as deleted, although its cell in
    // relevé 3 remains.
    t.shownSpeciesCount = 4;
    // The group row's cell carries a group share, not a cover.
    std::string& r3 = t.releveOccurrences[3];
    // The code is the fourth byte of a cell. Only the group row's cell is changed; 140 is a share
    // code and lies below the cover codes.
    for (std::size_t pos = 0; pos < r3.size(); pos += kCellSize)
        if (packedCellAt(r3, pos).number == 4) r3[pos + 3] = static_cast<char>(140);
    return t;
}

TEST(IndicatorClass, ReadsCodesAsRoundedClasses) {
    // Halves go to the even class: 5.5 and 6.5 both give 6. A missing value is 0, whereas a number
    // off the scale is -1, and the two must stay apart because class 0 is counted and -1 is not.
    const struct {
        const char* code;
        int expected;
    } cases[] = {{"x", 0}, {"    ", 0}, {"?", 0}, {" 7 ", 7}, {"7", 7}, {"5.5", 6}, {"6.5", 6},
                 {"12", 12}, {"13", -1}, {"-1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(indicatorClass(indicatorFromText(c.code)), c.expected) << '"' << c.code << '"';
}

TEST(EcologicalSpectra, CountsShownSpeciesWithCoversFromOnePercent) {
    const Table t = smallTable();
    EcologicalSpectra s;
    // The numbers are the factor, the species row and the relevé, in that order: light, B, relevé
    // 1.
    ASSERT_TRUE(computeSpectra(t, 1, 2, 1, s));
    // The group share and the deleted species of relevé 3 count nowhere.
    EXPECT_EQ(s.whole, spectrumOf({{2, 2}, {4, 3}}));
    EXPECT_EQ(s.releve, spectrumOf({{2, 1}, {4, 1}}));
    // B grows in relevés 1 and 2: their spectra summed.
    const SpectrumInputs in = prepareSpectrumInputs(t, 1);
    // Relevé 1 gives one species in class 2 and one in class 4, relevé 2 gives two in class 4; B's
    // spectrum is therefore 1 in class 2 and 3 in class 4.
    Spectrum sum = releveSpectrum(t, in, 1);
    const Spectrum second = releveSpectrum(t, in, 2);
    for (std::size_t j = 0; j < sum.size(); ++j) sum[j] += second[j];
    EXPECT_EQ(s.species, sum);
    EXPECT_EQ(releveSpectrum(t, in, 3), spectrumOf({{2, 1}}));
}

TEST(EcologicalSpectra, ClassesOutsideTheScaleCountNowhere) {
    Table t = smallTable();
    t.speciesIndicatorValues[3][4] = indicatorFromText("13");  // moisture of C
    t.speciesIndicatorValues[2][4] = indicatorFromText("5");
    EcologicalSpectra s;
    ASSERT_TRUE(computeSpectra(t, 4, 3, 2, s));
    // A has no value for this factor and is counted twice in class 0; B is counted twice in class
    // 5. C, with 13, is missing even from class 0.
    EXPECT_EQ(s.whole, spectrumOf({{0, 2}, {5, 2}}));
    EXPECT_EQ(s.releve, spectrumOf({{5, 1}}));
    // C's own relevé holds B in class 5; C itself counts nowhere, and
    // its plasticity still forms.
    EXPECT_EQ(s.species, spectrumOf({{5, 1}}));
    EXPECT_DOUBLE_EQ(s.plasticity[5], 1.0);
}

TEST(EcologicalSpectra, PlasticityMultipliesTheNormalisedSpectraOfTheFocusSpecies) {
    const Table t = smallTable();
    EcologicalSpectra s;
    ASSERT_TRUE(computeSpectra(t, 1, 1, 1, s));
    // A: ratios 1 and 1/3 -> .75, .25; B: 1/2 and 1 -> 1/3, 2/3; product renormalised.
    EXPECT_DOUBLE_EQ(s.plasticity[2], 0.6);
    EXPECT_DOUBLE_EQ(s.plasticity[4], 0.4);
    EXPECT_DOUBLE_EQ(s.plasticity[1] + s.plasticity[3] + s.plasticity[12], 0.0);
    const HistogramFigures f = histogramFigures(s.plasticity, s.whole, DisplayedData::Relative, 1);
    // 2 * 0.6 + 4 * 0.4 = 2.8, and the variance is 0.6 * 0.64 + 0.4 * 1.44 = 0.96. The weights are
    // the plasticity shares, which already add up to 1.
    EXPECT_DOUBLE_EQ(*f.average, 2.8);
    EXPECT_NEAR(*f.deviation, 0.979795897113271, 1e-12);
    EXPECT_EQ(f.deviationText, "0.98");
}

TEST(EcologicalSpectra, PlasticityWithoutFocusSpeciesOrShares) {
    CoOccurrence counts;
    counts.whole = spectrumOf({{2, 2}});
    counts.bySpecies.assign(3, Spectrum{});
    counts.bySpecies[1] = spectrumOf({{0, 4}});  // only class 0: no share anywhere
    counts.bySpecies[2] = spectrumOf({{2, 1}});
    // Without focus species nothing is multiplied, and the starting value 1 remains in each class
    // from 1 up.
    const Spectrum none = plasticitySpectrum({}, counts);
    for (int j = 1; j <= kClassCount; ++j) EXPECT_EQ(none[static_cast<std::size_t>(j)], 1.0);
    const std::int32_t emptied[] = {2, 1};
    // Species 2 leaves a share in class 2, then species 1 with no share at all brings the product
    // to 0. There is then no sum to divide by, and the result is all zeros.
    EXPECT_EQ(plasticitySpectrum(emptied, counts), Spectrum{});
    const HistogramFigures f = histogramFigures(Spectrum{}, counts.whole, DisplayedData::Relative, 1);
    // A spectrum without weight has no average, so the texts are a single blank and not a figure.
    EXPECT_EQ(f.averageText, " ");
    EXPECT_EQ(f.deviationText, " ");
}

TEST(EcologicalHistogram, AverageAndDeviationAreTheSameInTheFirstThreeModes) {
    const Spectrum v = spectrumOf({{2, 1}, {4, 3}});
    // These modes only scale all weights by one factor, which cancels out: (2 * 1 + 4 * 3) / 4 =
    // 3.5, with variance (2.25 + 3 * 0.25) / 4 = 0.75.
    for (const auto mode : {DisplayedData::Absolute, DisplayedData::Relative, DisplayedData::PercentOfLargest}) {
        const HistogramFigures f = histogramFigures(v, v, mode, 1);
        EXPECT_EQ(f.averageText, "3.5");
        EXPECT_EQ(f.deviationText, "0.87");  // sqrt(0.75)
        EXPECT_EQ(f.classes, 9);
    }
    // The number of classes follows the factor: 12 for factor 4 against 9 for factor 1.
    EXPECT_EQ(histogramFigures(v, v, DisplayedData::Absolute, 4).classes, 12);
    const HistogramFigures relative = histogramFigures(v, v, DisplayedData::Relative, 1);
    EXPECT_EQ(relative.label[2], "25");
    EXPECT_EQ(relative.label[4], "75");
    EXPECT_EQ(relative.label[3], "0");
    EXPECT_DOUBLE_EQ(relative.fraction[4], 0.75);
    const HistogramFigures largest = histogramFigures(v, v, DisplayedData::PercentOfLargest, 1);
    // Here the largest class is the whole: 1 of 3 gives 33.3 and class 4 fills its full height,
    // while the relative mode divides by the sum 4.
    EXPECT_EQ(largest.label[2], "33.3");
    EXPECT_DOUBLE_EQ(largest.fraction[4], 1.0);
}

TEST(EcologicalHistogram, WeightedByTheWholeDataSet) {
    // The whole data set against itself: every class with a count weighs the same.
    const Spectrum whole = spectrumOf({{1, 5}, {3, 1}, {8, 10}});
    // Each count divided by itself is 1, so classes 1, 3 and 8 weigh alike and average 12 / 3 =
    // 4.0. Class 2 has no count in the whole data set and is not drawn.
    const HistogramFigures same = histogramFigures(whole, whole, DisplayedData::WeightedByWhole, 1);
    EXPECT_EQ(same.averageText, "4.0");
    EXPECT_DOUBLE_EQ(same.fraction[1], same.fraction[8]);
    EXPECT_FALSE(same.drawn[2]);
    // Ratios .2, 1, .1 -> shares 1/13, 10/13, 1/26 ... of their sum.
    const Spectrum v = spectrumOf({{1, 1}, {3, 1}, {8, 1}});
    const HistogramFigures f = histogramFigures(v, whole, DisplayedData::WeightedByWhole, 1);
    // The ratios are 1/5, 1/1 and 1/10 with sum 1.3. Class 3 therefore shows 1 / 1.3 = 76.9 per
    // cent, although all three counts are equal.
    const double w1 = 0.2, w3 = 1, w8 = 0.1, s = w1 + w3 + w8;
    const double a = (1 * w1 + 3 * w3 + 8 * w8) / s;
    EXPECT_NEAR(*f.average, a, 1e-12);
    EXPECT_NEAR(*f.deviation,
                std::sqrt((w1 * (1 - a) * (1 - a) + w3 * (3 - a) * (3 - a) + w8 * (8 - a) * (8 - a)) / s), 1e-12);
    EXPECT_EQ(f.label[3], "76.9");
}

TEST(EcologicalHistogram, EmptySpectrumShowsBlanksAndOnlyAbsoluteLabels) {
    const HistogramFigures absolute = histogramFigures(Spectrum{}, Spectrum{}, DisplayedData::Absolute, 1);
    EXPECT_EQ(absolute.averageText, " ");
    // Absolute counts can show a 0 without a bar, but a share of an empty sum does not exist, so
    // the relative mode draws nothing for the class.
    EXPECT_EQ(absolute.label[1], "0");
    EXPECT_FALSE(absolute.bar[1]);
    const HistogramFigures relative = histogramFigures(Spectrum{}, Spectrum{}, DisplayedData::Relative, 1);
    EXPECT_FALSE(relative.drawn[1]);
    EXPECT_EQ(relative.deviationText, " ");
}

TEST(EcologicalHistogram, PictureHasOneBarAndOneClassLabelPerClass) {
    const HistogramFigures f = histogramFigures(spectrumOf({{2, 1}, {4, 3}}), Spectrum{}, DisplayedData::Absolute, 4);
    const DisplayList d = histogramPicture(f, 600, 300, 6);
    int classLabels = 0;
    // The class labels are recognised only by their text position, y = 261 in a picture 300 high.
    // If the layout moves them, this figure has to move too.
    for (const auto& item : d.items)
        if (const auto* text = std::get_if<TextRun>(&item); text && text->y == 261) ++classLabels;
    EXPECT_EQ(classLabels, 12);
}

TEST(EcologicalBatch, SpeciesDeviationsOfTheClassesMetWithEachSpecies) {
    Table t = smallTable();
    // The fifth row is brought back among the shown ones, to stand for a species that meets
    // nothing.
    t.shownSpeciesCount = 5;
    t.speciesRecords[5].name = "Nowhere";  // its only cell is removed below
    // Eight bytes keep two cells, those of A and of the group row, and cut off the cell of row 5.
    t.releveOccurrences[3] = t.releveOccurrences[3].substr(0, 8);
    const auto result = speciesDeviations(t, 1);
    ASSERT_TRUE(result);
    // A meets classes 2, 2, 4; B 2, 4, 4, 4; C 4, 4.
    EXPECT_EQ(result->textByRow[1], "0.943");  // sqrt(8/9)
    EXPECT_EQ(result->textByRow[2], "0.866");
    EXPECT_EQ(result->textByRow[3], "0.000");
    EXPECT_FALSE(result->textByRow[4]);  // the group row keeps its text
    EXPECT_EQ(result->textByRow[5], "");  // nothing met: no value and no key
    // The key is 999 minus the deviation, so 0.943 gives 998.057 and the species with the
    // narrowest spread has the largest key. Rows without a value have a key that begins with a
    // zero byte.
    EXPECT_EQ(trimRight(result->keys.text(3)), "999");
    EXPECT_EQ(trimRight(result->keys.text(1)), "998.057");
    EXPECT_EQ(result->keys.data(5)[0], 0);
    EXPECT_EQ(result->keys.data(4)[0], 0);
}

TEST(EcologicalBatch, DeviationsOnlyForTheRelevesOfTheColour) {
    Table t = smallTable();
    t.releveColours[1].index = 2;
    t.releveColours[3].index = 2;
    const auto heads = plasticityDeviations(t, 1, 2);
    ASSERT_TRUE(heads);
    EXPECT_EQ((*heads)[1], "0.98");
    EXPECT_EQ((*heads)[2], "-");
    // One focus species gives the average 2.5 and the variance 0.75 * 0.25 + 0.25 * 2.25 = 0.75,
    // hence 0.87.
    EXPECT_EQ((*heads)[3], "0.87");  // A alone: .75 in class 2, .25 in class 4
    // A colour that no relevé has is not a failure: the result exists and is filled with dashes.
    const auto none = plasticityDeviations(t, 1, 5);
    EXPECT_EQ((*none)[1], "-");
    EXPECT_EQ((*none)[3], "-");
}

TEST(EcologicalBatch, AveragesFollowTheInformationType) {
    Table t = smallTable();
    WindowChoice choice;
    // Row 2 is B, whose spectrum of 1 in class 2 and 3 in class 4 gives the 3.5 of the species
    // case.
    choice.speciesRow = 2;
    const struct {
        InformationType type;
        DisplayedData shown;
        std::vector<std::string> expected;
    } cases[] = {
        {InformationType::WholeDataSet, DisplayedData::Absolute, {"3.2", "3.2", "3.2"}},
        {InformationType::Species, DisplayedData::Relative, {"3.5", "3.5", "3.5"}},
        {InformationType::Releve, DisplayedData::Absolute, {"3.0", "4.0", "2.0"}},
        {InformationType::Plasticity, DisplayedData::Relative, {"2.8", "4.0", "2.5"}},
    };
    for (const auto& c : cases) {
        choice.information = c.type;
        choice.shown = c.shown;
        const auto heads = releveAverages(t, choice);
        ASSERT_TRUE(heads);
        // Slot 0 belongs to no relevé, so the comparison starts at slot 1.
        EXPECT_EQ(std::vector<std::string>(heads->begin() + 1, heads->begin() + 4), c.expected)
            << static_cast<int>(c.type);
    }
}

// The batch forms its counts in whole numbers and its plasticity as a
// product brought to sum 1 every few species; on a random table that must
// give the figures of the definition: the spectra summed relevé by relevé
// and the product renormalised after every species.
TEST(EcologicalBatch, RandomTableAgreesWithTheDefinitionStepByStep) {
    std::mt19937 random(11);
    const std::int32_t species = 90, releves = 400;
    std::vector<Occurrence> cells;
    for (std::int32_t r = 1; r <= releves; ++r) {
        std::vector<char> taken(static_cast<std::size_t>(species) + 1, 0);
        const int count = 1 + static_cast<int>(random() % 40);  // past one rescaling step and more
        for (int k = 0; k < count; ++k) {
            const auto s = static_cast<std::int32_t>(1 + random() % species);
            // A species may stand only once in a relevé. A repeated draw is skipped, so a relevé
            // can hold fewer species than count but has at least one.
            if (taken[static_cast<std::size_t>(s)]++) continue;
            cells.push_back({s, r, static_cast<int>(1 + random() % 95)});
        }
    }
    Table t(500, 200);
    fillTable(t, species, releves, cells);
    // Besides the classes there are missing values and a half that needs rounding, so class 0 and
    // indicatorClass are exercised too.
    const char* codes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "x", " ", "5.5"};
    for (std::int32_t id = 1; id <= species; ++id)
        for (std::size_t k = 1; k <= 6; ++k)
            t.speciesIndicatorValues[static_cast<std::size_t>(id)][k] = indicatorFromText(codes[random() % 15]);
    // The comparison gives 1 for every third relevé and 0 for the others; colour 1 is the one
    // asked for in plasticityDeviations below.
    for (std::int32_t c = 1; c <= releves; ++c) t.releveColours[static_cast<std::size_t>(c)].index = c % 3 == 0;

    for (const int factor : {1, 4}) {
        const SpectrumInputs in = prepareSpectrumInputs(t, factor);
        CoOccurrence counts;
        ASSERT_TRUE(coOccurrenceCounts(t, in, {}, counts));
        // C_s: the sum of the spectra of the relevés holding s.
        for (const std::int32_t id : {1, 17, 90}) {
            Spectrum sum{};
            const std::string& occ = t.speciesOccurrences[static_cast<std::size_t>(id)];
            for (std::size_t pos = 0; pos < occ.size(); pos += kCellSize) {
                const Spectrum r = releveSpectrum(t, in, packedCellAt(occ, pos).number);
                for (std::size_t x = 0; x < sum.size(); ++x) sum[x] += r[x];
            }
            // Exact equality is right here, since both sides are sums of whole numbers.
            EXPECT_EQ(counts.bySpecies[static_cast<std::size_t>(id)], sum) << id;
        }
        WindowChoice choice;
        choice.factor = factor;
        choice.information = InformationType::Plasticity;
        choice.shown = DisplayedData::Relative;
        const auto averages = releveAverages(t, choice);
        const auto deviations = plasticityDeviations(t, factor, 1);
        ASSERT_TRUE(averages && deviations);
        for (std::int32_t r = 1; r <= releves; ++r) {
            Spectrum p{};
            // The product starts from 1 in the real classes, while slot 0 stays 0 and never enters
            // the sum.
            for (int j = 1; j <= kClassCount; ++j) p[static_cast<std::size_t>(j)] = 1;
            for (const std::int32_t id : focusSpecies(t, in, r)) {
                const Spectrum n = normalisedSpectrum(counts.bySpecies[static_cast<std::size_t>(id)], counts.whole);
                double total = 0;
                // Each class is multiplied in place and the new product is added to the total in
                // the same step.
                for (int j = 1; j <= kClassCount; ++j) total += p[static_cast<std::size_t>(j)] *= n[static_cast<std::size_t>(j)];
                // Once the product is 0 everywhere no later species can revive it, and dividing by
                // the total would give no number. The spectrum is emptied, as plasticitySpectrum
                // does.
                if (total <= 0) {
                    p = Spectrum{};
                    break;
                }
                for (int j = 1; j <= kClassCount; ++j) p[static_cast<std::size_t>(j)] /= total;
            }
            const Spectrum window = plasticitySpectrum(focusSpecies(t, in, r), counts);
            for (int j = 1; j <= kClassCount; ++j)
                EXPECT_NEAR(window[static_cast<std::size_t>(j)], p[static_cast<std::size_t>(j)], 1e-12) << r;
            const HistogramFigures f = histogramFigures(p, counts.whole, DisplayedData::Relative, factor);
            EXPECT_EQ((*averages)[static_cast<std::size_t>(r)], f.averageText) << r;
            // Averages are formed for every relevé, deviations only for those of colour 1, the
            // others showing a dash.
            EXPECT_EQ((*deviations)[static_cast<std::size_t>(r)], r % 3 == 0 ? f.deviationText : "-") << r;
        }
    }
}

TEST(EcologicalBatch, CancelGivesNothing) {
    const Table t = smallTable();
    // The callback refuses to go on at its first call. Each batch must therefore ask it at least
    // once, even on three relevés, and return an empty result rather than a partial one.
    const ProgressReport stop = [](std::int64_t, std::int64_t) { return false; };
    EXPECT_FALSE(speciesDeviations(t, 1, stop));
    EXPECT_FALSE(plasticityDeviations(t, 1, 0, stop));
    EXPECT_FALSE(releveAverages(t, WindowChoice{}, stop));
}

}  // namespace
}  // namespace kavro::ecology
