#pragma once
// The relevé groups of the synoptic tables: runs of neighbouring relevé
// columns cut at separators, and the set-up every synoptic computation runs
// on them (group sizes, closing separator levels, column of each relevé).

#include <cstdint>
#include <span>
#include <vector>

namespace kavro {

struct Table;

// Which separators cut groups: every separator, or with the hierarchy on
// only those of the chosen level and above (level 1 is the highest).
struct GroupCut {
    bool hierarchyOn = false;
    std::int32_t level = 6;

    bool cuts(std::int32_t separatorLevel) const {
        return separatorLevel >= 1 && (!hierarchyOn || separatorLevel <= level);
    }
};

// The group number (1..G) of every display column 1..releveCount; index 0
// is unused. A separator after the last column opens no group, so no group
// is ever empty. Every feature that numbers groups from separators uses this.
std::vector<std::int32_t> numberReleveGroups(std::span<const std::int16_t> separatorLevels,
                                             std::int32_t releveCount, GroupCut cut);

// Numbers the relevé groups into releveGroupNumbers, in place. With the
// default cut every separator of level 1..6 counts, whatever the hierarchy.
void numberReleveGroups(Table& table, GroupCut cut = {});

// The same, for the synoptic tables' cut.
void numberSynopticGroups(Table& table, GroupCut cut);

// Number of groups G: the group of the last column (0 without relevés).
std::int32_t groupCount(const Table& table);

struct SynopticSetup {
    std::int32_t G = 0;
    std::vector<std::int32_t> groupSizes;            // 0..G
    std::vector<std::int32_t> groupSeparatorLevels;  // 0..G, level of the separator closing each group
};

// Counts the relevés of each group as releveGroupNumbers holds them (it does
// not number the groups) and the level that closes each group.
SynopticSetup synopticSetup(const Table& table, GroupCut cut);

// The set-up of every synoptic drawing: synopticSetup, and releveColumnById
// rebuilt for every relevé column.
SynopticSetup prepareSynopticSetup(Table& table, GroupCut cut);

}  // namespace kavro
