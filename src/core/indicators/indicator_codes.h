#pragma once
// Indicator codes: six short texts per species (1 light, 2 temperature,
// 3 continentality, 4 moisture, 5 soil reaction, 6 nutrients), kept as the
// user typed them or the Ellenberg file gave them, and read as numbers.

#include <string>
#include <string_view>

#include "core/model/table.h"

namespace kavro {

inline constexpr int kIndicatorCount = 6;

// Four blanks: a code cleared by Delete or by emptying its box.
inline constexpr IndicatorText kBlankIndicator{' ', ' ', ' ', ' '};

// The numeric reading of a code: blanks skipped, the leading number, 0 for
// a code without one ("x", "?", empty, blank).
double indicatorNumber(const IndicatorText& code);

// A code as stored from text: left-aligned, blank-padded, cut to 4.
IndicatorText indicatorFromText(std::string_view text);

// A code as the user types it: blanks around it removed and at most the two
// characters the table file keeps, so a save cuts nothing.
IndicatorText typedIndicator(std::string_view text);
inline constexpr std::size_t kTypedIndicatorLength = 2;

// The code as its box shows it: the characters before the first code 0.
std::string indicatorBoxText(const IndicatorText& code);

}  // namespace kavro
