#pragma once
// The progress meter of long operations. Callers show the box, set the total,
// step, and hide the box; the bar is repainted only when the whole
// percentage changes.

#include <cstdint>

#include "core/platform/platform.h"

namespace kavro {

struct ProgressMeter {
    std::int32_t progressCount = 0;
    std::int32_t progressTotal = 0;
    std::int32_t progressPercent = 0;
    std::int32_t progressPercentShown = 0;

    // Clears and shows the box, then sets the total and the count to 0.
    void begin(UserInterface& ui, std::int32_t total);
    // Hides the box.
    void end(UserInterface& ui);
};

// Counts one step of the meter and repaints the bar when the percentage changes.
void stepProgressMeter(ProgressMeter& meter, UserInterface& ui);

}  // namespace kavro
