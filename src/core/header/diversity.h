#pragma once
// Per-relevé diversity, evenness and nestedness as short-header texts,
// indexed by relevé ID (index 0 unused).

#include <optional>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro {

enum class Evenness { Pielou, Evar };

// Shannon-Wiener H' of the covers of each relevé, "0.000".
std::vector<std::string> shannonWienerValues(const Table& t);
// Pielou's H'/ln S or Smith and Wilson's Evar, "0.000"; 0.000 below two species.
std::vector<std::string> evennessValues(const Table& t, Evenness kind);

// Index of nested relevés: per relevé B the sum over every other relevé A of
// max(0, c/(c+a) - b/a), with a the species shared, b those of B missing in A
// and c those of A missing in B. Nothing when the report says stop.
std::optional<std::vector<double>> nestednessSums(const Table& t, const ProgressReport& report = {});
// The same sums by comparing every ordered pair of species lists.
std::vector<double> nestednessSumsPairwise(const Table& t);
// The sums as short headers: "0.0" right-aligned in six characters; a
// longer sum is kept whole.
std::vector<std::string> nestednessTexts(const std::vector<double>& sums);

}  // namespace kavro
