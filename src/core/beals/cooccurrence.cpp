/*
 * Ranks the other species by how often they share relevés with one species. The association engine
 * does the counting over the chosen relevés; its counts become percentage rows, the rows are
 * sorted, and the positive list is taken from the front of that order. Every refusal returns early
 * without a result, so a caller has to look at refusal before it uses result.
 */
#include "core/beals/cooccurrence.h"

#include <algorithm>

#include "core/beals/beals_values.h"
#include "core/model/table.h"
#include "core/similarity/association_engine.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro::beals {

std::string coOccurrenceLine(const AssociationRow& row) {
    return rightAlign("(" + associationValueText(row.value) + ")", 8) + "  " + leftAlign(row.name, 28) +
           row.layerText + " " + row.countText;
}

CoOccurrenceOutcome coOccurringSpecies(const Table& t, std::int32_t row, int choice, const ProgressReport& progress) {
    CoOccurrenceOutcome outcome;
    const SpeciesRecord& species = t.speciesRecords[ix(row)];
    AssociationSets sets = countedReleves(t, choice);
    markTargetSpecies(t, sets, species.id);
    // Without a relevé that holds the species, the percentages below would have nothing to divide
    // by.
    if (sets.target < 1) {
        outcome.refusal = CoOccurrenceRefusal::NoneWithSpecies;
        return outcome;
    }
    // counted includes the target relevés, so the difference is the number of relevés without the
    // species: 12 counted with 12 targets leaves 0 and is refused.
    if (sets.counted - sets.target < 1) {
        outcome.refusal = CoOccurrenceRefusal::AllWithSpecies;
        return outcome;
    }
    const std::optional<AssociationCounts> counts = countAssociations(t, sets, progress);
    if (!counts) {
        outcome.refusal = CoOccurrenceRefusal::Cancelled;
        return outcome;
    }

    auto result = std::make_shared<AssociationResult>();
    AssociationResult& r = *result;
    for (std::int32_t i = 1; i <= t.shownSpeciesCount; ++i) {
        if (!isSpeciesRow(t, i)) continue;
        const SpeciesRecord& other = t.speciesRecords[ix(i)];
        // Rare species of the whole table are not counted at all.
        const bool counted = occurrencesOf(t, other.id) >= kCoOccurrenceMinimum;
        // A species too rare in the whole table still becomes a row, but with both counts 0; n = 0
        // then also fails the test on the chosen relevés, so no percentage is worked out for it.
        const std::int32_t n = counted ? counts->n[ix(i)] : 0, np = counted ? counts->np[ix(i)] : 0;
        AssociationRow a;
        a.name = other.name;
        a.speciesId = other.id;
        a.countText = associationCountText(n, np);
        a.layerText = associationLayerText(t.speciesLayers[ix(i)]);
        // One decimal, halves away from zero, before the order and the list.
        if (n >= kCoOccurrenceMinimum)
            a.value = readLeadingNumber(formatNumber(100.0 * np / counts->Np, "0.0"));
        r.rows.push_back(std::move(a));
    }
    // The loop below stops at the first value of 0 and stores positions in the sorted rows, so the
    // rows must be in their final order from here on.
    orderAssociationRows(r.rows);

    double maximum = 0;
    for (std::size_t p = 0; p < r.rows.size(); ++p) {
        const AssociationRow& a = r.rows[p];
        // The species itself, in any layer, is not its own companion.
        if (a.name == species.name) continue;
        // Rounding can produce this 0 too: 1 relevé in 2500 is 0.04 %, which becomes 0.0.
        if (a.value == 0) break;
        r.positive.push_back({coOccurrenceLine(a), p});
        maximum = std::max(maximum, a.value);
    }
    r.source = AssociationSource::CoOccurrence;
    r.windowTitle = "Co-occurring Species";
    r.title = species.name;
    r.presenceText = std::to_string(counts->Np);
    r.totalText = std::to_string(counts->N);
    r.maximumCaption = "Max. co-occurrence (%):";
    r.maximumText = associationValueText(maximum);
    r.positiveCaption = "Perc. Co-occurrence:";
    r.showNegative = false;
    r.startSpeciesId = species.id;
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace kavro::beals
