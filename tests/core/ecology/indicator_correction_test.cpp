// The correction of indicator values on prepared counts: the fidelity is
// the count np itself, so each case sets the ranking directly.

#include "core/ecology/indicator_correction.h"

#include <gtest/gtest.h>

#include "core/indicators/indicator_codes.h"
#include "core/model/table_fill.h"

namespace kavro::ecology {
namespace {

const FidelityOf npIsFidelity = [](double, double, double, double np) { return np; };

// Species "S1".."Sn" with the light codes given; row 1 is the current one.
struct Fixture {
    Table table;
    TargetCounts counts;
    // Row ids start at 1, so slot 0 of each vector stays unused and light[i] belongs to row i + 1.
    // An empty light text leaves the first indicator unset, while every row gets 5 for the second.
    // Rows beyond the end of fidelities keep np = 0 and thus fidelity 0 under npIsFidelity.
    Fixture(const std::vector<std::string>& light, const std::vector<std::int32_t>& fidelities) {
        table = Table(300, 300);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < light.size(); ++i) names.push_back("S" + std::to_string(i + 1));
        fillTable(table, static_cast<std::int32_t>(light.size()), 2, {}, names);
        for (std::size_t id = 1; id <= light.size(); ++id) {
            table.speciesLayers[id] = 6;
            if (!light[id - 1].empty()) table.speciesIndicatorValues[id][1] = indicatorFromText(light[id - 1]);
            table.speciesIndicatorValues[id][2] = indicatorFromText("5");
        }
        counts.N = 100;
        counts.Np = 10;
        counts.n.assign(light.size() + 1, 12);
        counts.np.assign(light.size() + 1, 0);
        for (std::size_t i = 0; i < fidelities.size(); ++i) counts.np[i + 1] = fidelities[i];
    }
    CorrectionResult run(CorrectionChoice choice) const {
        return correctIndicatorValues(table, 1, choice, counts, npIsFidelity);
    }
};

CorrectionChoice normalCut(double t) {
    CorrectionChoice c;
    c.weighted = false;
    c.number = t;
    return c;
}

// The four values 6, 6, 6, 7 average 6.25 and give 6.2, where rounding halves up would give 6.3;
// 6, 7, 7, 7 average 6.75 and give 6.8. A whole mean is written without a decimal, so two 7s give
// "7".
TEST(IndicatorCorrection, PlainMeansRoundHalvesToEven) {
    const struct {
        std::vector<std::string> light;
        const char* expected;
    } cases[] = {{{"6", "6", "6", "7"}, "6.2"}, {{"6", "7", "7", "7"}, "6.8"}, {{"7", "7"}, "7"}};
    for (const auto& c : cases) {
        // The current species (row 1) and blank fillers double the rows, so every value is listed.
        std::vector<std::string> light{"1"};
        light.insert(light.end(), c.light.begin(), c.light.end());
        std::vector<std::int32_t> fidelity{90};
        for (std::size_t i = 0; i < c.light.size(); ++i) fidelity.push_back(50);
        // Only half of the rows get a rank. Four values and the current species make 5 rows;
        // doubled to 10 they leave 5 ranks, enough for all of them.
        light.resize(2 * light.size(), "");
        const CorrectionResult r = Fixture(light, fidelity).run(normalCut(20));
        EXPECT_EQ(r.recalculated[1], c.expected) << c.expected;
        EXPECT_EQ(r.selectedSpecies, static_cast<std::int32_t>(c.light.size()));
        // The count of selected species without a value stays blank here, where a mean was found
        // and no value is lacking.
        EXPECT_EQ(r.emptyCounts[1], "");
        EXPECT_EQ(r.stored[1], "1   ");
    }
}

// The current species has the highest fidelity and takes rank 1 with weight 10, but adds nothing
// to the mean. The rest gives (8 * 30 + 2 * 15) / 45 = 270 / 45 = 6.
TEST(IndicatorCorrection, CountWeightsTheRanksDownToOne) {
    // 20 rows: the current species first at fidelity 99, then 19 of falling fidelity.
    std::vector<std::string> light{"1"};
    std::vector<std::int32_t> fidelity{99};
    for (int i = 0; i < 19; ++i) {
        light.push_back(i < 4 ? "8" : "2");
        fidelity.push_back(90 - i);
    }
    CorrectionChoice c;
    c.byCount = true;
    c.number = 10;
    const CorrectionResult r = Fixture(light, fidelity).run(c);
    // Ranks 2..10 weigh 9..1: four 8s weigh 9+8+7+6, five 2s weigh 5+4+3+2+1.
    // weighted.mean(c(8,8,8,8,2,2,2,2,2), 9:1) = 6.0
    EXPECT_EQ(r.recalculated[1], "6");
    EXPECT_EQ(r.selectedSpecies, 9);
    EXPECT_EQ(r.lines.size(), 9u);  // list length 10, the current species skipped
    // The maximum is taken with the current species included: the best listed row has only 90.
    EXPECT_EQ(r.maximumFidelity, "99.00");
}

// The cut is inclusive, so both rows at 20 are selected, yet their weights sum to zero and no mean
// can be formed. The result is then a dash together with a count of the selected species that lack
// the value.
TEST(IndicatorCorrection, CutLevelAtTheFidelityItselfWeighsNothing) {
    // S2 at exactly 20 with a value, S3 at 20 without: weights 0.
    CorrectionChoice c;
    c.number = 20;
    const CorrectionResult r = Fixture({"1", "6", "", "", "", ""}, {90, 20, 20, 0, 0, 0}).run(c);
    EXPECT_EQ(r.selectedSpecies, 2);
    EXPECT_EQ(r.recalculated[1], "-");
    EXPECT_EQ(r.emptyCounts[1], "1");
    // Both selected species have a 5 here, so the dash comes from the zero weights alone and the
    // count of missing values is 0. For the third indicator neither has a value, hence 2.
    EXPECT_EQ(r.recalculated[2], "-");
    EXPECT_EQ(r.emptyCounts[2], "0");
    EXPECT_EQ(r.emptyCounts[3], "2");
    // A cut of 100 stops the run only while weighting is on; the same cut without weights goes
    // through, although no species here reaches it.
    c.number = 100;
    EXPECT_EQ(Fixture({"1", "6"}, {90, 20}).run(c).stop, CorrectionStop::CutLevelTooHigh);
    c.weighted = false;
    EXPECT_EQ(Fixture({"1", "6"}, {90, 20}).run(c).stop, CorrectionStop::None);
}

// The list takes half of the rows, rounded down, and at most 100: 250 rows would give 125 but list
// 100, 3 rows list one and a single row lists none.
TEST(IndicatorCorrection, ListLengthSkipsAndStops) {
    const struct {
        std::size_t rows;
        std::size_t lines;
    } lengths[] = {{250, 100}, {3, 1}, {1, 0}};
    for (const auto& l : lengths) {
        const std::vector<std::string> light(l.rows, "5");
        std::vector<std::int32_t> fidelity(l.rows, 30);
        // With fidelity 0 the current species falls behind the others and uses up no rank, so the
        // number of lines equals the list length.
        fidelity[0] = 0;
        const CorrectionResult r = Fixture(light, fidelity).run(normalCut(10));
        EXPECT_EQ(r.lines.size(), l.lines) << l.rows;
    }
    // Another row of the current species' name, and rows of fidelity 0, are never listed.
    Fixture same({"5", "5", "5", "5", "5", "5"}, {40, 50, 0, 30, 0, 0});
    // Six rows give three ranks, held by rows 2, 1 and 4 with 50, 40 and 30. Row 2 now bears the
    // current species' name and is skipped like row 1, which leaves row 4 alone.
    same.table.speciesRecords[2].name = "S1";
    const CorrectionResult r = same.run(normalCut(10));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].speciesId, 4);
    Fixture none({"5", "5"}, {10, 10});
    // A target group without relevés and one that holds all 100 relevés of the table both stop the
    // run, each with its own reason.
    none.counts.Np = 0;
    EXPECT_EQ(none.run(normalCut(10)).stop, CorrectionStop::EmptyTarget);
    none.counts.Np = 100;
    const CorrectionResult whole = none.run(normalCut(10));
    EXPECT_EQ(whole.stop, CorrectionStop::WholeTable);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves its end open.
    EXPECT_EQ(whole.message.rfind("Maximum number of relev\xE9s with S1 must", 0), 0u);
    CorrectionChoice synoptic;
    synoptic.speciesAnalysis = false;
    EXPECT_EQ(none.run(synoptic).message, "More than one synoptic column is needed!!!");
}

TEST(IndicatorCorrection, RanksOfFidelityZeroOrBelowAreNeitherListedNorSelected) {
    // Six rows list three ranks; the count selects all three; S1 is the current species.
    struct Case {
        std::vector<std::int32_t> fidelity;
        std::vector<std::int32_t> listed;
    };
    // In the second case the three ranks go to rows 1, 2 and 4, since 0 sorts above -5. Row 4 must
    // still be left out: its 2 would pull the mean from 8 down to 5.
    const Case cases[] = {
        {{90, 30, 0, 0, 0, 0}, {2}},
        {{90, 30, -5, 0, -5, -5}, {2}},
        {{90, 30, 20, 0, 0, 0}, {2, 3}},
    };
    CorrectionChoice count;
    count.byCount = true;
    count.number = 3;
    count.weighted = false;
    for (const Case& c : cases) {
        const CorrectionResult r = Fixture({"1", "8", "8", "2", "2", "2"}, c.fidelity).run(count);
        std::vector<std::int32_t> listed;
        for (const CorrectionLine& line : r.lines) listed.push_back(line.speciesId);
        EXPECT_EQ(listed, c.listed) << c.fidelity[2];
        EXPECT_EQ(r.selectedSpecies, static_cast<std::int32_t>(c.listed.size())) << c.fidelity[2];
        EXPECT_EQ(r.recalculated[1], "8") << c.fidelity[2];
    }
}

// With a count of 2 the ranks must go to S1 and S3, and with a cut of 45 only S3 at 50 may count
// besides S1. Both choices therefore expect the same result, a mean of 7 from one species.
TEST(IndicatorCorrection, GroupRowsTakeNoRank) {
    // Row 2 is a group row of high fidelity without values: it would hold rank 2.
    CorrectionChoice count;
    count.byCount = true;
    count.number = 2;
    count.weighted = false;
    for (const CorrectionChoice& c : {count, normalCut(45)}) {
        Fixture f({"1", "", "7", "5", "", "", "", ""}, {90, 80, 50, 40, 0, 0, 0, 0});
        f.table.speciesRecords[2].name = "### Wet meadow";
        const CorrectionResult r = f.run(c);
        EXPECT_EQ(r.recalculated[1], "7") << c.byCount;
        EXPECT_EQ(r.emptyCounts[1], "") << c.byCount;
        EXPECT_EQ(r.selectedSpecies, 1) << c.byCount;
        // Seven species rows: three ranks, the current species skipped.
        ASSERT_EQ(r.lines.size(), 2u) << c.byCount;
        EXPECT_EQ(r.lines[0].speciesId, 3);
        EXPECT_EQ(r.lines[1].speciesId, 4);
    }
}

TEST(IndicatorCorrection, ListLineClipboardAndExportLayouts) {
    Fixture f({"1", "7", "", ""}, {90, 45, 0, 0});
    // The literal is split after \xC8 because the following "ec" are hex digits too and would be
    // read as part of the escape.
    f.table.speciesRecords[2].name = "Carex davalliana Sm. \x96 \xC8" "echy";
    f.counts.np[2] = 5;
    // Only np = 5 is mapped to 45.3, so row 2 gets a fraction to format while the current species
    // keeps its 90.
    const FidelityOf fixed = [](double, double, double, double np) { return np == 5 ? 45.3 : np; };
    const CorrectionResult r = correctIndicatorValues(f.table, 1, normalCut(10), f.counts, fixed);
    ASSERT_EQ(r.lines.size(), 1u);
    const std::string line = r.lines[0].text;
    // The line shows the fidelity with two decimals, the name, the layer and n:np, then six
    // indicator fields of four characters. Two are filled and the other four make the 16 blanks.
    EXPECT_EQ(line, "   (45.30)  " + std::string("Carex davalliana Sm. \x96 \xC8" "echy") + " [6]   12:5      " +
                        "7   5   " + std::string(16, ' '));
    EXPECT_EQ(correctionClipboardLine(line),
              "\"45.3\"\tCarex davalliana Sm. \x96 \xC8" "echy\t[6]\t7\t5\t\t\t\t");
    const std::string exported = correctionExportLine(r, "S1");
    // After the name come Np, N and the number of selected species, then six recalculated values,
    // six stored ones and six counts of missing values. Stored values keep their padding to four
    // characters.
    EXPECT_EQ(exported, "S1;10;100;1;7;5;-;-;-;-;1   ;5   ;-;-;-;-;;;1;1;1;1;\r\n");
    CorrectionResult stopped;
    stopped.stop = CorrectionStop::EmptyTarget;
    std::string dashes;
    // A stopped run has a dash in each field after the name: 3 + 3 * 6 = 21, the same number of
    // fields as in a full line.
    for (int i = 0; i < 21; ++i) dashes += "-;";
    EXPECT_EQ(correctionExportLine(stopped, "S9"), "S9;" + dashes + "\r\n");
}

}  // namespace
}  // namespace kavro::ecology
