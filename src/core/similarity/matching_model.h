#pragma once
// Matching of relevés against the relevé groups (the columns of the synoptic
// table). One model serves the Matching view, its export, the sort and the
// short head, and any later feature that rates relevés against groups:
//   1. SpeciesGroupCounts: species x group presence counts (int32) and the
//      group sizes, from one pass over the relevé strings;
//   2. MatchingModel: for every (species, group) its constancy and its
//      positive fidelity, computed once, and the group totals TC and TP;
//   3. evaluateReleve: one relevé's index values, best group and quality,
//      from the model alone (its species' precomputed values summed);
//      evaluateReleves the same for many relevés at once (the export).
// Rows of species groups ("###") and formally deleted rows are no species here.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/progress.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct Table;

// The indices as the Matching menu, view and export number them.
enum class MatchingIndex : int { FPFI = 1, PFDI = 2, FQI = 3 };

struct SpeciesGroupCounts {
    std::int32_t releveCount = 0;          // N
    std::int32_t groupCount = 0;           // G
    std::vector<std::int32_t> groupSizes;  // [g], g = 1..G; [0] unused
    std::int32_t idLimit = 0;              // species IDs run 1..idLimit - 1
    std::vector<std::int32_t> counts;      // [id * G + g - 1]: relevés of group g holding the species
    std::vector<std::int32_t> totals;      // [id]: relevés holding the species (n)
    std::vector<std::uint8_t> counted;     // [id]: 1 for a species of a shown row that is no group row
    // Cover weights (only when asked for): sums of the weights per (species,
    // group) laid out as counts, and per species.
    std::vector<double> weighted;
    std::vector<double> weightedTotals;

    bool takesPart(std::int32_t id) const {
        return id >= 1 && id < idLimit && counted[static_cast<std::size_t>(id)] != 0;
    }
    std::int32_t count(std::int32_t id, std::int32_t g) const {
        return counts[static_cast<std::size_t>(id) * static_cast<std::size_t>(groupCount) +
                      static_cast<std::size_t>(g - 1)];
    }
};

// Cover weighting of the fidelity: the weight of a cell is its cover
// transformed (line 89: 0 / 100, 1 square root / 10, 2 log / log 100); a
// cover below 1 % weighs 1.
struct CoverWeighting {
    bool on = false;
    double transformation = 0;
};

// The group of every display column 1..releveCount ([0] unused) and G.
// Counts every shown species (no group rows) in one pass over the relevé
// strings of the columns.
SpeciesGroupCounts countSpeciesByGroup(const Table& table, std::span<const std::int32_t> groupOfColumn,
                                       std::int32_t groupCount, CoverWeighting weighting = {});

struct MatchingOptions {
    std::int32_t standardisation = kStandardisationA;  // 0 A, 1 B, 2 C
    bool allButLastGroup = false;                      // line 76 is 1
    CoverWeighting cover;                              // lines 78 and 89
    FidelitySettings fidelity;
    bool operator==(const MatchingOptions& o) const;
};

// What one (species, group) adds to a relevé's sums.
struct MatchingTerms {
    double constancy = 0;  // 100 np / Np
    double positive = 0;   // the fidelity when above 0, else 0
};

struct MatchingModel {
    SpeciesGroupCounts counts;
    // What the model was made from: the grouping, the relevé of each
    // column, a stamp of the shown species and the options.
    std::vector<std::int32_t> groupOfColumn;
    std::vector<std::int32_t> releveIds;
    std::uint64_t speciesStamp = 0;
    MatchingOptions options;
    double meanGroupSize = 0;                 // M of standardisation C
    // Per (species, group), laid out as counts.counts: 100 np / Np, and the
    // relevé evaluation's fidelity when above 0 (else 0).
    std::vector<MatchingTerms> terms;
    // The same for the relevé sums: the constancies of each species' row,
    // and only its positive fidelities (few groups per species), by species
    // ID from positiveStart[id] to positiveStart[id + 1].
    std::vector<double> constancyRows;
    std::vector<std::int32_t> positiveStart;
    std::vector<std::int32_t> positiveGroup;  // g - 1
    std::vector<double> positiveValue;
    std::vector<double> constancyTotals;  // TC [g]
    std::vector<double> positiveTotals;   // TP [g]

    std::int32_t groupCount() const { return counts.groupCount; }
};

// The whole model from one pass and one fidelity per (species, group).
// Nothing when progress asked to stop.
std::optional<MatchingModel> buildMatchingModel(const Table& table, std::vector<std::int32_t> groupOfColumn,
                                                std::int32_t groupCount, const MatchingOptions& options,
                                                const ProgressReport& progress = {});

// Fills constancyRows and the positive lists from terms (buildMatchingModel
// does; a model put together by hand calls it once its terms are set).
void layOutReleveSums(MatchingModel& model);

// The constancies, fidelities and totals of counts made elsewhere (the
// expert file's frequency table); the model's table stamps stay empty. A
// group without relevés adds 0 to every term. Nothing when progress asked
// to stop.
std::optional<MatchingModel> matchingModelFromCounts(SpeciesGroupCounts counts, const MatchingOptions& options,
                                                     const ProgressReport& progress = {});

// Whether the model still describes the table, grouping and options: the
// same relevés in the same columns and groups, the same shown species with
// occurrence strings of the same lengths.
bool modelDescribes(const MatchingModel& model, const Table& table, std::span<const std::int32_t> groupOfColumn,
                    const MatchingOptions& options);

// An index value from the relevé's sums and the group totals; a term whose
// total is 0 contributes 0.
double matchingIndexValue(MatchingIndex index, double releveConstancy, double constancyTotal,
                          double relevePositive, double positiveTotal);

struct ReleveMatching {
    std::vector<double> values;  // [g - 1]
    std::int32_t bestGroup = 0;  // first group of the largest positive value; 0 when none
    double quality = 0;          // sum of the positive values / the largest; 0 when none
};

// One relevé (its occurrence string) against every group. Reuses out's and
// scratch's storage, so a loop over many relevés allocates nothing.
void evaluateReleve(const MatchingModel& model, std::string_view releveString, MatchingIndex index,
                    ReleveMatching& out, std::vector<MatchingTerms>& scratch);

// The terms once more, laid out for evaluating many relevés at once.
// The constancies (dense: nearly every species is in nearly every group)
// come in runs of kWidth groups, run after run, each species holding a
// run's constancies in one cache line, so that one run of every species (a
// few hundred KB) stays in the core's cache while a block of relevés adds
// its rows. The positive fidelities are few per species (most are 0): each
// species holds its first kSlots of them with their groups, the rest
// apart. Then come the group totals as the values' divisions take them.
struct MatchingRuns {
    static constexpr std::size_t kWidth = 8;
    static constexpr std::size_t kEntry = kWidth;
    static constexpr std::size_t kSlots = 4;
    static constexpr std::size_t kSpares = 16;
    std::size_t runCount = 0;        // ceil(G / kWidth)
    std::size_t rowCount = 0;        // species IDs 0..idLimit - 1
    std::size_t lastWidth = kWidth;  // groups per entry of the last run: 2, 4 or kWidth
    // [run][id][kEntry] from `offset`, the last run [id][lastWidth]; groups past G hold 0.
    std::vector<double> storage;
    std::size_t offset = 0;          // where the cache-line-aligned rows begin
    // A species' positive fidelities: unused slots add +0 to spare lanes
    // past the groups (from runCount * kWidth); further ones lie in
    // moreLane/moreValue from moreFrom to moreTo.
    struct alignas(64) Positives {
        double value[kSlots] = {};
        std::uint32_t lane[kSlots] = {};
        std::uint32_t moreFrom = 0, moreTo = 0;
    };
    std::vector<Positives> positives;  // [id]
    std::vector<std::uint32_t> moreLane;
    std::vector<double> moreValue;
    // Per group j = 0..runCount * kWidth - 1: the totals, 1 in place of a 0
    // (and past G), and whether the total is not 0.
    std::vector<double> constancyDivisors, positiveDivisors;
    std::vector<std::int64_t> constancyUsed, positiveUsed;
    // [id]: where the species' entry begins in a run; kNoEntry for an ID
    // that does not count (and for 0, which is never a species).
    static constexpr std::uint32_t kNoEntry = 0xffffffffu;
    std::vector<std::uint32_t> entryOf;

    const double* run(std::size_t r) const { return storage.data() + offset + r * rowCount * kEntry; }
};

MatchingRuns layOutRuns(const MatchingModel& model);

// Room reused from block to block (one per thread).
struct MatchingBlockWork {
    std::vector<std::uint32_t> entries;  // where each relevé's counted species lie in a run, relevé after relevé
    std::vector<std::size_t> starts;
    std::vector<double> sums;           // constancies, [relevé][run][kEntry], as the runs
    std::vector<double> positive;       // one relevé's positive fidelities [lane], and the spare lanes
    ReleveMatching releves[4];          // finished four at a time
};

// What evaluateReleve gives for each relevé, bit for bit, handed to
// each(i, result) in order.
void evaluateReleves(const MatchingModel& model, const MatchingRuns& runs, std::span<const std::string_view> releves,
                     MatchingIndex index, MatchingBlockWork& work,
                     const std::function<void(std::size_t, const ReleveMatching&)>& each);

// The quality to one decimal, halves to the even neighbour (view and export).
double roundedQuality(double quality);

// Texts of a value: the view's cell, Int(10 v + 0.5) / 10 ("0.0", "12.3",
// "-0.1"), and the export's, half to even (0.25 -> "0.2", 0.75 -> "0.8").
std::string viewValueText(double value);
std::string exportValueText(double value);

}  // namespace kavro
