#pragma once
// The co-occurring species of one species: for every other species, the
// percentage of the species' relevés (among the chosen ones) that it also
// occupies, for the association window. Counted through the association
// engine with the species' relevés as the target set.

#include <cstdint>
#include <memory>
#include <string>

#include "core/platform/progress.h"
#include "core/similarity/association_result.h"

namespace kavro {

struct Table;

namespace beals {

// A species must occur in at least this many relevés of the whole table,
// and of the chosen relevés, to be listed.
inline constexpr std::int32_t kCoOccurrenceMinimum = 5;

enum class CoOccurrenceRefusal { None, NoneWithSpecies, AllWithSpecies, Cancelled };
struct CoOccurrenceOutcome {
    CoOccurrenceRefusal refusal = CoOccurrenceRefusal::None;
    std::shared_ptr<AssociationResult> result;
};

// The species of display row `row` within the relevés of colour index
// choice (0..7) or all relevés (kAssociationAllReleves).
CoOccurrenceOutcome coOccurringSpecies(const Table& table, std::int32_t row, int choice,
                                       const ProgressReport& progress = {});

// A list line: "(" percentage "0.00" ")" right-aligned in 8, two blanks,
// the name padded or cut to 28, the layer text, a blank, the count text.
std::string coOccurrenceLine(const AssociationRow& row);

}  // namespace beals
}  // namespace kavro
