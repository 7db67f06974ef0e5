#pragma once
// Small tables with indicator codes for the tests of the indicator area.

#include <string>
#include <vector>

#include "core/indicators/indicator_codes.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro::test {

// One species of a test table: its name, layer, species data and six codes
// ("" leaves a code empty).
struct TestSpecies {
    std::string name;
    int layer = 6;
    std::string data;
    std::array<std::string, 6> codes;
};

inline Table indicatorTable(const std::vector<TestSpecies>& species, std::int32_t releves,
                            const std::vector<Occurrence>& occurrences) {
    Table t(50, 50);
    std::vector<std::string> names;
    for (const auto& s : species) names.push_back(s.name);
    fillTable(t, static_cast<std::int32_t>(species.size()), releves, occurrences, names);
    for (std::size_t i = 0; i < species.size(); ++i) {
        const std::size_t id = i + 1;
        t.speciesLayers[id] = static_cast<std::int16_t>(species[i].layer);
        t.speciesDataTexts[id] = species[i].data;
        for (int k = 1; k <= kIndicatorCount; ++k) {
            const std::string& code = species[i].codes[static_cast<std::size_t>(k - 1)];
            if (!code.empty()) t.speciesIndicatorValues[id][static_cast<std::size_t>(k)] = indicatorFromText(code);
        }
    }
    return t;
}

}  // namespace kavro::test
