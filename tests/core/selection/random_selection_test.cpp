/*
 * Checks how items are split into groups by separators and how random items are drawn from them. A
 * level stored after an item closes its group, and the resulting groups, numbered from 1, are the
 * input for both the manual and the automatic choice. Random numbers come from a function passed
 * in, so tests can use a seeded engine or a fixed script of values. The automatic choice also
 * takes a reseed callback and a progress callback and returns no value when cancelled.
 */
#include "core/selection/random_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace kavro {
namespace {

using Levels = std::vector<std::int16_t>;

// Levels after items 1..n (index 0 unused).
Levels after(std::initializer_list<std::int16_t> levels) {
    Levels l{0};
    l.insert(l.end(), levels);
    return l;
}

UniformSource seeded(std::uint32_t seed) {
    // The engine is shared, so copies of the returned function continue one sequence instead of
    // each repeating it from the start.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

std::vector<std::int32_t> perGroup(const SeparatorGroups& g, const std::vector<std::int32_t>& chosen) {
    // Slot 0 belongs to no group and is cut off on return, so the first count is that of group 1.
    std::vector<std::int32_t> counts(static_cast<std::size_t>(g.count()) + 1, 0);
    for (std::int32_t item : chosen) ++counts[static_cast<std::size_t>(g.groupOf(item))];
    return {counts.begin() + 1, counts.end()};
}

TEST(SeparatorGroups, CountsAndSizesFollowTheClosingSeparators) {
    struct Case {
        Levels levels;
        bool hierarchy;
        int maxLevel;
        std::vector<std::int32_t> sizes;
    };
    // Without hierarchy a nonzero level cuts whatever its value. With hierarchy only levels from 1
    // to the maximum cut: at maximum 3 the levels 2 and 3 after items 1 and 4 give sizes 1, 3, 1.
    const Case cases[] = {
        {after({0, 0, 0, 0}), false, 6, {4}},
        {after({0, 0, 0, 1}), false, 6, {4}},          // after the last item: no group
        {after({2, 0, 5, 0}), false, 6, {1, 2, 1}},
        {after({2, 0, 5, 3, 0}), true, 1, {5}},         // hierarchy at level 1: 2, 3, 5 cut nothing
        {after({2, 0, 5, 3, 0}), true, 3, {1, 3, 1}},   // at level 3: 5 does not cut
        {Levels{0}, false, 6, {0}},                    // no items: one empty group
    };
    for (const Case& c : cases) {
        const auto n = static_cast<std::int32_t>(c.levels.size()) - 1;
        const SeparatorGroups g = separatorGroups(c.levels, n, c.hierarchy, c.maxLevel);
        EXPECT_EQ(std::vector<std::int32_t>(g.size.begin() + 1, g.size.end()), c.sizes);
        // The item number runs on across the groups without a reset, which checks that they follow
        // each other without gaps.
        std::int32_t item = 1;
        for (std::int32_t k = 1; k <= g.count(); ++k)
            for (std::int32_t j = 0; j < g.size[static_cast<std::size_t>(k)]; ++j, ++item) {
                EXPECT_EQ(g.groupOf(item), k);
                if (j == 0) {
                    EXPECT_EQ(g.first[static_cast<std::size_t>(k)], item);
                }
            }
    }
}

TEST(RandomSelection, ManualChoosesDistinctItemsOfTheGroupOnly) {
    const Levels levels = after({0, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    const SeparatorGroups g = separatorGroups(levels, 10, false, 6);  // 1..3, 4..10
    // The second group has seven items, so asking for 9 gives all seven and no repeats.
    for (std::int32_t count : {1, 4, 7, 9}) {
        const auto chosen = chooseInGroup(g, 2, count, seeded(7));
        const std::set<std::int32_t> distinct(chosen.begin(), chosen.end());
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(std::min(count, 7)));
        for (std::int32_t item : chosen) EXPECT_TRUE(item >= 4 && item <= 10) << item;
    }
    // With no items there is still one group, but an empty one, and drawing from it gives nothing.
    EXPECT_TRUE(chooseInGroup(separatorGroups(Levels{0}, 0, false, 6), 1, 1, seeded(1)).empty());
}

// A source that returns values as close to 1 as a double gets stays inside the range.
TEST(RandomSelection, ADrawNearOneStaysInsideTheGroup) {
    const SeparatorGroups g = separatorGroups(after({0, 0, 1, 0, 0}), 5, false, 6);
    // The draws are the largest double below 1, then 0, then 0.5 from there on. Three of three
    // items are asked for, so an index past the end or a repeated item would change the resulting
    // set.
    double next = std::nextafter(1.0, 0.0);
    const auto chosen = chooseInGroup(g, 1, 3, [&] {
        const double r = next;
        next = next > 0.5 ? 0.0 : 0.5;
        return r;
    });
    EXPECT_EQ(std::set<std::int32_t>(chosen.begin(), chosen.end()), (std::set<std::int32_t>{1, 2, 3}));
}

TEST(RandomSelection, AFractionalNumberRoundsUpExceptFromAllGroups) {
    // Groups of 4, 3, 5 and 2 items.
    const SeparatorGroups g = separatorGroups(after({0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}), 14, false, 6);
    // 2.5 becomes 3 for the whole table and for each group, but 2 from all groups. The group with
    // two items gives both, since it cannot give three.
    const auto run = [&](AutomaticMode mode) {
        return *chooseAutomatically(g, {mode, 2.5}, seeded(3), {});
    };
    EXPECT_EQ(run(AutomaticMode::WholeTable).size(), 3u);
    EXPECT_EQ(run(AutomaticMode::FromAllGroups).size(), 2u);
    EXPECT_EQ(perGroup(g, run(AutomaticMode::AtEachGroup)), (std::vector<std::int32_t>{3, 3, 3, 2}));
}

TEST(RandomSelection, FromAllGroupsSpreadsEvenlyAndLeavesOneOfALargestGroup) {
    const SeparatorGroups g = separatorGroups(after({0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}), 14, false, 6);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Eight items over four groups make two each, which even the smallest group can give.
        const auto eight = perGroup(g, *chooseAutomatically(g, {AutomaticMode::FromAllGroups, 8}, seeded(seed), {}));
        EXPECT_EQ(eight, (std::vector<std::int32_t>{2, 2, 2, 2}));
        // 13 of the 14 items leave one over, and it must stay in the group of 5: the smaller
        // groups are used up while that one gives 4.
        const auto all = perGroup(g, *chooseAutomatically(g, {AutomaticMode::FromAllGroups, 13}, seeded(seed), {}));
        EXPECT_EQ(all, (std::vector<std::int32_t>{4, 3, 4, 2}));
    }
    // The callback for a new seed runs once in a whole call, not once per group or item.
    int reseeds = 0;
    chooseAutomatically(g, {AutomaticMode::FromAllGroups, 3}, seeded(1), [&] { ++reseeds; });
    EXPECT_EQ(reseeds, 1);
}

TEST(RandomSelection, FromAllGroupsVisitsTheGroupsByAscendingKeys) {
    // Four groups of two items: 1-2, 3-4, 5-6, 7-8.
    const SeparatorGroups g = separatorGroups(after({0, 1, 0, 1, 0, 1, 0, 0}), 8, false, 6);
    struct Case {
        std::vector<double> keys;  // drawn for groups 1..4
        std::vector<std::int32_t> chosen;
    };
    // In the first row the ascending keys order the groups 2, 4, 1, 3, with the tie at 0.6 settled
    // by group number. Their first items are 3, 7, 1 and 5.
    const Case cases[] = {
        {{0.6, 0.1, 0.6, 0.3}, {3, 7, 1, 5}},
        {{0.5, 0.5, 0.5, 0.5}, {1, 3, 5, 7}},  // equal keys by group number
        {{0.9, 0.7, 0.5, 0.3}, {7, 5, 3, 1}},
    };
    for (const Case& c : cases) {
        // The keys, then draws of 0: each group gives its first item.
        std::size_t next = 0;
        // This relies on one key being drawn per group, in group order, before an item is drawn.
        const UniformSource scripted = [&] { return next < c.keys.size() ? c.keys[next++] : 0.0; };
        const auto chosen = chooseAutomatically(g, {AutomaticMode::FromAllGroups, 4}, scripted, {});
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, c.chosen) << c.keys[0] << " " << c.keys[1];
    }
}

TEST(RandomSelection, AtEachGroupStopsWhenTheProgressIsCancelled) {
    const SeparatorGroups g = separatorGroups(after({1, 1, 1, 0}), 4, false, 6);
    int calls = 0;
    // There are four groups of one item, and the third progress report returns false. The items
    // chosen up to then are not handed out: the result is empty.
    const auto stopped = chooseAutomatically(g, {AutomaticMode::AtEachGroup, 1}, seeded(1), {},
                                             [&](std::int64_t, std::int64_t) { return ++calls < 3; });
    EXPECT_FALSE(stopped.has_value());
}

}  // namespace
}  // namespace kavro
