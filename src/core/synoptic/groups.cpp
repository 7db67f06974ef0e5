/*
 * Numbers runs of neighbouring relevé columns as groups in one left-to-right pass, then derives
 * group sizes and closing levels from the stored numbers. The set-up functions read
 * releveGroupNumbers without refreshing it, so numbering has to run first, with the same cut,
 * whenever columns or separators change.
 */
#include "core/synoptic/groups.h"

#include <algorithm>

#include "core/model/table.h"

namespace kavro {

namespace {

// Index 0 is unused, so a vector of 5 group numbers limits the count to 4 columns.
std::int32_t columnsOf(const Table& t) {
    return std::clamp<std::int32_t>(t.releveCount, 0, static_cast<std::int32_t>(t.releveGroupNumbers.size()) - 1);
}

}  // namespace

std::vector<std::int32_t> numberReleveGroups(std::span<const std::int16_t> separatorLevels, std::int32_t releveCount,
                                             GroupCut cut) {
    std::vector<std::int32_t> groups(static_cast<std::size_t>(std::max(releveCount, 0)) + 1, 0);
    std::int32_t g = 1;
    for (std::int32_t c = 1; c <= releveCount; ++c) {
        groups[static_cast<std::size_t>(c)] = g;
        // Entry c is the separator after column c; a missing entry reads as 0, which never cuts.
        // With the default cut, levels 0, 2, 0, 3 after columns 1 to 4 give groups 1, 1, 2, 2.
        const std::int32_t s = static_cast<std::size_t>(c) < separatorLevels.size() ? separatorLevels[c] : 0;
        if (c < releveCount && cut.cuts(s)) ++g;
    }
    return groups;
}

void numberSynopticGroups(Table& t, GroupCut cut) { numberReleveGroups(t, cut); }

void numberReleveGroups(Table& t, GroupCut cut) {
    // In place: every redraw of a synoptic view numbers the groups, and a
    // relevé-sized copy would cost fresh pages each time.
    const std::int32_t count = columnsOf(t);
    const auto levels = static_cast<std::int32_t>(t.releveSeparatorLevels.size());
    std::int32_t g = 1;
    for (std::int32_t c = 1; c <= count; ++c) {
        t.releveGroupNumbers[static_cast<std::size_t>(c)] = g;
        const std::int32_t s = c < levels ? t.releveSeparatorLevels[static_cast<std::size_t>(c)] : 0;
        if (c < count && cut.cuts(s)) ++g;
    }
}

std::int32_t groupCount(const Table& t) {
    const std::int32_t count = columnsOf(t);
    // Numbering never decreases from left to right, so the last column holds the highest number.
    return count > 0 ? std::max(0, t.releveGroupNumbers[static_cast<std::size_t>(count)]) : 0;
}

SynopticSetup synopticSetup(const Table& t, GroupCut cut) {
    SynopticSetup s;
    const std::int32_t count = columnsOf(t);
    s.G = groupCount(t);
    s.groupSizes.assign(static_cast<std::size_t>(s.G) + 1, 0);
    s.groupSeparatorLevels.assign(static_cast<std::size_t>(s.G) + 1, 0);
    for (std::int32_t c = 1; c <= count; ++c) {
        const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(c)];
        // Stale numbers can exceed G; skipping them keeps the indexing inside both vectors.
        if (g < 0 || g > s.G) continue;
        ++s.groupSizes[static_cast<std::size_t>(g)];
        // If several cutting separators fall within one stored group, the largest level number is
        // kept.
        const std::int32_t level =
            static_cast<std::size_t>(c) < t.releveSeparatorLevels.size() ? t.releveSeparatorLevels[c] : 0;
        // The separator after the last column closes no group.
        if (c < count && cut.cuts(level) && s.groupSeparatorLevels[static_cast<std::size_t>(g)] < level)
            s.groupSeparatorLevels[static_cast<std::size_t>(g)] = level;
    }
    return s;
}

SynopticSetup prepareSynopticSetup(Table& t, GroupCut cut) {
    // Clearing first leaves 0 for ids that no column holds any more; for a repeated id the
    // rightmost column wins.
    std::fill(t.releveColumnById.begin(), t.releveColumnById.end(), 0);
    const std::int32_t count = columnsOf(t);
    for (std::int32_t c = 1; c <= count; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        if (id >= 0 && static_cast<std::size_t>(id) < t.releveColumnById.size())
            t.releveColumnById[static_cast<std::size_t>(id)] = c;
    }
    return synopticSetup(t, cut);
}

}  // namespace kavro
