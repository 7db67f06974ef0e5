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

// Values of one start species by (n, np), reused across start species: most
// partners share a few small counts, so most values are looked up.
class AssociationValueCache {
public:
    // Starts the values of a start species with these N and Np.
    void begin(std::int32_t N);
    // The value cached for (n, np), or nullptr.
    double* find(std::int32_t n, std::int32_t np);
    void keep(std::int32_t n, std::int32_t np, double value);

private:
    static constexpr std::int32_t kSmallNp = 8;
    std::int32_t N_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<double> values_;
    std::vector<std::uint32_t> stamps_;
};

// The paragraph of one start row from its partners' counts by shown row
// (n[r], np[r], r = 1..shownSpeciesCount); "" when the start row is left out
// (a group row, fewer than minFrequency relevés, or absent from fewer than 5).
// The export forms its counts faster; any other way of counting gives the same.
std::string associationExportParagraph(const Table& table, std::int32_t startRow, const std::vector<std::int32_t>& n,
                                       const std::vector<std::int32_t>& np, const AssociationExportOptions& options,
                                       LogFactorials* logFactorials = nullptr, AssociationValueCache* cache = nullptr);

}  // namespace kavro
