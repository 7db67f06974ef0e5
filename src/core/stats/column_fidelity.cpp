/*
 * Gives the fidelity value of one synoptic column from counts that a GroupCounting already holds,
 * and the weight of an occurrence from its cover. Modes A and B pass the column's counts on as
 * they are; mode C works with totals scaled to the mean group size.
 */
#include "core/stats/column_fidelity.h"

#include <cmath>

#include "core/stats/fidelity.h"
#include "core/stats/group_counting.h"

namespace kavro {

double Fidelity(GroupCounting& c, std::int32_t j) {
    if (j < 1 || j > c.G) return 0;
    const GroupCountingOptions& o = c.options;
    if (o.nWithinUnit) {
        const auto u = static_cast<std::size_t>(c.groupHigherUnits[static_cast<std::size_t>(j)]);
        // These overwrite members shared by all columns, and must do so before S is read below.
        c.meanGroupSize = c.higherUnitMeanGroupSizes[u];
        c.standardisedOccurrenceTotal = c.higherUnitStandardisedTotals[u];
        c.adjustedOccurrenceTotal = c.higherUnitAdjustedTotals[u];
    }
    const double N = c.columnFidelityN;
    const double Np = c.columnFidelityNp;
    const double n = c.columnFidelitySmallN;
    const double np = c.columnFidelitySmallNp;
    const double S = c.meanGroupSize;

    FidelityValue r;
    switch (o.standardisationMode) {
    case kStandardisationA:
    case kStandardisationB:
        r = fidelityValue(N, Np, n, np, o.standardisationMode, o.fidelity, c.fidelityWork, &c.fisherInputs,
                   &c.logFactorials);
        break;
    case kStandardisationC:
        // The last group keeps its own size and count here, against a total in which it was added
        // unscaled. Other groups are brought to size S: with S = 20, Np = 10 and np = 4, the count
        // passed is 8.
        if (o.adjustedLastGroup && j == c.G)
            r = fidelityValue(N, Np, c.adjustedOccurrenceTotal, np, kStandardisationC, o.fidelity, c.fidelityWork,
                       &c.fisherInputs, &c.logFactorials);
        else
            r = fidelityValue(N, S, o.adjustedLastGroup ? c.adjustedOccurrenceTotal : c.standardisedOccurrenceTotal,
                       Np > 0 ? S / Np * np : 0.0, kStandardisationC, o.fidelity, c.fidelityWork, &c.fisherInputs,
                       &c.logFactorials);
        break;
    default:
        return 0;
    }
    return r.value_or(0.0);
}

double coverWeight(double v, double transformation) {
    if (transformation == 1) return std::sqrt(v) / 10;
    // A cover of 10 weighs 0.5 and a cover of 1 weighs 0.
    if (transformation == 2) return std::log(v) / std::log(100.0);
    // 0, and any value that names no transformation: cover as a fraction.
    return v / 100;
}

}  // namespace kavro
