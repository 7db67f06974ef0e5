/*
 * Builds the starting order for the sorts; entry 0 is filler, and a negative n gives that entry
 * alone.
 */
#include "core/sorting/fifo_quicksort.h"

#include <numeric>

namespace kavro::sorting {

std::vector<std::int32_t> identityOrder(std::int32_t n) {
    std::vector<std::int32_t> order(static_cast<std::size_t>(n < 0 ? 0 : n) + 1);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

}  // namespace kavro::sorting
