#pragma once
// Sorting relevés by one column of the matching values, and the value of
// that column as a short header. The column t is a group 1..G, G + 1 the
// best group ("Max.") or G + 2 the quality ("Qual.").

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/similarity/matching_model.h"
#include "core/sorting/keys.h"

namespace kavro {

struct Table;

// Colour choice of every relevé, or all of them.
inline constexpr int kAllMatchingColours = 9;

struct MatchingColumnChoice {
    int colour = kAllMatchingColours;  // colour index 0..7, or 9 for all relevés
    MatchingIndex index = MatchingIndex::FPFI;
    std::int32_t column = 1;           // 1..G + 2
};

// Whether the relevés of the colour lie in one group (All always does).
bool choiceWithinOneGroup(const Table& table, std::span<const std::int32_t> groupOfColumn, int colour);

// The relevés that take part, by display column (entry 0 unused).
std::vector<char> takingPart(const Table& table, int colour);

// The values of the chosen index of every relevé that takes part, through
// one evaluation each: the key of each column (v(t), -best group, -exact
// quality; 0 for the others), and the short-header texts.
struct MatchingColumnValues {
    std::vector<double> keys;          // [column]
    std::vector<std::string> texts;    // [column]: "###0.0" of v(t) or q, or a blank and the best group
};
std::optional<MatchingColumnValues> matchingColumnValues(const Table& table, const MatchingModel& model,
                                                         const MatchingColumnChoice& choice,
                                                         std::span<const char> taking,
                                                         const ProgressReport& progress = {});

// The new column order: the relevés taking part by key, largest first,
// compared in single precision, in the columns they held; the others stay.
sorting::Order matchingSortOrder(std::span<const double> keys, std::span<const char> taking, std::int32_t n,
                                 bool all);

}  // namespace kavro
