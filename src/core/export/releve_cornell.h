#pragma once
// The relevés of one colour as a Cornell condensed file: relevés numbered
// in column order, species numbered as they are first met, covers
// transformed (raised to a power, cut into pseudospecies classes, as a
// logarithm, or against each species' own threshold), species short names
// and the relevés' source numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/text_sink.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

// How a cover c (a cover below 1 % counts as 1 %) becomes a value.
enum class CornellTransformation {
    Power,                   // c^power
    PseudospeciesCutLevels,  // the index of the first cut level not below c; their count above all
    Logarithm,               // log10(c + 1)
    FloatingCutLevel,        // 2 when c reaches the number of the row's species-data text, else 1
};

struct ReleveCornellOptions {
    std::int32_t colourIndex = 0;  // relevés of this colour index (0..7)
    double power = 1.0;            // 0 presence/absence, 0.5 square root, 1 covers
    CornellTransformation transformation = CornellTransformation::Power;
    std::vector<double> cutLevels{};  // PseudospeciesCutLevels: at least one
};

enum class ReleveCornellStatus {
    Written,
    Cancelled,
    TooManyReleves,       // more than 99999 relevés of the colour
    SourceNumberTooLong,  // a relevé's source number takes more than 8 characters
    TooManySpecies,       // more than 99999 species met in them
    ValueTooLarge,        // a value of 10000 or more does not fit its 8 characters
    NoCutLevels,          // pseudospecies asked without any cut level
};

struct ReleveCornellResult {
    ReleveCornellStatus status = ReleveCornellStatus::Written;
    // The exported species rows, in the order of their species numbers, and
    // the short name written for each.
    std::vector<std::int32_t> rows;
    std::vector<std::string> shortNames;
};

// Whether the relevé numbers and names, the species numbers and the values
// of the chosen relevés fit their fields (Written when they do).
ReleveCornellStatus checkReleveCornell(const Table& table, const ReleveCornellOptions& options);

// What to tell the user about a status that refuses the file ("" for
// Written and Cancelled).
std::string releveCornellProblemText(ReleveCornellStatus status);

// Checks as checkReleveCornell before anything is written, then writes the
// whole file.
ReleveCornellResult writeReleveCornell(const Table& table, const ReleveCornellOptions& options, TextSink& out,
                                       const ProgressReport& progress = {});

// The value of a pair: a cover below 1 % counts as 1 %.
double cornellCoverValue(int cover, double power);

// A cover's value under a transformation other than FloatingCutLevel.
double cornellTransformedValue(int cover, const ReleveCornellOptions& options);

}  // namespace kavro
