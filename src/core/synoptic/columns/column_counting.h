#pragma once
// One species counted against the relevé groups, for the column analyses:
// the fidelity core's steps A and B once per computation, then per species
// its occurrences and weights per group and, when asked, its covers above 0
// per group. Only what the last species touched is cleared, so a species
// costs its own occurrences, not the number of groups or the limits.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/group_counting.h"
#include "core/synoptic/groups.h"

namespace kavro {

struct Table;

// Blanks in front up to width; a longer text stays whole.
inline std::string padLeft(std::string_view text, std::size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + std::string(text);
}

// Covers above 0 of one group, ascending.
struct GroupCovers {
    std::span<const std::uint8_t> covers;

    std::int32_t count() const { return static_cast<std::int32_t>(covers.size()); }
    std::int32_t maximum() const { return covers.empty() ? 0 : covers.back(); }
    std::int32_t sum() const;
    // The middle cover; the mean of the two middle ones for an even count; 0 without covers.
    double median() const;
    // The most frequent cover, the smallest on a tie; 0 without covers.
    std::int32_t modus() const;
};

class ColumnCounting {
public:
    // Needs releveGroupNumbers and releveColumnById as the synoptic set-up left them.
    ColumnCounting(const Table& table, const SynopticSetup& setup, const GroupCountingOptions& options);

    // Counts one species' occurrence string (steps C and D); with covers,
    // also keeps its covers above 0 per group.
    void count(std::string_view occurrences, bool covers);

    std::int32_t G() const { return counting_.G; }
    std::int32_t groupSize(std::int32_t g) const { return counting_.groupSizes[static_cast<std::size_t>(g)]; }
    // Occurrence cells of the species in group g, every cell counting 1.
    std::int32_t occurrences(std::int32_t g) const {
        return counting_.groupOccurrenceCounts[static_cast<std::size_t>(g)];
    }
    // The species' weight in group g (its occurrences when not weighted by cover).
    double weight(std::int32_t g) const { return counting_.releveScratchB[static_cast<std::size_t>(g)]; }
    // Occurrence cells of the species in the whole table.
    std::int32_t total() const { return total_; }
    // Fidelity of the species to group g (1..G), steps E and the measure.
    double fidelity(std::int32_t g);
    // After count(.., true).
    GroupCovers covers(std::int32_t g) const;

private:
    void clearLastSpecies();

    GroupCounting counting_;
    double meanGroupSize_ = 0;
    std::int32_t total_ = 0;
    std::vector<std::int32_t> touchedGroups_;
    std::vector<std::int32_t> touchedUnits_;
    std::vector<std::uint32_t> coverCells_;     // group << 8 | cover, sorted
    std::vector<std::uint8_t> coverValues_;     // the covers in the order of coverCells_
};

}  // namespace kavro
