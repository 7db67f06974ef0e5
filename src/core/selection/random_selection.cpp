#include "core/selection/random_selection.h"
#include "core/util/index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>

namespace kavro {

namespace {

// An item of [first, first + size): floor(r * size) kept inside the range
// even when the source gives a value that rounds up to 1.
std::int32_t drawIn(std::int32_t first, std::int32_t size, const UniformSource& random) {
    // Truncation: it differs from the floor only below 0, where both are clamped to 0.
    const double x = random() * size;
    const auto k = x < size ? static_cast<std::int32_t>(x) : size - 1;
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
    g.items = std::max(n, 0);
    g.first = {0, 1};
    // Only the separators are read: a group is the run up to the next closing one.
    const auto last = static_cast<std::int32_t>(std::min<std::size_t>(levels.size(), ix(g.items) + 1)) - 1;
    const std::int32_t end = std::min(last + 1, g.items);
    for (std::int32_t i = 1; i < end;) {
        // Most items have no separator: four at a time are passed over.
        if (i + 4 <= end) {
            std::uint64_t four = 0;
            std::memcpy(&four, &levels[ix(i)], sizeof four);
            if (four == 0) {
                i += 4;
                continue;
            }
        }
        const int level = levels[ix(i)];
        if (level >= 1 && (!hierarchy || level <= maxLevel)) g.first.push_back(i + 1);
        ++i;
    }
    g.size.assign(g.first.size(), 0);
    for (std::size_t k = 1; k < g.first.size(); ++k)
        g.size[k] = (k + 1 < g.first.size() ? g.first[k + 1] : g.items + 1) - g.first[k];
    return g;
}

std::int32_t SeparatorGroups::groupOf(std::int32_t item) const {
    // The last group whose first item is at most item.
    return static_cast<std::int32_t>(std::upper_bound(first.begin() + 1, first.end(), item) - first.begin()) - 1;
}

std::vector<std::int32_t> chooseInGroup(const SeparatorGroups& groups, std::int32_t g, std::int32_t count,
                                        const UniformSource& random) {
    if (g < 1 || g > groups.count()) return {};
    const std::int32_t size = groups.size[ix(g)];
    ChosenItems chosen(groups.items);
    count = std::min(count, size);
    for (std::int32_t k = 0; k < count; ++k) chooseOneIn(groups.first[ix(g)], size, chosen, random);
    return chosen.take();
}

std::optional<std::vector<std::int32_t>> chooseAutomatically(const SeparatorGroups& groups, const AutomaticSelection& s,
                                                             const UniformSource& random,
                                                             const std::function<void()>& reseed,
                                                             const ProgressReport& progress) {
    const std::int32_t n = groups.items;
    ChosenItems chosen(n);
    const std::int32_t groupCount = groups.count();
    switch (s.mode) {
        case AutomaticMode::WholeTable: {
            const auto wanted = static_cast<std::int64_t>(std::ceil(std::min<double>(s.n, n)));
            while (static_cast<std::int64_t>(chosen.items().size()) < wanted) chooseOneIn(1, n, chosen, random);
            break;
        }
        case AutomaticMode::AtEachGroup: {
            std::size_t wanted = 0;
            for (std::int32_t g = 1; g <= groupCount; ++g)
                wanted += static_cast<std::size_t>(std::min<double>(std::ceil(s.n), groups.size[ix(g)]));
            chosen.reserve(wanted);
            for (std::int32_t g = 1; g <= groupCount; ++g) {
                // Told when the whole percentage moves, not for each of many small groups.
                const auto percent = [&](std::int32_t k) { return std::int64_t{k} * 100 / groupCount; };
                if ((g == 1 || percent(g) != percent(g - 1)) && !reportProgress(progress, g, groupCount))
                    return std::nullopt;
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
    return chosen.take();
}

}  // namespace kavro
