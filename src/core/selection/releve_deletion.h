#pragma once
// Removing the relevés of one colour from the table. What can fail or be
// cancelled (the caller's header data rewrite) runs on the plan, before the
// table changes; applying the plan then cannot fail, so that a refused or
// cancelled deletion leaves the table as it was, and it works in place:
// every array and string closes up where it stands, nothing of the table's
// size is copied or allocated.

#include <cstdint>
#include <vector>

#include "core/model/table.h"

namespace kavro {

struct ReleveDeletionPlan {
    std::int32_t oldCount = 0;
    std::int32_t keptCount = 0;
    std::vector<std::int32_t> newIdOfOld;  // [old ID] the new ID, 0 for a deleted relevé
};

// The relevés whose column has colour index `colour` go; the others keep
// their order of IDs, numbered from 1.
ReleveDeletionPlan planReleveDeletion(const Table& table, std::int32_t colour);

// Closes the table up by the plan: per-relevé arrays to the new IDs, species
// strings without the deleted relevés' cells and renumbered, the kept columns
// closed up from the left, counts, releveColumnById and the species
// frequencies. Species colours and rows are the caller's.
void applyReleveDeletion(Table& table, const ReleveDeletionPlan& plan);

}  // namespace kavro
