#pragma once
// Beals smoothing: how probable each species of the table is in a relevé,
// judged by the species the relevé holds. The value of species a in relevé
// t is the mean, over the species k of t, of M(a, k) / N(k): M counts the
// relevés holding both, N(k) those holding k, both counted from the
// occurrence strings. Group rows ("###") are no species: they are never
// part of a relevé's species nor valued.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/platform/progress.h"

namespace kavro {

struct Table;

namespace beals {

// A shown row that is a species (not a "###" group row).
bool isSpeciesRow(const Table& table, std::int32_t row);

// The species of relevé t that count (their rows shown, no group rows), as
// species IDs in the order of t's cells, with their cover codes.
struct ReleveSpecies {
    std::vector<std::int32_t> ids;
    std::vector<unsigned char> covers;
};
ReleveSpecies releveSpecies(const Table& table, std::int32_t releveId);

// Number of relevés holding species id: the cells of its string.
std::int32_t occurrencesOf(const Table& table, std::int32_t speciesId);

// Pair counts of every species with a relevé's species (the targets): with
// members[start[r] .. start[r + 1]) the targets relevé r holds,
// pairs[a * targets + j] counts the relevés holding species a and target j.
// Progress runs up to progressTotal over the relevés; nullopt when cancelled.
std::optional<std::vector<std::uint32_t>> targetPairCounts(const Table& table, const std::vector<std::uint32_t>& start,
                                                           const std::vector<std::uint32_t>& members,
                                                           std::size_t targets, const ProgressReport& progress,
                                                           std::int64_t progressTotal);

// Three decimals, halves to the even neighbour: the Beals rounding of
// x = value x 1000 (x exactly as computed, no decimal detour).
double thousandthsHalfEven(double x);

// The value of one species row of a relevé.
struct RowValue {
    std::int32_t row = 0;     // display row
    double value = 0;         // three decimals
    bool present = false;     // the species occurs in the relevé
    int cover = 0;            // its cover percentage when present
};

// Values of every species row (display order) of relevé t from the
// co-occurrences in all relevés. withoutActual takes 1 / S off the value of
// each present species. S = 0 gives every value 0. Empty when cancelled.
std::vector<RowValue> valuesFromAllReleves(const Table& table, std::int32_t releveId, bool withoutActual,
                                           const ProgressReport& progress = {});

// Options of the probability table (whole relevés of one colour).
struct ProbabilityTableOptions {
    int colourIndex = 0;        // relevés whose colour index is this get lines
    double limit = 0.1;         // lines for keys (value, + 1 when present) at least this
    // The pair table is held dense while it fits these bytes, otherwise in
    // blocks of target species of that size.
    std::size_t pairTableBytes = std::size_t{256} << 20;
    std::size_t threads = 0;    // 0: every core
};

// One line of the table: "relevé number;species number;layer;key" + CR LF.
std::string probabilityLine(std::int32_t releveNumber, std::int32_t speciesNumber, int layer, std::int64_t keyThousandths);

// Writes the probability table through put (called with pieces in order).
// False when cancelled or when a block could not be put aside (error says
// why); put has then been given only part of the table.
struct ProbabilityTableRun {
    bool ok = true;
    std::string error;
    std::size_t blocks = 0;          // blocks of target species used (1: dense)
    std::size_t pairBytes = 0;       // bytes of the pair table held at once
};
ProbabilityTableRun writeProbabilityTable(const Table& table, const ProbabilityTableOptions& options,
                                          const std::function<bool(std::string_view)>& put,
                                          const ProgressReport& progress = {});

}  // namespace beals
}  // namespace kavro
