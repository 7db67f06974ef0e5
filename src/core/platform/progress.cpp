/*
 * Shows the progress box for the lifetime of a scope and answers an engine's reports with go on or
 * stop. Cancelling is final: once a poll has seen it, report() returns false without touching the
 * interface again.
 */
#include "core/platform/progress.h"

#include <algorithm>

namespace kavro {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(50);
}

ProgressScope::ProgressScope(UserInterface& ui, const std::string& caption)
    : ui_(ui), lastPoll_(std::chrono::steady_clock::now()) {
    ui_.beginLongWork(caption);
    ui_.showProgress(true);
}

ProgressScope::~ProgressScope() {
    ui_.showProgress(false);
    ui_.endLongWork();
}

bool ProgressScope::report(std::int64_t done, std::int64_t total) {
    if (cancelled_) return false;
    const auto now = std::chrono::steady_clock::now();
    bool poll = now - lastPoll_ >= kPollInterval;
    // With a total of 0 or less there is no percentage to draw, but the timed poll below still
    // notices a cancel.
    if (total > 0) {
        const std::int64_t clamped = std::clamp<std::int64_t>(done, 0, total);
        // In whole numbers: 29 of 100 is 29 %, never 28 from a rounding error.
        const int percent = static_cast<int>(clamped * 100 / total);
        if (percent != shownPercent_) {
            shownPercent_ = percent;
            ui_.drawProgress(percent, static_cast<double>(clamped) / static_cast<double>(total));
            poll = true;
        }
    }
    if (!poll) return true;
    lastPoll_ = now;
    cancelled_ = ui_.longWorkCancelled();
    return !cancelled_;
}

}  // namespace kavro
