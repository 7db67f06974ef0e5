#pragma once
// Input of two numerical programs for the relevés of one colour: the MULVA
// data file (covers as one-character ordinal codes) and the MATLAB text
// matrix of cover percentages.

#include <cstdint>
#include <vector>

#include "core/export/text_sink.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

// The ordinal code of a cover percentage ("." for absent and out of range).
char mulvaOrdinalCode(int cover);

// The data scale of a MULVA file.
enum class MulvaScale { PresenceAbsence = 1, Ordinal = 2, Percentage = 3 };

// Relevés of colourIndex in relevé-ID order, the shown species (not "###"
// rows) that occur in them in species-ID order, the covers in the scale.
// releveIds, when given, receives the relevé ID of each record (the MULVA
// relevé list). False when cancelled.
bool writeMulvaFile(const Table& table, std::int32_t colourIndex, TextSink& out, const ProgressReport& progress = {},
                    MulvaScale scale = MulvaScale::Ordinal, std::vector<std::int32_t>* releveIds = nullptr);

// One line per shown species row: for each column of colourIndex, in
// display order, the cover (0 where absent) and a TAB. False when cancelled.
bool writeMatlabFile(const Table& table, std::int32_t colourIndex, TextSink& out, const ProgressReport& progress = {});

}  // namespace kavro
