#pragma once
// The association engine: how often every shown species row occurs in the
// relevés that count (n) and in those of a target set among them (np), in
// one pass over the rows' occurrence strings, with a membership lookup by
// relevé ID. A filler then turns N, Np, n and np into its own value through
// the fidelity core.
//
// Use, e.g. for the species of a colour against the relevés of a species:
//     AssociationSets sets = countedReleves(table, colourIndex);   // or kAssociationAllReleves
//     markTargetSpecies(table, sets, speciesId);   // or markTargetColour, markTargetColumn
//     const AssociationCounts counts = countAssociations(table, sets, progress);
//     // counts.N, counts.Np; counts.n[r], counts.np[r] for shown rows r = 1..S
//     const double v = associationValue(counts.N, counts.Np, counts.n[r], counts.np[r], settings, work);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/progress.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct Table;

// The relevé choice "all relevés" (a colour choice is its index 0..7).
inline constexpr int kAssociationAllReleves = 9;

// Membership of every relevé, by relevé ID: whether it counts and whether
// it is in the target set. The target set only ever holds relevés that count.
struct AssociationSets {
    static constexpr std::uint8_t kCounted = 1;
    static constexpr std::uint8_t kTarget = 2;
    std::vector<std::uint8_t> byId;  // 0..maxReleves
    std::int32_t counted = 0;        // N
    std::int32_t target = 0;         // Np
    bool all = false;                // every relevé counts
};

// The relevés of display columns of one colour index (0..7), or all of them (kAssociationAllReleves).
AssociationSets countedReleves(const Table& table, int colourIndex);
// Every relevé counted, those of display columns of a colour index the
// targets: countedReleves(kAssociationAllReleves) and markTargetColour in one pass.
AssociationSets colourTargets(const Table& table, int colourIndex);
// Adds to the target set the counted relevés that hold the species (a cell
// of a cover code above 0).
void markTargetSpecies(const Table& table, AssociationSets& sets, std::int32_t speciesId);
// Adds the counted relevés of display columns of a colour index.
void markTargetColour(const Table& table, AssociationSets& sets, int colourIndex);
// Adds the counted relevé shown in a display column (a synoptic column's relevés, one by one).
void markTargetColumn(const Table& table, AssociationSets& sets, std::int32_t column);

struct AssociationCounts {
    std::int32_t N = 0;
    std::int32_t Np = 0;
    // By shown species row 1..shownSpeciesCount (index 0 unused).
    std::vector<std::int32_t> n;
    std::vector<std::int32_t> np;
};

// n and np of every shown row (group rows too; fillers leave them out as
// they must). Nothing when progress reported a cancel.
std::optional<AssociationCounts> countAssociations(const Table& table, const AssociationSets& sets,
                                                   const ProgressReport& progress = {});

// The counts against the relevés of one species after another: a species x
// species co-occurrence count formed row by row (the whole matrix would take
// rows squared). n is countAssociations' over the counted relevés; np comes
// from the species lists of the start species' relevés, so a start species
// costs its relevés' species, not every row's occurrence string. Gives the
// counts of markTargetSpecies(speciesId) + countAssociations.
class SpeciesPairCounter {
public:
    // counted: the relevés that count (no target set).
    SpeciesPairCounter(const Table& table, AssociationSets counted);
    // Fails only on a cancel of the base count.
    bool ready() const { return ready_; }
    // The counts with the counted relevés holding speciesId as the target set.
    const AssociationCounts& countWith(std::int32_t speciesId);

private:
    const Table& table_;
    AssociationSets sets_;
    bool ready_ = false;
    AssociationCounts counts_;
    std::vector<std::int32_t> seen_;      // by relevé ID: the last start species that took it
    std::int32_t stamp_ = 0;
    std::vector<std::uint32_t> rowsStart_;  // by relevé ID: where its rows begin in rows_
    std::vector<std::int32_t> rows_;        // the counted relevés' shown rows
    std::vector<std::int32_t> filledRows_;  // rows whose np is not 0
};

// countAssociations for sets that count every relevé, from one pass over the
// cells of the target relevés and the lengths of the species' strings: each
// species cell lies in a counted relevé when the counted relevés hold all the
// cells the species strings hold. The full count where they do not.
std::optional<AssociationCounts> countTargetAssociations(const Table& table, const AssociationSets& sets,
                                                         const ProgressReport& progress = {});

// The association value: the measure of the settings, no group-size
// standardisation, no Fisher filter; 0 when n is 0, when the target set is
// empty or takes every relevé, and where the measure gives no value.
double associationValue(double N, double Np, double n, double np, const FidelitySettings& settings,
                        FidelityWork& work, LogFactorials* logFactorials = nullptr);

// A species-group row ("###" name): no species, never counted, valued or listed.
bool isSpeciesGroupName(const std::string& name);

}  // namespace kavro
