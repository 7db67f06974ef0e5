#pragma once
// Relevés as sparse species lists: relevé i holds the cells
// species[start[i] .. start[i+1]) with their values (all above 0, each
// species at most once per relevé).

#include <cstdint>
#include <vector>

namespace kavro {

struct SparseReleves {
    std::int32_t releves = 0;
    std::int32_t species = 0;  // columns of the matrix, species without any cell included
    std::vector<std::int64_t> start{0};
    std::vector<std::int32_t> speciesOf;  // 0-based
    std::vector<double> value;

    std::int64_t begin(std::int32_t i) const { return start[static_cast<std::size_t>(i)]; }
    std::int64_t end(std::int32_t i) const { return start[static_cast<std::size_t>(i) + 1]; }
};

}  // namespace kavro
