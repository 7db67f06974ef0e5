#pragma once
// Pending picks: a command arms one, the next click on a relevé of the
// table completes it by opening the analysis window for that relevé
// (canvasClick, canvas_commands.h).

#include "core/app/command.h"
#include "core/platform/progress.h"
#include "core/stats/releve_fidelity.h"

namespace kavro {

struct AppState;
struct Table;

// The prompt of the relevé-to-relevé fidelity pick.
inline constexpr const char* kReleveFidelityPrompt =
    "Now select any relev\xE9 from the table, please. The relev\xE9-to-relev\xE9 fidelity will be displayed after "
    "your selection.";
// Told when a pick cannot be made on the table.
inline constexpr const char* kTooFewRelevesForPick =
    "The table must hold at least two relev\xE9s for this analysis. The selection of a relev\xE9 is cancelled.";

// Row values of the relevé-to-relevé fidelity view: for every shown species
// row r and relevé colour index L = 1..7, the percentage of the relevés in
// colour L that hold the species (0 when no relevé has that colour).
// Empty when cancelled.
ReleveFidelityRowValues releveColourFrequencies(const Table& table, const ProgressReport& progress = {});

// Analysis > Relevé-to-Relevé Fidelity: fills the row values and arms the
// pick, with the question-arrow pointer and the prompt. With fewer than two
// relevés it says why and arms nothing.
GuiRequest armReleveFidelityPick(AppState& state, Platform& platform);

}  // namespace kavro
