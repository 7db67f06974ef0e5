#pragma once
// Relevé separators computed from the table: where the short headers or the
// colours of neighbouring relevés change, and the divisions of the relevés
// of one colour by short header or into groups of about equal size.

#include <cstdint>
#include <vector>

namespace kavro {

struct Table;

// Separator levels of columns 1..releveCount (index 0 unused): between two
// neighbours whose short headers differ in their first six characters the
// given level, else 0; the separator after the last column as it was.
std::vector<std::int16_t> separatorsWithinShortHeaders(const Table& table, std::int16_t level);

// Separator levels of columns 1..releveCount: the given level between two
// neighbours of different colour index, else 0 (also after the last column).
std::vector<std::int16_t> separatorsWithinColours(const Table& table, std::int16_t level);

// Number of columns 1..releveCount of the colour index.
std::int32_t relevesOfColour(const Table& table, int colour);

// The columns after which the division of the relevés of one colour by
// short header puts a separator: after the last relevé of the colour before
// each change of the value (two numbers compare by value, anything else as
// text, whole and case-sensitively).
std::vector<std::int32_t> divisionByShortHeaders(const Table& table, int colour);

// Ranks (from 1) among the n relevés of a colour after which a division
// into g groups of about equal size puts a separator: the boundary grows by
// n / g, added again each time. The relevé in the last column of the table
// is never given one, which the caller says by lastRankExcluded.
std::vector<std::int32_t> equalSizeSeparatorRanks(std::int32_t n, double g, bool lastRankExcluded = false);

// The columns of the equal-size division of the relevés of one colour; none
// when g < 1 or g > releveCount.
std::vector<std::int32_t> divisionIntoEqualGroups(const Table& table, int colour, double g);

}  // namespace kavro
