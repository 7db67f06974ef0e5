/*
 * Measures small samples of relevés with measureBetaSample and compares the figures with
 * hand-worked values, with an equivalent plainer table and with reference results from vegan.
 * tableOf turns short species and cover lists into a table; a vector of copies per column then
 * says how often each relevé is drawn. The sample consists of all drawn positions, so a relevé
 * drawn twice pairs with itself and weighs twice. The result carries a status, the mean measures
 * and, when asked for, one line per pair. Measures that need at least one counted cell are
 * optional, so tests check for their presence before they read them.
 */
#include "core/similarity/beta_diversity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

using Releve = std::vector<std::pair<int, int>>;  // (species, cover %)

// Relevés are columns 1..n in the order given; species 6 is formally deleted.
Table tableOf(const std::vector<Releve>& releves) {
    Table t(100, 100);
    std::vector<Occurrence> cells;
    for (std::size_t r = 0; r < releves.size(); ++r)
        for (auto [species, cover] : releves[r])
            cells.push_back({species, static_cast<std::int32_t>(r + 1), cover});
    // Six species are filled in but only five are shown afterwards, which is what makes species 6
    // formally deleted. The fill has to come first, because the next lines change the finished
    // table.
    fillTable(t, 6, static_cast<std::int32_t>(releves.size()), cells);
    t.shownSpeciesCount = 5;
    // Source numbers differ from column numbers, so column 1 appears as 101 in the pair lines and
    // a mix-up of the two would show.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveNumbers[c].sourceNumber = 100 + c;
    return t;
}

// The two relevés share species 2 and have one further species each. Jaccard dissimilarity is
// therefore 1 - 1/3 = 2/3 and Sørensen 1 - 2/4 = 0.5.
const Releve kA = {{1, 10}, {2, 5}};
const Releve kB = {{2, 5}, {3, 20}};
// Holds only a formally deleted species: counts nothing.
const Releve kEmpty = {{6, 50}};

struct SampleCase {
    const char* name;
    std::vector<Releve> releves;
    std::vector<std::int32_t> copies;  // per column
    BetaTransformation transformation;
    // Empty when the sample holds no counted cell. A sample in which only some relevés are empty
    // still has an inertia, taken over the other rows.
    std::optional<double> inertia;
    double euclidean;
    std::optional<double> whittaker;
    // With a shared species and b and c species in one relevé only, Williams is min(b, c) / (a + b
    // + c) and Harrison min(b, c) / (a + max(b, c)). For relevés of 2 and 3 species with none
    // shared this gives 2/5 and 2/3.
    double jaccard, sorensen, williams, harrison;
};

TEST(BetaDiversity, MeasuresSmallSamples) {
    using enum BetaTransformation;
    const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0), r10 = std::sqrt(10.0), r20 = std::sqrt(20.0);
    // Inertia is the sum of x² / (row total * column total) - 1. In the first case the row totals
    // are 15 and 25 and the column totals 10, 10 and 20, so 100/150 + 25/150 + 25/250 + 400/500 -
    // 1 = 0.7333. Only inertia and Euclidean distance change with the transformation; the others
    // use presences.
    const std::vector<SampleCase> cases = {
        {"worked example", {kA, kB}, {1, 1}, None, 29.333333333333 / 40, std::sqrt(500.0), 0.5, 2.0 / 3, 0.5, 1.0 / 3, 0.5},
        // The root is kept as a fraction: sqrt(10), sqrt(5) and sqrt(5), sqrt(20).
        {"square root", {kA, kB}, {1, 1}, SquareRoot,
         r10 * r10 / ((r10 + r5) * r10) + 5 / ((r10 + r5) * 2 * r5) + 5 / ((r5 + r20) * 2 * r5) +
             20 / ((r5 + r20) * r20) - 1,
         std::sqrt(10.0 + 20.0), 0.5, 2.0 / 3, 0.5, 1.0 / 3, 0.5},
        {"presence", {kA, kB}, {1, 1}, PresenceAbsence, 0.5, r2, 0.5, 2.0 / 3, 0.5, 1.0 / 3, 0.5},
        // Pairs (A, A'), (A, B), (A', B): the copy pair adds 0 and counts.
        {"relevé drawn twice", {kA, kB}, {2, 1}, None, 2 * (100.0 / 300 + 25.0 / 225) + 25.0 / 375 + 400.0 / 500 - 1,
         2 * std::sqrt(500.0) / 3, 0.5, 4.0 / 9, 1.0 / 3, 2.0 / 9, 1.0 / 3},
        {"relevé without counted species", {kA, kEmpty}, {1, 1}, None, 0.0, std::sqrt(125.0), 1.0, 1, 1, 0, 0},
        {"no counted cell", {kEmpty, kEmpty}, {1, 1}, None, std::nullopt, 0, std::nullopt, 0, 0, 0, 0},
        {"no shared species", {kA, {{3, 20}, {4, 5}, {5, 5}}}, {1, 1}, PresenceAbsence, 1.0, r5, 1.0, 1, 1, 0.4,
         2.0 / 3},
        {"two identical relevés", {kA, kA}, {1, 1}, None, 0.0, 0, 0.0, 0, 0, 0, 0},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table t = tableOf(c.releves);
        t.releveOccurrences[2] += cell(4, 150);  // below 1 %: never counted
        // Copies are indexed by column from 1, so entry 0 is a filler that must be there to keep
        // the columns aligned.
        std::vector<std::int32_t> m = {0};
        m.insert(m.end(), c.copies.begin(), c.copies.end());
        const BetaSampleResult r = measureBetaSample(t, m, {.transformation = c.transformation});
        // A sample without any counted cell is still measured; it shows in the empty optionals,
        // not in the status.
        ASSERT_EQ(r.status, BetaSampleResult::Status::Measured);
        const BetaMeasures& got = r.measures;
        // This has to stop the test on a mismatch, since the value is dereferenced next.
        ASSERT_EQ(got.totalInertia.has_value(), c.inertia.has_value());
        if (c.inertia) {
            EXPECT_NEAR(*got.totalInertia, *c.inertia, 1e-9);
        }
        ASSERT_EQ(got.whittaker.has_value(), c.whittaker.has_value());
        if (c.whittaker) {
            EXPECT_NEAR(*got.whittaker, *c.whittaker, 1e-12);
        }
        EXPECT_NEAR(got.euclideanDistance, c.euclidean, 1e-9);
        EXPECT_NEAR(got.jaccard, c.jaccard, 1e-12);
        EXPECT_NEAR(got.sorensen, c.sorensen, 1e-12);
        EXPECT_NEAR(got.williams, c.williams, 1e-12);
        EXPECT_NEAR(got.harrison, c.harrison, 1e-12);
    }
}

// A relevé's string with cells that must not change what it counts against
// the relevé written plainly: a cell of 0 % is no occurrence, one of 1 % is,
// and a species listed twice counts once, with its later cell.
TEST(BetaDiversity, ZeroCoverCellsAndRepeatedSpeciesCountAsTheRelevesWrittenPlainly) {
    struct Case {
        const char* name;
        std::string added;  // cells appended to relevé A's string
        Releve plainA;
        double whittaker;  // species in the sample / mean species per relevé - 1
    };
    const Case cases[] = {
        {"a cell of 0 %", cell(4, 160), kA, 3 / 2.0 - 1},
        {"a cell of 1 %", cell(4, 161), {{1, 10}, {2, 5}, {4, 1}}, 4 / 2.5 - 1},
        {"a species listed twice", cell(1, coverCode(40)), {{1, 40}, {2, 5}}, 3 / 2.0 - 1},
        {"a species listed twice with one cover", cell(2, coverCode(5)), kA, 3 / 2.0 - 1},
    };
    for (const Case& c : cases)
        for (const BetaTransformation tr :
             {BetaTransformation::None, BetaTransformation::PresenceAbsence, BetaTransformation::SquareRoot}) {
            SCOPED_TRACE(std::string(c.name) + ", transformation " + std::to_string(static_cast<int>(tr)));
            Table quirky = tableOf({kA, kB});
            // The cell goes to the end of the string, after the fill, so it is the later one when
            // its species is already there.
            quirky.releveOccurrences[1] += c.added;
            const Table plain = tableOf({c.plainA, kB});
            const std::vector<std::int32_t> m = {0, 1, 1};
            const BetaSampleResult got = measureBetaSample(quirky, m, {.transformation = tr, .pairLines = true});
            const BetaSampleResult want = measureBetaSample(plain, m, {.transformation = tr, .pairLines = true});
            ASSERT_EQ(got.status, BetaSampleResult::Status::Measured);
            const BetaMeasures& g = got.measures;
            const BetaMeasures& w = want.measures;
            ASSERT_TRUE(g.totalInertia && w.totalInertia && g.whittaker && w.whittaker);
            EXPECT_DOUBLE_EQ(*g.totalInertia, *w.totalInertia);
            EXPECT_DOUBLE_EQ(g.euclideanDistance, w.euclideanDistance);
            EXPECT_DOUBLE_EQ(*g.whittaker, *w.whittaker);
            // Comparing the two tables alone would pass if both were wrong alike, so this one is
            // also held to a figure worked by hand. With 4 % species added there are 4 species and
            // 2.5 per relevé, giving 0.6.
            EXPECT_NEAR(*g.whittaker, c.whittaker, 1e-12);
            EXPECT_DOUBLE_EQ(g.jaccard, w.jaccard);
            EXPECT_DOUBLE_EQ(g.sorensen, w.sorensen);
            EXPECT_DOUBLE_EQ(g.williams, w.williams);
            EXPECT_DOUBLE_EQ(g.harrison, w.harrison);
            ASSERT_EQ(got.pairs.size(), 1U);
            EXPECT_DOUBLE_EQ(got.pairs[0].jaccard, want.pairs[0].jaccard);
        }
}

TEST(BetaDiversity, WorkedExampleFiguresAsShown) {
    const Table t = tableOf({kA, kB});
    const std::vector<std::int32_t> m = {0, 1, 1};
    const BetaMeasures root = measureBetaSample(t, m, {.transformation = BetaTransformation::SquareRoot}).measures;
    // The tolerance is half a unit of the fourth decimal, so the value must round to the figure
    // shown.
    EXPECT_NEAR(*root.totalInertia, 0.6262, 5e-5);
    EXPECT_NEAR(root.euclideanDistance, 5.4772, 5e-5);
    const BetaMeasures none = measureBetaSample(t, m, {}).measures;
    EXPECT_NEAR(*none.totalInertia, 0.7333, 5e-5);
    EXPECT_NEAR(none.euclideanDistance, 22.3607, 5e-5);
}

TEST(BetaDiversity, FewerThanTwoPositionsAreNotMeasured) {
    const Table t = tableOf({kA, kB});
    // Copies add up to 1, 0 and 0 positions. The last vector is shorter than the table has columns
    // and must be accepted as well.
    for (const std::vector<std::int32_t>& m : {std::vector<std::int32_t>{0, 1, 0}, {0, 0, 0}, {0}})
        EXPECT_EQ(measureBetaSample(t, m, {.pairLines = true}).status, BetaSampleResult::Status::TooSmall);
    // One relevé drawn twice makes two positions, which is enough.
    EXPECT_EQ(measureBetaSample(t, std::vector<std::int32_t>{0, 2, 0}, {}).status,
              BetaSampleResult::Status::Measured);
}

TEST(BetaDiversity, PairLinesFollowThePositionsAndSkipEmptyPairs) {
    const Table t = tableOf({kA, kB, kEmpty, kEmpty});
    // The positions are 101, 101, 102, 103, 104, which make ten pairs. The pair 103 and 104 has no
    // species on either side and gets no line, so nine remain.
    const std::vector<std::int32_t> m = {0, 2, 1, 1, 1};
    const BetaSampleResult r = measureBetaSample(t, m, {.pairLines = true});
    ASSERT_EQ(r.status, BetaSampleResult::Status::Measured);
    EXPECT_EQ(pairClipboardText(r.pairs),
              "101\t101\t0\n"
              "101\t102\t0.666666666666667\n"
              "101\t103\t1\n"
              "101\t104\t1\n"
              "101\t102\t0.666666666666667\n"
              "101\t103\t1\n"
              "101\t104\t1\n"
              "102\t103\t1\n"
              "102\t104\t1\n");
    // The number is written with 15 significant digits and without trailing zeros, so 2/3 is long
    // and one half stays 0.5.
    EXPECT_EQ(pairListCells(r.pairs[1]), (std::array<std::string, 3>{"101", "102", "0.666666666666667"}));
    EXPECT_EQ(pairDissimilarityText(0.5), "0.5");
    EXPECT_TRUE(measureBetaSample(t, m, {}).pairs.empty());
}

TEST(BetaDiversity, StopsWhenAsked) {
    const Table t = tableOf({kA, kB});
    const std::vector<std::int32_t> m = {0, 1, 1};
    // The callback is asked to go on or not; false ends the measuring at once with its own status.
    const auto stop = [](std::int64_t, std::int64_t) { return false; };
    EXPECT_EQ(measureBetaSample(t, m, {}, stop).status, BetaSampleResult::Status::Stopped);
}

// Samples of a seeded table measured by vegan (make_reference.R beside the
// fixture): cca()$tot.chi without empty rows, mean(dist()), specpool /
// specnumber, vegdist jaccard and bray on presences, betadiver -3 and -2,
// pairs of empty relevés as 0.
TEST(BetaDiversity, AgreesWithVegan) {
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/beta_diversity/vegan_reference.txt");
    ASSERT_TRUE(in) << "fixture missing";
    // The fixture writes decimals with a point, which another global locale could misread.
    in.imbue(std::locale::classic());
    std::string word;
    int releves = 0, species = 0;
    in >> word >> releves >> species;
    ASSERT_EQ(word, "table");
    std::vector<Releve> rows(static_cast<std::size_t>(releves));
    for (auto& row : rows)
        for (int s = 1; s <= species; ++s) {
            int cover = 0;
            in >> cover;
            // Zeros in the matrix mean absence and must not become cells.
            if (cover > 0) row.push_back({s, cover});
        }
    Table t(100, 100);
    std::vector<Occurrence> cells;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (auto [s, cover] : rows[r]) cells.push_back({s, static_cast<std::int32_t>(r + 1), cover});
    fillTable(t, species, releves, cells);

    int samples = 0;
    // An entry is a transformation word, one copy count per relevé, a colon and seven expected
    // values.
    while (in >> word) {
        // Three successive entries share one sample number, so entries 0 to 2 are reported as
        // sample 1.
        SCOPED_TRACE(word + " sample " + std::to_string(samples / 3 + 1));
        const BetaTransformation transformation = word == "pa"     ? BetaTransformation::PresenceAbsence
                                                  : word == "sqrt" ? BetaTransformation::SquareRoot
                                                                   : BetaTransformation::None;
        std::vector<std::int32_t> m(static_cast<std::size_t>(releves) + 1, 0);
        for (int r = 1; r <= releves; ++r) in >> m[static_cast<std::size_t>(r)];
        in >> word;
        // The colon shows that the number of copies read matches the table; otherwise all later
        // values would be shifted.
        ASSERT_EQ(word, ":");
        double expected[7];
        for (double& v : expected) in >> v;
        const BetaMeasures got = measureBetaSample(t, m, {.transformation = transformation}).measures;
        // The order must match the columns of the fixture. A missing value becomes NAN, which no
        // tolerance accepts, so it fails instead of passing as zero.
        const double values[7] = {got.totalInertia.value_or(NAN), got.euclideanDistance, got.whittaker.value_or(NAN),
                                  got.jaccard, got.sorensen, got.williams, got.harrison};
        // The tolerance grows with the expected value: about 1e-9 near 0 and 1.01e-7 at 100.
        for (int k = 0; k < 7; ++k) EXPECT_NEAR(values[k], expected[k], 1e-9 * (1 + std::abs(expected[k]))) << k;
        ++samples;
    }
    // Without this an entry-less fixture would pass with nothing compared.
    EXPECT_GT(samples, 0);
}

}  // namespace
}  // namespace kavro
