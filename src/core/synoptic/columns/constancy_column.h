#pragma once
// Analysis of one constancy column: the diagnostic, constant and dominant
// species of one relevé group with the column's summary values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/progress.h"
#include "core/stats/group_counting.h"
#include "core/synoptic/groups.h"

namespace kavro {

struct Table;

struct ConstancyColumnParams {
    std::int32_t column = 1;
    double fidelityThreshold = 0;   // diagnostic above it
    double frequencyThreshold = 0;  // constant above it (percent)
    double coverThreshold = 0;      // a cover above it makes a relevé count as dominated (percent)
    double minimumShare = 0;        // dominant from this share of the column's relevés on (percent)
    bool includeDiagnostic = false; // a diagnostic species may also be constant
    bool showReferences = false;    // mark each line with the other lists holding its species
};

struct SpeciesLine {
    std::string text;
    std::int32_t speciesId = 0;
};

struct ConstancyColumn {
    std::int32_t column = 0;
    std::int32_t releves = 0;  // relevés of the column
    std::vector<SpeciesLine> diagnostic, constant, dominant;
    double averageSpecies = 0;  // occurrences (or weights) per relevé of the column
    std::optional<double> averagePositiveFidelity;
    std::optional<double> sharpness;  // none for a column without occurrences
};

inline constexpr std::size_t kMaxDiagnosticLines = 2000;
inline constexpr std::size_t kMaxConstantLines = 500;

// Needs releveGroupNumbers, releveColumnById and speciesRowById current for
// the shown rows. Nothing when the report asks to stop.
std::optional<ConstancyColumn> analyseConstancyColumn(const Table& table, const SynopticSetup& setup,
                                                      const GroupCountingOptions& counting,
                                                      const ConstancyColumnParams& params,
                                                      const ProgressReport& report = {});

// A summary value as the window shows it ("###0.00"), "" for none.
std::string summaryText(const std::optional<double>& value);

}  // namespace kavro
