#pragma once
// The commands of the Correction of Indicator Values dialog: Recalculation
// for the current species, the copy of chosen list lines, and the export of
// every shown species' correction to a file the user chooses.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ecology/indicator_correction.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The dialog's choices at the moment of a button.
struct CorrectionParams {
    bool speciesAnalysis = true;
    std::int32_t synopticColumn = 1;
    bool byCount = false;
    std::string numberText = "20";  // read as its leading number
    bool weighted = true;
};

// The synoptic columns the separators make now, under the hierarchy.
std::int32_t correctionSynopticColumns(const AppState& state);

// "&Recalculation": the computation for the current species row (clamped to
// the shown rows and written back). A stop is told in its message box and
// its result carries no lines. The counting runs with progress; Cancel
// gives the stop Cancelled and no message.
ecology::CorrectionResult recalculateCorrection(AppState& state, Platform& platform, const CorrectionParams& params);

// "C&opy to clipboard ": the name line, the header and the lines chosen
// (indexes into result.lines), each ended by LF.
void copyCorrectionLines(Platform& platform, const ecology::CorrectionResult& result,
                         const std::vector<int>& chosen);

// The export file the setting names, or its default.
std::string correctionExportPath(const AppState& state);
// "&Export all dataset to ...": asks for the file (proposing the last one,
// asking before replacing), writes every shown row's line through a
// temporary file, remembers the file, and tells in one message how many
// species stopped. Every row's counts come from one species x species
// co-occurrence count (synoptic analysis: one count for all rows). Leaves
// the current row at the last one; returns the last row's result (nothing
// when cancelled).
std::optional<ecology::CorrectionResult> exportCorrection(AppState& state, Platform& platform,
                                                          const CorrectionParams& params);

}  // namespace kavro
