#pragma once
// One species counted against the relevé groups, for the column analyses.
// The fidelity core's steps A and B run once per computation; a species'
// occurrences are then tallied per group straight from its string, and the
// per-species sums of the counting steps are formed from those tallies, as
// the synoptic model does. Only the groups the last species touched are
// cleared, so a species costs its own occurrences, not the number of groups.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/group_counting.h"
#include "core/synoptic/groups.h"
#include "core/util/numtext.h"

namespace kavro {

struct Table;

// The group of every relevé ID as releveGroupNumbers numbers the columns (0: none).
class GroupById {
public:
    explicit GroupById(const Table& table);
    std::int32_t operator()(std::int32_t id) const {
        const auto i = static_cast<std::size_t>(id);
        if (!small_.empty()) return i < small_.size() ? small_[i] : 0;
        return i < groups_.size() ? groups_[i] : 0;
    }
    // The group of every ID, a byte each below 256 groups (then wide() is empty).
    std::span<const std::uint8_t> bytes() const { return small_; }
    std::span<const std::int32_t> wide() const { return groups_; }
    // The highest group any ID maps to: tallies run over 0..highest().
    std::int32_t highest() const { return highest_; }
    // Adds the cells of s to tally[group] (0: in no group) through two
    // tallies taken in turn, so that neighbouring cells of one group do not
    // wait on each other's increment; second is left for the caller to add.
    // When only > 0, the covers above 0 of the cells in group only go to
    // covers in string order (room for every cell), and their count is returned.
    std::size_t tally(std::string_view s, std::int32_t* tally, std::int32_t* second, std::int32_t only = 0,
                      std::uint8_t* covers = nullptr) const;

private:
    std::int32_t highest_ = 0;
    // A byte per relevé while there are fewer than 256 groups: the look-up stays in cache.
    std::vector<std::uint8_t> small_;
    std::vector<std::int32_t> groups_;
};

// Covers above 0 of one group: their count, sum and largest, and, when
// asked for, the covers themselves ascending.
struct GroupCovers {
    std::int32_t count = 0;
    std::int32_t sum = 0;
    std::int32_t maximum = 0;
    std::span<const std::uint8_t> sorted;

    // The middle cover; the mean of the two middle ones for an even count; 0 without covers.
    double median() const;
    // The most frequent cover, the smallest on a tie; 0 without covers.
    std::int32_t modus() const;
};

enum class CoverDetail { None, Sums, Sorted };

class ColumnCounting {
public:
    // Needs releveGroupNumbers and releveColumnById as the synoptic set-up left them.
    ColumnCounting(const Table& table, const SynopticSetup& setup, const GroupCountingOptions& options);

    // Counts one species' occurrence string with the cover detail asked for,
    // of group onlyGroup alone or of every group when it is 0.
    void count(std::string_view occurrences, CoverDetail covers = CoverDetail::None, std::int32_t onlyGroup = 0);

    std::int32_t G() const { return G_; }
    std::int32_t groupSize(std::int32_t g) const { return counting_.groupSizes[static_cast<std::size_t>(g)]; }
    // Occurrence cells of the species in group g, every cell counting 1.
    std::int32_t occurrences(std::int32_t g) const { return np_[static_cast<std::size_t>(g)]; }
    // The species' weight in group g (its occurrences when not weighted by cover).
    double weight(std::int32_t g) const {
        return weighted_ ? w_[static_cast<std::size_t>(g)] : np_[static_cast<std::size_t>(g)];
    }
    // Occurrence cells of the species in groups.
    std::int32_t total() const { return total_; }
    // The groups the species occurs in.
    std::span<const std::int32_t> touched() const { return touched_; }
    // Fidelity of the species to group g (1..G): step E and the measure.
    double fidelity(std::int32_t g);
    GroupCovers covers(std::int32_t g) const;

private:
    void formSpeciesSums();

    const Table& table_;
    GroupCounting counting_;
    GroupById groupById_;
    std::int32_t G_ = 0;
    bool weighted_ = false;
    double meanGroupSize_ = 0;
    std::vector<double> toMean_, toUnitMean_;
    std::vector<char> lastOfUnit_;

    // The last species.
    std::int32_t total_ = 0;
    bool sumsFormed_ = false;
    std::int32_t sortedGroup_ = -1;  // the group whose covers are in order, 0 all, -1 none
    std::vector<std::int32_t> touched_;
    std::vector<std::int32_t> formedGroups_, formedUnits_;
    std::vector<std::int32_t> np_;      // 0..highest group of any ID; only 1..G hold counts
    std::vector<std::int32_t> second_;  // the other tally, left zero
    std::vector<std::uint8_t> coverBuffer_;
    std::vector<double> w_;
    std::vector<std::int32_t> coverCount_, coverSum_, coverMax_;
    std::vector<std::int32_t> sortedStart_;      // per group: first of its covers in sortedCovers_
    std::vector<std::uint8_t> sortedCovers_;
    std::vector<std::uint32_t> cellsWithCover_;  // group << 8 | cover, in string order
};

}  // namespace kavro
