#pragma once
// The matching export text file: the sizes line, the group numbers line and
// one fixed-width line per relevé in display order with the chosen index
// in every group, the best group and the quality. A text longer than its
// field is written whole (the field widens) rather than cut.

#include "core/export/text_sink.h"
#include "core/platform/progress.h"
#include "core/similarity/matching_model.h"

namespace kavro {

struct Table;

// False when progress asked to stop. The relevés' lines are made in blocks
// side by side on up to `threads` threads (0: the machine's) and written in
// order; the file is the same for any number.
bool writeMatchingExport(const Table& table, const MatchingModel& model, MatchingIndex index, TextSink& out,
                         const ProgressReport& progress = {}, std::size_t threads = 0);

}  // namespace kavro
