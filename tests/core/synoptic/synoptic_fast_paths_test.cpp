// The synoptic model takes short cuts on large tables (groups by relevé ID
// in one small array, rows formed side by side, phi of plain counts in one
// loop, Fisher's tails from a table of log-factorials). On a random table in
// shuffled row and column order, every cell must equal what the fidelity
// core gives for counts made the plain way, and side by side must give what
// one worker gives, to the last bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "core/app/app_state.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/stats/fidelity.h"
#include "core/stats/hypergeometric.h"
#include "core/synoptic/groups.h"
#include "core/synoptic/synoptic_model.h"
#include "core/stats/measure_names.h"
#include "support/case_names.h"

namespace kavro {
namespace {

constexpr std::int32_t kSpecies = 40;
constexpr std::int32_t kReleves = 400;

// A random table with columns and rows in another order than their IDs:
// species s is in column c with probability chance(s, c).
template <typename Chance>
void fillShuffled(AppState& state, std::int32_t species, std::int32_t releves, std::mt19937& random, Chance chance) {
    std::vector<std::int32_t> idOfColumn(static_cast<std::size_t>(releves) + 1);
    for (std::int32_t c = 1; c <= releves; ++c) idOfColumn[c] = c;
    std::shuffle(idOfColumn.begin() + 1, idOfColumn.end(), random);
    std::vector<Occurrence> cells;
    for (std::int32_t c = 1; c <= releves; ++c)
        for (std::int32_t s = 1; s <= species; ++s)
            if (std::uniform_real_distribution<double>(0, 1)(random) < chance(s, c))
                cells.push_back({s, idOfColumn[c], static_cast<int>(random() % 95) + 1});
    Table& t = state.table;
    t.maxReleves = releves;
    t.maxSpecies = species;
    t.recreateArrays();
    fillTable(t, species, releves, cells);
    std::vector<ReleveNumber> numbers(t.releveNumbers.begin(), t.releveNumbers.begin() + releves + 1);
    for (std::int32_t c = 1; c <= releves; ++c) t.releveNumbers[c] = numbers[idOfColumn[c]];
    std::shuffle(t.speciesRecords.begin() + 1, t.speciesRecords.begin() + 1 + species, random);
    for (std::int32_t row = 1; row <= species; ++row) t.speciesRowById[t.speciesRecords[row].id] = row;
    state.settings[55] = "No";
    state.settings[54] = "50";
    state.standardisationMode = kStandardisationA;
}

struct RandomTable {
    AppState state;

    RandomTable() {
        std::mt19937 random(13);
        // Species 1..10 cling to the first columns, the others are spread thin or wide.
        fillShuffled(state, kSpecies, kReleves, random, [](std::int32_t s, std::int32_t c) {
            return s <= 10 ? (c <= 60 ? 0.7 : 0.02) : 0.01 * (s % 9);
        });
        Table& t = state.table;
        // Groups of unequal size, one of a single relevé.
        for (const int c : {7, 8, 60, 150, 151, 300}) t.releveSeparatorLevels[c] = 1;
    }

    // The fidelity of a row to a group from counts made cell by cell, through
    // the core without any table of log-factorials.
    double plainFidelity(std::int32_t row, std::int32_t g, const FidelitySettings& settings) const {
        const Table& t = state.table;
        const std::string& s = t.speciesOccurrences[t.speciesRecords[row].id];
        double N = t.releveCount, Np = 0, n = 0, np = 0;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) Np += t.releveGroupNumbers[c] == g;
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            ++n;
            np += t.releveGroupNumbers[t.releveColumnById[packedCellAt(s, p).number]] == g;
        }
        FidelityWork work;
        FisherInputs fisher{N, Np, n, np};
        return fidelityValue(N, Np, n, np, kStandardisationA, settings, work, &fisher).value_or(0.0);
    }
};

struct Case {
    std::int32_t measure;
    const char* fisherFilter;
};

class FastPaths : public ::testing::TestWithParam<Case> {};

TEST_P(FastPaths, EveryCellEqualsThePlainComputation) {
    RandomTable f;
    f.state.fidelityMeasureIndex = GetParam().measure;
    f.state.settings[55] = GetParam().fisherFilter;
    f.state.fetSignificance = 2;
    const GroupCut cut{false, 6};
    numberSynopticGroups(f.state.table, cut);
    const SynopticSetup s = prepareSynopticSetup(f.state.table, cut);
    ASSERT_EQ(s.G, 7);
    SynopticOptions o;
    o.type = kFidelityTable;
    o.cut = cut;
    o.counting = groupCountingOptions(f.state);
    // Every row (a pass over the relevé strings) and a few rows (through their
    // own strings) must agree with the plain counts.
    const SynopticModel all = computeSynoptic(f.state.table, s, o, 1, kSpecies, s.G);
    const SynopticModel few = computeSynoptic(f.state.table, s, o, 5, 7, s.G);
    int faithful = 0;
    for (std::int32_t row = 1; row <= kSpecies; ++row)
        for (std::int32_t g = 1; g <= s.G; ++g) {
            const double expected = f.plainFidelity(row, g, o.counting.fidelity);
            EXPECT_EQ(all.at(row, g).value, expected) << "row " << row << " group " << g;
            if (row >= 5 && row <= 7) {
                EXPECT_EQ(few.at(row, g).value, expected) << "row " << row << " group " << g;
            }
            faithful += expected > 1;
        }
    EXPECT_GT(faithful, 10);  // the table holds faithful species, not only zeros
}

INSTANTIATE_TEST_SUITE_P(Measures, FastPaths,
                         ::testing::Values(Case{kPhi, "No"}, Case{kPhi, "Yes"}, Case{kFisherExact, "No"},
                                           Case{kFisherExact, "Yes"}, Case{kUHypergeometric, "No"}),
    [](const auto& info) {
                             return test::caseName(fidelityMeasureShortName(info.param.measure)) +
                                    (std::string_view(info.param.fisherFilter) == "Yes" ? "_fisherFilter" : "");
                         });

// A table large enough to be counted and formed side by side: relevés of
// about 25 species out of 150 in shuffled columns, `groups` groups of
// unequal size, short headers for the weighted cover.
AppState largeRandomTable(std::int32_t releves, std::int32_t groups) {
    AppState state;
    std::mt19937 random(29);
    fillShuffled(state, 150, releves, random, [groups](std::int32_t s, std::int32_t c) {
        return (s % groups == c % groups) ? 0.6 : 0.02 + 0.002 * (s % 50);
    });
    Table& t = state.table;
    std::set<std::int32_t> cuts;
    while (static_cast<std::int32_t>(cuts.size()) < groups - 1) cuts.insert(static_cast<std::int32_t>(random() % (releves - 1)) + 1);
    for (const std::int32_t c : cuts) t.releveSeparatorLevels[c] = 1;
    t.shortHeaderValues.assign(static_cast<std::size_t>(releves) + 1, "");
    for (std::int32_t id = 1; id <= releves; ++id) t.shortHeaderValues[id] = std::to_string(random() % 40);
    return state;
}

void expectSameCells(const SynopticModel& a, const SynopticModel& b, std::int32_t firstRow, std::int32_t lastRow,
                     const std::string& what) {
    for (std::int32_t row = firstRow; row <= lastRow; ++row)
        for (std::int32_t g = 1; g <= a.lastGroup; ++g) {
            const SynopticCell& x = a.at(row, g);
            const SynopticCell& y = b.at(row, g);
            const bool same = x.value == y.value && x.count == y.count && x.percent == y.percent &&
                              x.level == y.level && x.fidelityLevel == y.fidelityLevel && x.lowCode == y.lowCode &&
                              x.highCode == y.highCode && x.empty == y.empty;
            ASSERT_TRUE(same) << what << ": row " << row << " group " << g << ": " << x.value << " / " << y.value;
        }
}

struct SideBySideCase {
    const char* name;
    std::int32_t type;
    std::int32_t measure;
    std::int32_t mode;
    bool coverWeighted;
    bool fisherFilter;
    std::int32_t layout;
};

class SideBySide : public ::testing::TestWithParam<SideBySideCase> {};

TEST_P(SideBySide, EqualsOneWorkerAndTheScreensFewRows) {
    const SideBySideCase& k = GetParam();
    // 12 groups (groups by byte) and 300 (wider numbers).
    for (const std::int32_t groups : {12, 300}) {
        AppState state = largeRandomTable(3000, groups);
        const GroupCut cut{false, 6};
        numberSynopticGroups(state.table, cut);
        const SynopticSetup s = prepareSynopticSetup(state.table, cut);
        ASSERT_EQ(s.G, groups);
        state.fidelityMeasureIndex = k.measure;
        state.standardisationMode = k.mode;
        SynopticOptions o;
        o.type = k.type;
        o.cut = cut;
        o.counting = groupCountingOptions(state);
        o.counting.coverWeighted = k.coverWeighted;
        o.counting.coverTransformation = 1;
        o.counting.fidelity.fisherFilter = k.fisherFilter;
        o.counting.fidelity.fetSignificance = 2;
        o.combinedLayout = k.layout;
        for (int p = 0; p <= 100; ++p) o.percentageTable += std::string(6 - std::to_string(p).size(), ' ') + std::to_string(p);
        const std::int32_t rows = state.table.shownSpeciesCount;
        o.workers = 1;
        const SynopticModel one = computeSynoptic(state.table, s, o, 1, rows, s.G);
        const SynopticModel few = computeSynoptic(state.table, s, o, 40, 43, s.G);
        o.workers = 4;
        SynopticModel many;
        computeSynoptic(state.table, s, o, 1, rows, s.G, many);
        computeSynoptic(state.table, s, o, 1, rows, s.G, many);  // again into its own storage
        const std::string what = std::string(k.name) + ", " + std::to_string(groups) + " groups";
        expectSameCells(one, many, 1, rows, what + ", side by side");
        expectSameCells(few, one, 40, 43, what + ", few rows");
        std::int64_t occurrences = 0;
        for (std::int32_t g = 1; g <= s.G; ++g) occurrences += one.at(41, g).count;
        EXPECT_EQ(occurrences, static_cast<std::int64_t>(
                                   state.table.speciesOccurrences[state.table.speciesRecords[41].id].size() / kCellSize));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, SideBySide,
    ::testing::Values(SideBySideCase{"percentage constancy", kPercentageConstancy, kPhi, kStandardisationA, false, false, 0},
                      SideBySideCase{"phi", kFidelityTable, kPhi, kStandardisationA, false, false, 0},
                      SideBySideCase{"phi, mode C, cover weights", kFidelityTable, kPhi, kStandardisationC, true, false, 0},
                      SideBySideCase{"phi with the Fisher filter", kFidelityTable, kPhi, kStandardisationA, false, true, 0},
                      SideBySideCase{"Fisher", kFidelityTable, kFisherExact, kStandardisationA, false, false, 0},
                      SideBySideCase{"Fisher, mode B", kFidelityTable, kFisherExact, kStandardisationB, false, false, 0},
                      SideBySideCase{"median cover", kMedianCover, kPhi, kStandardisationA, false, false, 0},
                      SideBySideCase{"modus cover", kModusCover, kPhi, kStandardisationA, false, false, 0},
                      SideBySideCase{"weighted total cover", kWeightedTotalCover, kPhi, kStandardisationA, false, false, 0},
                      SideBySideCase{"frequency ratio, weighted", kFrequencyRatio, kPhi, kStandardisationA, true, false, 0},
                      SideBySideCase{"combined", kCombinedTable, kPhi, kStandardisationA, false, false, 0},
                      SideBySideCase{"combined with cover range", kCombinedTable, kPhi, kStandardisationA, false, false, 6}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST(PhiOfWholeCounts, EqualsTheCoreOnRandomAndDegenerateCounts) {
    std::mt19937 random(5);
    const FidelitySettings phi;
    for (const double N : {0.0, 1.0, 2.0, 17.0, 1000.0, 999983.0}) {
        std::vector<double> Np, np;
        const double n = N > 2 ? std::floor(N / 3) : N;
        for (int k = 0; k < 200; ++k) {
            const double size = std::floor(std::uniform_real_distribution<double>(0, N + 1)(random));
            const double low = std::max(0.0, size + n - N), high = std::min(size, n);
            Np.push_back(size);
            np.push_back(std::floor(std::uniform_real_distribution<double>(low, high + 1)(random)));
        }
        // A group of every relevé and an empty one: no value.
        Np.push_back(N);
        np.push_back(n);
        Np.push_back(0);
        np.push_back(0);
        std::vector<double> out(Np.size());
        phiOfWholeCounts(N, n, Np.data(), np.data(), out.data(), out.size());
        for (std::size_t j = 0; j < out.size(); ++j) {
            FidelityWork work;
            EXPECT_EQ(out[j], fidelityValue(N, Np[j], n, np[j], kStandardisationA, phi, work).value_or(0.0))
                << N << " " << Np[j] << " " << n << " " << np[j];
        }
    }
    // No species: every group has no value.
    std::vector<double> sizes{5, 10}, counts{0, 0}, out{7, 7};
    phiOfWholeCounts(20, 0, sizes.data(), counts.data(), out.data(), 2);
    EXPECT_EQ(out, (std::vector<double>{0, 0}));
}

TEST(LogFactorials, TailsEqualThoseOfLgamma) {
    LogFactorials table(1000002);
    struct Tail { double N, Np, n, np; };
    const Tail tails[] = {{20, 5, 5, 3},          {100, 60, 70, 31},       {10000, 1000, 1000, 1000},
                          {100000, 2000, 600, 6}, {100000, 2000, 600, 300}, {1000000, 20000, 6000, 120},
                          {1000000, 20000, 6000, 0}, {1000000, 1, 1, 1},    {50, 10, 12.4, 3}};
    for (const Tail& c : tails) {
        const auto plain = hypergeometricUpperTail(c.N, c.Np, c.n, c.np);
        const auto fast = hypergeometricUpperTail(c.N, c.Np, c.n, c.np, &table);
        ASSERT_EQ(plain.has_value(), fast.has_value()) << c.N << " " << c.np;
        if (plain) {
            EXPECT_EQ(plain->lnP, fast->lnP) << c.N << " " << c.Np << " " << c.n << " " << c.np;
        }
    }
    // Beyond the table and off whole numbers it computes the value itself.
    LogFactorials small(10);
    EXPECT_EQ(small.lnGamma(11), std::lgamma(11.0));
    EXPECT_EQ(small.lnGamma(2.5), std::lgamma(2.5));
    EXPECT_EQ(small.lnGamma(10), std::lgamma(10.0));
    EXPECT_EQ(small.lnGamma(10), std::lgamma(10.0));  // kept
}

}  // namespace
}  // namespace kavro
