#include "core/model/table_check.h"

#include <cstdint>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

namespace {

std::string at(const char* what, std::int64_t index) { return std::string(what) + " " + std::to_string(index); }

std::string checkPermutations(const Table& t) {
    if (t.releveCount < 0 || t.releveCount > t.maxReleves) return "releveCount outside the limit";
    if (t.speciesRowCount < 0 || t.speciesRowCount > t.maxSpecies) return "speciesRowCount outside the limit";
    if (t.shownSpeciesCount < 0 || t.shownSpeciesCount > t.speciesRowCount)
        return "shownSpeciesCount outside 0..speciesRowCount";
    std::vector<char> seen(static_cast<std::size_t>(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        if (id < 1 || id > t.releveCount || seen[id]) return at("releveNumbers is no permutation at column", c);
        seen[id] = 1;
        if (t.releveColumnById[id] != c) return at("releveColumnById wrong for relevé", id);
    }
    seen.assign(static_cast<std::size_t>(t.speciesRowCount) + 1, 0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        if (id < 1 || id > t.speciesRowCount || seen[id]) return at("speciesRecords is no permutation at row", r);
        seen[id] = 1;
        if (t.speciesRowById[id] != r) return at("speciesRowById wrong for species", id);
    }
    return {};
}

}  // namespace

std::string checkTableConsistency(const Table& t) {
    if (auto problem = checkPermutations(t); !problem.empty()) return problem;
    const auto species = static_cast<std::size_t>(t.speciesRowCount);

    // Pass 1: cells per species as the relevé strings list them; no species twice in a relevé.
    std::vector<std::size_t> start(species + 2, 0);
    std::vector<std::int32_t> lastReleve(species + 1, 0);
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        if (s.size() % kCellSize != 0) return at("relevé string of odd length, relevé", r);
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t sp = cellNumber(s, pos);
            if (sp < 1 || sp > t.speciesRowCount) return at("relevé string names a bad species, relevé", r);
            if (lastReleve[sp] == r) return at("a relevé string lists one species twice, relevé", r);
            lastReleve[sp] = r;
            ++start[sp + 1];
        }
        const std::int32_t column = t.releveColumnById[r];
        if (t.releveSpeciesCounts[column] != static_cast<std::int32_t>(s.size() / kCellSize))
            return at("releveSpeciesCounts wrong at column", column);
    }
    for (std::size_t sp = 1; sp <= species; ++sp) start[sp + 1] += start[sp];

    // Pass 2: the same cells grouped by species.
    std::vector<std::int32_t> releveOf(start[species + 1]);
    std::vector<unsigned char> coverOf(start[species + 1]);
    std::vector<std::size_t> next(start.begin(), start.end());
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::size_t slot = next[cellNumber(s, pos)]++;
            releveOf[slot] = r;
            coverOf[slot] = cellCover(s, pos);
        }
    }

    // Pass 3: each species string must hold exactly those cells, in any order.
    std::vector<std::int16_t> expected(static_cast<std::size_t>(t.releveCount) + 1, 0);
    for (std::int32_t sp = 1; sp <= t.speciesRowCount; ++sp) {
        const std::string& s = t.speciesOccurrences[sp];
        if (s.size() % kCellSize != 0) return at("species string of odd length, species", sp);
        const std::size_t cells = s.size() / kCellSize;
        if (cells != start[sp + 1] - start[sp]) return at("relevé and species strings differ for species", sp);
        for (std::size_t i = start[sp]; i < start[sp + 1]; ++i) expected[releveOf[i]] = coverOf[i] + 1;
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t releve = cellNumber(s, pos);
            if (releve < 1 || releve > t.releveCount || expected[releve] != cellCover(s, pos) + 1)
                return at("relevé and species strings differ for species", sp);
            expected[releve] = 0;  // a second cell of this relevé fails above
        }
        const std::int32_t row = t.speciesRowById[sp];
        if (t.speciesFrequencies[row] != static_cast<std::int32_t>(cells))
            return at("speciesFrequencies wrong at row", row);
    }
    return {};
}

}  // namespace kavro
