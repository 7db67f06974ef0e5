/*
 * Checks the scoring of partitions that cut a row of values at gaps, and the random passes built
 * on it. Sums of squares are compared with reference values from a fixture; the passes are
 * compared with a slow second computation that replays the same random numbers and scores each
 * partition column by column. That replay holds only while both sides consume the draws in the
 * same order. The remaining tests cover tiny and constant inputs, the text output and stopping
 * early.
 */
#include "core/classification/random_clusterings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace kavro {
namespace {

// Fixed partitions of one variable with anova(lm(x ~ factor(g))) by R
// (make_reference.R beside the fixture).
TEST(RandomClusterings, SumsOfSquaresAgreeWithAnova) {
    std::ifstream in(std::string(KAVRO_FIXTURES) + "/random_clusterings/anova_reference.txt");
    ASSERT_TRUE(in);
    // A new stream takes the global locale, which may use a decimal comma. The classic one makes
    // the fixture read the same everywhere, so the streams made from its lines get it too.
    in.imbue(std::locale::classic());
    std::string line;
    std::getline(in, line);
    std::istringstream first(line);
    first.imbue(std::locale::classic());
    std::vector<double> x;
    // The first line holds the values; the loop ends when no further number can be read.
    for (double v; first >> v;) x.push_back(v);
    ASSERT_EQ(x.size(), 12U);
    const PartitionScorer scorer(x);
    int partitions = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::vector<std::int32_t> gaps;
        std::string w;
        while (words >> w && w != ":") gaps.push_back(std::stoi(w));
        double within = 0, between = 0;
        words >> within >> between;
        SCOPED_TRACE(line);
        const PartitionSums sums = scorer.sums(gaps);
        EXPECT_NEAR(sums.within, within, 1e-9);
        EXPECT_NEAR(sums.between, between, 1e-9);
        // Each gap separates two neighbouring groups, so the groups are one more than the gaps.
        const auto k = static_cast<double>(gaps.size() + 1);
        // Written out for 12 values, hence the factor 6 for n / 2. The constant keeps just these
        // digits: a closer 2 pi would move the result by about 9e-8, far beyond the tolerance of
        // 1e-9.
        const double expected = 6 * std::log(6.2831854) + 6 * std::log(within / (12 - k)) - (12 - k) / 2 -
                                (k + 1) * std::log(k + 1);
        EXPECT_NEAR(*scorer.score(gaps), expected, 1e-9);
        ++partitions;
    }
    EXPECT_EQ(partitions, 6);
}

// The score of one partition as a pass over the columns: group means, then
// the sums of squares about the mean of all.
std::optional<double> scoreByColumns(const std::vector<double>& x, const std::vector<std::int32_t>& gaps) {
    const auto n = static_cast<std::int32_t>(x.size());
    std::vector<std::int32_t> group(x.size());
    std::int32_t k = 1;
    for (std::int32_t i = 0; i < n; ++i) {
        group[static_cast<std::size_t>(i)] = k;
        // Gap g lies behind column g, counted from 1. With four columns and the gap 2 the groups
        // are 1 1 2 2. The gaps may come in any order, as they are searched for each column.
        if (std::find(gaps.begin(), gaps.end(), i + 1) != gaps.end()) ++k;
    }
    // Groups count from 1, so entry 0 stays unused.
    std::vector<double> sum(static_cast<std::size_t>(k) + 1, 0), count(static_cast<std::size_t>(k) + 1, 0);
    double mean = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        sum[static_cast<std::size_t>(group[i])] += x[i];
        count[static_cast<std::size_t>(group[i])] += 1;
        mean += x[i] / n;
    }
    double sst = 0, ssb = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double m = sum[static_cast<std::size_t>(group[i])] / count[static_cast<std::size_t>(group[i])];
        sst += (x[i] - mean) * (x[i] - mean);
        // Added once per column, which weights each group mean by the size of its group. The total
        // minus this sum is therefore the sum of squares within the groups.
        ssb += (m - mean) * (m - mean);
    }
    // The first test drops a remainder that is only rounding. The second is needed for equal
    // values: then both sums are 0 and 0 < 0 would let them through.
    if (sst - ssb < 1e-9 * sst || sst - ssb <= 0) return std::nullopt;
    return partitionScore(n, k, sst - ssb);
}

TEST(RandomClusterings, PassesMatchScoringEachPartitionByItsColumns) {
    std::vector<double> x;
    std::mt19937 values(7);
    for (int i = 0; i < 40; ++i) x.push_back(static_cast<double>(values() % 1000) / 10);
    // Two generators with one seed: a feeds the tested code, b the replay below. One draw more or
    // less on either side would shift all later partitions.
    std::mt19937_64 a(99), b(99);
    std::uniform_real_distribution<double> u;
    const RandomClusteringOptions options{.maxSeparators = 50, .partitionsPerPass = 30};
    const RandomClusterings got = drawRandomClusterings(x, [&] { return u(a); }, options);
    ASSERT_EQ(got.passes.size(), 38U);  // n = 1 .. N - 2
    std::vector<std::int32_t> gaps;
    for (std::int32_t n = 1; n <= 38; ++n) {
        SCOPED_TRACE(n);
        std::vector<double> scores;
        for (int p = 0; p < options.partitionsPerPass; ++p) {
            gaps.clear();
            while (static_cast<std::int32_t>(gaps.size()) < n) {
                // 40 columns have 39 gaps; a draw in [0, 1) gives 1 to 39. A gap already taken
                // costs a draw and is tried again.
                const auto g = static_cast<std::int32_t>(u(b) * 39) + 1;
                if (std::find(gaps.begin(), gaps.end(), g) == gaps.end()) gaps.push_back(g);
            }
            // A partition without a score still used its draws but counts in neither mean nor
            // spread.
            if (auto s = scoreByColumns(x, gaps)) scores.push_back(*s);
        }
        double mean = 0, squares = 0;
        for (double s : scores) mean += s / static_cast<double>(scores.size());
        for (double s : scores) squares += (s - mean) * (s - mean);
        const RandomClusteringPass& pass = got.passes[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(pass.separators, n);
        ASSERT_EQ(pass.scored, static_cast<std::int32_t>(scores.size()));
        EXPECT_NEAR(pass.mean, mean, 1e-7);
        EXPECT_NEAR(pass.spread, std::sqrt(squares / static_cast<double>(scores.size())), 1e-7);
    }
    // The vector still holds the last partition of the last pass, in the order drawn; the result
    // lists its gaps ascending.
    std::sort(gaps.begin(), gaps.end());
    EXPECT_EQ(got.lastGaps, gaps);
}

TEST(RandomClusterings, SmallTablesAndPartitionsWithoutSpread) {
    std::mt19937_64 generator(3);
    std::uniform_real_distribution<double> u;
    const auto uniform = [&] { return u(generator); };
    // Three relevés: one pass of one separator; two: none.
    EXPECT_EQ(drawRandomClusterings(std::vector<double>{1, 2, 4}, uniform).passes.size(), 1U);
    EXPECT_TRUE(drawRandomClusterings(std::vector<double>{1, 2}, uniform).passes.empty());

    // 1 1 | 2 2 has no spread inside its groups and is left out of its pass.
    const std::vector<double> x = {1, 1, 2, 2};
    // Four values have 3 gaps. 0.5 gives gap 2 (0.5 * 3 + 1 = 2.5), the cut 1 1 | 2 2 without a
    // score; 0.1 gives gap 1, the cut 1 | 1 2 2. One score is left, so the spread is exactly 0.
    std::vector<double> draws = {0.5, 0.1};
    std::size_t next = 0;
    const RandomClusterings r = drawRandomClusterings(
        x, [&] { return draws[next++ % draws.size()]; }, {.maxSeparators = 1, .partitionsPerPass = 2});
    ASSERT_EQ(r.passes.size(), 1U);
    EXPECT_EQ(r.passes[0].scored, 1);
    EXPECT_NEAR(r.passes[0].mean, *PartitionScorer(x).score(std::vector<std::int32_t>{1}), 1e-12);
    EXPECT_EQ(r.passes[0].spread, 0);
    EXPECT_EQ(r.lastGaps, std::vector<std::int32_t>{1});

    // Equal values everywhere: no pass has a score.
    const RandomClusterings flat = drawRandomClusterings(std::vector<double>{3, 3, 3, 3, 3}, uniform);
    EXPECT_EQ(randomClusteringsText(flat.passes), " 1\t\t\n 2\t\t\n 3\t\t\n");
}

TEST(RandomClusterings, TextWritesPrintNumbers) {
    // The fields are separators, scored partitions, mean and spread. A pass with nothing scored
    // leaves mean and spread blank, while a true spread of 0 is written. Numbers that are not
    // negative get a blank for the sign, and 0.5 loses its leading zero.
    const std::vector<RandomClusteringPass> passes = {{1, 3, 0.5, 12.25}, {2, 1, -3.5, 0}, {3, 0, 0, 0}};
    EXPECT_EQ(randomClusteringsText(passes), " 1\t .5\t 12.25\n 2\t-3.5\t 0\n 3\t\t\n");
}

TEST(RandomClusterings, StopsWhenAsked) {
    // Returning false asks for the stop. The fixed draw 0.3 always picks gap 2 of 4, so a pass of
    // two separators could never find its second gap; the run has to end before that.
    const auto stop = [](std::int64_t, std::int64_t) { return false; };
    const RandomClusterings r =
        drawRandomClusterings(std::vector<double>{1, 2, 3, 4, 5}, [] { return 0.3; }, {}, stop);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.passes.empty());
}

}  // namespace
}  // namespace kavro
