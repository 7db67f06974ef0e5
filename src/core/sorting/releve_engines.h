#pragma once
// Orders of relevé columns by prepared keys (one key per display column
// 1..n). Each returns the new order; which column attributes travel with a
// relevé, and the rebuilding of the indexes, is the installing command's.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/sorting/fifo_quicksort.h"
#include "core/sorting/keys.h"

namespace kavro {
struct Table;
}

namespace kavro::sorting {

// Colour index of each relevé column 1..n (entry 0 unused).
std::vector<std::int32_t> releveColumnColours(const Table& table, std::int32_t n);

// All columns by key texts, the smallest first; equal keys are never
// exchanged with each other (trideni_snimku_podle_mat50).
Order columnsByKeyTexts(const FixedKeys& keys, std::int32_t n, const SortStep* step = nullptr);

// Columns by numbers, the largest first (tridenisnimkupodleC), or by key
// texts, the smallest first (tridenisnimkupodleM). With a colour only the
// columns of that colour index take part, among the positions they hold.
Order columnsByNumbersDescending(std::span<const double> keys, std::span<const std::int32_t> colours,
                                 std::int32_t n, int colour, const SortStep* step = nullptr);
Order columnsByKeyTextsFiltered(const FixedKeys& keys, std::span<const std::int32_t> colours, std::int32_t n,
                                int colour, const SortStep* step = nullptr);

// All columns by texts of any length, the smallest first; a prefix comes
// first (tridenisnimkupodlepomoc2: the cluster viewer's keys).
Order columnsByClusterKeys(std::span<const std::string> keys, std::int32_t n);

// Random keys 1..n, the smallest first: the positions in the new order,
// which carry their companions (tridenisnimkupodlepomoc3).
Order randomKeysAscending(std::span<const double> keys, std::int32_t n);

// All columns by numbers, the largest first, after a new order of the
// synoptic columns (tridenisnimku_syntab).
Order columnsBySynopticKeys(std::span<const double> keys, std::int32_t n);

// Columns by distinct whole-number ranks, the smallest first (the moves of
// relevés and species).
Order byRanks(std::span<const std::int64_t> ranks, std::int32_t n, const SortStep* step = nullptr);

}  // namespace kavro::sorting
