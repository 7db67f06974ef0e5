#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavro {

struct Table;

// Checks the rules that hold the table together: the ID permutations and
// their inverses, both occurrence strings listing the same cells once each,
// and the frequencies and species counts. Returns "" when all hold, else the
// first rule broken. Linear in the cells.
std::string checkTableConsistency(const Table& table);

// A cell on which the two copies of the occurrences disagree.
struct OccurrenceMismatch {
    std::int32_t releveId = 0;
    std::int32_t speciesId = 0;
    std::string problem;  // "lists the species twice", ...
};

// Compares the relevé strings with the species strings of IDs
// 1..releveCount and 1..speciesRowCount; every cell must name an ID in
// range (readers check that first). Linear in the cells.
std::optional<OccurrenceMismatch> findOccurrenceMismatch(const Table& table);

}  // namespace kavro
