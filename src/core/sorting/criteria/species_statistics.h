#pragma once
// Numbers computed for each species row from the table, by which the
// species can be ordered: the median cover and the average richness of the
// relevés in which a species occurs.

#include <cstdint>
#include <span>
#include <vector>

namespace kavro {
struct Table;
}

namespace kavro::sorting {

// The median of the values (odd count: the middle value; even count: the
// mean of the two middle values); nothing for no values. Reorders values.
double medianOf(std::vector<double>& values, bool& any);

// Median cover percentage of the species in row r, as a whole number (the
// whole part of the median); -160 for a species without occurrences, so
// that it comes after every species that occurs.
double medianCoverKey(const Table& table, std::int32_t row);

// Mean number of shown species in the relevés holding the species of row r
// (the species itself counted, formally deleted species not); 0 for a
// species without occurrences. The scratch serves one command's rows.
struct RichnessScratch {
    std::vector<std::int64_t> marks;  // by row: the last relevé visit that counted it
    std::int64_t visit = 0;
};
double richnessKey(const Table& table, std::int32_t row, RichnessScratch& scratch);

}  // namespace kavro::sorting
