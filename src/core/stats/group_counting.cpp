/*
 * Collects the relevé and occurrence counts from which the fidelity of a species to each group is
 * computed. The steps share their results through members, so their order matters: AA assigns
 * groups to higher units, AB needs that for the mean sizes, and countSpecies needs both when it
 * clears the totals through AC and adds each occurrence through AD. AE then picks out the counts
 * of one column for Fidelity to read.
 */
#include "core/stats/group_counting.h"

#include <algorithm>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/column_fidelity.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

template <typename T>
void zeroFill(std::vector<T>& array, std::size_t size) {
    // Overwrites kept elements as well, which resize would not do; the species totals rely on it
    // to start from 0.
    array.assign(size, T{});
}

}  // namespace

std::vector<std::int32_t> countGroupSizes(const Table& table) {
    const std::int32_t count = std::clamp(table.releveCount, 0, static_cast<std::int32_t>(table.releveGroupNumbers.size()) - 1);
    // The number of the last column is taken as the number of groups, so the numbering must rise
    // from left to right. Columns numbered 1, 1, 2, 2, 2 give G = 2 and sizes 0, 2, 3.
    const std::int32_t G = count > 0 ? std::max(0, table.releveGroupNumbers[static_cast<std::size_t>(count)]) : 0;
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(G) + 1, 0);
    for (std::int32_t c = 1; c <= count; ++c) {
        const std::int32_t g = table.releveGroupNumbers[static_cast<std::size_t>(c)];
        if (g >= 0 && g <= G) ++sizes[static_cast<std::size_t>(g)];
    }
    return sizes;
}

GroupCounting::GroupCounting(const Table& t, std::vector<std::int32_t> sizes, GroupCountingOptions o)
    : table(t), options(o), groupSizes(std::move(sizes)), logFactorials(static_cast<double>(t.releveCount) + 2) {
    const std::int32_t count = std::clamp(table.releveCount, 0, static_cast<std::int32_t>(table.releveGroupNumbers.size()) - 1);
    G = count > 0 ? std::max(0, table.releveGroupNumbers[static_cast<std::size_t>(count)]) : 0;
    // A list that is too short is padded with empty groups, so that any group up to G can be
    // looked up.
    if (groupSizes.size() < static_cast<std::size_t>(G) + 1) groupSizes.resize(static_cast<std::size_t>(G) + 1, 0);
    for (int code = 0; code < 256; ++code) {
        const double cover = coverPercent(static_cast<unsigned char>(code));
        // A cover below 1 weighs as a full occurrence; its logarithm would be negative, or
        // infinite at 0.
        coverWeights_[static_cast<std::size_t>(code)] =
            (options.coverWeighted && cover >= 1) ? coverWeight(cover, options.coverTransformation) : 1.0;
    }
}

// Relies on unit numbers that rise with the group number: with units 1, 1, 2 the groups 2 and 3
// are last. The first test also keeps g + 1 inside the array.
bool GroupCounting::lastGroupOfUnit(std::int32_t g) const {
    if (g >= G) return true;
    return groupHigherUnits[static_cast<std::size_t>(g)] < groupHigherUnits[static_cast<std::size_t>(g) + 1];
}

void GroupCounting::AA_partial_fidelity() {
    const auto groups = static_cast<std::size_t>(G) + 1;
    zeroFill(higherUnitReleveCounts, groups);
    zeroFill(groupHigherUnits, groups);
    zeroFill(higherUnitGroupCounts, groups);
    if (keepReleveUnits)
        zeroFill(releveHigherUnits, static_cast<std::size_t>(std::max(table.maxReleves, table.releveCount)) + 1);
    else
        releveHigherUnits.clear();
    // Without a hierarchy the arrays stay at 0, which puts all groups into unit 0.
    if (!options.hierarchyOn) return;

    const std::int32_t L = options.level;
    const std::int32_t count = std::min<std::int32_t>(table.releveCount, static_cast<std::int32_t>(table.releveSeparatorLevels.size()) - 1);
    // A separator after the last column closes nothing.
    auto levelAfter = [&](std::int32_t column) -> std::int32_t {
        return column < count ? table.releveSeparatorLevels[static_cast<std::size_t>(column)] : 0;
    };
    // A unit separator is also a group separator: at level 3, separators 1 and 2 close a unit,
    // while 3 closes only a group.
    auto unitSeparator = [&](std::int32_t lv) { return lv >= 1 && lv <= L - 1; };
    auto groupSeparator = [&](std::int32_t lv) { return lv >= 1 && lv <= L; };
    // Units and groups never outnumber G when the groups were numbered by the
    // same separators; a stale numbering must still stay inside the arrays.
    auto store = [&](std::vector<std::int32_t>& array, std::int32_t at, std::int32_t value) {
        if (at >= 0 && static_cast<std::size_t>(at) < array.size()) array[static_cast<std::size_t>(at)] = value;
    };

    // u is the current unit, c its relevés so far and k its groups, from 1 because a unit without
    // inner separators is still one group. At level 2, five columns with separator 2 after the
    // second and 1 after the third give unit 1 three relevés and two groups, unit 2 two relevés
    // and one group.
    std::int32_t u = 1, c = 0, k = 1;
    for (std::int32_t column = 1; column <= count; ++column) {
        if (keepReleveUnits) releveHigherUnits[static_cast<std::size_t>(column)] = u;
        ++c;
        const std::int32_t lv = levelAfter(column);
        if (unitSeparator(lv)) {
            store(higherUnitReleveCounts, u, c);
            store(higherUnitGroupCounts, u, k);
            ++u;
            c = 0;
            k = 1;
        } else if (groupSeparator(lv)) {
            ++k;
        }
    }
    // No separator closes the last unit, so it is stored after the loop.
    store(higherUnitReleveCounts, u, c);
    store(higherUnitGroupCounts, u, k);

    std::int32_t j = 1;
    u = 1;
    for (std::int32_t column = 1; column < count; ++column) {
        const std::int32_t lv = levelAfter(column);
        if (!groupSeparator(lv)) continue;
        // Stored before u rises, because the group that ends at a unit separator still belongs to
        // the old unit.
        store(groupHigherUnits, j, u);
        ++j;
        if (unitSeparator(lv)) ++u;
    }
    store(groupHigherUnits, j, u);
}

void GroupCounting::AB_partial_fidelity() {
    const bool allButLastGroup = options.adjustedLastGroup;
    zeroFill(higherUnitMeanGroupSizes, static_cast<std::size_t>(G) + 1);
    auto unitOf = [&](std::int32_t i) { return static_cast<std::size_t>(groupHigherUnits[static_cast<std::size_t>(i)]); };
    for (std::int32_t i = 1; i <= G; ++i) {
        const double size = groupSizes[static_cast<std::size_t>(i)];
        higherUnitMeanGroupSizes[unitOf(i)] += size;
        // Takes the size just added out again, to match the divisor of one group fewer below.
        // Sizes 10, 20 and 30 in one unit give a mean of 20, or 15 without the last group.
        if (allButLastGroup && lastGroupOfUnit(i)) higherUnitMeanGroupSizes[unitOf(i)] -= size;
    }
    if (G > 0) {
        const std::int32_t units = groupHigherUnits[static_cast<std::size_t>(G)];
        for (std::int32_t u = 1; u <= units; ++u) {
            const auto at = static_cast<std::size_t>(u);
            const double groups = higherUnitGroupCounts[at];
            const double divisor = allButLastGroup ? groups - 1 : groups;
            // A unit whose only group is left out gets 0 instead of a division by 0.
            higherUnitMeanGroupSizes[at] = divisor > 0 ? higherUnitMeanGroupSizes[at] / divisor : 0.0;
        }
    }
    const std::int32_t counted = allButLastGroup ? G - 1 : G;
    double sum = 0;
    for (std::int32_t i = 1; i <= counted; ++i) sum += groupSizes[static_cast<std::size_t>(i)];
    meanGroupSize = counted > 0 ? sum / counted : 0.0;
}

// Clears what belongs to one species; the unit layout and the mean sizes stay for the next.
void GroupCounting::AC_partial_fidelity() {
    const auto groups = static_cast<std::size_t>(G) + 1;
    weightedOccurrenceTotal = 0;
    occurrenceTotal = 0;
    standardisedOccurrenceTotal = 0;
    adjustedOccurrenceTotal = 0;
    zeroFill(releveScratchB, groups);
    zeroFill(groupOccurrenceCounts, groups + 100);
    zeroFill(speciesScratchB, groups);
    zeroFill(speciesScratchA, groups);
    zeroFill(releveScratchC, groups);
    zeroFill(synopticCountMatrix, groups);
    zeroFill(higherUnitOccurrenceCounts, groups);
    zeroFill(higherUnitOccurrenceWeights, groups);
    zeroFill(higherUnitStandardisedTotals, groups);
    zeroFill(higherUnitAdjustedTotals, groups);
}

void GroupCounting::AD_partial_fidelity(std::int32_t g) {
    // An occurrence outside the numbered groups (a stale column map) is not counted.
    if (g < 0 || g > G) return;
    const auto gi = static_cast<std::size_t>(g);
    const double w = cellWeight;
    const double size = groupSizes[gi];
    std::size_t u =
        (countedReleveColumn >= 0 && static_cast<std::size_t>(countedReleveColumn) < releveHigherUnits.size())
            ? static_cast<std::size_t>(releveHigherUnits[static_cast<std::size_t>(countedReleveColumn)])
            : 0;
    // A column without a known unit, or with one outside the arrays, is booked under unit 0. This
    // holds for all columns when releveHigherUnits was not kept.
    if (u >= higherUnitMeanGroupSizes.size() || u >= higherUnitStandardisedTotals.size()) u = 0;
    // A group holds at least one relevé; an empty one adds no scaled share.
    const double toMean = size > 0 ? meanGroupSize / size : 0.0;
    // Scales an occurrence as if its group had the mean size: at a mean of 15 it counts 1.5 times
    // its weight in a group of 10, and half in a group of 30.
    const double toUnitMean = size > 0 ? higherUnitMeanGroupSizes[u] / size : 0.0;

    // The weighted sum and the plain count are kept apart, since AE gives the first to the measure
    // and the second to Fisher's filter.
    releveScratchB[gi] += w;
    groupOccurrenceCounts[gi] += 1;
    weightedOccurrenceTotal += w;
    occurrenceTotal += 1;
    standardisedOccurrenceTotal += toMean * w;
    // The last group enters unscaled, as Fidelity then compares it at its own size.
    adjustedOccurrenceTotal += (g == G) ? w : toMean * w;
    if (options.nWithinUnit) {
        higherUnitOccurrenceCounts[u] += 1;
        higherUnitOccurrenceWeights[u] += w;
    }
    higherUnitStandardisedTotals[u] += toUnitMean * w;
    higherUnitAdjustedTotals[u] += (g == G || lastGroupOfUnit(g)) ? w : toUnitMean * w;
}

void GroupCounting::AE_partial_fidelity(std::int32_t j) {
    // Clearing fisherTestN as well switches the filter off for such a column.
    if (j < 0 || j > G) {
        columnFidelityN = columnFidelityNp = columnFidelitySmallN = columnFidelitySmallNp = 0;
        fisherInputs = FisherInputs{};
        return;
    }
    const auto ji = static_cast<std::size_t>(j);
    const auto u = static_cast<std::size_t>(groupHigherUnits[ji]);
    // Within a unit, N and n cover only that unit's relevés; the group's own counts below are the
    // same either way.
    if (options.nWithinUnit) {
        columnFidelityN = higherUnitReleveCounts[u];
        columnFidelitySmallN = higherUnitOccurrenceWeights[u];
        fisherInputs.fisherTestN = higherUnitReleveCounts[u];
        fisherInputs.fisherTestSmallN = higherUnitOccurrenceCounts[u];
    } else {
        columnFidelityN = table.releveCount;
        columnFidelitySmallN = weightedOccurrenceTotal;
        fisherInputs.fisherTestN = table.releveCount;
        fisherInputs.fisherTestSmallN = occurrenceTotal;
    }
    columnFidelityNp = groupSizes[ji];
    columnFidelitySmallNp = releveScratchB[ji];
    // Has to be filled again for each column, because the core clears these inputs once the filter
    // has run.
    fisherInputs.fisherTestNp = groupSizes[ji];
    fisherInputs.fisherTestSmallNp = groupOccurrenceCounts[ji];
}

void GroupCounting::countSpecies(std::string_view s) {
    AC_partial_fidelity();
    const std::vector<std::int32_t>& columnById = table.releveColumnById;
    const std::vector<std::int32_t>& groupOfColumn = table.releveGroupNumbers;
    // Stops before an incomplete cell at the end of the text.
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(s, pos).number;
        const std::int32_t column =
            (id >= 0 && static_cast<std::size_t>(id) < columnById.size()) ? columnById[static_cast<std::size_t>(id)] : 0;
        // AD reads the column and the weight from these members, so both must be set before the
        // call.
        countedReleveColumn = column;
        cellWeight = coverWeights_[packedCellAt(s, pos).cover];
        // A column beyond the group list falls to group 0, which still adds to the species totals;
        // AD drops only numbers outside 0 to G.
        const std::int32_t g = (column >= 0 && static_cast<std::size_t>(column) < groupOfColumn.size())
                                   ? groupOfColumn[static_cast<std::size_t>(column)]
                                   : 0;
        AD_partial_fidelity(g);
    }
}

}  // namespace kavro
