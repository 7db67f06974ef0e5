#pragma once
// The synthetic table the benchmarks share: 100,000 relevés x 5,000 species,
// 30 distinct species per relevé with random covers (3 million cells), or the
// same density at another number of relevés.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"

namespace kavro::bench {

constexpr std::int32_t kReleves = 100000;
constexpr std::int32_t kSpecies = 5000;
constexpr int kPerReleve = 30;

// Fills the relevé strings only.
inline void fillReleveStrings(Table& t, std::int32_t releves = kReleves) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> species(1, kSpecies);
    std::uniform_int_distribution<int> cover(1, 95);
    std::vector<char> used(kSpecies + 1, 0);
    std::vector<std::int32_t> chosen;
    for (std::int32_t r = 1; r <= releves; ++r) {
        std::string& s = t.releveOccurrences[r];
        s.reserve(kPerReleve * kCellSize);
        chosen.clear();
        while (static_cast<int>(chosen.size()) < kPerReleve) {
            const std::int32_t sp = species(random);
            if (used[sp]) continue;
            used[sp] = 1;
            chosen.push_back(sp);
            s += cell(sp, coverCode(cover(random)));
        }
        for (const auto sp : chosen) used[sp] = 0;
    }
}

// The whole table: rows, columns, both occurrence strings and the counts.
inline void buildSyntheticTable(AppState& state, std::int32_t releves = kReleves) {
    Table& t = state.table;
    t.maxReleves = std::max(releves, kDefaultMaxReleves);
    t.Redefine_dimensions();
    fillTable(t, kSpecies, releves, {});
    fillReleveStrings(t, releves);
    ScriptedPlatform platform;
    tvorbadruhu(state.table);
    recountFrequencies(t);
}

}  // namespace kavro::bench
