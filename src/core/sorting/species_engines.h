#pragma once
// Orders of species rows by prepared keys. Each engine reads the rows
// 1..n of the table (their colour indexes) and returns the new order;
// installing it is the command's business. With a colour chosen only the
// rows of that colour index take part: they are sorted among the positions
// they hold, every other row keeps its position.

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

// Colour index of each species row 1..n of the table (entry 0 unused).
std::vector<std::int32_t> speciesRowColours(const Table& table, std::int32_t n);

// Rows by key texts, the greatest first (tridenidruhupodlemat).
Order rowsByKeyTextsDescending(const FixedKeys& keys, std::span<const std::int32_t> colours, std::int32_t n,
                               int colour, const SortStep* step = nullptr);

// Rows by numbers, the largest first (trideni_chi_pro_druhy).
Order rowsByNumbersDescending(std::span<const double> keys, std::span<const std::int32_t> colours,
                              std::int32_t n, int colour);

// Values 1..n, the largest first (trideni_chi; also the order of the
// Beals smoothing lines, trideni_smoothing): the positions in the new order.
Order valuesDescending(std::span<const double> values, std::int32_t n);

// Keys 1..n with a companion each, the largest first, pivot in the middle
// and every segment partitioned (trideni_chi3).
Order valuesDescendingMiddlePivot(std::span<const double> values, std::int32_t n);

// The four sorts of rows by species-data keys: text or number, ascending or
// descending (tridenidruhupodlemat2, ...mat4, ...chi, ...chi3).
Order rowsBySpeciesDataTexts(const FixedKeys& keys, std::span<const std::int32_t> colours, std::int32_t n,
                             int colour, bool descending);
Order rowsBySpeciesDataNumbers(std::span<const double> keys, std::span<const std::int32_t> colours,
                               std::int32_t n, int colour, bool descending);

// Rows by species name, the smallest first (Sort Species Alphabetically).
Order rowsByName(const Table& table, std::int32_t n, int colour);

// Applies an order to a list of values: result[p] = values[order[p]].
template <class T>
std::vector<T> inOrder(const std::vector<T>& values, const Order& order) {
    std::vector<T> out(values.size());
    for (std::size_t p = 1; p < order.size(); ++p) out[p] = values[static_cast<std::size_t>(order[p])];
    return out;
}

}  // namespace kavro::sorting
