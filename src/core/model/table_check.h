#pragma once

#include <string>

namespace kavro {

struct Table;

// Checks the rules that hold the table together: the ID permutations and
// their inverses, both occurrence strings listing the same cells once each,
// and the frequencies and species counts. Returns "" when all hold, else the
// first rule broken. Linear in the cells.
std::string checkTableConsistency(const Table& table);

}  // namespace kavro
