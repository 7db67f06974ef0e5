#pragma once
// Crispness of the division into relevé groups: how sharply the groups
// separate the species of one colour, from each species' log-likelihood
// score of presence and absence against the groups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

struct Table;

struct Crispness {
    std::vector<std::string> speciesLines;  // name, a blank, the score
    std::int32_t groups = 0;
    std::optional<double> value;  // with at least 2 groups and a species of the colour
    std::string label;            // "0.000; " when there is a value
    std::string listLine;         // groups in 5, a blank, the value in 8
};

// The groups as releveGroupNumbers numbers them, releveColumnById current.
Crispness classificationCrispness(const Table& table, std::int32_t colour);

// The clipboard text of the crispness list: groups, TAB, value, LF per line.
std::string crispnessClipboard(const std::vector<std::string>& listLines);

}  // namespace kavro
