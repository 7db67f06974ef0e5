#pragma once
// The strongest partners of every frequent species, one paragraph per start
// species, for the RTF export file. Every shown species row (group rows
// left out) is taken in turn as the start species over all relevés; its
// partners are valued by the association measure and the strongest come
// first.
//
// The relevés that hold the start species are walked once each, species by
// species, so the co-occurrences of one start species cost its relevés'
// species, not every partner's occurrence string.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/progress.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct Table;

struct AssociationExportOptions {
    std::int32_t partners = 5;      // the number of partners written
    std::int32_t minFrequency = 5;  // of the start species and of a valued partner
    FidelitySettings fidelity;
};

// The whole fragment: two small spacers, then the paragraphs. Nothing when
// progress reported a cancel.
std::optional<std::string> associationExportFragment(const Table& table, const AssociationExportOptions& options,
                                                     const ProgressReport& progress = {});

// The paragraph of one start row from its partners' counts by shown row
// (n[r], np[r], r = 1..shownSpeciesCount); "" when the start row is left out
// (a group row, fewer than minFrequency relevés, or absent from fewer than 5).
// The export forms its counts faster; any other way of counting gives the same.
std::string associationExportParagraph(const Table& table, std::int32_t startRow, const std::vector<std::int32_t>& n,
                                       const std::vector<std::int32_t>& np, const AssociationExportOptions& options,
                                       LogFactorials* logFactorials = nullptr);

}  // namespace kavro
