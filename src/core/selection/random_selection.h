#pragma once
// Random choices of relevé columns or species rows. Items are numbered
// 1..n in display order and cut into groups by the separator after each
// item; a draw is a uniform choice among the unchosen items of its range,
// so no mode draws the whole table to find one group's items.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/platform/progress.h"

namespace kavro {

// Groups of items 1..n cut at the separators that close a group: a level
// of at least 1 closes one when the hierarchy is off, or when the level is
// at most maxLevel; a separator after the last item closes nothing.
struct SeparatorGroups {
    std::int32_t items = 0;
    std::vector<std::int32_t> first;  // [group], 1..count
    std::vector<std::int32_t> size;   // [group], 1..count
    std::int32_t count() const { return static_cast<std::int32_t>(first.size()) - 1; }
    // The group of item 1..items, found among the groups' first items (no
    // array of the table's length is kept for a few draws).
    std::int32_t groupOf(std::int32_t item) const;
};
// levels[i] is the separator after item i (index 0 unused). No items: one group of size 0.
SeparatorGroups separatorGroups(std::span<const std::int16_t> levels, std::int32_t n, bool hierarchy, int maxLevel);

// Uniform numbers in [0, 1).
using UniformSource = std::function<double()>;

enum class AutomaticMode { WholeTable, FromAllGroups, AtEachGroup };

// A fresh mark per item: the items chosen by one selection. A bit each, so
// that a few draws from a long table clear little memory.
class ChosenItems {
public:
    explicit ChosenItems(std::int32_t n) : marks_(static_cast<std::size_t>(n) / 64 + 1, 0) {}
    bool has(std::int32_t item) const { return (marks_[word(item)] >> bit(item) & 1) != 0; }
    void add(std::int32_t item) {
        marks_[word(item)] |= std::uint64_t{1} << bit(item);
        items_.push_back(item);
    }
    void reserve(std::size_t count) { items_.reserve(count); }
    const std::vector<std::int32_t>& items() const { return items_; }
    std::vector<std::int32_t> take() { return std::move(items_); }

private:
    static std::size_t word(std::int32_t item) { return static_cast<std::size_t>(item) / 64; }
    static unsigned bit(std::int32_t item) { return static_cast<unsigned>(item) % 64; }
    std::vector<std::uint64_t> marks_;
    std::vector<std::int32_t> items_;
};

// Manual mode: count items of group g (count at most its size).
std::vector<std::int32_t> chooseInGroup(const SeparatorGroups& groups, std::int32_t g, std::int32_t count,
                                        const UniformSource& random);

// The automatic modes for a number N (1 <= N < n). WholeTable and
// AtEachGroup choose N raised to the next whole number (per group at most
// its size), FromAllGroups its whole part, visiting the groups in an order
// drawn by reseed() then random keys. Nothing when progress stops it.
struct AutomaticSelection {
    AutomaticMode mode = AutomaticMode::WholeTable;
    double n = 0;
};
std::optional<std::vector<std::int32_t>> chooseAutomatically(const SeparatorGroups& groups, const AutomaticSelection& s,
                                                             const UniformSource& random,
                                                             const std::function<void()>& reseed,
                                                             const ProgressReport& progress = {});

}  // namespace kavro
