/*
 * Marks the numbers of the program's range that a table's rows use, then hands out the rest in
 * rising order. The table is read at construction alone.
 */
#include "core/editing/species_numbers.h"

#include "core/model/table.h"

namespace kavro {

FreeSpeciesNumbers::FreeSpeciesNumbers(const Table& t)
    : taken_(static_cast<std::size_t>(kLastProgramNumber - kFirstProgramNumber + 1), false),
      free_(kLastProgramNumber - kFirstProgramNumber + 1) {
    for (std::int32_t row = 1; row <= t.speciesRowCount; ++row) {
        const std::int32_t n = t.speciesRecords[static_cast<std::size_t>(row)].number;
        if (n < kFirstProgramNumber || n > kLastProgramNumber) continue;
        // slot is a proxy into the vector<bool>, so assigning it sets the bit; a number on two
        // rows lowers free_ once.
        auto slot = taken_[static_cast<std::size_t>(n - kFirstProgramNumber)];
        if (!slot) --free_;
        slot = true;
    }
}

// next_ never goes back: with 58001 taken, the first call gives 58002 and the next search starts
// at 58003.
std::optional<std::int32_t> FreeSpeciesNumbers::take() {
    while (next_ < static_cast<std::int32_t>(taken_.size()) && taken_[static_cast<std::size_t>(next_)]) ++next_;
    if (next_ >= static_cast<std::int32_t>(taken_.size())) return std::nullopt;
    taken_[static_cast<std::size_t>(next_)] = true;
    --free_;
    return kFirstProgramNumber + next_++;
}

}  // namespace kavro
