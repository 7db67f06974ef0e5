#pragma once
// Sort Relevés (tridenisnimku2): relevés that hold the species of the chosen
// species colour, and hold them high in the table, come first. Species-group
// rows ("###" names) decide before ordinary species; ties keep the previous
// column order.

#include <array>
#include <cstdint>
#include <vector>

#include "core/sorting/fifo_quicksort.h"
#include "core/sorting/keys.h"
#include "core/sorting/sort_species_engine.h"

namespace kavro {
struct Table;
}

namespace kavro::sorting {

struct SortRelevesOptions {
    int releveColour = kAllColours;    // columns sorted
    int speciesColour = kAllColours;   // rows that make the key
    // Only the number of selected ordinary species counts.
    bool countOnly = false;
};

// The key of each participating column (larger first); refusal set when
// there is nothing to sort or the user cancelled.
struct ReleveKey {
    std::array<unsigned char, 27> bytes{};
    bool takes = false;
    std::int32_t column = 0;
};
struct ReleveKeys {
    SortRefusal refusal = SortRefusal::None;
    std::vector<ReleveKey> keys;   // by column 0..n, the keys inline
};
ReleveKeys sortRelevesKeys(const Table& table, const SortRelevesOptions& options, const SortStep* step = nullptr);
// The columns of the colour by their keys, the larger first.
Order sortRelevesByKeys(std::vector<ReleveKey> keys, int releveColour, const SortStep* step = nullptr);

// Both steps. step is called once per column while the keys are built, and
// now and then during the sort; false from it cancels.
SortResult sortRelevesOrder(const Table& table, const SortRelevesOptions& options, const SortStep* step = nullptr);

}  // namespace kavro::sorting
