#include "core/selection/random_selection.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace kavro {

namespace {

std::size_t ix(std::int32_t i) { return static_cast<std::size_t>(i); }

// An item of [first, first + size): floor(r * size) kept inside the range
// even when the source gives a value that rounds up to 1.
std::int32_t drawIn(std::int32_t first, std::int32_t size, const UniformSource& random) {
    const auto k = static_cast<std::int32_t>(std::floor(random() * size));
    return first + std::clamp(k, 0, size - 1);
}

// Chooses one unchosen item of the range (there must be one).
void chooseOneIn(std::int32_t first, std::int32_t size, ChosenItems& chosen, const UniformSource& random) {
    std::int32_t x = drawIn(first, size, random);
    while (chosen.has(x)) x = drawIn(first, size, random);
    chosen.add(x);
}

}  // namespace

SeparatorGroups separatorGroups(std::span<const std::int16_t> levels, std::int32_t n, bool hierarchy, int maxLevel) {
    SeparatorGroups g;
    g.groupOf.assign(ix(n) + 1, 0);
    g.first = {0, 1};
    g.size = {0, 0};
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t group = g.count();
        g.groupOf[ix(i)] = group;
        ++g.size[ix(group)];
        const int level = ix(i) < levels.size() ? levels[ix(i)] : 0;
        const bool closes = level >= 1 && (!hierarchy || level <= maxLevel);
        if (closes && i < n) {
            g.first.push_back(i + 1);
            g.size.push_back(0);
        }
    }
    return g;
}

std::vector<std::int32_t> chooseInGroup(const SeparatorGroups& groups, std::int32_t g, std::int32_t count,
                                        const UniformSource& random) {
    if (g < 1 || g > groups.count()) return {};
    const std::int32_t size = groups.size[ix(g)];
    ChosenItems chosen(static_cast<std::int32_t>(groups.groupOf.size()) - 1);
    count = std::min(count, size);
    for (std::int32_t k = 0; k < count; ++k) chooseOneIn(groups.first[ix(g)], size, chosen, random);
    return chosen.items();
}

std::optional<std::vector<std::int32_t>> chooseAutomatically(const SeparatorGroups& groups, const AutomaticSelection& s,
                                                             const UniformSource& random,
                                                             const std::function<void()>& reseed,
                                                             const ProgressReport& progress) {
    const auto n = static_cast<std::int32_t>(groups.groupOf.size()) - 1;
    ChosenItems chosen(n);
    const std::int32_t groupCount = groups.count();
    switch (s.mode) {
        case AutomaticMode::WholeTable: {
            const auto wanted = static_cast<std::int64_t>(std::ceil(std::min<double>(s.n, n)));
            while (static_cast<std::int64_t>(chosen.items().size()) < wanted) chooseOneIn(1, n, chosen, random);
            break;
        }
        case AutomaticMode::AtEachGroup: {
            for (std::int32_t g = 1; g <= groupCount; ++g) {
                if (!reportProgress(progress, g, groupCount)) return std::nullopt;
                const std::int32_t size = groups.size[ix(g)];
                for (std::int32_t c = 0; c < s.n && c < size; ++c) chooseOneIn(groups.first[ix(g)], size, chosen, random);
            }
            break;
        }
        case AutomaticMode::FromAllGroups: {
            if (reseed) reseed();
            // A random order of the groups: ascending keys, equal keys by group number.
            std::vector<double> key(ix(groupCount) + 1);
            for (std::int32_t g = 1; g <= groupCount; ++g) key[ix(g)] = random();
            std::vector<std::int32_t> order(ix(groupCount));
            std::iota(order.begin(), order.end(), 1);
            std::stable_sort(order.begin(), order.end(),
                             [&](std::int32_t a, std::int32_t b) { return key[ix(a)] < key[ix(b)]; });
            std::vector<std::int32_t> taken(ix(groupCount) + 1, 0);
            std::int64_t k = 0;
            std::int64_t left = n;  // unchosen items: the walk ends when none is left
            std::size_t p = 0;
            while (static_cast<double>(k + 1) <= s.n && left > 0) {
                const std::int32_t g = order[p];
                if (taken[ix(g)] < groups.size[ix(g)]) {
                    chooseOneIn(groups.first[ix(g)], groups.size[ix(g)], chosen, random);
                    ++k;
                    ++taken[ix(g)];
                    --left;
                }
                p = (p + 1) % order.size();
            }
            break;
        }
    }
    return chosen.items();
}

}  // namespace kavro
