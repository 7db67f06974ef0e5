#pragma once
// The Table Beals file: for every relevé and every target species (rows of
// species colour 1), the mean over the reference species (colour 2) found
// in the relevé of the share of each reference species' weight that falls
// in relevés of the target species.

#include <cstdint>

#include "core/export/text_sink.h"

namespace kavro {

struct Table;

// What the file would hold: the target and reference rows, and the relevés
// that hold a reference species (each gives one line per target species).
struct TableBealsExtent {
    std::int32_t targets = 0, references = 0;
    std::int64_t releves = 0;
    std::int64_t lines() const { return targets * releves; }
};
TableBealsExtent tableBealsExtent(const Table& table);

// One line per relevé and target species with at least one reference
// species in the relevé: name;relevé;S/C;cover;S;C. A reference species
// whose weights sum to 0 is left out.
void writeTableBeals(const Table& table, TextSink& out);

}  // namespace kavro
