#pragma once
// The fidelity measure test dialog (Form29): the fidelity value of the
// measure chosen in the Options for four counts typed by hand, each accepted
// calculation appended as a line to the clipboard text.

#include <array>
#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// What the dialog shows.
struct FidelityTestDialog {
    std::string measureCaption;                                // Label7: the measure button's caption
    std::array<std::string, 4> counts{"1000", "100", "50", "25"};  // N, Np, n, np boxes
    std::string valueText = "0.000";                           // Label18
};

// Shown for counts that pass the checks but admit no measure (for example n = 0).
inline constexpr const char* kNoFidelityValueText = "no value";

// Opening: takes the measure caption, clears the clipboard, puts the counts
// remembered in settings lines 13..16 (those above 0) into their boxes and
// calculates.
FidelityTestDialog openFidelityTest(AppState& state, Platform& platform);

// The calculation ("&Recalculation"): rejects impossible counts with
// "Values are not correct!!!"; otherwise shows the value (standardisation A,
// no Fisher filter), stores the counts in lines 13..16 and appends
// "N = ..; Np = ..; n = ..; np = ..; FIDELITY = .." and CR to the clipboard.
// Returns whether the counts were accepted.
bool uuu(AppState& state, Platform& platform, FidelityTestDialog& dialog);

}  // namespace kavro
