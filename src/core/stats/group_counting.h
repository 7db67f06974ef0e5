#pragma once
// The counting steps that every evaluation of species against the relevé
// groups shares (synoptic tables, their image and exports, column analyses):
//   A, B  once per computation: higher-level units and mean group sizes;
//   C     per species: clear the accumulators;
//   D     per occurrence: count it;
//   E     per column: lay out N, Np, n, np for the column fidelity.
// Arrays are zero-based; element 0 gathers whatever has no unit.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/stats/fidelity.h"
#include "core/stats/fidelity_state.h"
#include "core/stats/hypergeometric.h"

namespace kavro {

struct Table;

// The settings and selectors the steps read, taken once per computation.
struct GroupCountingOptions {
    bool hierarchyOn = false;          // separator hierarchy checked
    std::int32_t level = 1;            // level that cuts the groups (1..6)
    bool adjustedLastGroup = false;    // line 76 is 1: standardise all but the last group
    bool nWithinUnit = false;          // line 83 is 1: N is the higher-level unit
    bool coverWeighted = false;        // line 78 above 0
    double coverTransformation = 0;    // line 89
    std::int32_t standardisationMode = 2;
    FidelitySettings fidelity;
};

// Relevés per group 0..G from releveGroupNumbers (G = group of the last column).
std::vector<std::int32_t> countGroupSizes(const Table& table);

class GroupCounting {
public:
    // groupSizes: relevés per group, 0..G, as the synoptic set-up counted them.
    GroupCounting(const Table& table, std::vector<std::int32_t> groupSizes, GroupCountingOptions options);

    // Step A: higher-level units of the relevé columns and groups. The unit
    // of every relevé column is kept only while keepReleveUnits is set (step D
    // needs it; a computation from per-group counts does not).
    void AA_partial_fidelity();
    bool keepReleveUnits = true;
    // Step B: mean group size of the table and of each unit.
    void AB_partial_fidelity();
    // Step C: starts a species.
    void AC_partial_fidelity();
    // Step D: counts one occurrence in group g, at countedReleveColumn with cellWeight.
    void AD_partial_fidelity(std::int32_t g);
    // Step E: the fidelity inputs and Fisher inputs of column j.
    void AE_partial_fidelity(std::int32_t j);

    // Steps C and D over a species' occurrence string: relevé ID -> column
    // (releveColumnById) -> group, weight by cover when line 78 asks for it.
    void countSpecies(std::string_view speciesOccurrenceString);

    // Weight of an occurrence with this cover code.
    double weightOf(unsigned char coverCode) const { return coverWeights_[coverCode]; }

    const Table& table;
    GroupCountingOptions options;
    std::int32_t G = 0;
    std::vector<std::int32_t> groupSizes;

    // Steps A and B.
    std::vector<std::int32_t> releveHigherUnits;
    std::vector<std::int32_t> groupHigherUnits;
    std::vector<std::int32_t> higherUnitReleveCounts;
    std::vector<std::int32_t> higherUnitGroupCounts;
    std::vector<double> higherUnitMeanGroupSizes;
    double meanGroupSize = 0;

    // Per species (steps C and D).
    std::vector<std::int32_t> groupOccurrenceCounts;  // 0..G + 100
    std::vector<double> releveScratchB;               // weighted occurrences per group
    std::int32_t occurrenceTotal = 0;
    double weightedOccurrenceTotal = 0;
    double standardisedOccurrenceTotal = 0;
    double adjustedOccurrenceTotal = 0;
    std::vector<std::int32_t> higherUnitOccurrenceCounts;
    std::vector<double> higherUnitOccurrenceWeights;
    std::vector<double> higherUnitStandardisedTotals;
    std::vector<double> higherUnitAdjustedTotals;
    // Work arrays of the synoptic painters, cleared with every species.
    std::vector<double> speciesScratchA;
    std::vector<double> speciesScratchB;
    std::vector<double> releveScratchC;
    std::vector<std::array<std::int32_t, 101>> synopticCountMatrix;  // [group][0..100]

    // Inputs of step D.
    std::int32_t countedReleveColumn = 0;
    double cellWeight = 1;

    // Outputs of step E.
    double columnFidelityN = 0;
    double columnFidelityNp = 0;
    double columnFidelitySmallN = 0;
    double columnFidelitySmallNp = 0;
    FisherInputs fisherInputs;
    // Work values of the last fidelity call of these counts.
    FidelityWork fidelityWork;
    // Log-factorials up to N for Fisher's exact test of these counts.
    LogFactorials logFactorials;

private:
    bool lastGroupOfUnit(std::int32_t g) const;
    std::array<double, 256> coverWeights_{};
};

}  // namespace kavro
