#pragma once
// The relevés of one colour as a Cornell condensed file: relevés numbered
// in column order, species numbered as they are first met, covers raised
// to a power, species short names and the relevés' source numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "core/export/text_sink.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

struct ReleveCornellOptions {
    std::int32_t colourIndex = 0;  // relevés of this colour index (0..7)
    double power = 1.0;            // 0 presence/absence, 0.5 square root, 1 covers
};

enum class ReleveCornellStatus { Written, Cancelled, TooManyReleves, SourceNumberTooLong };

struct ReleveCornellResult {
    ReleveCornellStatus status = ReleveCornellStatus::Written;
    // The exported species rows, in the order of their species numbers, and
    // the short name written for each.
    std::vector<std::int32_t> rows;
    std::vector<std::string> shortNames;
};

// Whether the relevé numbers and names of the chosen relevés fit their
// fields (Written when they do).
ReleveCornellStatus checkReleveCornell(const Table& table, const ReleveCornellOptions& options);

// Checks as checkReleveCornell before anything is written, then writes the
// whole file.
ReleveCornellResult writeReleveCornell(const Table& table, const ReleveCornellOptions& options, TextSink& out,
                                       const ProgressReport& progress = {});

// The value of a pair: a cover below 1 % counts as 1 %.
double cornellCoverValue(int cover, double power);

}  // namespace kavro
