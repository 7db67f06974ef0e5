#pragma once
// Sort Species (tridenidruhu2): the diagonal arrangement of the species
// rows. Species that occur in more relevés of the chosen relevé colour come
// first; among equal counts, the one whose occurrences stand further left
// (then with the greater cover) comes first. While a constancy synoptic
// table is shown the species are ordered by their constancy in the relevé
// groups 1 to 4 instead.

#include <cstdint>

#include "core/sorting/fifo_quicksort.h"
#include "core/sorting/keys.h"

namespace kavro {
struct Table;
}

namespace kavro::sorting {

enum class SpeciesKeyKind {
    Releves,                // by the occurrences in the relevés
    PercentageConstancy,    // constancy tables shown
    CategoricalConstancy,
    AbsoluteConstancy,
};

struct SortSpeciesOptions {
    int speciesColour = kAllColours;   // rows sorted: a colour index or all
    int releveColour = kAllColours;    // relevés that make the key
    SpeciesKeyKind keys = SpeciesKeyKind::Releves;
    // Lower layer codes first, before every other criterion.
    bool layerFirst = false;
};

enum class SortRefusal { None, NoSpecies, NoReleves, Cancelled };

struct SortResult {
    SortRefusal refusal = SortRefusal::None;
    Order order;
};

// step is called once per relevé column while the keys are built, and
// now and then during the sort; false from it cancels.
SortResult sortSpeciesOrder(const Table& table, const SortSpeciesOptions& options, const SortStep* step = nullptr);

}  // namespace kavro::sorting
