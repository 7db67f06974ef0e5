#pragma once
// The fidelity measure test dialog (FidelityMeasureTestDialog): the fidelity value of the
// measure chosen in the Options for four counts typed by hand, each accepted
// calculation appended as a line to the clipboard text.

#include <array>
#include <string>


namespace kavro {

// What the dialog shows.
struct FidelityTestDialog {
    std::string measureCaption;                                // the measure button's caption
    std::array<std::string, 4> counts{"1000", "100", "50", "25"};  // N, Np, n, np boxes
    std::string valueText = "0.000";                           // the value shown
};

// Shown for counts that pass the checks but admit no measure (for example n = 0).
inline constexpr const char* kNoFidelityValueText = "no value";

}  // namespace kavro
