#pragma once
// The synthetic table the benchmarks share: 100,000 relevés x 5,000 species,
// 30 distinct species per relevé with random covers (3 million cells), or the
// same density at another number of relevés.

#include <algorithm>
#include <cstdint>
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
// The yardstick of the per-cell figures: one pass reading every byte of the
// first `releves` relevé strings.
inline std::uint64_t releveBytesSum(const Table& t, std::int32_t releves) {
    std::uint64_t sum = 0;
    for (std::int32_t r = 1; r <= releves; ++r)
        for (const char c : t.releveOccurrences[r]) sum += static_cast<unsigned char>(c);
    return sum;
}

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
    t.recreateArrays();
    fillTable(t, kSpecies, releves, {});
    fillReleveStrings(t, releves);
    ScriptedPlatform platform;
    rebuildSpeciesStrings(state.table);
    recountFrequencies(t);
}

// The table cut into `groups` groups of equal size (separators of level 1)
// where each species prefers one group: half of a relevé's species come from
// the species of its own group, the rest from the whole list, so that both
// faithful and indifferent species occur. Groups are numbered and the
// columns by ID set, as the synoptic set-up leaves them.
inline void buildGroupedSyntheticTable(AppState& state, std::int32_t releves, std::int32_t groups) {
    Table& t = state.table;
    t.maxReleves = releves;
    t.maxSpecies = kSpecies;
    t.recreateArrays();
    t.releveCount = releves;
    t.speciesRowCount = t.shownSpeciesCount = kSpecies;
    std::mt19937 random(2024);
    std::vector<std::int32_t> taken(kSpecies + 1, 0);
    for (std::int32_t r = 1; r <= releves; ++r) {
        const auto g = static_cast<std::int32_t>(static_cast<std::int64_t>(r - 1) * groups / releves) + 1;
        t.releveNumbers[r] = {r, r};
        t.releveColumnById[r] = r;
        t.releveGroupNumbers[r] = g;
        if (r < releves && (static_cast<std::int64_t>(r) * groups) % releves == 0) t.releveSeparatorLevels[r] = 1;
        std::string& cells = t.releveOccurrences[r];
        for (int k = 0; k < kPerReleve;) {
            std::int32_t sp = (k % 2 == 0) ? static_cast<std::int32_t>(random() % (kSpecies / groups)) * groups + g
                                           : static_cast<std::int32_t>(random() % kSpecies) + 1;
            if (sp > kSpecies) sp -= groups;
            if (taken[sp] == r) continue;
            taken[sp] = r;
            cells += cell(sp, coverCode(static_cast<int>(random() % 95) + 1));
            ++k;
        }
        t.releveSpeciesCounts[r] = kPerReleve;
    }
    for (std::int32_t sp = 1; sp <= kSpecies; ++sp) {
        t.speciesRecords[sp] = {sp, "Species " + std::to_string(sp), sp};
        t.speciesRowById[sp] = sp;
        t.speciesColours[sp] = {0, 0};
    }
    ScriptedPlatform platform;
    rebuildSpeciesStrings(t);
    state.settings[55] = "No";
    state.settings[54] = "50";
}

}  // namespace kavro::bench
