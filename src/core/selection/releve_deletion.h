#pragma once
// Removing the relevés of one colour from the table. Everything the table
// holds for the relevés that stay is worked out aside first (the new IDs,
// the species strings renumbered, the columns closed up), so that a
// cancelled or refused deletion leaves the table as it was; installing
// then moves it in at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro {

struct StagedReleveDeletion {
    std::int32_t oldCount = 0;
    std::int32_t keptCount = 0;
    std::vector<std::int32_t> newIdOfOld;  // [old ID] the new ID, 0 for a deleted relevé
    // [species ID] 1..speciesRowCount: cells of deleted relevés left out, the others renumbered.
    std::vector<std::string> speciesOccurrences;
    // [new column] 1..keptCount: the kept columns closed up from the left.
    std::vector<ReleveNumber> releveNumbers;
    std::vector<ColourEntry> releveColours;
    std::vector<std::int16_t> releveSeparatorLevels;
    std::vector<std::int32_t> releveSpeciesCounts;
    std::vector<std::int32_t> releveGroupNumbers;
};

// The relevés whose column has colour index `colour` go. Nothing when
// progress stops it.
std::optional<StagedReleveDeletion> stageReleveDeletion(const Table& table, std::int32_t colour,
                                                        const ProgressReport& progress = {});

// Moves the staged deletion into the table: per-relevé arrays to the new
// IDs, species strings, columns, counts, releveColumnById and the species
// frequencies. Species colours and rows are the caller's.
void installReleveDeletion(Table& table, StagedReleveDeletion&& staged);

}  // namespace kavro
