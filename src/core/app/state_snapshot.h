#pragma once
// A copy of the whole state that the command runner keeps while a command
// runs, so that Retry after a failure starts from where the command began.
// It is taken only while that is cheap; otherwise Retry is not offered.

#include <cstddef>
#include <memory>

#include "core/app/command.h"
#include "core/platform/error_guard.h"

namespace kavro {

struct AppState;

// Largest state the runner copies before a command.
inline constexpr std::size_t kCheapStateCopyBytes = std::size_t{32} << 20;

// A rough size of a copy of the state in bytes: the arrays sized by the
// limits and the occurrence strings (one linear pass over the relevés).
std::size_t stateCopyBytes(const AppState& state);

// The retry plan for a command: with RestoreState a copy of the state is
// taken now (when cheap) and put back before a retry.
class RetrySnapshot {
public:
    RetrySnapshot(AppState& state, RetryPolicy policy);
    ~RetrySnapshot();
    RetrySnapshot(const RetrySnapshot&) = delete;
    RetrySnapshot& operator=(const RetrySnapshot&) = delete;

    const RetryPlan& plan() const { return plan_; }

private:
    AppState& state_;
    std::unique_ptr<AppState> copy_;
    RetryPlan plan_;
};

}  // namespace kavro
