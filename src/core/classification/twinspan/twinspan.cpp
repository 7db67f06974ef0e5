/*
 * Classifies the samples of an abundance table, then its species, and puts both into table order.
 * Each value becomes a level by counting the cuts it reaches, and each species-level pair that
 * occurs becomes a column of a binary matrix that divideRows splits into sample groups. Those
 * groups then supply the columns for a second divideRows run over the species, so the sample pass
 * has to finish first. Both passes number their groups as a binary tree, with g splitting into 2g
 * and 2g+1, and the ordering and the printed codes rely on that numbering.
 */
#include "core/classification/twinspan/twinspan.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Values beyond kLargestTwinspanValue are refused by the readers; here they
// only must not overflow the cast (one beyond the end reaches no level).
std::int64_t onGrid(double value) {
    const double grid = std::floor(1000 * value + 0.5);
    // Written as a negation so that NaN, which fails every comparison, leaves here too and never
    // reaches the cast.
    if (!(grid < 9e18)) return INT64_MAX;
    if (grid < -9e18) return INT64_MIN;
    return static_cast<std::int64_t>(grid);
}


// The first pseudospecies numbers carried a tiny extra weight in the
// classic program; it decides exact ties of orientation, so it stays.
constexpr double kFirstNumbersWeight = 1.00001;
// Preference-ratio thresholds of the species columns and their weights.
constexpr double kRatioThresholds[3] = {0.8, 2, 6};
constexpr double kRatioWeights[3] = {1, 2, 2};
constexpr double kRatioOffset = 1e-7;

// Sort key that lines up groups of unequal depth: the number of the group's leftmost descendant at
// maxLevel. With maxLevel 3, group 4 gives 8, group 5 gives 10 and group 3 gives 12, so 4, 5, 3 is
// the order from left to right. Group 0 gets the largest key and comes last.
std::int64_t tableKey(std::int32_t group, int maxLevel) {
    if (group <= 0) return INT64_MAX;
    const int depth = groupDepth(group);
    return depth < maxLevel ? static_cast<std::int64_t>(group) << (maxLevel - depth) : group;
}

std::vector<std::int32_t> tableOrder(const std::vector<std::int32_t>& groups, int maxLevel) {
    std::vector<std::int32_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    // Stability keeps members of one group in index order.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return tableKey(groups[a], maxLevel) < tableKey(groups[b], maxLevel);
    });
    return order;
}

// Rows of the species classification: for every group h and species j the
// columns 3(h-1)+k of the preference ratios that reach 0.8, 2 and 6.
DivisionMatrix speciesMatrix(const DivisionMatrix& samples, const DivisionHierarchy& h, std::int32_t species,
                             const std::vector<double>& occurrences, int maxLevel) {
    // Descendants have larger numbers than their ancestors, so the highest final group bounds the
    // column numbers needed.
    std::int32_t highest = 1;
    for (const auto g : h.finalGroup) highest = std::max(highest, g);
    DivisionMatrix m;
    m.rows = species;
    m.columns = 3 * highest;
    m.units = m.columns;
    m.rowWeight = occurrences;
    m.baseWeight.assign(static_cast<std::size_t>(m.columns), 0.0);
    m.columnUnit.resize(static_cast<std::size_t>(m.columns));
    for (std::int32_t p = 0; p < m.columns; ++p) m.columnUnit[p] = p;

    std::vector<double> count(static_cast<std::size_t>(species), 0.0), whole(static_cast<std::size_t>(species), 0.0);
    std::vector<std::int32_t> touched;
    double wholeTotal = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> present;  // species, column
    // Group 1 has to come first: its counts become the totals that later groups are compared with.
    // It yields no preferences itself, so columns 0 to 2 stay without entries.
    for (std::int32_t group = 1; group <= highest && group < static_cast<std::int32_t>(h.members.size()); ++group) {
        const auto& members = h.members[group];
        if (members.empty()) continue;
        touched.clear();
        double total = 0;
        for (const auto i : members)
            for (auto e = samples.start[i]; e < samples.start[i + 1]; ++e) {
                // columnUnit folds all levels of a species together, so a species at level 3 in a
                // sample counts three times.
                const auto j = samples.columnUnit[samples.column[e]];
                if (count[j] == 0) touched.push_back(j);
                count[j] += 1;
                total += 1;
            }
        if (group == 1) {
            whole = count;
            wholeTotal = total;
        } else {
            for (const auto j : touched) {
                const double c = count[j];
                // Share of species j inside the group divided by its share in the remaining
                // samples, multiplied out. With c = 6, total = 20, whole = 9 and wholeTotal = 60
                // it is 6*40/(20*3), about 4, which reaches 0.8 and 2 but not 6; for group 5 that
                // sets columns 12 and 13. The offset keeps the divisor above zero when the species
                // occurs nowhere else.
                const double ratio = c * (wholeTotal - total) / (total * (whole[j] - c) + kRatioOffset);
                for (int k = 0; k < 3; ++k)
                    if (ratio >= kRatioThresholds[k]) present.emplace_back(j, 3 * (group - 1) + k);
            }
        }
        double weight = total;
        // Each level a group lies above maxLevel multiplies its weight by the square root of 2. A
        // total of 50 at depth 4 of 6 becomes 100, giving column weights of 100, 200 and 200.
        for (int missing = maxLevel - groupDepth(group); missing > 0; --missing) weight *= std::sqrt(2.0);
        for (int k = 0; k < 3; ++k) m.baseWeight[3 * (group - 1) + k] = weight * kRatioWeights[k];
        // Only the touched counts are cleared, which spares a pass over all species per group; the
        // zero test above depends on it.
        for (const auto j : touched) count[j] = 0;
    }
    // Columns come in ascending order for each species already; a stable
    // bucket pass by species keeps it.
    m.start.assign(static_cast<std::size_t>(species) + 1, 0);
    for (const auto& [j, p] : present) ++m.start[j + 1];
    for (std::int32_t j = 0; j < species; ++j) m.start[j + 1] += m.start[j];
    m.column.resize(present.size());
    std::vector<std::int64_t> next(m.start.begin(), m.start.end() - 1);
    for (const auto& [j, p] : present) m.column[next[j]++] = p;
    return m;
}

}  // namespace

PseudospeciesCuts::PseudospeciesCuts(const std::vector<double>& cutLevels) {
    for (const double c : cutLevels) grid_.push_back(onGrid(c));
}

// Number of cuts reached, with value and cuts rounded to the same thousandths so that tiny
// floating-point differences do not matter. With cuts 0, 2 and 5, the value 4.9996 rounds to 5 and
// gives level 3. Zero, negative values and NaN give 0, even with a cut at 0.
int PseudospeciesCuts::levels(double value) const {
    if (!(value > 0)) return 0;
    const auto q = onGrid(value);
    int levels = 0;
    for (const auto g : grid_) levels += q >= g ? 1 : 0;
    return levels;
}

// Binary digits of the group number: 5 becomes "101". After the leading 1 for the whole set, each
// digit is one division, 0 for the negative side and 1 for the positive.
std::string groupCode(std::int32_t group) {
    if (group <= 0) return "0";
    std::string code;
    for (auto g = group; g > 0; g >>= 1) code.insert(code.begin(), static_cast<char>('0' + (g & 1)));
    return code;
}

TwinspanResult runTwinspan(const TwinspanData& data, const TwinspanOptions& options, const TwinspanProgress& progress) {
    TwinspanResult result;
    const auto samples = data.samples;
    const auto species = data.species;
    const auto cells = static_cast<std::size_t>(data.start.empty() ? 0 : data.start[samples]);
    const PseudospeciesCuts cuts(options.cutLevels);
    const int cutCount = cuts.count();

    std::vector<std::int8_t> levels(cells);
    std::vector<int> highestLevel(static_cast<std::size_t>(species), 0);
    std::vector<double> occurrences(static_cast<std::size_t>(species), 0.0);
    for (std::size_t e = 0; e < cells; ++e) {
        levels[e] = static_cast<std::int8_t>(cuts.levels(data.cellValue[e]));
        const auto j = data.cellSpecies[e];
        highestLevel[j] = std::max<int>(highestLevel[j], levels[e]);
        // Counts cells, not abundance; these counts later serve as the row weights of the species.
        if (levels[e] > 0) occurrences[j] += 1;
    }

    // Pseudospecies numbered level by level, species in order within a level.
    std::vector<std::int32_t> number(static_cast<std::size_t>(cutCount) * species, -1);
    int highestOccurring = 0;
    for (int k = 1; k <= cutCount; ++k)
        for (std::int32_t j = 0; j < species; ++j)
            if (highestLevel[j] >= k) {
                number[static_cast<std::size_t>(k - 1) * species + j] = static_cast<std::int32_t>(result.pseudospecies.size());
                result.pseudospecies.push_back({j, k});
                highestOccurring = k;
            }

    DivisionMatrix sm;
    sm.rows = samples;
    sm.columns = static_cast<std::int32_t>(result.pseudospecies.size());
    sm.units = species;
    sm.rowWeight.assign(static_cast<std::size_t>(samples), 1.0);
    sm.baseWeight.assign(result.pseudospecies.size(), 1.0);
    for (int p = 0; p < highestOccurring && p < sm.columns; ++p) sm.baseWeight[p] = kFirstNumbersWeight;
    sm.columnUnit.resize(result.pseudospecies.size());
    for (std::size_t p = 0; p < result.pseudospecies.size(); ++p) sm.columnUnit[p] = result.pseudospecies[p].species;
    sm.start.reserve(static_cast<std::size_t>(samples) + 1);
    sm.start.push_back(0);
    for (std::int32_t i = 0; i < samples; ++i) {
        const auto from = sm.column.size();
        for (auto e = data.start[i]; e < data.start[i + 1]; ++e)
            for (int k = 1; k <= levels[e]; ++k)
                sm.column.push_back(number[static_cast<std::size_t>(k - 1) * species + data.cellSpecies[e]]);
        // Numbers run level by level, so a species' higher levels land among other species'
        // columns; DivisionMatrix needs them ascending.
        std::sort(sm.column.begin() + static_cast<std::ptrdiff_t>(from), sm.column.end());
        sm.start.push_back(static_cast<std::int64_t>(sm.column.size()));
    }

    // At 15 levels group numbers stay below 65536, which also bounds the three columns per group
    // in speciesMatrix.
    const int maxLevel = std::clamp(options.maxLevel, 1, 15);
    const std::int64_t sampleSteps = static_cast<std::int64_t>(samples) * maxLevel;
    const std::int64_t allSteps = sampleSteps + static_cast<std::int64_t>(species) * maxLevel;
    DivisionOptions sampleOptions{options.maxIndicators, options.minGroupSize, maxLevel};
    const DivisionHierarchy sh = divideRows(sm, sampleOptions, [&](std::int64_t done, std::int64_t) {
        if (progress) progress(done, allSteps);
    });
    result.sampleGroup = sh.finalGroup;
    result.sampleDivisions = sh.divisions;

    result.speciesGroup.assign(static_cast<std::size_t>(species), 0);
    if (sh.divisions.empty()) {
        // Without a sample division there are no groups to prefer, so every species that occurs
        // stays in group 1.
        for (std::int32_t j = 0; j < species; ++j) result.speciesGroup[j] = occurrences[j] > 0 ? 1 : 0;
    } else {
        const DivisionMatrix spm = speciesMatrix(sm, sh, species, occurrences, maxLevel);
        DivisionOptions speciesOptions{0, options.minGroupSize, maxLevel};
        DivisionHierarchy sph = divideRows(spm, speciesOptions, [&](std::int64_t done, std::int64_t) {
            if (progress) progress(sampleSteps + done, allSteps);
        });
        result.speciesGroup = std::move(sph.finalGroup);
        result.speciesDivisions = std::move(sph.divisions);
    }
    // Reports completion even when the species pass was skipped.
    if (progress) progress(allSteps, allSteps);

    result.sampleOrder = tableOrder(result.sampleGroup, maxLevel);
    result.speciesOrder = tableOrder(result.speciesGroup, maxLevel);
    // The table should run along the main diagonal.
    std::vector<double> samplePosition(static_cast<std::size_t>(samples)), speciesPosition(static_cast<std::size_t>(species));
    for (std::size_t k = 0; k < result.sampleOrder.size(); ++k) samplePosition[result.sampleOrder[k]] = static_cast<double>(k + 1);
    for (std::size_t k = 0; k < result.speciesOrder.size(); ++k) speciesPosition[result.speciesOrder[k]] = static_cast<double>(k + 1);
    double a = 0, ax = 0, ay = 0, axy = 0;
    for (std::int32_t i = 0; i < samples; ++i)
        for (auto e = data.start[i]; e < data.start[i + 1]; ++e) {
            const double v = data.cellValue[e];
            if (!(v > 0)) continue;
            const double x = samplePosition[i], y = speciesPosition[data.cellSpecies[e]];
            a += v;
            ax += v * x;
            ay += v * y;
            axy += v * x * y;
        }
    // The left side has the sign of the value-weighted covariance of sample and species positions.
    // Two cells of value 1 at (1,2) and (2,1) give 4 - 3*3/2 = -0.5, so the species order is
    // turned round; zero turns it too.
    if (a > 0 && axy - ax * ay / a <= 0) {
        // Group 0 sorts last, so the first such species ends the part to reverse, and unclassified
        // species keep their place at the end. Group numbers are left as they are; speciesReversed
        // records the turn.
        const auto classified = std::find_if(result.speciesOrder.begin(), result.speciesOrder.end(),
                                             [&](std::int32_t j) { return result.speciesGroup[j] == 0; });
        std::reverse(result.speciesOrder.begin(), classified);
        result.speciesReversed = true;
    }
    return result;
}

}  // namespace kavro
