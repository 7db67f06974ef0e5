#include "core/app/progress.h"

#include <algorithm>

namespace kavro {

void ProgressMeter::begin(UserInterface& ui, std::int32_t total) {
    ui.showProgress(true);
    progressTotal = total;
    progressCount = 0;
}

void ProgressMeter::end(UserInterface& ui) { ui.showProgress(false); }

void stepProgressMeter(ProgressMeter& meter, UserInterface& ui) {
    ++meter.progressCount;
    // A total of 0 would divide by zero; such an operation has nothing to show.
    if (meter.progressTotal <= 0) return;
    const double fraction = static_cast<double>(meter.progressCount) / meter.progressTotal;
    // Whole-number arithmetic: 29 of 100 is 29 %, not 28 from a rounding error.
    std::int64_t whole = static_cast<std::int64_t>(meter.progressCount) * 100 / meter.progressTotal;
    const int percent = static_cast<int>(std::clamp<std::int64_t>(whole, 0, 100));
    meter.progressPercent = percent;
    if (percent == meter.progressPercentShown) return;
    meter.progressPercentShown = percent;
    ui.drawProgress(percent, fraction);
}

}  // namespace kavro
