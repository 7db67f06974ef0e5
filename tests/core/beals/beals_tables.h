#pragma once
// Tables for the Beals tests: from a presence matrix (relevés in rows) or
// from the presence files the R reference script writes.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro::test {

using Presence = std::vector<std::vector<int>>;  // [relevé][species], 0 or 1 (or a cover)

inline Table presenceTable(const Presence& p, const std::vector<std::string>& names = {}) {
    Table t;
    const auto releves = static_cast<std::int32_t>(p.size());
    const auto species = releves > 0 ? static_cast<std::int32_t>(p[0].size()) : 0;
    std::vector<Occurrence> cells;
    for (std::int32_t r = 0; r < releves; ++r)
        for (std::int32_t s = 0; s < species; ++s)
            if (p[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] != 0)
                cells.push_back({s + 1, r + 1, p[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)]});
    fillTable(t, species, releves, cells, names);
    return t;
}

// The lines of a fixture file split at blanks.
inline std::vector<std::vector<std::string>> fixtureWords(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        out.push_back(row);
    }
    return out;
}

inline Presence presenceFixture(const std::string& path) {
    auto lines = fixtureWords(path);
    Presence p;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<int> row;
        for (const std::string& w : lines[i]) row.push_back(std::stoi(w));
        p.push_back(row);
    }
    return p;
}

}  // namespace kavro::test
