#include "core/app/state_snapshot.h"

#include "core/app/app_state.h"

namespace kavro {

std::size_t stateCopyBytes(const AppState& state) {
    const Table& t = state.table;
    // Per index: the id maps, colours, counts, names and texts of a relevé
    // and a species row, in the model and in the undo backup.
    constexpr std::size_t kPerIndex = 256;
    std::size_t bytes = (static_cast<std::size_t>(t.maxReleves) + static_cast<std::size_t>(t.maxSpecies)) * kPerIndex;
    const auto releves = std::min<std::size_t>(static_cast<std::size_t>(std::max(t.releveCount, 0)),
                                               t.releveOccurrences.empty() ? 0 : t.releveOccurrences.size() - 1);
    // Every cell is held twice: in its relevé string and its species string.
    for (std::size_t r = 1; r <= releves; ++r) bytes += 2 * t.releveOccurrences[r].size();
    return bytes;
}

RetrySnapshot::RetrySnapshot(AppState& state, RetryPolicy policy) : state_(state) {
    switch (policy) {
        case RetryPolicy::Rerun:
            return;
        case RetryPolicy::None:
            plan_.offered = false;
            return;
        case RetryPolicy::RestoreState:
            break;
    }
    if (stateCopyBytes(state) > kCheapStateCopyBytes) {
        plan_.offered = false;
        return;
    }
    copy_ = std::make_unique<AppState>(state);
    plan_.restore = [this] { state_ = *copy_; };
}

RetrySnapshot::~RetrySnapshot() = default;

}  // namespace kavro
