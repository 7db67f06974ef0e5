#pragma once
// The fidelity core: how strongly a species is bound to a target group of
// relevés, from the four counts of a 2 x 2 table, by the measure chosen in
// the Options, with optional group-size standardisation and Fisher's
// significance filter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/stats/fidelity_state.h"

namespace kavro {

class LogFactorials;

// A fidelity value, or nothing when the counts admit no measure (distinct from 0).
using FidelityValue = std::optional<double>;

// Measure indexes (fidelityMeasureIndex); 3 is the separator line of the list.
enum FidelityMeasure : std::int32_t {
    kUHypergeometricAdjusted = 1,
    kPhi = 2,
    kMeasureSeparator = 3,
    kChiSquare = 4,
    kChiSquareAdjusted = 5,
    kGTest = 6,
    kGTestAdjusted = 7,
    kUBinomialB = 8,
    kUBinomialBAdjusted = 9,
    kUBinomialA = 10,
    kUBinomialAAdjusted = 11,
    kUHypergeometric = 12,
    kFisherExact = 13,
    kDufreneLegendre = 14,
    kGTestSpecGroup = 15,
    kGTestGroupSpec = 16,
};

// Group-size standardisation codes.
enum Standardisation : std::int32_t { kStandardisationA = 0, kStandardisationB = 1, kStandardisationC = 2 };

// Value that Fisher's filter puts in place of a value that is not significant.
inline constexpr double kNotSignificant = -0.00001;
// Values above this are capped to it.
inline constexpr double kFidelityCap = 999;

// What the core reads from the settings, gathered once per computation.
struct FidelitySettings {
    std::int32_t measure = kPhi;          // fidelityMeasureIndex
    double standardSize = 50;             // line 54, percent of N, 0 < s < 100
    bool sizeForTargetGroupInC = false;   // line 84 is 1
    bool fisherFilter = false;            // line 55 is not "No"
    double fetSignificance = 3;           // threshold as -log10 P
};

// Settings line 54 as a standard group size: a value not above 0 or not below
// 100 reads as 50. The line itself is left as it is.
double standardGroupSize(std::string_view line54);

// The fidelity of a species to a target group. N, Np, n, np: relevés in the
// data set, in the group, with the species, in the group with the species
// (whole numbers as a rule; weighted or standardised sums are allowed).
// standardisation: 0 = A (none), 1 = B (target group at the standard size),
// 2 = C (sizes equalised by the caller; the target group also takes the
// standard size when line 84 is 1); other codes act as A. work receives the
// work values; with fisher given and fisher->fisherTestN > 0 the filter
// tests those raw counts and then clears them.
// A table of log-factorials, when given, serves Fisher's exact test (the
// measure and the filter) of a computation that runs many; the values are
// the same without it.
FidelityValue fidelityValue(double N, double Np, double n, double np, std::int32_t standardisation,
                     const FidelitySettings& settings, FidelityWork& work, FisherInputs* fisher = nullptr,
                     LogFactorials* logFactorials = nullptr);

// The phi coefficient of one species to many groups, from whole counts
// without standardisation: out[j] is exactly what fidelityValue gives for the phi
// measure in mode A without the Fisher filter for N, Np[j], n, np[j], or 0
// where it gives no value (as the column fidelity shows it). N must be below
// 10^9, so that no count is snapped. One plain loop, for the cells of a
// synoptic table of many species.
void phiOfWholeCounts(double N, double n, const double* Np, const double* np, double* out, std::size_t count);

}  // namespace kavro
