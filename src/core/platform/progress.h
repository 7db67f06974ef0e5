#pragma once
// Progress and cancelling of long work. A command opens a ProgressScope
// (the progress box with Cancel is up while it lives) and hands its
// report() on to the engines as a ProgressReport; an engine that is told
// to stop returns at once without its result, so the command leaves the
// table as it was.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {

// Tells how far the work is (done of total); returns false once the work is
// to stop. An empty report means nobody is watching.
using ProgressReport = std::function<bool(std::int64_t done, std::int64_t total)>;

// Calls report when there is one; true (go on) when there is none.
inline bool reportProgress(const ProgressReport& report, std::int64_t done, std::int64_t total) {
    return !report || report(done, total);
}

class ProgressScope {
public:
    ProgressScope(UserInterface& ui, const std::string& caption);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Paints the bar when the whole percentage changes and lets the window
    // take its events (repaints, the Cancel button) at every such change and
    // at least every 50 ms; false once the user has cancelled.
    bool report(std::int64_t done, std::int64_t total);
    bool cancelled() const { return cancelled_; }
    // report() as the callback the engines take.
    ProgressReport callback() {
        return [this](std::int64_t done, std::int64_t total) { return report(done, total); };
    }

private:
    UserInterface& ui_;
    int shownPercent_ = -1;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point lastPoll_;
};

}  // namespace kavro
