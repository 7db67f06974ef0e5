#pragma once
// The percentage constancy or average cover synoptic table as a Cornell
// condensed file: the relevé groups are the samples, the species rows the
// species.

#include <cstdint>

#include "core/export/text_sink.h"
#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct Table;

enum class SynopticCornellMode { Percentage = 0, AverageCover = 1 };

// The model holds rows 1..shownSpeciesCount and every group, computed for
// kPercentageConstancy (Percentage) or kAverageCover (AverageCover). A
// species gets a pair in a group where it occurs (Percentage) or where it
// has a cover of 1 % or more (AverageCover: the average of those covers).
void writeSynopticCornell(const Table& table, const SynopticModel& model, SynopticCornellMode mode, TextSink& out);

// The Percentage file straight from the table, without the model: the same
// file, from one pass over the relevés group by group. Needs
// releveGroupNumbers as the set-up left them.
void writeSynopticCornellPercentages(const Table& table, const SynopticSetup& setup, TextSink& out);

}  // namespace kavro
