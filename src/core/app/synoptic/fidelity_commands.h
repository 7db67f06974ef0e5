#pragma once
// Fidelity commands and the options they fill from the state: the measure
// of the Options and the settings lines the fidelity areas read, the
// measure button's caption, the fidelity test dialog (FidelityMeasureTestDialog), the
// relevé-to-relevé view (ReleveFidelityWindow) and the relevé interval with optimal
// fidelity (OptimalIntervalWindow).

#include <cstdint>
#include <functional>

#include "core/platform/platform.h"
#include "core/stats/fidelity.h"
#include "core/stats/fidelity_test_dialog.h"
#include "core/stats/group_counting.h"
#include "core/stats/optimal_interval.h"
#include "core/stats/releve_fidelity.h"

namespace kavro {

struct AppState;

// What the fidelity core reads: the measure, lines 54, 55 and 84, the FET level.
FidelitySettings fidelitySettings(const AppState& state);
// What the counting steps read: selectors, lines 76, 78, 83, 89, the mode.
GroupCountingOptions groupCountingOptions(const AppState& state);

// The fidelity core with the settings of the state, its work values and its Fisher inputs.
FidelityValue fidelityValue(AppState& state, double N, double Np, double n, double np, std::int32_t standardisation);

// Fills positions 1..16 of state.fidelityMeasureNames (0 and 17..20 stay empty).
void fillFidelityMeasureNames(AppState& state);
// Sets the caption of the fidelity-measure button; leaves it as it was for
// index 3 or an index outside 1..16.
void updateFidelityButtonCaption(AppState& state);

// Opening FidelityMeasureTestDialog: takes the measure caption, clears the clipboard, puts the
// counts remembered in the fidelity test lines (those above 0) into their
// boxes and calculates.
FidelityTestDialog openFidelityTest(AppState& state, Platform& platform);
// The calculation ("&Recalculation"): rejects impossible or negative counts with
// "Values are not correct!!!"; otherwise shows the value (standardisation A,
// no Fisher filter), stores the counts and appends
// "N = ..; Np = ..; n = ..; np = ..; FIDELITY = .." and CR to the clipboard.
// Returns whether the counts were accepted.
bool calculateFidelityTest(AppState& state, Platform& platform, FidelityTestDialog& dialog);

// The relevé-to-relevé view of the given row values, or of those that the
// command arming the pick left in state.releveFidelityRowValues.
ReleveFidelityResult releveFidelityView(const AppState& state, const ReleveFidelityParams& params);
ReleveFidelityResult releveFidelityView(const AppState& state, std::int32_t pickedReleve);

// "C&alculate" of OptimalIntervalWindow: a box that holds no number above 0
// is refused naming it. Otherwise the scan runs with the progress box and
// Cancel up; when it completes, the undo backup is taken, each shown
// species' best fidelity ("0.00") goes into its species-data text and
// currentSpeciesRow is left at the last row. Cancelled, it changes nothing.
// onSpecies is told each row as it starts (the window's species label).
OptimalIntervalResult optimalFidelityInterval(AppState& state, Platform& platform, const FactorRange& range,
                                              const OptimalIntervalParams& params,
                                              const std::function<void(std::int32_t row)>& onSpecies = {});

}  // namespace kavro
