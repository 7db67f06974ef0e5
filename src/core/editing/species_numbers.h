#pragma once
// Species numbers of the rows the program makes (merged species, divided
// parts, added species): the lowest numbers of 58001..65500 that no row of
// the table carries.

#include <cstdint>
#include <optional>
#include <vector>

namespace kavro {

struct Table;

inline constexpr std::int32_t kFirstProgramNumber = 58001;
inline constexpr std::int32_t kLastProgramNumber = 65500;

class FreeSpeciesNumbers {
public:
    // The numbers of every row 1..speciesRowCount, shown or formally deleted, are taken.
    explicit FreeSpeciesNumbers(const Table& table);
    // The lowest free number, taken from now on; nothing when all are taken.
    std::optional<std::int32_t> take();
    std::int32_t freeCount() const { return free_; }

private:
    std::vector<bool> taken_;  // by number - kFirstProgramNumber
    std::int32_t next_ = 0;
    std::int32_t free_ = 0;
};

}  // namespace kavro
